#pragma once

// The flow along the nozzle axis: per axial column of a structured 2-D field the centreline cell's
// state and the annulus-weighted cross-section averages of Mach number, pressure and temperature;
// else one row per station of the quasi-1D mapped field.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QList>
#include <QStringList>

namespace thlm {

// "--" for a value that is not finite, else QString::number(value, 'g', precision).
QString formatNumberOrDash(double value, int precision);

QStringList flowfieldCenterlineCsvHeader();
QList<QStringList> flowfieldCenterlineRows2d(const FlowfieldMesh& mesh, const EulerSolverResult& result, bool stale);
QList<QStringList> flowfieldCenterlineRowsQuasi1d(const FlowfieldSolution& solution, bool resultsStale);

}  // namespace thlm
