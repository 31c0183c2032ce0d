/*
 * Turns one instant's cell states into a start for other chamber conditions, rescaling the gas up
 * to the nozzle exit, taken as the farthest usable reference station, and leaving cells beyond it
 * alone.
 */
#include "smallflow/burn_video_parts.h"

#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

double burnVideoNozzleExitX(const FlowfieldSolution& reference)
{
    // Stays minus infinity without a usable station; a warm start given that rescales no cell.
    double exitX = -std::numeric_limits<double>::infinity();
    for (const FlowfieldStation& station : reference.stations)
        if (positiveFinite(station.wallRadiusM) && std::isfinite(station.xM))
            exitX = std::max(exitX, station.xM);
    return exitX;
}

std::vector<EulerCellState> burnVideoWarmStart(const std::vector<EulerCellState>& previous, const FlowfieldMesh& mesh,
                                               double exitX, const EulerSolverSettings& from,
                                               const EulerSolverSettings& to)
{
    const double pressureRatio = to.chamberTotalPressurePa / from.chamberTotalPressurePa;
    const double rtRatio = (to.gasConstantJKgK * to.chamberTotalTemperatureK) /
                           (from.gasConstantJKgK * from.chamberTotalTemperatureK);
    // A cell count that differs from the mesh, or a ratio unfit for the division and root below,
    // returns the old states unchanged.
    if (previous.size() != mesh.cells.size() || !positiveFinite(pressureRatio) || !positiveFinite(rtRatio) ||
        !positiveFinite(from.gamma) || !positiveFinite(to.gamma))
        return previous;
    const double velocityRatio = std::sqrt(rtRatio);
    std::vector<EulerCellState> start = previous;
    for (size_t c = 0; c < start.size(); ++c) {
        // Negated so that a NaN position is skipped too.
        if (!(mesh.cells[c].x <= exitX))
            continue;
        EulerPrimitiveState w = conservedToPrimitive(previous[c], from.gamma);
        w.p *= pressureRatio;
        // Density follows p / (R T): doubled pressure with quadrupled RT halves it and doubles
        // velocity, keeping the Mach number if gamma is unchanged.
        w.rho *= pressureRatio / rtRatio;
        w.ux *= velocityRatio;
        w.ur *= velocityRatio;
        start[c] = primitiveToConserved(w, to.gamma);
    }
    return start;
}

}  // namespace thlm
