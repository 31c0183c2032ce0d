#pragma once

#include "project/solid_inputs.h"

#include <QString>
#include <QStringList>

namespace thlm {

// A motor read from an openMotor .ric file: either the whole motor with notes on what was carried
// across and how, or one sentence that says why the file was refused.
struct OpenMotorImport {
    bool ok = false;
    QString error;
    SolidMotorInputs motor;
    QString formatVersion;         // the file's "version" items joined with "."
    double ambientPressurePa = 0.0;
    QStringList notes;
};

// Reads the text of a .ric file; fileName is cited in sources and notes. Never throws and touches
// no files.
OpenMotorImport readOpenMotorFile(const QString& text, const QString& fileName);

// Ideal vacuum thrust coefficient at ratio of specific heats gamma and area ratio epsilon.
double idealVacuumThrustCoefficient(double gamma, double areaRatio);

}  // namespace thlm
