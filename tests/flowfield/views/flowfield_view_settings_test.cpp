/*
 * Checks the view's settings without looking at pixels: which values the setters store, which
 * requests they refuse and what a copied view takes over. Values go in through a setter and are
 * read back through the matching getter. Where the data range matters, a snapshot is taken first
 * and the range read afterwards. Duct fixtures supply the solution, mesh and result when a setting
 * depends on a field.
 */
#include "flowfield/views/flowfield_view.h"

#include "view_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FlowfieldViewSettings, SettersClampTheirValues)
{
    FlowfieldView view;
    struct ClipCase {
        double in;
        double stored;
    };
    // Finite values are clamped to 0 to 49, but an infinite one becomes 0, not 49. Since the
    // percentage is cut at both ends, 49 still leaves the 49th to 51st percentiles, while 50 would
    // make the limits meet.
    for (const ClipCase& c : {ClipCase{75, 49}, ClipCase{-3, 0}, ClipCase{kNaN, 0}, ClipCase{kInf, 0}, ClipCase{5, 5}}) {
        view.setRangeClipPercent(c.in);
        EXPECT_DOUBLE_EQ(view.clipPercent(), c.stored) << c.in;
    }
    struct IntCase {
        int in;
        int stored;
    };
    // The limits are 2 and 30; a value between them is stored as given.
    for (const IntCase& c : {IntCase{1, 2}, IntCase{99, 30}, IntCase{7, 7}}) {
        view.setVectorDensity(c.in);
        EXPECT_EQ(view.currentVectorDensity(), c.stored);
    }
    for (const IntCase& c : {IntCase{0, 3}, IntCase{500, 160}}) {
        view.setStreamlineSeedCount(c.in);
        EXPECT_EQ(view.currentStreamlineSeedCount(), c.stored);
    }
    for (const IntCase& c : {IntCase{4, 8}, IntCase{1000, 240}}) {
        view.setParticleTrailLength(c.in);
        EXPECT_EQ(view.currentParticleTrailLength(), c.stored);
    }
    view.setParticleSpeed(0.1);
    EXPECT_DOUBLE_EQ(view.currentParticleSpeed(), 0.25);
    // NaN has no order, so plain comparisons cannot clamp it. The infinity that follows must still
    // end at the upper limit, unlike the clip percentage, where it gives 0.
    view.setParticleSpeed(kNaN);
    view.setParticleSpeed(kInf);
    EXPECT_DOUBLE_EQ(view.currentParticleSpeed(), 8.0);
}

TEST(FlowfieldViewSettings, ManualRangeRules)
{
    FlowfieldView view;
    double lo = 0, hi = 0;
    // Reversed, NaN and infinite limits are each ignored as a whole: the automatic range stays on
    // and no manual range is reported.
    view.setManualRange(2, 1);
    view.setManualRange(0, kNaN);
    view.setManualRange(-kInf, 1);
    EXPECT_TRUE(view.autoRangeOn());
    EXPECT_FALSE(view.manualRange(lo, hi));
    view.setManualRange(0, 1);  // equal to the default, yet turns the auto range off
    EXPECT_FALSE(view.autoRangeOn());
    ASSERT_TRUE(view.manualRange(lo, hi));
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);
}

TEST(FlowfieldViewSettings, ViewModeDecidesMeshLines)
{
    FlowfieldView view;
    view.setShowMesh(true);
    view.setViewMode(FlowfieldViewMode::MeshPreview);
    EXPECT_TRUE(view.meshLinesShown());
    // In the mesh preview the lines are the picture itself, so the box has no say there. Its value
    // is kept all the same and decides again in Field2D.
    view.setShowMesh(false);
    EXPECT_TRUE(view.meshLinesShown());
    view.setViewMode(FlowfieldViewMode::Field2D);
    EXPECT_FALSE(view.meshLinesShown());
}

TEST(FlowfieldViewSettings, ParticleAnimationNeedsAMarchedFieldInMode2)
{
    FlowfieldView view;
    view.setSolution(test::ductSolution(1.0, 0.1));
    // Refused here because there is only a quasi-1D solution, with no cell field to carry
    // particles.
    view.setParticleAnimationEnabled(true);
    EXPECT_FALSE(view.particleAnimationOn());
    const FlowfieldMesh mesh = test::ductMesh(1.0, 0.1, 10, 4);
    EulerSolverResult initialised = test::ductResult(mesh, [](double, double) { return EulerPrimitiveState{1, 10, 0, 1e5}; });
    // The result remains valid and has states for all cells; only the missing march must keep the
    // animation off.
    initialised.marched = false;
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setEulerField(initialised, mesh);
    view.setParticleAnimationEnabled(true);
    EXPECT_FALSE(view.particleAnimationOn());
    // A refused request must not leave a timer running.
    EXPECT_FALSE(view.animationTimerRunning());
}

TEST(FlowfieldViewSettings, CopyStateFromResetsFramingAndParticles)
{
    FlowfieldView page;
    page.resize(640, 520);
    page.setSolution(test::ductSolution(1.0, 0.1));
    page.setViewMode(FlowfieldViewMode::Field2D);
    const FlowfieldMesh mesh = test::ductMesh(1.0, 0.1, 10, 4);
    const EulerSolverResult result = test::ductResult(mesh, [](double, double) { return EulerPrimitiveState{1, 10, 0, 1e5}; });
    // The copy owns the frame's states, so the page's frame may go away afterwards.
    auto frame = std::make_unique<std::vector<EulerConservedState>>(result.cellStates);
    page.setEulerConservedField(result, mesh, frame.get());
    // Zoom and probe are set to tell two kinds of state apart: framing belongs to the one view and
    // is reset in the copy, while probes go along.
    page.zoomInStep();
    ASSERT_TRUE(page.addProbe(0.5, 0.05) >= 0);
    FlowfieldView copy;
    copy.copyStateFrom(page);
    // Released before the checks, so the copy's field has to stand without the caller's frame.
    frame.reset();
    EXPECT_DOUBLE_EQ(copy.currentZoom(), 1.0);
    EXPECT_FALSE(copy.hasCustomCenter());
    EXPECT_TRUE(copy.particleList().empty());
    EXPECT_EQ(copy.probeCount(), 1);
    EXPECT_TRUE(copy.hasRenderableEulerField());
    EXPECT_EQ(copy.stationCacheSize(), page.stationCacheSize());
    copy.copyStateFrom(copy);  // onto itself: nothing is lost
    EXPECT_EQ(copy.probeCount(), 1);
}

TEST(FlowfieldViewSettings, PrecomputedScalarIsAdoptedOnlyWhenItFits)
{
    FlowfieldView view;
    view.setSolution(test::ductSolution(1.0, 0.1));
    view.setViewMode(FlowfieldViewMode::Field2D);
    const FlowfieldMesh mesh = test::ductMesh(1.0, 0.1, 10, 4);
    const EulerSolverResult result = test::ductResult(mesh, [](double x, double) { return EulerPrimitiveState{1, 10 + 100 * x, 0, 1e5}; });
    // The size fits the 40 cells, so it is the content, not the length, that leaves no range.
    const std::vector<double> allNaN(result.cellStates.size(), kNaN);
    // All NaN values are adopted without a range: the picture shows the field as unavailable.
    view.setEulerFieldWithPrecomputedScalar(result, mesh, FlowfieldField::Mach, allNaN, QString());
    view.snapshotImage(320, 240, true);
    double lo = 0, hi = 0;
    EXPECT_FALSE(view.currentDataRange(lo, hi));
    std::vector<double> ramp(result.cellStates.size());
    for (std::size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = static_cast<double>(k);
    // 39 values for 40 cells.
    std::vector<double> short1(ramp.begin(), ramp.end() - 1);
    view.setEulerFieldWithPrecomputedScalar(result, mesh, FlowfieldField::Mach, short1, QString());
    view.snapshotImage(320, 240, true);
    ASSERT_TRUE(view.currentDataRange(lo, hi));  // one value too few: the computed Mach instead
    // Tells the two sources apart: the computed Mach number peaks near 105 / 374 = 0.28, whereas
    // the short ramp would have given 38.
    EXPECT_LT(hi, 1.0);
    view.setEulerFieldWithPrecomputedScalar(result, mesh, FlowfieldField::Mach, ramp, QString());
    view.snapshotImage(320, 240, true);
    ASSERT_TRUE(view.currentDataRange(lo, hi));
    EXPECT_EQ(lo, 0.0);
    // With the right length the ramp is taken as it is, 0 to 39, though no such Mach numbers
    // follow from the states.
    EXPECT_EQ(hi, static_cast<double>(ramp.size() - 1));
}

}  // namespace
}  // namespace thlm
