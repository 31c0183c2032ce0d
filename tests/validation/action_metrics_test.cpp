// The families of the actions and readers, resolved through the suite's dispatch.
#include "validation/metric_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// A case and its run, read by metric name. Two outcomes must be kept apart: a name the dispatch
// does not know is refused with false, while a known name with nothing to report succeeds and
// reads NaN.
struct CaseRun {
    ValidationCase source;
    ValidationCaseRun run;
    // The run points at this object's own source, so a copied CaseRun would still point into the
    // one it was copied from. Build each in place.
    CaseRun() { run.source = &source; }
    bool resolve(const char* metric, double& actual)
    {
        actual = 0.0;
        return resolveValidationMetric(run, QString::fromLatin1(metric), actual);
    }
    // For names that must be known: a refused one fails the test and reads 0, so a check for NaN
    // cannot pass by a misspelling.
    double value(const char* metric)
    {
        double actual = 0.0;
        EXPECT_TRUE(resolve(metric, actual)) << metric;
        return actual;
    }
};

// A square of side 0.1 m in millimetres, its first point on any corner.
QString dxfSquare(int firstCorner)
{
    const double corners[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // DXF text is pairs of lines, a group code and then its value. In the polyline, 90 gives the
    // four vertices and 70 with 1 closes it, so the fourth side counts in the perimeter without a
    // repeated point.
    QString text = QStringLiteral("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                                  "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n");
    for (int i = 0; i < 4; ++i) {
        // Starting at corner 3 gives 3, 0, 1, 2: the same square in the same turning direction.
        const auto& c = corners[(firstCorner + i) % 4];
        text += QStringLiteral("10\n%1\n20\n%2\n").arg(c[0]).arg(c[1]);
    }
    return text + QStringLiteral("0\nENDSEC\n0\nEOF\n");
}

TEST(ActionMetrics, DxfSquareAreaAndPerimeterWhateverItsFirstPoint)
{
    for (int first = 0; first < 4; ++first) {
        CaseRun r;
        r.source.dxfOutlineText = dxfSquare(first);
        ASSERT_EQ(r.value("dxfoutline.ok"), 1.0) << first;
        EXPECT_NEAR(r.value("dxfoutline.areaM2"), 0.01, 1e-12) << first;
        EXPECT_NEAR(r.value("dxfoutline.perimeterM"), 0.4, 1e-12) << first;
        EXPECT_NEAR(r.value("dxfoutline.xMaxM") - r.value("dxfoutline.xMinM"), 0.1, 1e-12);
    }
    CaseRun empty;
    // With no outline the extents read as the limits an empty search starts from, least above
    // greatest, so they are not coordinates unless the outline is ok.
    EXPECT_EQ(empty.value("dxfoutline.xMinM"), 1e300);
    EXPECT_EQ(empty.value("dxfoutline.yMaxM"), -1e300);
    double actual = 0.0;
    EXPECT_FALSE(empty.resolve("dxfoutline.colour", actual));
}

TEST(ActionMetrics, OxygenArgumentCountsChooseTheName)
{
    CaseRun r;
    double actual = 0.0;
    EXPECT_FALSE(r.resolve("oxygen.densityKgM3:1e6,300,2e5", actual));  // three numbers: unknown
    EXPECT_FALSE(r.resolve("oxygen.densityKgM3", actual));
    // Text that is not a number refuses the name, whereas numbers outside the valid range, as in
    // the last check, are accepted and read NaN.
    EXPECT_FALSE(r.resolve("oxygen.densityKgM3:abc,300", actual));
    // Oxygen at 1 bar and 300 K is close to an ideal gas: p / (R T) with R = 8314.46 / 31.9988.
    EXPECT_NEAR(r.value("oxygen.densityKgM3:1e5,300"), 1e5 / (8314.46 / 31.9988 * 300.0), 0.002);
    EXPECT_TRUE(std::isnan(r.value("oxygen.chokedFluxKgM2S:1e6,100")));  // outside the orifice's range
}

TEST(ActionMetrics, SizingReadsTheKeptResultsAndTheProject)
{
    CaseRun r;
    VehicleFinSet fins;
    fins.rootChordM = 0.1;
    r.run.project.flight.vehicle.fins = {fins, fins};
    r.source.sizeFinSet = 3;
    EXPECT_TRUE(std::isnan(r.value("sizing.vehicle.finRootChordM")));  // no fin set 3 of two
    r.source.sizeFinSet = -1;
    EXPECT_EQ(r.value("sizing.vehicle.finRootChordM"), 0.1);  // a negative set reads as set 0
    EXPECT_EQ(r.value("sizing.vehicle.massItemsKg"), 0.0);
    EXPECT_EQ(r.value("sizing.vehicle.otherFinSetsUnchanged"), 0.0);  // no copy was taken: counts differ
    // The comparison leaves out the set being sized, here set 0, so the new span passes and the
    // mass changed on set 1 does not.
    r.run.vehicleBeforeFinSizing = r.run.project.flight.vehicle;
    r.run.project.flight.vehicle.fins[0].spanM = 0.2;  // the sized set may change
    EXPECT_EQ(r.value("sizing.vehicle.otherFinSetsUnchanged"), 1.0);
    r.run.project.flight.vehicle.fins[1].massKg = 0.5;
    EXPECT_EQ(r.value("sizing.vehicle.otherFinSetsUnchanged"), 0.0);
    // This family accepts an unknown ending and reads NaN, where others refuse the name.
    EXPECT_TRUE(std::isnan(r.value("sizing.anythingElse")));
}

TEST(ActionMetrics, LibraryFileIndexAndNames)
{
    CaseRun r;
    ValidationLibraryFile file;
    file.ok = true;
    file.problems = {QStringLiteral("first problem"), QStringLiteral("second")};
    r.run.libraryFiles.push_back(file);
    // Without an index the name reads file 0.
    EXPECT_EQ(r.value("library.ok"), 1.0);
    EXPECT_EQ(r.value("library.0.problemCount"), 2.0);
    // A file index past the end reads NaN, but an unknown ending is refused even for a file that
    // exists.
    EXPECT_TRUE(std::isnan(r.value("library.2.ok")));
    // The newline separates two texts, which need not come from the same problem: one is in the
    // first entry, the other is the second.
    EXPECT_EQ(r.value("library.problemContains:problem\nsecond"), 1.0);
    double actual = 0.0;
    EXPECT_FALSE(r.resolve("library.0.nothing", actual));
}

TEST(ActionMetrics, StudiesAreNotRunForNamesOnly)
{
    CaseRun r;
    // In this mode names are checked without the cost of the studies. The empty optionals show
    // that none ran, and misspelled names are still refused.
    r.run.namesOnly = true;
    EXPECT_TRUE(std::isnan(r.value("sensitivity.mass.apogeeM")));
    EXPECT_TRUE(std::isnan(r.value("dispersion.apogeeMeanM")));
    EXPECT_FALSE(r.run.sensitivity.has_value());
    EXPECT_FALSE(r.run.dispersion.has_value());
    double actual = 0.0;
    EXPECT_FALSE(r.resolve("dispersion.notAnEnding", actual));
    EXPECT_FALSE(r.resolve("sensitivity.mass", actual));
    EXPECT_TRUE(std::isnan(r.value("flowfield.eulerConverged")));
}

TEST(ActionMetrics, FlowFamiliesAndFreeBodyReadNaNWhenNothingRan)
{
    CaseRun r;
    // Validity itself reads 0 when nothing ran, so a case can test for it; the figures read NaN.
    // The 3-D flow's validity is NaN as well, because no flow was asked for.
    EXPECT_EQ(r.value("portflow.valid"), 0.0);
    EXPECT_TRUE(std::isnan(r.value("portflow.meanMach")));
    EXPECT_EQ(r.value("bodyflow.valid"), 0.0);
    EXPECT_TRUE(std::isnan(r.value("bodyflow.anything")));
    EXPECT_EQ(r.value("aero3d.mesh.valid"), 0.0);
    EXPECT_TRUE(std::isnan(r.value("aero3d.flow.CN")));
    EXPECT_TRUE(std::isnan(r.value("aero3d.flow.valid")));
    EXPECT_EQ(r.value("freebody.valid"), 0.0);
    EXPECT_TRUE(std::isnan(r.value("freebody.maxShearN")));
}

TEST(ActionMetrics, LaunchNeedsAFlownPath)
{
    CaseRun r;
    EXPECT_TRUE(std::isnan(r.value("launch.landingLabelM")));
    // A reference into the run, so the readings below see each change made through it.
    FlightResult& f = r.run.result.flight;
    f.solved = true;
    f.curve.time_s = {0.0, 10.0, 20.0};
    f.curve.altitude_m = {0.0, 500.0, 0.0};
    f.curve.downrange_m = {0.0, 300.0, 960.0};
    f.landing_downrange_m = 960.0;
    f.landing_crossrange_m = 720.0;  // 1200 m from the pad
    EXPECT_DOUBLE_EQ(r.value("launch.landsFromPadM"), 1200.0);
    EXPECT_DOUBLE_EQ(r.value("launch.landingLabelM"), 1200.0);
    // The in-plane distance leaves out the 720 m of crossrange, while the label uses the full
    // √(960² + 720²) = 1200 m.
    EXPECT_DOUBLE_EQ(r.value("launch.landingInPlaneM"), 960.0);
    double actual = 0.0;
    EXPECT_FALSE(r.resolve("launch.elsewhere", actual));
}

TEST(ActionMetrics, GrainIndexMustNameASegment)
{
    CaseRun r;
    SolidGrainSegment segment;
    segment.outerDiameterM = 0.098;
    segment.coreDiameterM = 0.032;
    segment.lengthM = 0.14;
    r.run.project.solid.segments = {segment};
    // A circular core burns back in closed form: it has no table, so its values read NaN.
    EXPECT_TRUE(std::isnan(r.value("grain.perimeterM:0")));
    // An offset (moon) core of the same circle: perimeter π·d and port area π·d²/4 at web 0.
    r.run.project.solid.segments[0].port = SolidPortKind::Moon;
    // The 32 mm core can move (98 − 32) / 2 = 33 mm before it meets the outer wall. At 10 mm the
    // circle is still whole, so the closed forms hold.
    r.run.project.solid.segments[0].coreOffsetM = 0.01;
    // The values come from a table, so they are held to 1 %: about 0.1005 m here, give or take
    // 0.001 m.
    EXPECT_NEAR(r.value("grain.perimeterM:0"), M_PI * 0.032, M_PI * 0.032 * 0.01);
    EXPECT_NEAR(r.value("grain.portAreaM2:0"), M_PI * 0.032 * 0.032 / 4.0, M_PI * 0.032 * 0.032 / 4.0 * 0.01);
    double actual = 0.0;
    // Unlike a library file index, a segment index that does not exist refuses the name instead of
    // reading NaN.
    EXPECT_FALSE(r.resolve("grain.perimeterM:1", actual));
    EXPECT_FALSE(r.resolve("grain.perimeterM:-1", actual));
    EXPECT_FALSE(r.resolve("grain.perimeterM", actual));
    EXPECT_FALSE(r.resolve("grain.colour:0", actual));
}

}  // namespace
}  // namespace thlm
