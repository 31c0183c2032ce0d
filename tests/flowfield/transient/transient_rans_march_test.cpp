// The time-accurate march with SA-noft2 and k-omega SST transport on a small walled channel: the
// turbulence account, the fields the frames carry, and what a run that accepts no step says.

#include "flowfield/transient/transient_march.h"

#include "tests/flowfield/transient/transient_test_cases.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Marches a sheared channel flow with turbulence transport switched on and checks what the result
// reports about it: the model, the activity flags, the origin of the clamp counts and the fields
// in each frame. These settings add viscosity and a turbulence model to the shared air case but
// hold no start state, so each test copies the one built by Channel before marching. One test
// takes twenty steps with each model; the other requests a step too large to be accepted and
// expects the flags and texts to say that nothing was transported.
EulerSolverSettings ransSettings(FlowfieldTurbulenceModel model)
{
    EulerSolverSettings s = test::transientAirSettings();
    s.turbulenceModel = model;
    s.viscous = true;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = 1.8e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1005.0;
    s.transport.omega = 0.66;
    return s;
}

// A sheared stream in a walled channel: axial velocity growing with radius.
struct Channel {
    // Must be initialised before the constructor body runs, since the body reads its cells.
    FlowfieldMesh mesh = test::rectangleMesh(8, 4, 0.0, 0.08, 0.1, 0.14, test::closedLabels());
    // One entry per cell, in the order of mesh.cells.
    std::vector<EulerConservedState> state;
    Channel()
    {
        // The speed grows linearly from 0 at r = 0.1 to 30 m/s at r = 0.14, so r = 0.12 gives 15
        // m/s. The shear gives the turbulence models a velocity gradient to work on.
        for (const FlowfieldMeshCell& c : mesh.cells)
            state.push_back(primitiveToConserved({1.2, 30.0 * (c.r - 0.1) / 0.04, 0.0, 1e5}, 1.4));
    }
};

TEST(TransientRansMarch, BothModelsTransportAndStoreTheirFields)
{
    const Channel ch;
    for (FlowfieldTurbulenceModel model : {FlowfieldTurbulenceModel::SpalartAllmaras, FlowfieldTurbulenceModel::KOmegaSst}) {
        EulerSolverSettings s = ransSettings(model);
        s.initialState = ch.state;
        TransientSolveSettings t = test::warmCfl(0.4, 0.0, 20);
        t.saveEveryN = 10;
        const TransientSolveResult r = solveEulerTransient(ch.mesh, {}, s, t, {}, {});
        const bool sa = model == FlowfieldTurbulenceModel::SpalartAllmaras;
        ASSERT_TRUE(r.valid) << r.status.toStdString();
        EXPECT_EQ(r.actualTurbulenceModel, model);
        EXPECT_TRUE(r.turbulenceActive && r.transportedInTime && r.coupledMomentum && r.coupledEnergy);
        EXPECT_TRUE(r.wallDistanceValid);
        EXPECT_TRUE(r.diffusiveDtLimited);
        EXPECT_EQ(sa ? r.saClampCountsSource : r.sstClampCountsSource, QStringLiteral("cpu-march-total"));
        EXPECT_EQ(r.backend.physicsModel, sa ? QStringLiteral("transient SA-noft2 (laminar viscous + Spalart-Allmaras RANS)")
                                             : QStringLiteral("transient k-omega SST RANS (laminar viscous + k/omega transport)"));
        // The initial frame plus those of steps 10 and 20.
        ASSERT_EQ(r.frames.size(), 3u);
        for (const TransientFrame& f : r.frames) {
            EXPECT_EQ(f.muT.size(), ch.mesh.cells.size());
            // The fields of the model that is not running stay empty instead of being filled with
            // zeros, so readers of a frame must check the size before indexing.
            EXPECT_EQ(f.nuTilde.size(), sa ? ch.mesh.cells.size() : 0u);
            EXPECT_EQ(f.k.size(), sa ? 0u : ch.mesh.cells.size());
            EXPECT_GE(f.maxMuT, 0.0);
        }
        if (!sa) {
            EXPECT_TRUE(r.sstFieldsPresent);
            EXPECT_GT(r.maxK, 0.0);
            // Omega has to stay above zero because the eddy viscosity of the k-omega model divides
            // by it.
            EXPECT_GT(r.minOmega, 0.0);
        } else {
            EXPECT_GT(r.maxNuTilde, 0.0);
        }
    }
}

TEST(TransientRansMarch, NoAcceptedStepMeansNothingWasTransported)
{
    const Channel ch;
    EulerSolverSettings s = ransSettings(FlowfieldTurbulenceModel::SpalartAllmaras);
    s.initialState = ch.state;
    TransientSolveSettings t;
    t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    // Sound at about 342 m/s crosses a 0.01 m cell in roughly 3e-5 s, so this step spans more than
    // 30000 crossings.
    t.fixedDtS = 1.0;  // far beyond any stable step
    t.maxPhysicalSteps = 2;
    const TransientSolveResult r = solveEulerTransient(ch.mesh, {}, s, t, {}, {});
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.physicalStepsCompleted, 0);
    // The flags follow accepted steps; configuring a model is not enough to set them.
    EXPECT_FALSE(r.turbulenceActive || r.transportedInTime || r.coupledMomentum || r.coupledEnergy);
    // Only the beginning of the message is fixed, so the text after it may vary.
    EXPECT_TRUE(r.turbulenceStatus.startsWith(QStringLiteral("SA-noft2 RANS was configured for this transient run, but NO "
                                                             "physical step was accepted")));
    EXPECT_EQ(r.saClampCountsSource, QStringLiteral("no accepted physical step"));
    // Compared in full, including the dash, so a change of wording has to be made here as well.
    EXPECT_EQ(r.backend.physicsModel,
              QStringLiteral("transient SA-noft2 attempted — NO physical step accepted (nothing transported)"));
}

}  // namespace
}  // namespace thlm
