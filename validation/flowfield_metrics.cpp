/*
 * Answers the four "flowfield." metrics from one axisymmetric Euler solve of the motor. The first
 * metric asked for a given engine result runs the solve and stores its outcome in a process-wide
 * cache; the others read it while the key still matches. The cache holds a single entry, so a
 * different key replaces it. One mutex guards the entry and the solve counter.
 */
#include "validation/flowfield_metrics.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flow_source.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_settings.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "validation/metric_support.h"

#include <mutex>

namespace thlm {

namespace {

// Every field after the mutex is read and written with it held.
struct FlowfieldCheckCache {
    std::mutex mutex;
    bool filled = false;
    QString key;
    bool inputsOk = false;
    bool converged = false;
    double outletMassFlowKgS = 0.0;
    double inletMassFlowKgS = 0.0;
    // Counts Euler solves over the life of the process; a refill that stops at refused inputs does
    // not add to it.
    int solves = 0;
};

// One of the two mutable caches the design allows: the last flowfield check's solve.
FlowfieldCheckCache& cache()
{
    static FlowfieldCheckCache instance;
    return instance;
}

// Twelve significant digits: the liquid solve's cached equilibrium starts move its chamber state in
// the last digits from one solve of the same inputs to the next, and equal inputs must give equal
// keys.
QString keyNumber(double value) { return QString::number(value, 'g', 12); }

// The caller must hold the cache's mutex. The key and the filled flag are left for the caller to
// set.
void solveInto(FlowfieldCheckCache& c, const ProjectData& project, const EngineSolveResult& result)
{
    FlowSource source = flowSourceFromSolve(project, result);
    source.label = QStringLiteral("Motor at the flow instant");
    const EngineProfile profile = buildEngineProfile(project, result);
    c.inputsOk = validateFlowfieldInputs(source, profile).ok;
    // Cleared before the early return, so refused inputs do not keep figures from the previous
    // entry.
    c.converged = false;
    c.outletMassFlowKgS = 0.0;
    c.inletMassFlowKgS = 0.0;
    if (!c.inputsOk)
        return;
    const FlowfieldMesh mesh = generateAxisymmetricMesh(project, result, profile, FlowfieldMeshSettings());
    const FlowfieldSolution reference = generateQuasi1DFlowfield(source, profile, FlowfieldVisualizationSettings());
    EulerSolverSettings settings = eulerSettingsFromQuasi1D(reference);
    // A project pressure of 0 or below leaves the ambient pressure that came with the quasi-1D
    // settings.
    if (project.ambientPressurePa > 0.0)
        settings.ambientPressurePa = project.ambientPressurePa;
    const EulerSolverResult solve = solveEuler(mesh, reference, settings);
    ++c.solves;
    c.converged = solve.valid && solve.converged;
    c.outletMassFlowKgS = solve.outletMassFlowKgS;
    c.inletMassFlowKgS = solve.inletMassFlowKgS;
}

}  // namespace

QString flowfieldCheckKey(const EngineSolveResult& result)
{
    // Chamber pressures of 7000000.0000012 and 7000000.0000034 both become "7000000" and share an
    // entry. The bars keep neighbouring numbers from running together.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(keyNumber(result.summary.chamber.pressurePa), keyNumber(result.summary.chamber.temperatureK),
             keyNumber(result.geometry.throatAreaM2), keyNumber(result.geometry.exitDiameterM), keyNumber(result.geometry.nozzleLengthM));
}

int flowfieldCheckSolveCount()
{
    FlowfieldCheckCache& c = cache();
    const std::lock_guard<std::mutex> lock(c.mutex);
    return c.solves;
}

bool checkFlowfieldMetrics(const ProjectData& project, const EngineSolveResult& result, const QString& metric,
                           double& actual, bool namesOnly)
{
    const bool inputs = metric == QLatin1String("flowfield.inputsOk");
    const bool converged = metric == QLatin1String("flowfield.eulerConverged");
    const bool outlet = metric == QLatin1String("flowfield.eulerOutletMassFlowKgS");
    const bool inlet = metric == QLatin1String("flowfield.eulerInletMassFlowKgS");
    // False means the name is not one of the four, and the actual value is left untouched.
    if (!inputs && !converged && !outlet && !inlet)
        return false;
    // Lets a caller test a name without the cost of a solve or a wait for the lock.
    if (namesOnly) {
        actual = validation::kNaN;
        return true;
    }
    FlowfieldCheckCache& c = cache();
    // Held through the solve, so a second thread waits and then reads the finished entry. The
    // mutex is not recursive: code called from solveInto must not ask for the solve count.
    const std::lock_guard<std::mutex> lock(c.mutex);
    const QString key = flowfieldCheckKey(result);
    if (!c.filled || c.key != key) {
        solveInto(c, project, result);
        c.key = key;
        c.filled = true;
    }
    // With refused inputs, convergence reads as a plain no, while the two mass flows read NaN so
    // that their cleared zeros are not taken for results.
    if (inputs) actual = validation::flag(c.inputsOk);
    else if (converged) actual = validation::flag(c.inputsOk && c.converged);
    else if (outlet) actual = c.inputsOk ? c.outletMassFlowKgS : validation::kNaN;
    else actual = c.inputsOk ? c.inletMassFlowKgS : validation::kNaN;
    return true;
}

}  // namespace thlm
