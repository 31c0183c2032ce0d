#pragma once

// The label/value rows of the motor reports' "Vehicle and flight" pages: the motors flown, the
// vehicle, the flight, wind and rail, recovery, staging with the booster, landing, fin flutter,
// the sensitivity cases and the dispersion summary. `si` picks metres or feet for heights; the
// other unit texts follow the engineering unit system.

#include <QList>
#include <QPair>
#include <QString>

namespace thlm {

struct EngineSolveResult;
struct FlightDispersionResult;
struct FlightInputs;
struct FlightResult;
struct FlightSensitivityRow;
struct ProjectData;
struct VehicleInputs;

using ReportRows = QList<QPair<QString, QString>>;

// The value in metres or feet with one decimal, then " m" or " ft".
QString reportHeightText(bool si, double metres);

ReportRows reportMotorRows(const ProjectData& project, const EngineSolveResult& result);
ReportRows reportVehicleRows(const FlightResult& flight);
ReportRows reportFlightRows(bool si, const FlightInputs& inputs, const FlightResult& flight);
ReportRows reportWindRailRows(bool si, const FlightInputs& inputs);
ReportRows reportRecoveryRows(bool si, const FlightInputs& inputs, const FlightResult& flight);
// Staging, and the booster's rows when its flight is in the result; empty for one stage.
ReportRows reportStagingRows(bool si, const FlightInputs& inputs, const FlightResult& flight);
ReportRows reportLandingRows(bool si, const FlightResult& flight);
ReportRows reportFlutterRows(const VehicleInputs& vehicle, const FlightResult& flight);
ReportRows reportDispersionRows(bool si, const FlightDispersionResult& dispersion);
// "apogee %1, highest speed %2%3, landing distance %4", or "not flown: " and the reason.
QString reportSensitivityValue(bool si, const FlightSensitivityRow& row);

}  // namespace thlm
