/*
 * Reads the flow at points of the duct and checks the numbers, the texts and the list of placed
 * probes. A point is first located in a mesh cell, the cell's state gives the sample, and the
 * sample is then printed as probe or hover text. Points outside the duct give an invalid sample,
 * no probe or a null text. Most tests use a view with an Euler field; the bookkeeping test uses
 * the quasi-1D solution alone.
 */
#include "flowfield/views/flowfield_view.h"

#include "view_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// The mesh has 10 columns of 0.1 and 4 rows of 0.025. It is kept beside the view so that tests can
// compare cells with it or set another field on the same mesh.
struct Field2D {
    FlowfieldView view;
    FlowfieldMesh mesh = test::ductMesh(1.0, 0.1, 10, 4);
    explicit Field2D(std::function<EulerPrimitiveState(double, double)> state)
    {
        view.resize(800, 600);
        view.setSolution(test::ductSolution(1.0, 0.1));
        view.setViewMode(FlowfieldViewMode::Field2D);
        view.setEulerField(test::ductResult(mesh, state), mesh);
    }
};

// In the 2-D field the sample is the cell's own state, checked against the closed forms.
TEST(FlowfieldViewProbes, SampleIsTheCellState)
{
    // Density, axial velocity and pressure change with x and radial velocity with r, so a sample
    // from a neighbouring cell would not match. At x = 0.05, r = 0.0125 the state is 0.85, 445,
    // 6.25 and 1.95e5.
    const auto state = [](double x, double r) {
        return EulerPrimitiveState{0.8 + x, 400.0 + 900.0 * x, 50.0 * r / 0.1, 2e5 - 1e5 * x};
    };
    Field2D f(state);
    for (const FlowfieldMeshCell& c : f.mesh.cells) {
        const FlowfieldProbeSample s = f.view.probeSampleAt(c.x, -c.r);  // the lower half reads |r|
        ASSERT_TRUE(s.valid);
        const EulerPrimitiveState w = state(c.x, c.r);
        EXPECT_EQ(s.source, QStringLiteral("2D inviscid Euler cell"));
        // The loop must take the cells by reference: the index is the distance of c from the start
        // of the array.
        EXPECT_EQ(s.cellIndex, &c - f.mesh.cells.data());
        const double speed = std::hypot(w.ux, w.ur);
        EXPECT_NEAR(s.speed, speed, 1e-12 * speed);
        EXPECT_NEAR(s.mach, speed / std::sqrt(test::kGamma * w.p / w.rho), 1e-12 * s.mach);
        EXPECT_NEAR(s.temperature, w.p / (w.rho * test::kGas), 1e-12 * s.temperature);
        EXPECT_NEAR(s.pressure, w.p, 1e-12 * w.p);
        EXPECT_NEAR(s.radialVelocity, w.ur, 1e-9);
        EXPECT_DOUBLE_EQ(s.r, c.r);
    }
}

TEST(FlowfieldViewProbes, CellLocationEdgesAndTies)
{
    Field2D f([](double, double) { return EulerPrimitiveState{1.0, 100.0, 0.0, 1e5}; });
    // The downstream end X(ni) is in the last column; just beyond it is outside.
    const int last = f.view.eulerCellIndexAt(1.0, 0.0125);
    ASSERT_GE(last, 0);
    EXPECT_EQ(f.mesh.cells[last].i, 9);
    EXPECT_EQ(f.view.eulerCellIndexAt(1.0 + 1e-9, 0.0125), -1);
    // The cell search does not mirror a negative radius. probeSampleAt does that, which is why the
    // lower half could be sampled in the test above.
    EXPECT_EQ(f.view.eulerCellIndexAt(0.5, -0.01), -1);
    // On the shared edge of two cells of one column both are candidates at equal distance: the lower index wins.
    const int tie = f.view.eulerCellIndexAt(0.05, 0.025);
    EXPECT_EQ(tie, 0);
    const FlowfieldProbeSample outside = f.view.probeSampleAt(2.0, 0.0);
    EXPECT_FALSE(outside.valid);
    EXPECT_EQ(outside.cellIndex, -1);
}

TEST(FlowfieldViewProbes, NonPhysicalCellPrintsNotAvailable)
{
    Field2D f([](double, double) { return EulerPrimitiveState{1.0, 100.0, 0.0, 1e5}; });
    // The negative pressure makes temperature negative and puts a negative number under the root
    // in the speed of sound, so all three values must print as n/a. The probe can still be added,
    // because its place is inside the mesh.
    EulerSolverResult r = test::ductResult(f.mesh, [](double, double) { return EulerPrimitiveState{1.0, 100.0, 0.0, -5e4}; });
    f.view.setEulerField(r, f.mesh);
    ASSERT_GE(f.view.addProbe(0.55, 0.03), 0);
    const QString text = f.view.probeValuesText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Mach: n/a"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("p (Pa): n/a"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("T (K): n/a"))) << text.toStdString();
}

TEST(FlowfieldViewProbes, ProbeListBookkeeping)
{
    FlowfieldView view;
    view.resize(800, 600);
    view.setSolution(test::ductSolution(1.0, 0.1));
    int notified = 0;
    view.probesChanged = [&] { ++notified; };
    EXPECT_EQ(view.addProbe(0.5, 0.5), -1);  // outside the duct
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(view.addProbe(0.2, 0.02), 0);
    EXPECT_EQ(view.addProbe(0.6, -0.01), 1);
    EXPECT_EQ(view.probe(0)->name, QStringLiteral("P1"));
    EXPECT_EQ(view.probe(1)->name, QStringLiteral("P2"));
    // The probe keeps the sign of its radius so that it stays in the lower half, and its callout
    // sits 0.012 further out. The sample reports the distance from the axis, 0.01.
    EXPECT_DOUBLE_EQ(view.probe(1)->r, -0.01);
    EXPECT_DOUBLE_EQ(view.probe(1)->calloutR, -0.01 - 0.012);
    EXPECT_DOUBLE_EQ(view.probeSample(1).r, 0.01);
    EXPECT_EQ(view.selectedProbeIndex(), 1);
    // The selection was on index 1. Removing the probe before it shifts it to 0, so the same probe
    // stays selected.
    view.removeProbe(0);
    EXPECT_EQ(view.selectedProbeIndex(), 0);
    view.removeProbe(0);
    EXPECT_EQ(view.selectedProbeIndex(), -1);
    const int before = notified;
    // Clearing a list that is already empty does not notify.
    view.clearProbes();
    EXPECT_EQ(notified, before);
    EXPECT_EQ(view.addProbe(0.3, 0.0), 0);
    // Names count on from the last one given and are not reused: P1 and P2 are gone, yet the next
    // is P3.
    EXPECT_EQ(view.probe(0)->name, QStringLiteral("P3"));
    // The quasi-1D solution has no radial velocity, so it prints as n/a and not as zero.
    view.setProbeValues(0, {FlowfieldProbeValue::RadialVelocity});
    EXPECT_TRUE(view.probeValuesText(0).contains(QStringLiteral("u_r (m/s): n/a")));
}

TEST(FlowfieldViewProbes, HoverTextOutsideAndInside)
{
    Field2D f([](double, double) { return EulerPrimitiveState{1.0, 100.0, 0.0, 1e5}; });
    double x0 = 0, x1 = 0, rm = 0;
    ASSERT_TRUE(f.view.domainBounds(x0, x1, rm));
    // The transform is built from the view's own size and domain, so a duct position can be turned
    // into the widget point that the hover text expects.
    const FlowfieldView::PlotTransform t =
        f.view.makePlotTransform(QRectF(0, 0, f.view.width(), f.view.height()), x0, x1, rm, false);
    const QString inside = f.view.probeTextAt(QPointF(t.sx(0.5), t.sy(0.05)));
    EXPECT_TRUE(inside.startsWith(QStringLiteral("x 0.5"))) << inside.toStdString();
    EXPECT_TRUE(inside.contains(QStringLiteral("source: 2D inviscid Euler cell")));
    EXPECT_TRUE(f.view.probeTextAt(QPointF(1, 1)).isNull());
}

}  // namespace
}  // namespace thlm
