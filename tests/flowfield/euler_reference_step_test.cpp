// The fixed-CFL CPU reference march against the steady march itself, and its refusals.
#include "euler_solve_cases.h"

#include "flowfield/euler_connectivity.h"
#include "flowfield/euler_initialization.h"
#include "flowfield/euler_reference_step.h"
#include "flowfield/euler_solver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

struct ReferenceCase {
    test::ConicalCase c = test::conicalCase(4.0, 1.25, 24, 8);
    EulerConnectivity conn = buildEulerConnectivity(c.mesh);
    std::vector<double> area, volume, radius;
    ReferenceCase()
    {
        for (const FlowfieldMeshCell& cell : c.mesh.cells) {
            area.push_back(cell.area);
            radius.push_back(cell.r);
            volume.push_back(std::max(cell.area * cell.r, 1e-30));
        }
    }
    CpuReferenceStepInputs inputs(const EulerSolverSettings& s, int iterations) const
    {
        CpuReferenceStepInputs in;
        in.connectivity = &conn;
        in.settings = &s;
        in.areaPlanar = &area;
        in.cellVolume = &volume;
        in.cellRadius = &radius;
        in.axialCells = c.mesh.axialCells;
        in.radialCells = c.mesh.radialCells;
        in.cfl = s.cfl;
        in.iterations = iterations;
        return in;
    }
};

// From the same start, both marches apply the same fixed-CFL updates; only rounding differs.
TEST(CpuReferenceStep, MatchesTheSteadyMarch)
{
    const ReferenceCase su;
    EulerSolverSettings s = su.c.settings;
    s.maxIterations = 20;
    s.tolerance = 1e-300;
    const EulerSolverResult marched = solveEuler(su.c.mesh, su.c.reference, s);
    std::vector<EulerConservedState> U = initializeEulerSolver(su.c.mesh, su.c.reference, s).cellStates;
    const CpuReferenceStepResult r = advanceCpuReferenceStep(U, su.inputs(s, 20));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("CPU reference advanced"));
    ASSERT_EQ(U.size(), marched.cellStates.size());
    for (size_t k = 0; k < U.size(); ++k)
        EXPECT_NEAR(U[k].rhoE, marched.cellStates[k].rhoE, 1e-10 * std::fabs(marched.cellStates[k].rhoE));
    EXPECT_GT(r.scaledUpdateMax, 0.0);
    EXPECT_GT(r.sumSqDensity, 0.0);
}

TEST(CpuReferenceStep, ZeroIterationsAndRefusals)
{
    const ReferenceCase su;
    EulerSolverSettings s = su.c.settings;
    std::vector<EulerConservedState> U = initializeEulerSolver(su.c.mesh, su.c.reference, s).cellStates;
    const std::vector<EulerConservedState> start = U;
    CpuReferenceStepResult r = advanceCpuReferenceStep(U, su.inputs(s, 0));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.sumSqDensity, 0.0);
    EXPECT_EQ(U[5].rhoE, start[5].rhoE);

    U[3].rhoE = -1.0;
    r = advanceCpuReferenceStep(U, su.inputs(s, 3));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.nonPhysicalCells, 1);
    EXPECT_EQ(r.message, QStringLiteral("CPU reference produced 1 non-physical cell(s)"));

    s.accuracy = EulerAccuracy::SecondOrderMuscl;
    CpuReferenceStepInputs in = su.inputs(s, 1);
    in.radialCells += 1;
    EXPECT_EQ(advanceCpuReferenceStep(U, in).message, QStringLiteral("invalid second-order CPU reference mesh layout"));

    s.accuracy = EulerAccuracy::FirstOrder;
    s.viscous = true;
    EXPECT_EQ(advanceCpuReferenceStep(U, su.inputs(s, 1)).message, QStringLiteral("invalid viscous CPU reference setup"));
    s.viscous = false;
    s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    s.transport.valid = true;
    EXPECT_EQ(advanceCpuReferenceStep(U, su.inputs(s, 1)).message,
              QStringLiteral("invalid Spalart-Allmaras CPU reference setup"));
}

}  // namespace
}  // namespace thlm
