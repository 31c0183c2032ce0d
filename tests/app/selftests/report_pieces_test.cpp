// The small pieces the mesh, plume and viewer self-tests print and compare by.
#include "app/selftests/flowfield/report_pieces.h"
#include "app/selftests/flowfield/verification_selftest_parts.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(PlumeProbeText, PlacesACellInExitDiametersAndRadii)
{
    std::vector<FlowfieldMeshCell> cells(2);
    cells[1].x = 1.3;  // two exit diameters of 0.4 m past an exit at 0.5 m
    cells[1].r = 0.1;  // half the exit radius
    EXPECT_EQ(plumeProbeText(cells, 1, 0.5, 0.4, 0.2), QStringLiteral("(x-xE)/De=2.00 r/rE=0.50"));
    EXPECT_EQ(plumeProbeText(cells, -1, 0.5, 0.4, 0.2), QStringLiteral("?"));
    EXPECT_EQ(plumeProbeText(cells, 2, 0.5, 0.4, 0.2), QStringLiteral("?"));
    EXPECT_EQ(plumeProbeText(cells, 1, 0.5, 0.4, 0.0), QStringLiteral("?"));
}

TEST(CountBoundaryFaces, CountsTheSolverFacesByLabel)
{
    FlowfieldMesh strip = verificationStripMesh();  // 200 x 2 cells, walled on every side
    BoundaryFaceCounts c = countBoundaryFaces(strip);
    EXPECT_EQ(c.wall, 404);
    EXPECT_EQ(c.inlet + c.outlet + c.axis + c.farfield + c.other, 0);

    strip.boundaryEdges.front().label = FlowfieldBoundaryLabel::None;
    c = countBoundaryFaces(strip);
    EXPECT_EQ(c.wall, 403);
    EXPECT_EQ(c.other, 1);

    c = countBoundaryFaces(FlowfieldMesh());  // refused by the connectivity
    EXPECT_EQ(c.inlet + c.outlet + c.wall + c.axis + c.farfield + c.other, 0);
}

TEST(TextAfterSeparator, KeepsTheFirstSeparatorAndWhatFollows)
{
    EXPECT_EQ(textAfterSeparator(QStringLiteral("a | b | c")), QStringLiteral(" | b | c"));
    EXPECT_EQ(textAfterSeparator(QStringLiteral("a|b")), QStringLiteral("a|b"));
    EXPECT_EQ(textAfterSeparator(QString()), QString());
}

}  // namespace
}  // namespace thlm
