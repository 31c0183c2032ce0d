// The metrics read from a solve result, and the names that are unknown.
#include "validation/engine_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Fills small solve results by hand and reads values back by metric name, without running a solve.
// Two outcomes are kept apart throughout: false for a name that is malformed or unknown, and true
// with NaN for a known name whose subject is absent, though some counts, flags and sums read 0
// instead. resolves passes on both outcomes, and valueOf is for names that must be known. Each
// test builds its own result, so nothing carries over between them.
bool resolves(const EngineSolveResult& result, const char* metric, double& actual)
{
    // Cleared on each call, so a value left by an earlier lookup cannot pass for this one.
    actual = 0.0;
    return checkEngineMetrics(result, QString::fromLatin1(metric), actual);
}

// An unknown name is recorded as a failure with its text, but the test goes on with the returned
// number.
double valueOf(const EngineSolveResult& result, const char* metric)
{
    double actual = 0.0;
    EXPECT_TRUE(resolves(result, metric, actual)) << metric;
    return actual;
}

// Sets only the valid flag, the times and the pressures; the two vectors are paired by index and
// need equal lengths.
EngineSolveResult burnOf(std::vector<double> time, std::vector<double> pressure)
{
    EngineSolveResult result;
    result.burn.valid = true;
    result.burn.curve.timeS = std::move(time);
    result.burn.curve.chamberPressurePa = std::move(pressure);
    return result;
}

TEST(EngineMetrics, ChamberPressureOutsideTheBurnReadsNaN)
{
    const EngineSolveResult result = burnOf({0.0, 1.0, 2.0}, {0.0, 4e6, 2e6});
    // Halfway between the samples at 1 s and 2 s: (4 + 2) / 2 = 3 MPa. The last sample's own time
    // still counts as inside the burn.
    EXPECT_DOUBLE_EQ(valueOf(result, "burn.chamberPressureAtS:1.5"), 3e6);
    EXPECT_DOUBLE_EQ(valueOf(result, "burn.chamberPressureAtS:2"), 2e6);
    // A burn a millisecond short fails its own check instead of stopping the suite.
    EXPECT_TRUE(std::isnan(valueOf(result, "burn.chamberPressureAtS:2.001")));
    EXPECT_TRUE(std::isnan(valueOf(result, "burn.chamberPressureAtS:-1")));
    EXPECT_TRUE(std::isnan(valueOf(EngineSolveResult(), "burn.chamberPressureAtS:0")));
    double actual = 0.0;
    EXPECT_FALSE(resolves(result, "burn.chamberPressureAtS:abc", actual));  // malformed: still unknown
    // Trapezoid over the span: (2 + 3) MPa·s over 2 s.
    EXPECT_DOUBLE_EQ(valueOf(result, "burn.averageChamberPressurePa"), 2.5e6);
}

TEST(EngineMetrics, FlightLoadsThatAreNotValidReadNaN)
{
    EngineSolveResult result;
    // The valid flag keeps its default, so the two status names read as numbers while the load
    // values below read NaN.
    result.flight.loads.loads_status = QStringLiteral("Not given: the vehicle did not build.");
    EXPECT_EQ(valueOf(result, "flight.loads.valid"), 0.0);
    EXPECT_EQ(valueOf(result, "flight.loads.notGiven"), 1.0);
    for (const char* name : {"flight.loads.maxShearN", "flight.loads.airCpM", "flight.loads.bendingMomentAtNm:0.5",
                             "flight.loads.closureShear", "flight.loads.finRootMomentNm:0", "flight.loads.phaseIs:stack"})
        EXPECT_TRUE(std::isnan(valueOf(result, name))) << name;
    double actual = 0.0;
    // A bad ending or argument is refused even though the loads are not valid, so a misspelt name
    // does not hide behind NaN.
    EXPECT_FALSE(resolves(result, "flight.loads.noSuchEnding", actual));
    EXPECT_FALSE(resolves(result, "flight.loads.bendingMomentAtNm:abc", actual));
}

TEST(EngineMetrics, ValidLoadsReadTheirCurvesAndClosures)
{
    EngineSolveResult result;
    VehicleLoads& loads = result.flight.loads;
    loads.valid = true;
    loads.station_m = {0.0, 1.0, 2.0};
    loads.bending_moment_n_m = {0.0, 10.0, 0.0};
    loads.max_bending_moment_n_m = 10.0;
    loads.max_shear_n = 20.0;
    loads.closure_shear_n = -0.02;
    loads.closure_moment_n_m = 0.001;
    // A quarter of the way from 0 to 10 N·m over the first metre gives 2.5.
    EXPECT_DOUBLE_EQ(valueOf(result, "flight.loads.bendingMomentAtNm:0.25"), 2.5);
    EXPECT_TRUE(std::isnan(valueOf(result, "flight.loads.bendingMomentAtNm:2.5")));  // outside the stations
    EXPECT_TRUE(std::isnan(valueOf(result, "flight.loads.airCpM")));                  // no air loads
    // The closures are magnitudes relative to the largest load: |-0.02| / 20 = 0.001 for shear and
    // 0.001 / 10 = 0.0001 for the moment.
    EXPECT_DOUBLE_EQ(valueOf(result, "flight.loads.closureShear"), 0.001);
    EXPECT_DOUBLE_EQ(valueOf(result, "flight.loads.closureMoment"), 0.0001);
    // loads refers into result, so these entries show in the next lookup: (30·1 + 10·2) / (30 +
    // 10) = 1.25 m.
    loads.air.append({QString(), 1.0, 0.0, 30.0});
    loads.air.append({QString(), 2.0, 0.0, 10.0});
    EXPECT_DOUBLE_EQ(valueOf(result, "flight.loads.airCpM"), 1.25);  // Σ(F·x)/ΣF
}

TEST(EngineMetrics, HybridCurveSamplesByBurnFraction)
{
    EngineSolveResult result;
    // Only the time curve is filled and the burn is not marked valid: this family reads the curve
    // itself. With five samples, fraction 1 lands on index 3, not on the final index 4.
    result.burn.curve.timeS = {0.0, 1.0, 2.0, 3.0, 4.0};
    EXPECT_DOUBLE_EQ(valueOf(result, "hybrid.curve.timeS@1"), 3.0);  // the last sample but one
    EXPECT_DOUBLE_EQ(valueOf(result, "hybrid.curve.timeS@0"), 0.0);
    EXPECT_TRUE(std::isnan(valueOf(result, "hybrid.curve.timeS@1.5")));
    EXPECT_TRUE(std::isnan(valueOf(result, "hybrid.curve.gamma@0.5")));  // fewer than two samples
    double actual = 0.0;
    EXPECT_FALSE(resolves(result, "hybrid.curve.timeS", actual));
    // An unknown curve name is refused, unlike the known but empty gamma curve above, which reads
    // NaN.
    EXPECT_FALSE(resolves(result, "hybrid.curve.notACurve@0.5", actual));
    EXPECT_FALSE(resolves(result, "hybrid.curve.timeS@x", actual));
}

TEST(EngineMetrics, StationValuesAreDerivedOrZero)
{
    EngineSolveResult result;
    EngineStationState& chamber = result.summary.chamber;
    chamber.pressurePa = 2e6;
    chamber.gasConstantJKgK = 350.0;
    chamber.gamma = 1.2;
    // Density is p / (R·T), so a zero temperature would divide by zero; the metric gives 0
    // instead.
    EXPECT_EQ(valueOf(result, "summary.chamberState.densityKgM3"), 0.0);  // temperature 0: 0, not NaN
    chamber.temperatureK = 3000.0;
    EXPECT_DOUBLE_EQ(valueOf(result, "summary.chamberState.densityKgM3"), 2e6 / (350.0 * 3000.0));
    EXPECT_DOUBLE_EQ(valueOf(result, "summary.chamberState.soundSpeedMS"), std::sqrt(1.2 * 350.0 * 3000.0));
    // The isentropic bulk modulus is γ·p, here 2.4 MPa, and needs no temperature.
    EXPECT_DOUBLE_EQ(valueOf(result, "summary.chamberState.bulkModulusKsPa"), 1.2 * 2e6);
    // The exit state was never filled, and a sum over no species is 0.
    EXPECT_EQ(valueOf(result, "summary.exitState.speciesMoleSum"), 0.0);
}

TEST(EngineMetrics, SolidIndicesOutOfRangeReadNaN)
{
    EngineSolveResult result;
    // A single candidate makes 0 the only good index; -1 and 1 test both sides of the range.
    result.solid.rangeCandidates.push_back({0, 5e6, true, true});
    EXPECT_EQ(valueOf(result, "solid.rangeCandidatePressurePa:0"), 5e6);
    EXPECT_TRUE(std::isnan(valueOf(result, "solid.rangeCandidatePressurePa:-1")));
    EXPECT_TRUE(std::isnan(valueOf(result, "solid.rangeCandidatePressurePa:1")));
    EXPECT_EQ(valueOf(result, "solid.inRangeCandidateCount"), 1.0);
    // The residual has no mass flow to be measured against, so it reads NaN rather than a perfect
    // 0.
    EXPECT_TRUE(std::isnan(valueOf(result, "solid.massBalanceResidual")));  // no mass flow
    EXPECT_TRUE(std::isnan(valueOf(result, "solid.flowInstantMassFlowKgS")));
    double actual = 0.0;
    EXPECT_FALSE(resolves(result, "solid.case.notAField", actual));
}

TEST(EngineMetrics, BoosterNamesReadNaNWithoutABooster)
{
    EngineSolveResult result;
    // Without the flown flag the apogee reads NaN, so a booster that never flew is not taken for
    // one that reached 0 m.
    EXPECT_TRUE(std::isnan(valueOf(result, "flight.boosterApogeeM")));
    result.flight.booster.flown = true;
    result.flight.booster.apogee_m = 321.0;
    EXPECT_EQ(valueOf(result, "flight.boosterApogeeM"), 321.0);
    double actual = 0.0;
    EXPECT_FALSE(resolves(result, "flight.boosterNothing", actual));
}

// The standard atmosphere against the published US 1976 table at geometric altitude.
TEST(EngineMetrics, AtmosphereAgreesWithTheUs1976Table)
{
    // An empty result is enough, since these values depend only on the altitude after "@".
    const EngineSolveResult none;
    EXPECT_NEAR(valueOf(none, "atmosphere.pressurePa@1000"), 89876.0, 89876.0 * 1e-3);
    EXPECT_NEAR(valueOf(none, "atmosphere.pressurePa@3000"), 70122.0, 70122.0 * 1e-3);
    EXPECT_NEAR(valueOf(none, "atmosphere.densityKgM3@0"), 1.2250, 1e-4);
    EXPECT_NEAR(valueOf(none, "atmosphere.speedOfSoundMS@0"), 340.29, 0.01);
    double actual = 0.0;
    EXPECT_FALSE(resolves(none, "atmosphere.pressurePa", actual));
    EXPECT_FALSE(resolves(none, "atmosphere.pressurePa@abc", actual));
    EXPECT_FALSE(resolves(none, "atmosphere.humidity@0", actual));
}

// Nitrous oxide saturation against the published correlation (ESDU 91022) at 20 °C.
TEST(EngineMetrics, NitrousOxideSaturationAgreesWithTheCorrelation)
{
    const EngineSolveResult none;
    // 293.15 K is 20 °C. The band of 1.5 % is about 0.076 MPa either way, and the liquid density
    // may differ by 2 %, about 16 kg/m³.
    EXPECT_NEAR(valueOf(none, "n2o.sat.pressurePa@293.15"), 5.06e6, 5.06e6 * 0.015);
    EXPECT_NEAR(valueOf(none, "n2o.sat.liquidDensityKgM3@293.15"), 786.0, 786.0 * 0.02);
    EXPECT_GT(valueOf(none, "n2o.sat.latentHeatJKg@293.15"), 0.0);
    double actual = 0.0;
    EXPECT_FALSE(resolves(none, "n2o.sat.pressurePa", actual));
    EXPECT_FALSE(resolves(none, "n2o.sat.pressurePa@abc", actual));
    EXPECT_FALSE(resolves(none, "n2o.liquid.densityKgM3@293.15", actual));  // needs p and T
}

TEST(EngineMetrics, UnknownNamesAreNotRecognised)
{
    const EngineSolveResult none;
    double actual = 0.0;
    // The names fail in different ways: an unknown field, an index that is not a number, a sweep
    // without its "@" argument, and an empty name.
    for (const char* name : {"performance.notAValue", "summary.chamberState.colour", "thermal.throatZone.bogus",
                             "vehicle.aero.x.cnAlpha", "vehicle.sweep.cdBase", "flight.nothing", "burn.nothing", ""})
        EXPECT_FALSE(resolves(none, name, actual)) << name;
    // Well-formed names of the same vehicle families are known, so with no vehicle data they read
    // NaN.
    EXPECT_TRUE(std::isnan(valueOf(none, "vehicle.aero.3.cnAlpha")));
    EXPECT_TRUE(std::isnan(valueOf(none, "vehicle.sweep.cdBase@0.5")));
    EXPECT_TRUE(std::isnan(valueOf(none, "export.engBurnTimeS")));
    // A count has a true value for an empty export, 0, whereas its burn time has none.
    EXPECT_EQ(valueOf(none, "export.engPointCount"), 0.0);
}

}  // namespace
}  // namespace thlm
