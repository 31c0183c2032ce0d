// The hybrid Review charts on small hand-made curves: the tested-range split of the regression
// rate, the trimmed curves, the tank pressure of a tank feed, the marker heights and the slider's
// last reachable instant.

#include "pages/hybrid/hybrid_chart_series.h"
#include "pages/hybrid/hybrid_review_texts.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Six points at t = 0 … 5 s; the last is the end of the burn.
EngineSolveResult sixPoints()
{
    // Each curve has one value per time, matched by index, so a test that changes a length does it
    // on purpose. Pressure, thrust, rate, O/F and flows drop to zero at the last point, while port
    // diameter and tank pressure keep real values there. The chosen instant is index 1, where
    // chamber pressure peaks at 2.5 MPa and vacuum thrust at 1000 N.
    EngineSolveResult r;
    r.summary.engineType = EngineType::Hybrid;
    r.summary.convergence.converged = true;
    r.burn.valid = true;
    BurnCurve& c = r.burn.curve;
    c.timeS = {0, 1, 2, 3, 4, 5};
    c.chamberPressurePa = {2e6, 2.5e6, 2.4e6, 2.2e6, 2.0e6, 0.0};
    c.thrustVacN = {900, 1000, 980, 950, 900, 0};
    c.thrustAmbientN = {850, 950, 930, 900, 850, 0};
    HybridCurve& h = r.hybrid.curve;
    h.portDiameterM = {0.030, 0.032, 0.034, 0.036, 0.038, 0.040};
    h.regressionRateMS = {1.2e-3, 1.1e-3, 1.0e-3, 0.9e-3, 0.8e-3, 0.0};
    h.mixtureRatio = {6.0, 6.5, 7.0, 7.5, 8.0, 0.0};
    h.oxidizerMassFlowKgS = {1, 1, 1, 1, 1, 0};
    h.fuelMassFlowKgS = {0.17, 0.15, 0.14, 0.13, 0.12, 0};
    h.lawInTestedRange = {1, 0, 0, 1, 0, 1};
    r.hybrid.feed.curve.tankPressurePa = {5e6, 4.8e6, 4.6e6, 4.4e6, 4.2e6, 4.0e6};
    r.hybrid.operatingPoint.flowInstantIndex = 1;
    r.hybrid.operatingPoint.flowInstantTimeS = 1.0;
    return r;
}

// The times of sixPoints equal their indices, so the x values returned here can be read directly
// as the point numbers that were drawn.
std::vector<double> xs(const SimpleChartSeries& s)
{
    std::vector<double> x;
    for (const QPointF& p : s.points)
        x.push_back(p.x());
    return x;
}

// Returns the first series with that name, or null when there is none. The pointer leads into the
// caller's list, so the list must outlive it; the tests keep the whole chart result in a local for
// that reason.
const SimpleChartSeries* named(const QList<SimpleChartSeries>& list, const QString& name)
{
    for (const SimpleChartSeries& s : list)
        if (s.name == name)
            return &s;
    return nullptr;
}

class HybridChartSeriesTest : public ::testing::Test {
protected:
    // The unit system is shared by the whole process, and the US test changes it. Setting SI both
    // before and after each test keeps that choice from reaching other tests, even when one stops
    // early at an ASSERT.
    void SetUp() override { engineeringUnitSystemStorage() = EngineeringUnitSystem::Si; }
    void TearDown() override { engineeringUnitSystemStorage() = EngineeringUnitSystem::Si; }
};

TEST_F(HybridChartSeriesTest, RegressionRateIsSplitAtTheTestedRange)
{
    // A dashed piece also takes the in-range point on either side, so it meets the points of the
    // inside curve without a gap. In the first case points 1 and 2 are outside and the piece runs
    // from 0 to 3; point 4 is outside and its piece starts at 3. Point 5 is in no piece, whatever
    // its flag, as it is the end of the burn.
    struct Case {
        std::vector<int> flags;
        std::vector<double> inside;
        std::vector<std::vector<double>> outside;
        const char* insideName;
    } cases[] = {
        // in, out, out, in, out: dashed {0, 1, 2, 3} and {3, 4}, inside {0, 3}.
        {{1, 0, 0, 1, 0, 1}, {0, 3}, {{0, 1, 2, 3}, {3, 4}}, "Inside the tested flux range"},
        {{1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4}, {}, "Regression rate"},
        {{0, 0, 0, 0, 0, 0}, {}, {{0, 1, 2, 3, 4}}, nullptr},
    };
    for (const Case& c : cases) {
        EngineSolveResult r = sixPoints();
        r.hybrid.curve.lawInTestedRange = c.flags;
        // No instant means no marker series, so the regression list holds only the curve pieces
        // and its size can be checked exactly.
        r.hybrid.operatingPoint.flowInstantIndex = -1;
        const HybridChartSeries s = hybridChartSeries(r, 0.08, {});
        // Index of the first dashed piece: 1 after an inside curve, 0 when no point is inside the
        // range.
        qsizetype k = 0;
        if (c.insideName) {
            ASSERT_GE(s.regression.size(), 1);
            EXPECT_EQ(s.regression[0].name, QString::fromLatin1(c.insideName));
            EXPECT_FALSE(s.regression[0].dashed);
            EXPECT_EQ(xs(s.regression[0]), c.inside);
            k = 1;
        }
        // Must stop the test on a mismatch, because the loop below indexes up to this size.
        ASSERT_EQ(s.regression.size(), k + qsizetype(c.outside.size()));
        for (size_t j = 0; j < c.outside.size(); ++j) {
            const SimpleChartSeries& o = s.regression[k + qsizetype(j)];
            EXPECT_TRUE(o.dashed);
            EXPECT_EQ(o.color, QColor(192, 85, 48));
            // Only the first dashed piece has a name, so the range is named once however many
            // pieces there are.
            EXPECT_EQ(o.name, j == 0 ? QStringLiteral("Outside the tested flux range") : QString());
            EXPECT_EQ(xs(o), c.outside[j]);
        }
    }
    // mm/s: 1.2e-3 m/s is 1.2 mm/s.
    const HybridChartSeries s = hybridChartSeries(sixPoints(), 0.08, {});
    EXPECT_DOUBLE_EQ(s.regression[0].points[0].y(), 1.2);
}

TEST_F(HybridChartSeriesTest, TankPressureOnlyForATankFeedWithOneValuePerPoint)
{
    struct Case {
        HybridFeedMode mode;
        size_t tankValues;
        bool drawn;
    } cases[] = {
        {HybridFeedMode::NitrousBlowdown, 6, true},   {HybridFeedMode::PressurizedLiquid, 6, true},
        {HybridFeedMode::RegulatedGas, 6, false},     {HybridFeedMode::PrescribedFlow, 6, false},
        {HybridFeedMode::NitrousBlowdown, 5, false},
    };
    for (const Case& c : cases) {
        EngineSolveResult r = sixPoints();
        r.hybrid.feed.mode = c.mode;
        // Five values against six times cannot be matched by index, so the tank curve is dropped
        // even though the feed has a tank.
        r.hybrid.feed.curve.tankPressurePa.resize(c.tankValues);
        const HybridChartSeries s = hybridChartSeries(r, 0.08, {});
        const SimpleChartSeries* tank = named(s.pressure, QStringLiteral("Tank pressure"));
        EXPECT_EQ(tank != nullptr, c.drawn) << int(c.mode);
        const SimpleChartSeries* marker = named(s.pressure, QStringLiteral("Flowfield instant"));
        ASSERT_TRUE(marker);
        // The marker reaches the tank's 5 MPa when the tank is drawn, else the chamber's 2.5 MPa.
        EXPECT_DOUBLE_EQ(marker->points[1].y(), c.drawn ? 5.0 : 2.5);
        if (tank) {
            EXPECT_TRUE(tank->dashed);
            EXPECT_EQ(tank->points.size(), 5);  // the last point is left out
        }
    }
}

TEST_F(HybridChartSeriesTest, TrimmedCurvesAndMarkersFollowTheirOwnValues)
{
    EngineSolveResult r = sixPoints();
    r.hybrid.curve.mixtureRatio[2] = std::numeric_limits<double>::infinity();
    const HybridChartSeries s = hybridChartSeries(r, 0.08, {});
    // Thrust and mass flow keep the zero at the end of the burn and so have six points. Port
    // diameter below loses its last point although 0.040 m is a real value.
    EXPECT_EQ(named(s.thrust, QStringLiteral("Vacuum"))->points.size(), 6);
    EXPECT_EQ(named(s.massFlow, QStringLiteral("Fuel"))->points.size(), 6);
    EXPECT_TRUE(named(s.massFlow, QStringLiteral("Fuel"))->dashed);
    EXPECT_EQ(named(s.mixtureRatio, QStringLiteral("O/F"))->points.size(), 5);
    EXPECT_EQ(named(s.portDiameter, QStringLiteral("Port diameter"))->points.size(), 5);
    // A non-finite value never sets a marker: O/F from its smallest positive 6 to its largest finite 8.
    const SimpleChartSeries* of = named(s.mixtureRatio, QStringLiteral("Flowfield instant"));
    // The zero O/F at the end of the burn is passed over here; taken as the minimum it would pull
    // the marker down to 0.
    EXPECT_DOUBLE_EQ(of->points[0].y(), 6.0);
    EXPECT_DOUBLE_EQ(of->points[1].y(), 8.0);
    // Port diameter marker from the smallest port to the grain's outside, in mm, and its line.
    const SimpleChartSeries* port = named(s.portDiameter, QStringLiteral("Flowfield instant"));
    EXPECT_DOUBLE_EQ(port->points[0].y(), 30.0);
    EXPECT_DOUBLE_EQ(port->points[1].y(), 80.0);
    EXPECT_DOUBLE_EQ(s.grainDiameterLine, 80.0);
    EXPECT_EQ(port->color, QColor(128, 128, 134));
    // All values are those of index 1: 2.5 MPa, 1000 N in vacuum and O/F 6.5.
    EXPECT_EQ(s.instantText, QStringLiteral("t = 1.000 s  \u00b7  chamber pressure %1  \u00b7  thrust %2 (vacuum)  \u00b7  O/F 6.500")
                                 .arg(formatPressure(2.5e6), formatForce(1000.0)));
    // The name carries a pressure that sixPoints never sets, hence the 0 here.
    EXPECT_EQ(s.thrust[1].name, QStringLiteral("At %1").arg(formatPressure(0.0)));
    EXPECT_TRUE(s.thrust[1].dashed);
    EXPECT_EQ(named(s.thrust, QStringLiteral("Previous solve")), nullptr);
    // An instant outside the curve: no markers, no instant line, the curves still drawn.
    r.hybrid.operatingPoint.flowInstantIndex = 6;
    const HybridChartSeries none = hybridChartSeries(r, 0.08, {});
    EXPECT_EQ(named(none.thrust, QStringLiteral("Flowfield instant")), nullptr);
    EXPECT_TRUE(none.instantText.isEmpty());
    EXPECT_FALSE(none.thrust.isEmpty());
    // The previous solve is drawn grey behind on thrust and pressure only.
    PreviousSolveCurves previous;
    // Two points against the six of the new solve: the earlier curve brings its own times and need
    // not match the new one in length.
    previous.time = {0, 1};
    previous.thrust = {800, 800};
    previous.chamberPressure = {2e6, 2e6};
    const HybridChartSeries with = hybridChartSeries(sixPoints(), 0.08, previous);
    ASSERT_TRUE(named(with.thrust, QStringLiteral("Previous solve")));
    EXPECT_TRUE(named(with.thrust, QStringLiteral("Previous solve"))->background);
    EXPECT_DOUBLE_EQ(named(with.pressure, QStringLiteral("Previous solve"))->points[0].y(), 2.0);
    EXPECT_EQ(named(with.massFlow, QStringLiteral("Previous solve")), nullptr);
}

TEST_F(HybridChartSeriesTest, TheSliderStopsBeforeZeroPressureAndTheTailOff)
{
    // The count is the number of instants before the first stop, so the last reachable index is
    // count - 1. Zero pressure at index 5 gives 5; phase code 2 at index 4 gives 4 although the
    // pressure there is still 1. A curve that starts at zero, or an empty one, gives 0.
    struct Case {
        std::vector<double> pc;
        std::vector<int> phase;
        int count;
    } cases[] = {
        {{1, 2, 3, 2, 1, 0}, {}, 5},
        {{1, 2, 3, 2, 1, 1}, {0, 0, 0, 0, 2, 2}, 4},
        {{1, 2, 3, 2, 1, 1}, {0, 0, 2}, 6},  // phase codes not one per point are ignored
        {{0, 0, 0}, {}, 0},
        {{1, 0, 0}, {}, 1},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        // Starts from an empty result rather than sixPoints, so only the pressures and phase codes
        // of the case can decide the count.
        EngineSolveResult r;
        r.burn.curve.chamberPressurePa = c.pc;
        r.hybrid.phase = c.phase;
        EXPECT_EQ(hybridInstantCount(r), c.count);
    }
}

TEST_F(HybridChartSeriesTest, UsUnitsUsePublishedFactors)
{
    // Has to be set before the series are built, since values and axis titles are both made in the
    // unit system of that moment. TearDown puts SI back.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    const HybridChartSeries s = hybridChartSeries(sixPoints(), 0.0254, {});
    EXPECT_EQ(s.thrustAxisTitle, QStringLiteral("Thrust (lbf)"));
    EXPECT_EQ(s.pressureAxisTitle, QStringLiteral("Pressure (psi)"));
    EXPECT_EQ(s.massFlowAxisTitle, QStringLiteral("Mass flow (lb/s)"));
    EXPECT_EQ(s.regressionAxisTitle, QStringLiteral("Regression rate (in/s)"));
    EXPECT_EQ(s.portAxisTitle, QStringLiteral("Port diameter (in)"));
    // The tolerances follow the size of the values: 1e-12 for those near 1 and 2.2, 1e-9 for the
    // thrust near 225 lbf and the pressure near 363 psi.
    EXPECT_NEAR(s.grainDiameterLine, 1.0, 1e-12);                                   // 25.4 mm is 1 in
    EXPECT_NEAR(s.thrust[0].points[1].y(), 1000.0 / 4.4482216152605, 1e-9);          // lbf
    EXPECT_NEAR(s.pressure[0].points[1].y(), 2.5e6 / 6894.757293168, 1e-9);          // psi
    EXPECT_NEAR(s.massFlow[0].points[0].y(), 1.0 / 0.45359237, 1e-12);               // lb/s
}

} // namespace
} // namespace thlm
