/*
 * Drives particles, trace animation, seeds and line caches through a uniform axial flow, where the
 * right answer is known: each line is straight and keeps its radius. The shared fixture builds the
 * view, and each test then calls the animation or drawing steps by hand, with no timer or event
 * loop. The cache test reads the view's build counters instead of its pictures.
 */
#include "flowfield/views/flowfield_view.h"

#include "view_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// The duct is 1.0 long with a wall radius of 0.1, and the flow is 300 along x with no radial part,
// so distances read directly as fractions of the domain.
struct Uniform {
    FlowfieldView view;
    FlowfieldMesh mesh = test::ductMesh(1.0, 0.1, 26, 6);
    Uniform()
    {
        view.resize(800, 600);
        view.setSolution(test::ductSolution(1.0, 0.1));
        view.setViewMode(FlowfieldViewMode::Field2D);
        view.setEulerField(test::ductResult(mesh, [](double, double) { return EulerPrimitiveState{1.0, 300.0, 0.0, 1e5}; }),
                           mesh);
    }
};

TEST(FlowfieldViewFlowLines, ParticleAdvancesOne260thOfTheDomainPerTick)
{
    Uniform u;
    u.view.setStreamlineSeedCount(3);
    u.view.setParticleAnimationEnabled(true);
    ASSERT_TRUE(u.view.particleAnimationOn());
    // Run until the first particle has moved twice, then compare its step with the domain length.
    for (int tick = 0; tick < 200; ++tick) {
        u.view.advanceParticles();
        const FlowfieldView::ParticleTrace& p = u.view.particleList()[0];
        // Three trail points mean two moves. The last two are compared, which leaves out whatever
        // the first point was placed by.
        if (p.trail.size() >= 3) {
            const QPointF a = p.trail[p.trail.size() - 2], b = p.trail.back();
            EXPECT_NEAR(std::hypot(b.x() - a.x(), b.y() - a.y()), 1.0 / 260.0, 1e-12);
            return;
        }
    }
    FAIL() << "the particle never moved";
}

TEST(FlowfieldViewFlowLines, TracePhaseStepsAndWraps)
{
    Uniform u;
    u.view.advanceTraceAnimation();
    EXPECT_NEAR(u.view.currentTraceAnimationPhase(), 0.012, 1e-15);
    // 83 more ticks make 84 in all: 84 x 0.012 = 1.008, which wraps to 0.008. One tick fewer,
    // 0.996, would not have wrapped.
    for (int k = 0; k < 83; ++k)
        u.view.advanceTraceAnimation();
    EXPECT_NEAR(u.view.currentTraceAnimationPhase(), 84 * 0.012 - 1.0, 1e-12);
}

TEST(FlowfieldViewFlowLines, SeedsAndStyle)
{
    Uniform u;
    int notified = 0;
    u.view.tracesChanged = [&] { ++notified; };
    EXPECT_EQ(u.view.autoSeedTraces(12), 12);
    // Both start beyond the opposite wall, so the first seed replaces them. The result is 92% of
    // the wall radius on either side of the axis.
    double rmin = 1, rmax = -1;
    for (int k = 0; k < u.view.traceSeedCount(); ++k) {
        rmin = std::min(rmin, u.view.traceSeed(k)->r);
        rmax = std::max(rmax, u.view.traceSeed(k)->r);
    }
    EXPECT_NEAR(rmin, -0.092, 1e-12);
    EXPECT_NEAR(rmax, 0.092, 1e-12);
    // The 500 seeds asked for are cut to 128, and the return value is the number added.
    EXPECT_EQ(u.view.addTraceSeedLine(0.1, 0.01, 0.9, 0.09, 500), 128);
    FlowfieldTraceStyle style;
    style.lineWidth = 20;
    style.opacity = 0;
    style.maxSteps = 3;
    style.stepFactor = 100;
    style.direction = FlowfieldTraceDirection::Both;
    u.view.setTraceStyle(style);
    // Each setting outside its range is moved to the nearest limit, not refused: 20 becomes 8, 0
    // becomes 0.1, 3 becomes 10 and 100 becomes 8.
    EXPECT_EQ(u.view.currentTraceStyle().lineWidth, 8.0);
    EXPECT_EQ(u.view.currentTraceStyle().opacity, 0.1);
    EXPECT_EQ(u.view.currentTraceStyle().maxSteps, 10);
    EXPECT_EQ(u.view.currentTraceStyle().stepFactor, 8.0);
    // Both directions in a uniform flow: one straight line through the seed with no repeated point.
    style = FlowfieldTraceStyle();
    style.direction = FlowfieldTraceDirection::Both;
    u.view.setTraceStyle(style);
    const std::vector<QPointF> line = u.view.integrateTrace(0.5, 0.05);
    ASSERT_GT(line.size(), 10u);
    bool seedInside = false;
    for (std::size_t k = 1; k < line.size(); ++k) {
        // Strict growth in x fails if the upstream half is joined in the wrong order or if the
        // seed appears twice where the halves meet.
        EXPECT_GT(line[k].x(), line[k - 1].x());
        EXPECT_NEAR(line[k].y(), 0.05, 1e-12);
        seedInside = seedInside || line[k].x() == 0.5;
    }
    EXPECT_TRUE(seedInside);
    EXPECT_GT(notified, 0);
}

TEST(FlowfieldViewFlowLines, CachesBuildOncePerSetting)
{
    Uniform u;
    u.view.setShowStreamlines(true);
    u.view.setShowVectors(true);
    ASSERT_GE(u.view.addTraceSeed(0.3, 0.05), 0);
    // Reset after the setup, so that the counts below cover just the two snapshots and the zoom
    // between them.
    u.view.resetCounters();
    u.view.snapshotImage(640, 400, false);
    u.view.zoomInStep();
    u.view.snapshotImage(640, 400, false);
    FlowfieldViewCounters c = u.view.counters();
    EXPECT_EQ(c.streamlineBuilds, 1);
    EXPECT_EQ(c.traceBuilds, 1);
    EXPECT_EQ(c.vectorBuilds, 1);
    // Changing the density must rebuild the vectors and leave the streamlines cached.
    u.view.setVectorDensity(12);
    u.view.snapshotImage(640, 400, false);
    c = u.view.counters();
    EXPECT_EQ(c.vectorBuilds, 2);
    EXPECT_EQ(c.streamlineBuilds, 1);
    EXPECT_FALSE(u.view.vectors().glyphs.empty());
}

}  // namespace
}  // namespace thlm
