#include "vehicle/vehicle_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;

namespace {

constexpr double kPi = std::numbers::pi;

VehicleFinPlaced finSet(double root, double tip, double span, double sweep)
{
    VehicleFinPlaced f;
    f.count = 3;
    f.rootChordM = root;
    f.tipChordM = tip;
    f.spanM = span;
    f.sweepM = sweep;
    f.rootLeadingEdgeM = 1.0;
    f.bodyRadiusM = 0.033;
    return f;
}

}  // namespace

TEST(NoseGeometry, RadiusAtTheEnds)
{
    const NoseShape shapes[] = {NoseShape::Conical, NoseShape::TangentOgive, NoseShape::Elliptical,
                                NoseShape::Parabolic, NoseShape::VonKarman};
    for (NoseShape shape : shapes) {
        SCOPED_TRACE(int(shape));
        EXPECT_EQ(noseRadius(shape, 0.0, 0.05, 0.1), 0.05);
        EXPECT_NEAR(noseRadius(shape, 0.3, 0.05, 0.3), 0.05, 1e-15);
        EXPECT_NEAR(noseRadius(shape, 0.3, 0.05, 0.5), 0.05, 1e-15);
        EXPECT_NEAR(noseRadius(shape, 0.3, 0.05, 0.0), 0.0, 1e-15);
        EXPECT_NEAR(noseRadius(shape, 0.3, 0.05, -1.0), 0.0, 1e-15);
    }
    // An ogive shorter than its base radius is blunt at the tip: (R² − L²)/R.
    EXPECT_NEAR(noseRadius(NoseShape::TangentOgive, 0.03, 0.05, 0.0), (0.0025 - 0.0009) / 0.05, 1e-15);
    EXPECT_NEAR(noseRadius(NoseShape::Conical, 0.3, 0.05, 0.15), 0.025, 1e-15);
    EXPECT_EQ(noseDragDataStartMach(NoseShape::Elliptical), 1.22);
    EXPECT_EQ(noseDragDataEndMach(NoseShape::VonKarman), 3.55);
    EXPECT_EQ(noseDragDataEndMach(NoseShape::TangentOgive), 0.0);
}

TEST(SectionGeometry, ConeAndTubeMeasureTheirClosedForms)
{
    const double r = 0.033, l = 0.26;
    VehicleSection cone;
    cone.isNose = true;
    cone.noseShape = NoseShape::Conical;
    cone.lengthM = l;
    cone.aftRadiusM = r;
    measureSection(cone);
    EXPECT_NEAR(cone.volumeM3, kPi * r * r * l / 3.0, 1e-15);
    EXPECT_NEAR(cone.planformAreaM2, r * l, 1e-15);
    EXPECT_NEAR(cone.planformCentroidM, 2.0 * l / 3.0, 1e-13);
    EXPECT_NEAR(cone.wettedAreaM2, kPi * r * std::sqrt(r * r + l * l), 1e-14);
    EXPECT_NEAR(cone.wettedCentroidM, 2.0 * l / 3.0, 1e-13);  // a cone's lateral surface
    // A thin conical shell about its centroid: axial spread L²/18, radial (r²/2 averaged) R²/4.
    EXPECT_NEAR(cone.shellGyrationM2, l * l / 18.0 + r * r / 4.0, 1e-12 * (l * l / 18.0));

    VehicleSection tube;
    tube.stationM = 0.26;
    tube.lengthM = 0.9;
    tube.foreRadiusM = tube.aftRadiusM = r;
    measureSection(tube);
    EXPECT_NEAR(tube.volumeM3, kPi * r * r * 0.9, 1e-15);
    EXPECT_NEAR(tube.wettedAreaM2, 2 * kPi * r * 0.9, 1e-14);
    EXPECT_NEAR(tube.planformAreaM2, 2 * r * 0.9, 1e-15);
    EXPECT_NEAR(tube.planformCentroidM, 0.26 + 0.45, 1e-14);
    EXPECT_NEAR(tube.wettedCentroidM, 0.26 + 0.45, 1e-14);
    EXPECT_NEAR(tube.shellGyrationM2, r * r / 2.0 + 0.81 / 12.0, 1e-14);

    VehicleSection flat;
    flat.stationM = 0.5;
    flat.foreRadiusM = 0.03;
    flat.aftRadiusM = 0.02;
    measureSection(flat);
    EXPECT_EQ(flat.volumeM3, 0.0);
    EXPECT_EQ(flat.planformAreaM2, 0.0);
    EXPECT_EQ(flat.planformCentroidM, 0.5);
}

TEST(SectionGeometry, OgiveVolumeConvergesToTheSolidOfRevolution)
{
    // The tangent ogive's volume by a fine midpoint rule of πr².
    const double r = 0.033, l = 0.26;
    double exact = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const double x = (i + 0.5) * l / n;
        const double radius = noseRadius(NoseShape::TangentOgive, l, r, x);
        exact += kPi * radius * radius * l / n;
    }
    VehicleSection nose;
    nose.isNose = true;
    nose.lengthM = l;
    nose.aftRadiusM = r;
    measureSection(nose);
    EXPECT_NEAR(nose.volumeM3, exact, exact * 1e-5);
}

TEST(FinGeometry, RectangleAndTrapezoid)
{
    VehicleFinPlaced rect = finSet(0.1, 0.1, 0.05, 0.0);
    measureFins(rect, kPi * 0.033 * 0.033);
    EXPECT_NEAR(rect.meanChordM, 0.1, 1e-15);
    EXPECT_NEAR(rect.planformCentroidM, 1.05, 1e-15);
    EXPECT_NEAR(rect.planformAreaM2, 0.005, 1e-16);
    // About the centroid: c²/12 in x, plus the mean of r²/2 over the span.
    const double rMeanSquare = (std::pow(0.083, 3) - std::pow(0.033, 3)) / (3 * 0.05);
    EXPECT_NEAR(rect.gyrationM2, 0.01 / 12.0 + rMeanSquare / 2.0, 1e-9);
    // The tip's Mach cone covers the whole root here (β s < c), so the strip integral is
    // (4/β)(c s/2 + β s²/4)/A_ref, which meets π s²/A_ref at β = 2c/((π − 1)s).
    const double beta = 2.0 * 0.1 / ((kPi - 1.0) * 0.05);
    ASSERT_LT(beta * 0.05, 0.1);
    EXPECT_NEAR(rect.crossoverMach, std::sqrt(1.0 + beta * beta), 1e-9);

    // The supersonic slope 4/β·A/A_ref of a wide fin stays above the Mach-1 value π s²/A_ref.
    VehicleFinPlaced wide = finSet(1.0, 1.0, 0.001, 0.0);
    measureFins(wide, 1.0);
    EXPECT_EQ(wide.crossoverMach, 10.0);

    // At the crossover the supersonic slope equals the subsonic Mach-1 slope.
    VehicleFinPlaced trap = finSet(0.13, 0.06, 0.08, 0.07);
    const double area = kPi * 0.033 * 0.033;
    measureFins(trap, area);
    const double trapBeta = std::sqrt(trap.crossoverMach * trap.crossoverMach - 1.0);
    EXPECT_NEAR(4.0 / trapBeta * finSupersonicLoading(trap, trap.crossoverMach).areaM2 / area,
                kPi * 0.08 * 0.08 / area, 1e-9);
}

TEST(FinGeometry, OutlineGivesAreaAndCentroidButKeepsTheTrapezoidChord)
{
    VehicleFinPlaced plain = finSet(0.13, 0.06, 0.08, 0.07);
    measureFins(plain, 0.01);
    VehicleFinPlaced drawn = plain;
    // A notched outline of less area than its trapezoid.
    drawn.outline = {{0, 0}, {0.07, 0.08}, {0.13, 0.08}, {0.13, 0.04}, {0.1, 0.04}, {0.1, 0.0}};
    measureFins(drawn, 0.01);
    EXPECT_NEAR(drawn.planformAreaM2, 0.0076 - 0.03 * 0.04, 1e-15);
    EXPECT_EQ(drawn.meanChordM, plain.meanChordM);
    EXPECT_EQ(drawn.crossoverMach, plain.crossoverMach);
    EXPECT_NE(drawn.planformCentroidM, plain.planformCentroidM);

    // The same trapezoid drawn as an outline measures as the trapezoid.
    VehicleFinPlaced same = plain;
    same.outline = {{0, 0}, {0.07, 0.08}, {0.13, 0.08}, {0.13, 0}};
    measureFins(same, 0.01);
    EXPECT_NEAR(same.planformAreaM2, plain.planformAreaM2, 1e-15);
    EXPECT_NEAR(same.planformCentroidM, plain.planformCentroidM, 1e-14);
    EXPECT_NEAR(same.gyrationM2, plain.gyrationM2, 1e-8);
}
