// The passive exhaust fraction on hand-made flows: what enters through the inlet is exhaust, what
// enters through the farfield is air, and a duct fed only by its inlet holds exhaust throughout.
#include "flowfield/euler/passive_exhaust_scalar.h"

#include "flowfield/euler/euler_connectivity.h"
#include "tests/flowfield/euler/euler_test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace thlm {
namespace {

EulerSolverSettings scalarSettings()
{
    EulerSolverSettings s;
    s.gamma = 1.2;
    s.cfl = 0.5;
    s.maxIterations = 8000;
    s.tolerance = 1e-8;
    return s;
}

// Axial flow through a duct (inlet upstream, outlet downstream, axis and wall), accelerating or
// not. The face mass fluxes of the mean cell states of an accelerating flow do not balance cell by
// cell, as those of any marched nozzle flow do not exactly.
TEST(PassiveExhaustScalar, ADuctFedOnlyByItsInletHoldsExhaustThroughout)
{
    const FlowfieldMesh mesh = test::rectangleMesh(20, 6, 0.0, 0.4, 0.0, 0.1);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    for (const double acceleration : {0.0, 1500.0}) {
        SCOPED_TRACE(acceleration);
        std::vector<EulerPrimitiveState> w;
        for (const FlowfieldMeshCell& c : mesh.cells)
            w.push_back({1.0, 100.0 + acceleration * c.x, 0.0, 1e5});
        const PassiveScalarOutcome out = relaxPassiveExhaustScalar(conn, w, scalarSettings(), nullptr, false);
        ASSERT_EQ(out.phi.size(), mesh.cells.size());
        EXPECT_TRUE(out.converged) << out.status.toStdString();
        EXPECT_GT(*std::min_element(out.phi.begin(), out.phi.end()), 1.0 - 1e-6) << out.status.toStdString();
        EXPECT_LE(*std::max_element(out.phi.begin(), out.phi.end()), 1.0);
    }
}

// A slow jet (Mach 0.03, as in the far part of a plume domain) along a long duct, relaxed to the
// coarse tolerance of a preview solve: the exhaust still reaches the far end.
TEST(PassiveExhaustScalar, ASlowFlowCarriesTheExhaustToTheFarEnd)
{
    const FlowfieldMesh mesh = test::rectangleMesh(100, 4, 0.0, 1.0, 0.0, 0.1);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    std::vector<EulerPrimitiveState> w;
    for (const FlowfieldMeshCell& c : mesh.cells)
        w.push_back({1.0 + 4.0 * (1.0 - c.x), 10.0 / (1.0 + 4.0 * (1.0 - c.x)), 0.0, 1e5});
    EulerSolverSettings s = scalarSettings();
    s.tolerance = 1e-3;
    const PassiveScalarOutcome out = relaxPassiveExhaustScalar(conn, w, s, nullptr, false);
    ASSERT_EQ(out.phi.size(), mesh.cells.size());
    EXPECT_GT(*std::min_element(out.phi.begin(), out.phi.end()), 0.99) << out.status.toStdString();
}

// A duct whose upstream end is open farfield carries air in: the fraction is 0 everywhere.
TEST(PassiveExhaustScalar, AirFromTheFarfieldIsNoExhaust)
{
    test::RectangleLabels labels;
    labels.upstream = FlowfieldBoundaryLabel::Farfield;
    const FlowfieldMesh mesh = test::rectangleMesh(12, 4, 0.0, 0.3, 0.0, 0.1, labels);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    std::vector<EulerPrimitiveState> w;
    for (const FlowfieldMeshCell& c : mesh.cells)
        w.push_back({1.0, 100.0 + 1500.0 * c.x, 0.0, 1e5});
    const PassiveScalarOutcome out = relaxPassiveExhaustScalar(conn, w, scalarSettings(), nullptr, false);
    ASSERT_EQ(out.phi.size(), mesh.cells.size());
    EXPECT_LT(*std::max_element(out.phi.begin(), out.phi.end()), 1e-6);
}

}  // namespace
}  // namespace thlm
