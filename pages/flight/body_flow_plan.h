#pragma once

// The plan of the axisymmetric body flow and what it gives the flight: the Mach list of its sweep,
// the CFD drag table that grows with each solve of the same body, the summary of one solved flow
// and the pressure drag table put into the project.

#include "project/vehicle_inputs.h"
#include "smallflow/body_flow_picture.h"

#include <QString>

#include <utility>
#include <vector>

namespace thlm {

// 0.8, 0.9, 0.95, 1.0, 1.05, 1.1, 1.2, 1.3, 1.5, 1.75, 2.0, 2.5, 3.0 up to 1.15 × the highest Mach
// number flown, held between 1.3 and 3.
std::vector<double> bodyFlowSweepMachs(double highestMach);

// Puts one solved pair into the table: a Mach number within 1e-9 of one held replaces its
// coefficient, another is appended.
void addToCfdDragTable(std::vector<double>& mach, std::vector<double>& cd, double solvedMach, double solvedCd);

// The table's pairs sorted by Mach number, then coefficient.
std::vector<std::pair<double, double>> sortedCfdDragTable(const std::vector<double>& mach, const std::vector<double>& cd);

// The project's table from the window's: sorted, keyed to the body, with its provenance and date.
VehiclePressureDragTable pressureDragTableOf(const std::vector<double>& mach, const std::vector<double>& cd,
                                             const QString& bodyKey, const QString& isoDate);

// "Mach 2.00, inviscid: body pressure drag coefficient … on the reference area. … cells; …".
QString bodyFlowSummaryText(const BodyFlowPicture& picture);

}  // namespace thlm
