#pragma once

// How the two solve ladders end alike: the --json document with the fields every ladder writes
// beside its own, and the RESULT line with the mode's exit code.

#include "flowfield/euler/euler_enums.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace thlm {

struct LadderReport {
    QString jsonPath;  // empty: no document is written
    QString harness;   // the mode's tag
    QString turbulence;
    EulerExecutionBackend backend = EulerExecutionBackend::Auto;
    QString metalDevice;  // the device's name, or "none"
    QJsonObject fields;   // the ladder's own fields, its largest rung among them
    QJsonArray rungs;
    int runs = 0;  // rungs that were run
};

// Writes the document when a path is given and prints the RESULT line: 2 when the document could
// not be written ("RESULT: ERROR (JSON write failed)"), else 0 after at least one run
// ("RESULT: DONE") and 1 after none ("RESULT: NO RUNS").
int finishLadderReport(const LadderReport& report);

}  // namespace thlm
