#pragma once

// The quantities of the Studies page's sweeps: their names with units, the values of a swept
// axis, the project field a point sets, the standard atmosphere of the altitude axis, and the
// texts of one solved row. Every function reads the engineering unit system at the call.

#include <QList>
#include <QString>
#include <QStringList>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

inline constexpr int kSweepMaxRows = 2000;       // the one-dimensional sweep
inline constexpr int kContourMaxAxisValues = 40;  // each axis of the contour map
inline constexpr int kSweepColumnCount = 13;
// The item data role of a results cell that shows the separated-flow text: its computed number,
// as text in the table's units and decimals.
inline constexpr int kSweepComputedRole = 0x0100 + 1;  // Qt::UserRole + 1

// "MPa" / "psi", "N" / "lbf", "kg/s" / "lb/s": the first of each in SI.
QString sweepPressureUnit();
QString sweepForceUnit();
QString sweepMassFlowUnit();
// "Chamber Pressure (%1)" with the pressure unit.
QString chamberPressureAxisTitle();
// The Y title of a metric key ("isp_vac", ..., "pe"); empty for any other key.
QString sweepMetricLabel(const QString& key);
// The 13 results-table headers, units filled in.
QList<QString> sweepTableHeaders();
// The title of a swept axis: "Pc (MPa)", "Pa (psi)", "Altitude (km)", "ε", else "O/F".
QString sweepAxisTitle(const QString& key);

// The three-layer standard atmosphere: pressure in Pa at an altitude in m (below 0 counts as 0),
// with no upper cap.
double sweepAtmospherePressurePa(double altitudeM);

// Start, Start + Step, ... by repeated addition while a value is at most End + Step / 4 and fewer
// than `maxCount` are taken. `truncated` tells that the cap stopped the list before End.
QList<double> sweepAxisValues(double start, double end, double step, int maxCount, bool* truncated = nullptr);

// Writes a display value of an axis into the project field it sweeps ("of", "pc", "eps", "pa",
// "alt"); false for an unknown key, which writes nothing.
bool setSweepPointValue(ProjectData& project, const QString& key, double displayValue);
// Column 0 of a row: the value as the user's units give it, with the axis's decimals.
QString sweepAxisValueText(const QString& key, double displayValue);

// The label of a nozzle regime key; an unknown key comes back unchanged.
QString nozzleRegimeLabel(const QString& key);

// Columns 1 to 12 of a solved row, in display units: the computed numbers, also where the table
// shows the separated-flow text instead (see sweepCellSeparated).
QStringList sweepRowTexts(const EngineSolveResult& result);
// Whether a results column of a solved row shows separatedFlowText() in place of its number, as
// the engine report does: the ambient thrust (2) and Isp (4) where the flow is not attached.
bool sweepCellSeparated(const EngineSolveResult& result, int column);
// The line under a chart that leaves out `leftOut` of `total` points for separated flow; empty
// when none is left out.
QString sweepSeparatedNote(int leftOut, int total);
// The results-table column a metric key plots; -1 for an unknown key.
int sweepMetricColumn(const QString& key);
// A metric of a result in display units; NaN for an unknown key, and for an ambient metric where
// the flow is not attached (no result to map).
double sweepMetricValue(const EngineSolveResult& result, const QString& key);

// The sentence of a point that did not solve: "solve could not complete: " and the reason.
QString sweepFailureText(const QString& reason);
// The refusal sentence of a solve that returned without a usable result, or an empty text.
QString solveRefusalText(const EngineSolveResult& result);

} // namespace thlm
