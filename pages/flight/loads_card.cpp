/*
 * Turns the last solve's loads into table rows and two point lists, scaled to the units that the
 * chart titles name. It gives up early at each missing stage, returning what has been filled in so
 * far.
 */
#include "pages/flight/loads_card.h"

#include "flight/pictures/flight_value_texts.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "vehicle/free_body_loads.h"
#include "vehicle/vehicle_build.h"

#include <algorithm>

namespace thlm {

LoadsCardContent loadsCardContent(const EngineSolveResult* result, const ProjectData& solved)
{
    LoadsCardContent content;
    const LoadsChartUnits units = loadsChartUnits();
    content.stationTitle = QStringLiteral("Station from the nose (%1)").arg(units.stationUnit);
    content.shearTitle = QStringLiteral("Shear force (%1)").arg(units.forceUnit);
    content.bendingTitle = QStringLiteral("Bending moment (%1)").arg(units.momentUnit);
    // The titles are already set, so a card without a solved flight still has its axis texts.
    if (!result || !result->flight.solved)
        return content;
    const VehicleLoads& loads = result->flight.loads;
    if (!loads.valid) {
        if (!loads.loads_status.isEmpty())
            content.rows.append({QStringLiteral("Loads"), loads.loads_status});
        return content;
    }
    const VehicleBuild build = buildVehicle(solved);
    // A failed build leaves out only the rows; the curves below need no geometry.
    if (build.ok) {
        for (const VehicleLoadsRow& row : vehicleLoadsRows(loads, build.geometry, solved.flight.vehicle.tubeWallThicknessM))
            content.rows.append({row.label, row.value});
    }
    const size_t n = loads.station_m.size();
    for (size_t i = 0; i < n; ++i) {
        const double x = loads.station_m[i] * units.stationScale;
        // Each list is checked on its own: with 10 stations and 8 shear values, shear gets 8
        // points while bending can still get 10.
        if (i < loads.shear_n.size())
            content.shear.append({x, loads.shear_n[i] * units.forceScale});
        if (i < loads.bending_moment_n_m.size())
            content.bending.append({x, loads.bending_moment_n_m[i] * units.momentScale});
    }
    return content;
}

}  // namespace thlm
