// The background solve worker handed the device layer's resident operations: a Metal GPU steady
// request then marches resident on the device, and without a device it marches on the CPU.
#include "flowfield/transient/flowfield_solve_worker.h"

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/metal/metal_resident_ops.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(MetalSolveWorker, AMetalSteadyRequestMarchesResidentWithTheDeviceOperations)
{
    FlowfieldSolveRequest r;
    r.engineResult = Solver().solve(r.project, nullptr);
    r.profile = buildEngineProfile(r.project, r.engineResult);
    r.referenceSolution = generateQuasi1DFlowfield(r.project, r.engineResult, r.profile, FlowfieldVisualizationSettings{});
    r.meshSettings.axialCells = 32;
    r.meshSettings.radialCells = 8;
    r.solverSettings = eulerSettingsFromQuasi1D(r.referenceSolution);
    r.solverSettings.backend = EulerExecutionBackend::MetalGpu;
    r.solverSettings.maxIterations = 48;
    r.solveKey = QStringLiteral("resident");
    r.residentOps = &flowfieldMetalResidentOps();
    FlowfieldSolveWorker worker(std::move(r));
    std::vector<FlowfieldSolveOutput> outputs;
    QObject::connect(&worker, &FlowfieldSolveWorker::finished,
                     [&](const FlowfieldSolveOutput& o) { outputs.push_back(o); });
    worker.solve();
    ASSERT_EQ(outputs.size(), 1u);
    const EulerSolverResult& result = outputs[0].result;
    ASSERT_TRUE(result.valid) << result.status.toStdString();
    EXPECT_EQ(result.gpuResidentMarchUsed, flowfieldMetalBackendInfo().available)
        << result.gpuFallbackReason.toStdString();
    EXPECT_EQ(result.residualHistory.iterations, 48);
}

}  // namespace
}  // namespace thlm
