// The standard atmosphere against its published values, and the ambient study and separation
// screen on hand-made exit-plane inputs.
#include "flowfield/mesh/ambient_study.h"
#include "flowfield/mesh/standard_atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(StandardAtmosphere, PublishedPressures)
{
    // US Standard Atmosphere 1976, geometric altitudes.
    struct Case {
        double altitudeM, pressurePa;
    };
    const Case cases[] = {{0, 101325.0},   {1000, 89876.3}, {5000, 54048.3}, {11000, 22700.0},
                          {20000, 5529.3}, {30000, 1197.0}, {50000, 79.78},  {86000, 0.37338}};
    for (const Case& c : cases)
        EXPECT_NEAR(standardAtmospherePressurePa(c.altitudeM) / c.pressurePa, 1.0, 5e-4) << c.altitudeM;
    EXPECT_EQ(standardAtmospherePressurePa(-5.0), 101325.0);
    EXPECT_TRUE(std::isnan(standardAtmospherePressurePa(kNaN)));
    EXPECT_EQ(standardAtmospherePressurePa(200000.0), standardAtmospherePressurePa(86000.0 * 1.01));  // held at the top
}

TEST(StandardAtmosphere, InverseRoundTripsAndItsEnds)
{
    for (const double z : {100.0, 1000.0, 10981.0, 25000.0, 47000.0, 80000.0})
        EXPECT_NEAR(standardAtmosphereAltitudeForPressureM(standardAtmospherePressurePa(z)), z, 1e-6) << z;
    EXPECT_TRUE(std::isnan(standardAtmosphereAltitudeForPressureM(101325.0)));
    EXPECT_TRUE(std::isnan(standardAtmosphereAltitudeForPressureM(2e5)));
    EXPECT_TRUE(std::isnan(standardAtmosphereAltitudeForPressureM(0.0)));
    EXPECT_TRUE(std::isnan(standardAtmosphereAltitudeForPressureM(kNaN)));
    EXPECT_EQ(standardAtmosphereAltitudeForPressureM(0.37338354958026004), 86000.0);
    EXPECT_EQ(standardAtmosphereAltitudeForPressureM(1e-3), 86000.0);
}

AmbientStudyInputs exitPlane()
{
    AmbientStudyInputs in;
    in.vacuumThrustN = 1000.0;
    in.exitAreaM2 = 0.01;
    in.massFlowKgS = 1.0;
    in.exitStaticPressurePa = 9900.0;
    in.chamberPressurePa = 1e6;
    in.throatAreaM2 = 0.001;
    in.minDownstreamWallPressurePa = 12000.0;
    in.isNozzleExit = true;
    in.valid = true;
    return in;
}

TEST(AmbientStudy, RowsFollowTheThrustBalance)
{
    const AmbientStudyInputs in = exitPlane();
    const std::vector<double> pressures = {0.0, 9000.0, 11000.0, 20000.0, -1.0, kNaN, 101325.0};
    const std::vector<AmbientStudyRow> rows = nozzleAmbientStudy(in, pressures, {});
    ASSERT_EQ(rows.size(), 5u);  // the negative and NaN pressures give no row
    for (const AmbientStudyRow& row : rows) {
        EXPECT_EQ(row.ambientThrustN, in.vacuumThrustN - row.ambientPa * in.exitAreaM2);
        EXPECT_TRUE(row.cfAvailable && row.ispAvailable);
        EXPECT_NEAR(row.cfAmbient, row.ambientThrustN / 1000.0, 1e-12);
        EXPECT_NEAR(row.equivalentIspS, row.ambientThrustN / 9.80665, 1e-12);
        EXPECT_FALSE(row.altitudeKnown);
        EXPECT_TRUE(std::isnan(row.altitudeM));
        EXPECT_EQ(row.fullFlowingThrustValid, !row.separationFlagged);
    }
    EXPECT_TRUE(std::isinf(rows[0].peOverPa));
    EXPECT_EQ(rows[0].regime, ExpansionRegime::Underexpanded);
    EXPECT_EQ(rows[0].ambientThrustN, 1000.0);
    EXPECT_FALSE(rows[0].separationFlagged);
    EXPECT_EQ(rows[1].regime, ExpansionRegime::NearOptimal);  // exactly 1.1
    EXPECT_EQ(rows[2].regime, ExpansionRegime::NearOptimal);  // exactly 0.9
    EXPECT_EQ(rows[3].regime, ExpansionRegime::Overexpanded);
    EXPECT_FALSE(rows[3].separationFlagged);  // 12000 Pa is above 0.583 x 20000
    EXPECT_TRUE(rows[4].separationFlagged);   // 12000 < 0.583 x 101325
    EXPECT_NEAR(separationOnsetAmbientPressurePa(in), 12000.0 / 0.583, 1e-9);
}

TEST(AmbientStudy, AltitudesRefusalsAndLabels)
{
    const AmbientStudyInputs in = exitPlane();
    const std::vector<double> ladder = defaultAltitudeLadderM();
    ASSERT_EQ(ladder.size(), 8u);
    std::vector<double> pressures;
    for (const double z : ladder)
        pressures.push_back(standardAtmospherePressurePa(z));
    const std::vector<AmbientStudyRow> rows = nozzleAmbientStudy(in, pressures, ladder);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_TRUE(rows[3].altitudeKnown);
    EXPECT_EQ(rows[3].altitudeM, 5000.0);
    const std::vector<double> shortLadder(ladder.begin(), ladder.end() - 1);
    for (const AmbientStudyRow& row : nozzleAmbientStudy(in, pressures, shortLadder))
        EXPECT_FALSE(row.altitudeKnown);

    AmbientStudyInputs notValid = in;
    notValid.valid = false;
    EXPECT_TRUE(nozzleAmbientStudy(notValid, pressures, ladder).empty());
    AmbientStudyInputs noArea = in;
    noArea.exitAreaM2 = 0.0;
    EXPECT_TRUE(nozzleAmbientStudy(noArea, pressures, ladder).empty());
    EXPECT_EQ(separationOnsetAmbientPressurePa(AmbientStudyInputs()), 0.0);

    AmbientStudyInputs noExitPressure = in;
    noExitPressure.exitStaticPressurePa = 0.0;
    const AmbientStudyRow unknown = nozzleAmbientStudy(noExitPressure, {1000.0}, {}).front();
    EXPECT_TRUE(std::isnan(unknown.peOverPa));
    EXPECT_EQ(unknown.regime, ExpansionRegime::Unknown);

    EXPECT_STREQ(expansionRegimeLabel(ExpansionRegime::NearOptimal), "near-optimal");
    EXPECT_STREQ(expansionRegimeLabel(static_cast<ExpansionRegime>(7)), "unknown");
}

TEST(SeparationScreen, FirstDivergentSampleBelowTheThreshold)
{
    const std::vector<FlowfieldWallSample> samples = {
        {0.9, 30000.0}, {0.1, 10000.0}, {0.5, 50000.0}, {kNaN, 1.0}, {0.7, 20000.0}, {0.3, -5.0}, {1.1, 10000.0}};
    // Threshold 0.583 x 40000 = 23320 Pa; the 0.1 m sample is upstream of the divergent start.
    const WallSeparationScreenResult r = flowfieldWallSeparationScreen(samples, 0.4, 40000.0);
    ASSERT_TRUE(r.available);
    EXPECT_TRUE(r.flagged);
    EXPECT_EQ(r.onsetXM, 0.7);
    EXPECT_EQ(r.onsetWallPressurePa, 20000.0);
    EXPECT_NEAR(r.onsetXOverL, (0.7 - 0.1) / (1.1 - 0.1), 1e-15);
    EXPECT_EQ(r.wallExitStaticPressurePa, 10000.0);
    EXPECT_NEAR(r.summerfieldPSepPa, 23320.0, 1e-9);
    EXPECT_NEAR(r.starkPSepPa, 26680.0, 1e-9);

    EXPECT_FALSE(flowfieldWallSeparationScreen(samples, 0.4, 0.0).available);
    EXPECT_FALSE(flowfieldWallSeparationScreen({{0.5, 1000.0}}, 0.4, 40000.0).available);
    EXPECT_FALSE(flowfieldWallSeparationScreen(samples, 2.0, 40000.0).available);
    EXPECT_FALSE(flowfieldWallSeparationScreen(samples, kNaN, 40000.0).available);
    const WallSeparationScreenResult attached = flowfieldWallSeparationScreen(samples, 0.4, 1000.0);
    EXPECT_TRUE(attached.available);
    EXPECT_FALSE(attached.flagged);
}

}  // namespace
}  // namespace thlm
