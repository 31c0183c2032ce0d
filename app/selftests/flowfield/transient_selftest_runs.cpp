/*
 * Builds the nozzle case, the model settings and the short cold-start marches that the transient
 * self-tests run. The case comes first: its study supplies the mesh and the inviscid settings, and
 * the model helpers turn those settings into viscous, turbulent ones. The two march helpers share
 * one set of time settings and differ in step mode and step count. They hand back the solver's
 * result without judging it, which is left to the caller.
 */
#include "app/selftests/flowfield/transient_selftest_runs.h"
#include "project/memory_outcome.h"

#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <algorithm>

namespace thlm {
namespace {

// The step mode is left to the caller, which has to set it before solving.
TransientSolveSettings shortColdRun(int steps)
{
    TransientSolveSettings t;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    t.targetCfl = 0.5;
    t.maxPhysicalSteps = steps;
    t.saveEveryN = steps;
    t.maxSavedFrames = 2;
    t.recordStepHistory = true;
    return t;
}

}  // namespace

TransientSelftestCase transientSelftestCase()
{
    // The study is solved first because the mesh and settings are read from it.
    TransientSelftestCase c{solveFlowfieldStudyCase(ProjectData()), {}, {}};
    c.mesh = unlessOutOfMemory(flowfieldStudyMesh(c.study, 120, 32));
    c.inviscid = eulerSettingsFromQuasi1D(c.study.reference);
    // Set after the quasi-1D conversion, whose result replaces the whole settings struct.
    c.inviscid.ambientPressurePa = c.study.project.ambientPressurePa;
    c.inviscid.ambientTemperatureK = 288.15;
    c.inviscid.turbulenceModel = FlowfieldTurbulenceModel::None;
    c.inviscid.backend = EulerExecutionBackend::SerialCpu;
    return c;
}

EulerSolverSettings transientModelSettings(const EulerSolverSettings& base, const EngineSolveResult& result,
                                           FlowfieldTurbulenceModel model)
{
    // Works on a copy, so the base keeps its inviscid model while its backend and ambient values
    // carry over.
    EulerSolverSettings s = base;
    s.turbulenceModel = model;
    s.viscous = true;
    s.transport = buildViscousTransportModel(result, 0.66);
    return s;
}

EulerSolverSettings transientTurbulenceSettings(const EulerSolverSettings& base, const EngineSolveResult& result)
{
    return transientModelSettings(base, result, FlowfieldTurbulenceModel::SpalartAllmaras);
}

TransientSolveResult runStabilityTransient(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                           const EulerSolverSettings& settings, double dt)
{
    TransientSolveSettings t = shortColdRun(300);
    t.timeStepMode = TransientTimeStepMode::FixedDt;
    t.fixedDtS = dt;
    return unlessOutOfMemory(solveEulerTransient(mesh, reference, settings, t, {}, {}));
}

TransientSolveResult runCflLimitedTransient(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                            const EulerSolverSettings& settings)
{
    TransientSolveSettings t = shortColdRun(200);
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    return unlessOutOfMemory(solveEulerTransient(mesh, reference, settings, t, {}, {}));
}

bool noneClaimsStableTransient(const std::vector<QString>& texts)
{
    return std::none_of(texts.begin(), texts.end(),
                        [](const QString& t) { return t.contains(QLatin1String("stable transient with active")); });
}

}  // namespace thlm
