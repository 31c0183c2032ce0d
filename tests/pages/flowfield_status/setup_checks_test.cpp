/*
 * Tests the checks made before a solve, which sort their findings into blocks, warnings and a
 * verdict. The inputs are plain data: pointers to a quasi-1D solution and a mesh preview, mesh
 * settings, and the state of a few controls. Tests build the smallest input that reaches one
 * check, then look for its message by full text or by a fragment. Many inputs raise other messages
 * too, so most expectations concern one message and leave the rest of the list open. Limits are
 * tested on both sides, because whether the limit itself passes is part of the rule.
 */
#include "pages/flowfield_status/setup_checks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// One station is enough, since it is then also the last one, the nozzle exit. Its radius of 0.05 m
// gives an exit diameter De of 0.1 m, the unit in which the plume sizes are set.
FlowfieldSolution exitStation(double exitMach, double exitPressurePa)
{
    FlowfieldSolution s;
    s.valid = true;
    FlowfieldStation exit;
    exit.wallRadiusM = 0.05;
    exit.mach = exitMach;
    exit.pressurePa = exitPressurePa;
    s.stations.push_back(exit);
    return s;
}

// Marked valid but otherwise empty. Cell counts that a test needs are set in meshSettings instead.
FlowfieldMesh validPreview()
{
    FlowfieldMesh m;
    m.valid = true;
    return m;
}

// Returns the position of the first match or -1, so a test can check the order of two messages as
// well as their presence.
qsizetype indexOfContaining(const QStringList& list, const QString& text)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).contains(text))
            return i;
    return -1;
}

TEST(FlowfieldSetupChecks, NoQuasi1dFieldIsTheOnlyBlockAndSkipsTheRatioScreens)
{
    const FlowfieldMesh mesh = validPreview();
    FlowfieldSetupInputs in;
    in.meshPreview = &mesh;
    const FlowfieldSetupChecks c = flowfieldSetupChecks(in);
    // Comparing the whole list proves that this is the single block. The valid mesh preview is
    // supplied so that no mesh block joins it.
    EXPECT_EQ(c.blocks, QStringList{QStringLiteral("Generate a valid quasi-1D flowfield first.")});
    EXPECT_EQ(c.verdict, QStringLiteral("Blocked"));

    const FlowfieldSolution ok = exitStation(3.0, 2000.0);
    in.solution = &ok;
    const FlowfieldSetupChecks ready = flowfieldSetupChecks(in);
    EXPECT_TRUE(ready.blocks.isEmpty());
    // The default settings may or may not raise warnings, so the expected verdict is taken from
    // the warning list.
    EXPECT_EQ(ready.verdict, ready.warnings.isEmpty() ? QStringLiteral("Ready") : QStringLiteral("Ready with warnings"));

    // A default mesh is not valid, and its status text is carried into the block. A null preview
    // has no status to quote and gets a fixed sentence.
    FlowfieldMesh broken;
    broken.statusText = QStringLiteral("Contour has fewer than two points.");
    in.meshPreview = &broken;
    EXPECT_EQ(flowfieldSetupChecks(in).blocks,
              QStringList{QStringLiteral("Structured mesh unavailable: Contour has fewer than two points.")});
    in.meshPreview = nullptr;
    EXPECT_EQ(flowfieldSetupChecks(in).blocks, QStringList{QStringLiteral("Structured mesh is unavailable.")});
}

TEST(FlowfieldSetupChecks, MeshSizeThresholds)
{
    struct Case {
        qint64 cells;
        bool extended;
        const char* block;
        const char* warning;
    };
    // Both limits are inclusive: 500000 cells pass and 500001 warn. Extended mode silences the
    // first warning up to 2000000 cells, but from 2000001 the second warning appears in either
    // mode. A nullptr means that the list must be empty.
    const Case cases[] = {
        {0, false, "Mesh estimate is invalid.", nullptr},
        {500000, false, nullptr, nullptr},
        {500001, false, nullptr, "Large mesh (500001 cells): switch to Extended offline for larger background solves."},
        {2000000, false, nullptr, "Large mesh (2000000 cells): switch to Extended offline for larger background solves."},
        {2000000, true, nullptr, nullptr},
        {2000001, false, nullptr, "Very large mesh (2000001 cells) may be slow and memory-heavy even offline."},
        {2000001, true, nullptr, "Very large mesh (2000001 cells) may be slow and memory-heavy even offline."},
    };
    for (const Case& c : cases) {
        // The check adds to the object it is given, so each case starts with a new one.
        FlowfieldSetupChecks checks;
        flowfieldMeshSizeCheck(c.cells, c.extended, checks);
        SCOPED_TRACE(c.cells);
        EXPECT_EQ(checks.blocks, c.block ? QStringList{QString::fromUtf8(c.block)} : QStringList());
        EXPECT_EQ(checks.warnings, c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList());
    }
}

// s = 1.1·sqrt(Me² − 1) = 1.8 De with 60 plume cells over 6 De gives 18 cells per spacing.
TEST(FlowfieldSetupChecks, UnderexpandedScreensFollowTheShockCellSpacing)
{
    // Solves the spacing formula for the Mach number: Me² − 1 = (1.8 / 1.1)² ≈ 2.678, so Me ≈
    // 1.918.
    const double me = std::sqrt(1.0 + (1.8 / 1.1) * (1.8 / 1.1));
    // Exit pressure is twice ambient, well above the 1.1 where the underexpanded screens begin.
    const FlowfieldSolution solution = exitStation(me, 2.0 * 101325.0);
    const FlowfieldMesh mesh = validPreview();
    FlowfieldSetupInputs in;
    in.solution = &solution;
    in.meshPreview = &mesh;
    in.ambientPressurePa = 101325.0;
    in.secondOrder = true;
    in.meshSettings.includePlume = true;
    // 6 De hold 6 / 1.8 ≈ 3.3 spacings, just enough to avoid the warning about fewer than three.
    in.meshSettings.plumeLengthExitDiam = 6.0;
    in.meshSettings.plumeRadiusExitDiam = 4.0;
    in.meshSettings.plumeAxialCells = 60;
    in.meshSettings.radialCells = 40;
    const FlowfieldSetupChecks c = flowfieldSetupChecks(in);
    const qsizetype resolution = indexOfContaining(c.warnings, QStringLiteral("(18.0 cells per estimated spacing)"));
    const qsizetype coarse = indexOfContaining(c.warnings, QStringLiteral("likely too coarse"));
    EXPECT_GE(resolution, 0) << c.warnings.join(QLatin1Char('\n')).toStdString();
    // The coarse-mesh verdict must come after the line that gives the cell count it rests on.
    EXPECT_GT(coarse, resolution);
    EXPECT_EQ(indexOfContaining(c.warnings, QStringLiteral("less than three estimated")), -1);
    EXPECT_EQ(indexOfContaining(c.warnings, QStringLiteral("Plume farfield may be too close")), -1);
    EXPECT_EQ(indexOfContaining(c.warnings, QStringLiteral("use second-order limited")), -1);
    QStringList unique = c.warnings;
    // removeDuplicates returns how many entries it removed, so 0 means that no warning appears
    // twice. It edits the list, hence the copy.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST(FlowfieldSetupChecks, PressureRatioBandEdges)
{
    struct Case {
        double ratio;
        bool nearOptimal;
        bool underexpanded;
    };
    // The near-optimal band includes both ends, 0.9 and 1.1. Just below it neither message
    // appears, and just above it the underexpanded one does.
    const Case cases[] = {{1.1, true, false}, {0.9, true, false}, {0.8999, false, false}, {1.1001, false, true}};
    for (const Case& c : cases) {
        const FlowfieldSolution solution = exitStation(3.0, c.ratio * 50000.0);
        const FlowfieldMesh mesh = validPreview();
        FlowfieldSetupInputs in;
        in.solution = &solution;
        in.meshPreview = &mesh;
        in.ambientPressurePa = 50000.0;
        in.meshSettings.includePlume = true;
        in.meshSettings.plumeLengthExitDiam = 5.0;
        const FlowfieldSetupChecks checks = flowfieldSetupChecks(in);
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(indexOfContaining(checks.warnings, QStringLiteral("Near-optimal Pe/Pa")) >= 0, c.nearOptimal);
        EXPECT_EQ(indexOfContaining(checks.warnings, QStringLiteral("Underexpanded shock-cell")) >= 0, c.underexpanded);
    }
    // No solved ambient pressure: no ratio screen at all.
    const FlowfieldSolution solution = exitStation(3.0, 1e5);
    // Ambient pressure is left unset, although exit pressure and plume are given, so no Pe/Pa can
    // be formed.
    FlowfieldSetupInputs in;
    in.solution = &solution;
    in.meshSettings.includePlume = true;
    in.meshSettings.plumeLengthExitDiam = 5.0;
    const FlowfieldSetupChecks checks = flowfieldSetupChecks(in);
    EXPECT_EQ(indexOfContaining(checks.warnings, QStringLiteral("Pe/Pa does not")), -1);
    EXPECT_EQ(indexOfContaining(checks.warnings, QStringLiteral("Underexpanded")), -1);
}

TEST(FlowfieldSetupChecks, PlumeSizeAndSwitch)
{
    const FlowfieldSolution solution = exitStation(3.0, 1e4);
    const FlowfieldMesh mesh = validPreview();
    FlowfieldSetupInputs in;
    in.solution = &solution;
    in.meshPreview = &mesh;
    in.meshSettings.includePlume = true;
    // A plume of 3 De by 2 De is the smallest that raises no warning; shortening it to 2.99 De is
    // enough to raise one.
    in.meshSettings.plumeLengthExitDiam = 3.0;
    in.meshSettings.plumeRadiusExitDiam = 2.0;
    const QString small = QStringLiteral("Plume domain is small");
    EXPECT_EQ(indexOfContaining(flowfieldSetupChecks(in).warnings, small), -1);
    in.meshSettings.plumeLengthExitDiam = 2.99;
    EXPECT_GE(indexOfContaining(flowfieldSetupChecks(in).warnings, small), 0);
    // One iteration short of 150000 still brings the advice to run more.
    in.iterationCap = 149999;
    EXPECT_GE(indexOfContaining(flowfieldSetupChecks(in).warnings, QStringLiteral("more than 150k")), 0);
    // The short length and the low cap stay set, so both messages must vanish because of the
    // switch alone.
    in.meshSettings.includePlume = false;
    const FlowfieldSetupChecks off = flowfieldSetupChecks(in);
    EXPECT_EQ(indexOfContaining(off.warnings, small), -1);
    EXPECT_EQ(indexOfContaining(off.warnings, QStringLiteral("more than 150k")), -1);
}

TEST(FlowfieldSetupChecks, FixedWallTemperatureNeedsAFinitePositiveValue)
{
    const QString block = QStringLiteral("Fixed wall temperature requires a finite positive wall temperature.");
    struct Case {
        const char* text;
        bool blocked;
    };
    // Qt parses "inf" as a number, and it is greater than zero, so the finite test is needed
    // besides the sign test.
    const Case cases[] = {{"300", false}, {"0", true}, {"-5", true}, {"abc", true}, {"inf", true}, {"", true}};
    for (const Case& c : cases) {
        FlowfieldSetupInputs in;
        in.laminarViscous = true;
        in.fixedWallTemperature = true;
        in.hasWallTemperatureEdit = true;
        in.wallTemperatureText = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(flowfieldSetupChecks(in).blocks.contains(block), c.blocked);
    }
    FlowfieldSetupInputs in;
    in.fixedWallTemperature = true;  // laminar switch off: no viscous checks
    EXPECT_FALSE(flowfieldSetupChecks(in).blocks.contains(block));
    in.laminarViscous = true;  // a missing edit is an invalid temperature
    // No edit and no solution are given, so the temperature block and the missing transport data
    // are reported together.
    const FlowfieldSetupChecks c = flowfieldSetupChecks(in);
    EXPECT_TRUE(c.blocks.contains(block));
    EXPECT_GE(indexOfContaining(c.blocks, QStringLiteral("Laminar viscous mode needs solved transport data: ")), 0);
}

TEST(FlowfieldSetupChecks, SecondOrderOnACoarseMesh)
{
    const QString text = QStringLiteral("Second-order reconstruction is selected on a coarse mesh; expect plateau/non-convergence.");
    struct Case {
        int nx;
        int nr;
        bool warned;
    };
    // Either direction alone makes the mesh coarse: 59 axial cells fall below 60, and 15 radial
    // cells fall below 16. A mesh of exactly 60 x 16 is accepted.
    const Case cases[] = {{59, 64, true}, {200, 15, true}, {60, 16, false}};
    for (const Case& c : cases) {
        FlowfieldSetupInputs in;
        in.secondOrder = true;
        in.meshSettings.axialCells = c.nx;
        in.meshSettings.radialCells = c.nr;
        EXPECT_EQ(flowfieldSetupChecks(in).warnings.contains(text), c.warned) << c.nx << " x " << c.nr;
    }
}

}  // namespace
}  // namespace thlm
