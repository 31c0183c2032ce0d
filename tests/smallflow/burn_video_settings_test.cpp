// The defaults of a burn video, as the motor pages' dialog and the burn-video command line start
// from them.
#include "smallflow/burn_video.h"

#include "flowfield/mesh/flowfield_colormap.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Default-constructs the settings and compares each field by exact equality, doubles included, so
// any change to a default has to be made here too. The checks are EXPECT, so one run reports every
// field that differs.
TEST(BurnVideoSettings, DefaultsAreTheDocumentedOnes)
{
    const BurnVideoSettings s;
    EXPECT_EQ(s.frames, 90);
    EXPECT_TRUE(s.plume);
    EXPECT_EQ(s.quickAxialCells, 120);
    EXPECT_EQ(s.quickRadialCells, 40);
    EXPECT_EQ(s.quickPlumeCells, 300);
    EXPECT_EQ(s.quickPlumeLengthDe, 6.0);
    EXPECT_EQ(s.quickPlumeRadiusDe, 3.0);
    EXPECT_EQ(s.quickBackend, 0);  // Auto
    EXPECT_EQ(s.quickMaxIterations, 200000);
    EXPECT_EQ(s.quickTolerance, 1e-4);
    EXPECT_FALSE(s.usePageSetup);
    EXPECT_TRUE(s.solvePort);
    // Zero leaves the start-up out, so the duration below has a default even though no start-up
    // frame is asked for.
    EXPECT_EQ(s.startUpFrames, 0);
    EXPECT_EQ(s.startUpDurationS, 0.0025);
    EXPECT_EQ(s.ignitionInstants, 0);
    EXPECT_EQ(s.portAxialCells, 200);
    EXPECT_EQ(s.portRadialCells, 40);
    EXPECT_EQ(s.portMaxIterations, 80000);
    // Zero sizes the port's pool from the hardware: 8 hardware threads and 90 instants give 6
    // workers, and 2 threads still give 1.
    EXPECT_EQ(s.threads, 0);
    EXPECT_EQ(s.palette, FlowfieldColormap::BlueOrange);
    EXPECT_FALSE(s.plainFootage);
    EXPECT_EQ(s.machPower, 0.5);
    // Zero takes the top from the largest Mach number, in steps of 0.5 and no lower than 1.5: 2.0
    // stays 2.0, 0.4 gives 1.5.
    EXPECT_EQ(s.machScaleTop, 0.0);
    EXPECT_EQ(s.backgroundColor, QColor(0xff, 0xff, 0xff));
    EXPECT_EQ(s.backgroundColor.alpha(), 255);
    EXPECT_EQ(s.lineColor, QColor(0x1d, 0x1d, 0x1f));
    EXPECT_EQ(s.lineColor.alpha(), 255);
    EXPECT_EQ(s.width, 1920);
    EXPECT_EQ(s.height, 1080);
    // With the 90 frames above, a default video lasts 90 / 30 = 3 s.
    EXPECT_EQ(s.fps, 30);
    EXPECT_TRUE(s.outputPath.isEmpty());
    EXPECT_TRUE(s.frameDir.isEmpty());
}

// The page's own mesh and solver are left exactly at their defaults.
TEST(BurnVideoSettings, PageMeshAndSolverKeepTheirOwnDefaults)
{
    const BurnVideoSettings s;
    EXPECT_EQ(s.pageMesh.presetName, QStringLiteral("Custom"));
    EXPECT_EQ(s.pageMesh.axialCells, 120);
    // Differs from the quick mesh's 40 radial cells, so the two sets of defaults can't be merged.
    EXPECT_EQ(s.pageMesh.radialCells, 32);
    EXPECT_FALSE(s.pageMesh.includePlume);
    EXPECT_EQ(s.pageSolver.cfl, 0.5);
    EXPECT_EQ(s.pageSolver.maxIterations, 50000);
    EXPECT_EQ(s.pageSolver.tolerance, 1e-4);
}

} // namespace
} // namespace thlm
