/*
 * Makes the choices that come before the flow solves: which burn points to solve, which flight
 * Mach numbers, how many port workers and where the Mach colour scale ends. Instants are indices
 * into the burn curve, ignition ones first and then the burn itself, and an empty list comes with
 * a refusal text. The functions share no state and depend on their arguments alone.
 */
#include "smallflow/launch_flow.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// The reference points into solve and is good only as long as solve is.
const std::vector<int>& phaseFlags(const ProjectData& project, const EngineSolveResult& solve)
{
    return project.engineType == EngineType::Hybrid ? solve.hybrid.phase : solve.solid.grainBurn.curve.phase;
}

bool motorResultPresent(const ProjectData& project, const EngineSolveResult& solve)
{
    // A result left from another engine type does not count as solved.
    if (solve.summary.engineType != project.engineType)
        return false;
    return project.engineType == EngineType::Hybrid ? solve.hybrid.computed : solve.solid.computed;
}

void append(std::vector<LaunchInstantChoice>& list, int point, bool ignition)
{
    // Compares with the last entry only. Burn targets rise with time, so repeats there are
    // neighbours; a coarse curve thus yields fewer instants than asked for.
    if (list.empty() || list.back().point != point)
        list.push_back({point, ignition});
}

}  // namespace

LaunchFlowSettings launchFlowCaptureSettings()
{
    LaunchFlowSettings s;
    s.burnInstants = 6;
    s.ignitionInstants = 2;
    s.nozzleAxialCells = 80;
    s.nozzleRadialCells = 60;
    s.plumeAxialCells = 160;
    s.portAxialCells = 100;
    s.portRadialCells = 24;
    s.airMachs = 4;
    return s;
}

std::vector<LaunchInstantChoice> launchFlowInstants(const ProjectData& project, const EngineSolveResult& solve,
                                                    const LaunchFlowSettings& settings, QString& refusal)
{
    std::vector<LaunchInstantChoice> list;
    if (project.engineType != EngineType::Solid && project.engineType != EngineType::Hybrid) {
        refusal = QStringLiteral("The launch flow is for a solid or hybrid motor.");
        return list;
    }
    const BurnCurve& curve = solve.burn.curve;
    const size_t count = curve.timeS.size();
    // Time and pressure must be equally long, as one index reads both below.
    if (!motorResultPresent(project, solve) || !solve.burn.valid || count < 3 || curve.chamberPressurePa.size() != count) {
        refusal = QStringLiteral("Solve the motor first.");
        return list;
    }
    const std::vector<double>& t = curve.timeS;
    const std::vector<double>& p = curve.chamberPressurePa;

    // The burning window: the steady points between ignition and tail-off.
    const std::vector<int>& phase = phaseFlags(project, solve);
    // Without one flag per point the whole curve counts as the window.
    int w = 0;
    int last = int(count) - 1;
    // The window runs from the first to the last point flagged 0: flags 1, 1, 0, 0, 0, 2 give w =
    // 2 and last = 4.
    if (phase.size() == count) {
        w = -1;
        for (int i = 0; i < int(count); ++i)
            if (phase[size_t(i)] == 0) {
                if (w < 0)
                    w = i;
                last = i;
            }
    }
    // Steps back over closing points without pressure, NaN included.
    int k = last;
    while (k >= 0 && !(p[size_t(k)] > 0.0))
        --k;
    // At least two points are needed, so that the burn has a time span to divide.
    if (w < 0 || k <= w) {
        refusal = QStringLiteral("The burn curve has no burning points.");
        return list;
    }

    // The ignition rise, in equal steps of log pressure that stop short of the steady burn.
    const int n = settings.ignitionInstants;
    if (w > 0 && n > 0) {
        // The rise starts at the first point with twice the ambient pressure, or the curve's own
        // first pressure if that is higher. At 100 kPa ambient that is normally 200 kPa.
        const double threshold = std::max(p[0], 2.0 * project.ambientPressurePa);
        int s = -1;
        for (int i = 0; i < w && s < 0; ++i)
            if (p[size_t(i)] >= threshold)
                s = i;
        if (s >= 0 && p[size_t(s)] > 0.0) {
            for (int c = 0; c < n; ++c) {
                // From 0.2 MPa to a steady 3.2 MPa in n = 4 steps the targets are 0.2, 0.4, 0.8
                // and 1.6 MPa. As c stays below n, 3.2 itself is left to the burn instants.
                const double target = p[size_t(s)] * std::pow(p[size_t(w)] / p[size_t(s)], double(c) / n);
                int best = s;
                for (int i = s + 1; i < w; ++i)
                    if (std::abs(p[size_t(i)] - target) < std::abs(p[size_t(best)] - target))
                        best = i;
                append(list, best, true);
            }
        }
    }

    // The burn, evenly in time; the lower index wins a tie.
    const int m = std::max(settings.burnInstants, 2);
    for (int i = 0; i < m; ++i) {
        // Both ends are targets, and m of at least 2 keeps the divisor above zero. Six instants
        // from 0.2 to 3.2 s aim at 0.2, 0.8, 1.4, 2.0, 2.6 and 3.2 s.
        const double target = t[size_t(w)] + (t[size_t(k)] - t[size_t(w)]) * i / (m - 1);
        int best = w;
        for (int j = w + 1; j <= k; ++j)
            if (std::abs(t[size_t(j)] - target) < std::abs(t[size_t(best)] - target))
                best = j;
        append(list, best, false);
    }
    return list;
}

double launchMachScaleMax(double largestConvergedMach, double largestMach)
{
    // Unconverged fields set the scale only when no converged one gave a Mach number. 3.2 becomes
    // 3.5, 3.0 stays, and 1.2 or a non-finite value ends at 1.5.
    const double m = largestConvergedMach > 0.0 ? largestConvergedMach : largestMach;
    const double top = std::isfinite(m) ? std::ceil(2.0 * m) / 2.0 : 0.0;
    return std::max(top, 1.5);
}

std::vector<double> launchAirMachs(int airMachs, double maxMach)
{
    std::vector<double> machs;
    if (airMachs <= 0 || !(maxMach > 0.0))
        return machs;
    const int m = std::max(airMachs, 2);
    // For a top Mach number of 1.8 and four flows this gives 0.6, 1.0, 1.4 and 1.8. The 0.3 takes
    // over when the top is below 0.9.
    const double a = std::max(maxMach / 3.0, 0.3);
    for (int j = 0; j < m; ++j)
        machs.push_back(a + (maxMach - a) * j / (m - 1));
    return machs;
}

int launchPortWorkerCount(unsigned hardware, int instants)
{
    if (hardware < 3)
        return 1;
    // Two threads are left for the nozzle solves and the air worker: 8 threads give 6 workers for
    // 46 instants, but 4 for 4 instants.
    return std::min(std::max(instants, 1), int(hardware) - 2);
}

}  // namespace thlm
