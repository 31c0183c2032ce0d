// The fixed-CFL CPU reference march against the steady march itself, and its refusals.
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_reference_step.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/turbulence/viscous_gradients.h"
#include "flowfield/mesh/wall_distance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// One mesh with the connectivity and per-cell arrays the reference step reads. The step gets
// pointers into this object, so it must outlive any inputs made from it.
struct ReferenceCase {
    // Has to stay declared before conn, whose initializer reads c.mesh; members are initialized in
    // declaration order.
    test::ConicalCase c = test::conicalCase(4.0, 1.25, 24, 8);
    EulerConnectivity conn = buildEulerConnectivity(c.mesh);
    // Filled in the order of mesh.cells, so index k means the same cell here and in the state
    // vector.
    std::vector<double> area, volume, radius;
    ReferenceCase()
    {
        for (const FlowfieldMeshCell& cell : c.mesh.cells) {
            area.push_back(cell.area);
            radius.push_back(cell.r);
            // Planar area times radius is the volume swept per radian: 1e-4 at r = 0.05 gives
            // 5e-6. The floor keeps a cell at r = 0 from having zero volume.
            volume.push_back(std::max(cell.area * cell.r, 1e-30));
        }
    }
    // The result points at s as well as at this object's arrays, so a temporary must not be passed
    // for s if the inputs are kept. The CFL is copied at the call, so a later change of s.cfl does
    // not reach in.cfl. The turbulence, wall-distance and face-correction pointers are left unset
    // for the tests that need them.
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
    // Small enough that the steady march cannot converge before its 20 iterations, which would
    // leave the two marches at different steps. Zero would not do, because solveEuler replaces it
    // with 1e-6.
    s.tolerance = 1e-300;
    const EulerSolverResult marched = solveEuler(su.c.mesh, su.c.reference, s);
    // Built from the same mesh, reference and settings that solveEuler was given, so both marches
    // begin at the same states. The reference step then advances U in place.
    std::vector<EulerConservedState> U = initializeEulerSolver(su.c.mesh, su.c.reference, s).cellStates;
    const CpuReferenceStepResult r = advanceCpuReferenceStep(U, su.inputs(s, 20));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("CPU reference advanced"));
    // Checked before the loop, which indexes both vectors with the same k.
    ASSERT_EQ(U.size(), marched.cellStates.size());
    for (size_t k = 0; k < U.size(); ++k)
        EXPECT_NEAR(U[k].rhoE, marched.cellStates[k].rhoE, 1e-10 * std::fabs(marched.cellStates[k].rhoE));
    // Nonzero sums show that the reference computed real updates and did not merely report
    // success.
    EXPECT_GT(r.scaledUpdateMax, 0.0);
    EXPECT_GT(r.sumSqDensity, 0.0);
}

// The viscous terms run in the same order as in the march, so a fixed-CFL laminar march is matched
// to rounding.
TEST(CpuReferenceStep, LaminarMatchesTheSteadyMarch)
{
    const ReferenceCase su;
    EulerSolverSettings s = su.c.settings;
    // Supplies the transport model that a viscous solve needs; without a valid one both solvers
    // refuse the setup.
    test::useTestTransport(s);
    s.viscous = true;
    s.maxIterations = 20;
    s.tolerance = 1e-300;
    const EulerSolverResult marched = solveEuler(su.c.mesh, su.c.reference, s);
    ASSERT_TRUE(marched.valid) << marched.status.toStdString();
    std::vector<EulerConservedState> U = initializeEulerSolver(su.c.mesh, su.c.reference, s).cellStates;
    // Flattened below to three floats per face in the order ex, er, invD, so face f starts at
    // index 3f. The order of the faces is the connectivity's and must be kept.
    const std::vector<FaceViscGeom> geom = buildFaceViscGeom(su.c.mesh, su.conn);
    std::vector<float> correction;
    for (const FaceViscGeom& g : geom)
        correction.insert(correction.end(), {float(g.ex), float(g.er), float(g.invD)});
    CpuReferenceStepInputs in = su.inputs(s, 20);
    // Without the correction arrays the reference runs the plain averaged gradients: close to the
    // march, but not to its rounding.
    const CpuReferenceStepResult r = advanceCpuReferenceStep(U, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The axial momentum error is divided by the cell's rhoE and not by rhoUx, which can be close
    // to zero and would blow up the ratio.
    double worst = 0.0;
    for (size_t k = 0; k < U.size(); ++k)
        worst = std::max(worst, std::fabs(U[k].rhoUx - marched.cellStates[k].rhoUx) / std::fabs(marched.cellStates[k].rhoE));
    // With the single-precision copy of the correction it differs only by that copy's rounding.
    in.faceCorrection = &correction;
    // The first run advanced U in place, so the start has to be rebuilt; otherwise the second run
    // would be 40 iterations from the start and not 20.
    U = initializeEulerSolver(su.c.mesh, su.c.reference, s).cellStates;
    ASSERT_TRUE(advanceCpuReferenceStep(U, in).ok);
    double worstCorrected = 0.0;
    for (size_t k = 0; k < U.size(); ++k)
        worstCorrected = std::max(worstCorrected, std::fabs(U[k].rhoUx - marched.cellStates[k].rhoUx)
                                                      / std::fabs(marched.cellStates[k].rhoE));
    // The bound leaves room for float rounding, about 6e-8 relative, which is far coarser than the
    // double arithmetic of the march. The strict comparison after it proves that the correction
    // array has an effect.
    EXPECT_LT(worstCorrected, 1e-6);
    EXPECT_GT(worst, worstCorrected);
    // A laminar run has no Spalart-Allmaras equation, so its residual sum stays exactly zero.
    EXPECT_EQ(r.saResidualSumSq, 0.0);
}

// Spalart-Allmaras: from the march's own start (ν̃ = 3ν) the first reference iteration's density and
// ν̃ residuals are the march's first samples, since both are evaluated before any update.
TEST(CpuReferenceStep, SpalartAllmarasFirstResidualsMatchTheMarch)
{
    const ReferenceCase su;
    EulerSolverSettings s = su.c.settings;
    test::useTestTransport(s);
    s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    // One iteration is enough: the residuals compared are those taken before the first update.
    s.maxIterations = 1;
    s.tolerance = 1e-300;
    const EulerSolverResult marched = solveEuler(su.c.mesh, su.c.reference, s);
    ASSERT_TRUE(marched.valid) << marched.status.toStdString();
    std::vector<EulerConservedState> U = initializeEulerSolver(su.c.mesh, su.c.reference, s).cellStates;
    const std::size_t n = U.size();
    std::vector<double> nuTilde(n), wall = computeWallDistances(su.c.mesh).distances;
    for (std::size_t k = 0; k < n; ++k) {
        const EulerPrimitiveState w = conservedToPrimitive(U[k], s.gamma);
        const double mu = s.transport.viscosity(eulerTemperature(w, s.gasConstantJKgK));
        // Three times the kinematic viscosity: mu = 8e-5 and rho = 2 give 1.2e-4. This must repeat
        // the march's own start, floor included, or the first turbulence residuals would not
        // agree.
        nuTilde[k] = std::max(3.0 * mu / w.rho, 1e-12);
    }
    // Kept because the step updates nuTilde in place through the pointer handed to it.
    const std::vector<double> nuStart = nuTilde;
    const std::vector<FaceViscGeom> geom = buildFaceViscGeom(su.c.mesh, su.conn);
    std::vector<float> correction;
    for (const FaceViscGeom& g : geom)
        correction.insert(correction.end(), {float(g.ex), float(g.er), float(g.invD)});
    CpuReferenceStepInputs in = su.inputs(s, 1);
    in.nuTilde = &nuTilde;
    in.wallDistance = &wall;
    in.faceCorrection = &correction;
    const CpuReferenceStepResult r = advanceCpuReferenceStep(U, in);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const double cells = static_cast<double>(n);
    const auto& h = marched.residualHistory;
    // The step returns sums of squares, while the history holds root-mean-square values. Dividing
    // by the cell count and taking the root brings them to the same scale, so the ratio should be
    // 1.
    EXPECT_NEAR(std::sqrt(r.sumSqDensity / cells) / h.rawInitialL2.density, 1.0, 1e-5);
    EXPECT_NEAR(std::sqrt(r.saResidualSumSq / cells) / h.rawInitialL2.turbulence, 1.0, 1e-5);
    // Matching residuals alone would not show that the turbulence variable was advanced, so its
    // largest relative change is checked too.
    double moved = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        moved = std::max(moved, std::fabs(nuTilde[k] - nuStart[k]) / nuStart[k]);
    EXPECT_GT(moved, 0.0);
}

// One settings object and one state vector run through the whole sequence. Each refusal needs the
// earlier causes switched off again, so the order of the assignments matters.
TEST(CpuReferenceStep, ZeroIterationsAndRefusals)
{
    const ReferenceCase su;
    EulerSolverSettings s = su.c.settings;
    std::vector<EulerConservedState> U = initializeEulerSolver(su.c.mesh, su.c.reference, s).cellStates;
    const std::vector<EulerConservedState> start = U;
    // Zero iterations is a valid request: it succeeds, sums nothing and leaves the states as they
    // were.
    CpuReferenceStepResult r = advanceCpuReferenceStep(U, su.inputs(s, 0));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.sumSqDensity, 0.0);
    EXPECT_EQ(U[5].rhoE, start[5].rhoE);

    // A negative total energy gives a negative pressure whatever the velocity. The count stays at
    // 1 although three iterations are asked for.
    U[3].rhoE = -1.0;
    r = advanceCpuReferenceStep(U, su.inputs(s, 3));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.nonPhysicalCells, 1);
    EXPECT_EQ(r.message, QStringLiteral("CPU reference produced 1 non-physical cell(s)"));

    s.accuracy = EulerAccuracy::SecondOrderMuscl;
    CpuReferenceStepInputs in = su.inputs(s, 1);
    // The axial count times the radial count no longer equals the number of cells. Second-order
    // reconstruction finds its neighbours through that layout, so the mismatch has to be refused.
    in.radialCells += 1;
    EXPECT_EQ(advanceCpuReferenceStep(U, in).message, QStringLiteral("invalid second-order CPU reference mesh layout"));

    // Back to first order, so that the next answer comes from the missing transport and not from
    // the layout check.
    s.accuracy = EulerAccuracy::FirstOrder;
    s.viscous = true;
    EXPECT_EQ(advanceCpuReferenceStep(U, su.inputs(s, 1)).message, QStringLiteral("invalid viscous CPU reference setup"));
    s.viscous = false;
    s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    // The transport now counts as valid, so what is missing is the nuTilde and wall-distance
    // arrays, which inputs() does not set.
    s.transport.valid = true;
    EXPECT_EQ(advanceCpuReferenceStep(U, su.inputs(s, 1)).message,
              QStringLiteral("invalid Spalart-Allmaras CPU reference setup"));
}

}  // namespace
}  // namespace thlm
