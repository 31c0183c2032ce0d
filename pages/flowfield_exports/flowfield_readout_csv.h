#pragma once

// Two small tables of the Flowfield Studio page: the probe readout line by line, and the wall
// outputs of a viscous solve, one row per wall station.

#include "flowfield/euler/euler_solver_result.h"

#include <QList>
#include <QStringList>

namespace thlm {

// The readout text is usable when, trimmed, it is not empty and does not begin with
// "outside flowfield" in any letter case.
bool flowfieldProbeReadoutUsable(const QString& readout);
QString flowfieldProbeReadoutMissingText();

QStringList flowfieldProbeCsvHeader();
// One row per non-empty line of the trimmed readout: its number from 1 and the line unchanged.
// The line is free text, so a leading formula character is neutralised.
QList<QStringList> flowfieldProbeCsvRows(const QString& readout);

QStringList flowfieldWallOutputsCsvHeader();
// One row per wall station in the solver's order; empty without stations.
QList<QStringList> flowfieldWallOutputsCsvRows(const EulerSolverResult& result, bool stale);
QString flowfieldWallOutputsMissingText();

}  // namespace thlm
