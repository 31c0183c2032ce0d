/*
 * Solves the port flow at the chosen burn instants on several threads. The instants are cut into
 * contiguous ranges, one per worker, so neighbours in time are solved in order and a solution can
 * start the next one. Workers write to separate records and share just the finished count and the
 * stop request. The web lookup gives the grain's state even where an instant's port flow was
 * refused.
 */
#include "smallflow/burn_video_parts.h"

#include "platform/processor_count.h"
#include "project/solve_result.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace thlm {

double burnVideoGrainWeb(const EngineSolveResult& result, const PortFlowInstant& instant)
{
    if (instant.ok)
        return instant.web;
    const std::vector<double>& webs = result.solid.grainBurn.curve.webM;
    // The index is checked first because the web curve may be shorter than the burn curve, or
    // empty.
    const double web = instant.point >= 0 && size_t(instant.point) < webs.size() ? webs[size_t(instant.point)] : std::nan("");
    return std::isfinite(web) && web >= 0.0 ? web : std::nan("");
}

int burnVideoPortWorkerCount(int threads, unsigned hardware, int instants)
{
    // With threads at 0 and 8 hardware threads, 20 instants get 6 workers and 4 instants get 4.
    // One or two hardware threads still give one worker.
    const int t = threads >= 1 ? threads : int(hardware) - 2;
    return t < 1 ? 1 : std::min(std::max(instants, 1), t);
}

bool startBurnVideoPortWorkers(const ProjectData& project, const EngineSolveResult& result,
                               const BurnVideoSettings& settings, const std::vector<int>& points,
                               std::vector<BurnVideoPortRecord>& records, std::atomic<int>& done, FlowWorkers& workers)
{
    const int n = int(points.size());
    const int count = burnVideoPortWorkerCount(settings.threads, usableProcessorCount(), n);
    for (int g = 0; g < count; ++g) {
        // Neighbouring ranges meet without gap or overlap: 10 instants over 4 workers give 0-2,
        // 2-5, 5-7 and 7-10, ends excluded.
        const int first = n * g / count;
        const int end = n * (g + 1) / count;
        // The range is copied because it changes with the loop. The rest is held by reference, so
        // the caller's objects must outlive the workers, and records must already have one entry
        // per point and not be resized meanwhile.
        const bool started = workers.start([&, first, end] {
            std::vector<std::array<double, 4>> previous;
            for (int i = first; i < end; ++i) {
                if (workers.stopRequested())
                    return;
                BurnVideoPortRecord& record = records[size_t(i)];
                record.instant = portFlowInstant(project, result, points[size_t(i)]);
                if (record.instant.ok) {
                    record.mesh = portMesh(record.instant.geometry, settings.portAxialCells, settings.portRadialCells);
                    if (!record.mesh.valid) {
                        record.result.message = QStringLiteral("The port could not be meshed: ") + record.mesh.statusText;
                    } else {
                        PortFlowSettings s = record.instant.settings;
                        s.maxIterations = settings.portMaxIterations;
                        // Empty for the first instant of a range, so no worker waits for another.
                        // A refused or failed instant leaves the last good state in place for the
                        // one after it.
                        s.initialState = previous;
                        // A stop ends the solve under way, not only the next one.
                        s.progress = [&workers](int, double) { return !workers.stopRequested(); };
                        record.result = solvePortFlow(record.mesh, s);
                        if (record.result.ok) {
                            previous.clear();
                            for (const EulerCellState& c : record.result.cells)
                                previous.push_back({c.rho, c.rhoUx, c.rhoUr, c.rhoE});
                            const PortStation end_ =
                                portStationAt(record.mesh, record.result.cells, s.gamma, record.instant.geometry.grainLength);
                            record.mach = end_.mach;
                            record.meanPressure = end_.meanPressure;
                        }
                    }
                }
                // Refused and failed instants count too, so the total can still reach the number
                // of points.
                done.fetch_add(1);
            }
        });
        // Nothing here stops the workers that have already started; that is left to the caller.
        if (!started)
            return false;
    }
    return true;
}

}  // namespace thlm
