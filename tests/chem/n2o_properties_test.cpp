/*
 * Checks the nitrous oxide functions for saturation, ideal gas, compressed liquid, tank and
 * injector against published numbers, thermodynamic identities and one another. Many tests start
 * from a Saturation fetched by the local saturation() helper, then pass it on or work out the
 * expected value from its fields. Round trips tie functions together: temperature to pressure and
 * back, or a loaded tank to its equilibrium. Refusals take different forms by function: a false
 * return with the output left alone, an ok flag, a NaN or a zero flux. The tests share only
 * constants, so none depends on another having run.
 */
#include "chem/n2o_properties.h"

#include "tests/support/parallel_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace thlm::n2o;

// NaN compares false with everything, so a range check written as "below low or above high" would
// let it through. That is why it sits beside the plain out-of-range values in the refusal tests.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Uses EXPECT_TRUE because gtest's ASSERT macros contain a bare return and do not compile in a
// function that returns a value. A refused temperature therefore marks the test as failed, but the
// caller carries on with the Saturation it gets back.
Saturation saturation(double temperatureK)
{
    Saturation s;
    EXPECT_TRUE(saturationAt(temperatureK, s)) << temperatureK;
    return s;
}

// True when `value` rounds to the decimal text `printed` at the number of decimals printed.
::testing::AssertionResult roundsTo(double value, const std::string& printed)
{
    const auto point = printed.find('.');
    // The count is cast to int before it is negated below; an unsigned size would wrap instead.
    // "91522.04" has 8 characters with the point at index 5, giving 2 decimals and a half unit of
    // 0.005, while "1634118" has no point and gives 0.5.
    const int decimals = point == std::string::npos ? 0 : int(printed.size() - point - 1);
    const double halfUnit = 0.5 * std::pow(10.0, -decimals);
    // The tiny relative slack keeps a value lying right on the half-unit boundary from failing
    // through floating-point error in the subtraction or in pow.
    if (std::abs(value - std::stod(printed)) <= halfUnit * (1.0 + 1e-9))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value << " does not round to " << printed;
}

// Saturation states of the equation of state, published with the table.
TEST(N2oSaturation, ReferenceRowsToEveryPrintedDigit)
{
    struct Row {
        double temperatureK;
        // Kept as text because the number of printed decimals sets the tolerance, and it differs
        // between rows: "-15.7223" is checked to 0.00005 but "-11.03959" to 0.000005.
        std::vector<std::string> printed;  // p, rho_l, rho_v, h_l, h_v, s_l, s_v
    };
    const std::vector<Row> rows = {
        {183.0, {"91522.04", "1235.38988", "2.713121", "-2898.351", "373275.168", "-15.7223", "2039.8707"}},
        {183.5, {"94350.72", "1233.92431", "2.790911", "-2037.954", "373575.125", "-11.03959", "2035.89817"}},
        {250.0, {"1634118", "1010.9001", "42.366984", "117752.384", "400211.609", "538.0369", "1667.8738"}},
        {300.0, {"5887437", "724.70129", "202.90584", "235239.301", "373119.578", "945.63387", "1405.2348"}},
        {307.0, {"6857350", "622.44524", "290.244295", "265136.328", "349090.667", "1039.3261", "1312.79301"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.temperatureK);
        const Saturation s = saturation(row.temperatureK);
        // Exact equality: the result must carry the temperature that was asked for, with no
        // rounding from the lookup.
        EXPECT_EQ(s.temperatureK, row.temperatureK);
        // The order must match the printed columns of Row, since the loop pairs the two lists by
        // index alone.
        const double values[] = {s.pressurePa,        s.liquidDensityKgM3, s.vapourDensityKgM3,
                                 s.liquidEnthalpyJKg, s.vapourEnthalpyJKg, s.liquidEntropyJKgK,
                                 s.vapourEntropyJKgK};
        for (int c = 0; c < 7; ++c)
            EXPECT_TRUE(roundsTo(values[c], row.printed[c])) << "column " << c;
    }
}

TEST(N2oSaturation, TableEndsAndInterpolation)
{
    const Saturation low = saturation(183.0);
    // Both end temperatures belong to the table. The lower end must reproduce its row exactly,
    // while the upper end may differ by the few units in the last place that EXPECT_DOUBLE_EQ
    // allows.
    EXPECT_EQ(low.pressurePa, 91522.04);
    EXPECT_EQ(low.liquidDensityKgM3, 1235.38988);
    const Saturation high = saturation(307.0);
    EXPECT_DOUBLE_EQ(high.pressurePa, 6857350.0);
    EXPECT_DOUBLE_EQ(high.vapourDensityKgM3, 290.244295);

    // 250.1 K falls between rows, so these numbers pin the interpolation itself. From the 250 K
    // row the pressure climbs by 1639119.55 - 1634118 = 5001.55 Pa, and the liquid density drops
    // by about 0.402 kg/m3.
    const Saturation mid = saturation(250.1);
    EXPECT_NEAR(mid.pressurePa, 1639119.55, 0.01);
    EXPECT_NEAR(mid.liquidDensityKgM3, 1010.4978, 1e-4);
}

TEST(N2oSaturation, RefusesTemperaturesOutsideTheTableAndLeavesOutputUntouched)
{
    // The first two values miss the ends of the table by only 0.001 K, so a lookup that clamps or
    // extrapolates slightly would be caught.
    for (double t : {182.999, 307.001, 0.0, -250.0, kNaN, kInf, -kInf}) {
        Saturation s;
        // A marker value: if it survives the call, the refusal did not write to this field.
        s.pressurePa = 123.0;
        EXPECT_FALSE(saturationAt(t, s)) << t;
        EXPECT_EQ(s.pressurePa, 123.0);
        // This function returns a bare number with no status, so NaN is its only way to report a
        // temperature outside the table.
        EXPECT_TRUE(std::isnan(nitrousOxideFeedOffsetJKg(t))) << t;
    }
}

TEST(N2oSaturation, SaturationTemperatureInvertsThePressure)
{
    struct Case {
        double pressurePa;
        double expectedK;
    };
    for (const Case& c : std::vector<Case>{{91522.04, 183.0}, {6857350.0, 307.0}, {1634118.0, 250.0}}) {
        double t = 0.0;
        // ASSERT leaves the test at the first refusal, because t would then still hold its
        // starting 0 and the comparison below would say nothing useful.
        ASSERT_TRUE(saturationTemperatureAt(c.pressurePa, t)) << c.pressurePa;
        EXPECT_NEAR(t, c.expectedK, 1e-9);
    }
    // None of these temperatures is a multiple of 0.25 K above 183 K, so the inverse has to undo
    // the interpolation and not merely find a row. 183.1 and 306.9 exercise the first and last
    // intervals.
    for (double temperature : {183.1, 199.93, 250.1, 288.8, 306.9}) {
        double t = 0.0;
        ASSERT_TRUE(saturationTemperatureAt(saturation(temperature).pressurePa, t));
        EXPECT_NEAR(t, temperature, 1e-9);
    }
    // The first two pressures lie 0.01 Pa outside the end rows, which the inverse must still
    // accept at their exact values in the cases above.
    for (double p : {91522.03, 6857350.01, 0.0, kNaN, kInf}) {
        double t = -1.0;
        EXPECT_FALSE(saturationTemperatureAt(p, t)) << p;
        EXPECT_EQ(t, -1.0);
    }
}

// Every row is a phase equilibrium: equal Gibbs energy, and a vapour-pressure slope that obeys
// Clausius-Clapeyron with the row's own latent heat and volume change.
TEST(N2oSaturation, RowsObeyPhaseEquilibriumAndClausiusClapeyron)
{
    Saturation previous = saturation(183.0);
    // Steps of 0.25 K from 183 K reach 183 + 0.25 * 496 = 307 K, the last row. A quarter is exact
    // in binary, so t gathers no rounding error and the last step does not slip past the end of
    // the table.
    for (int i = 1; i <= 496; ++i) {
        const double t = 183.0 + 0.25 * i;
        SCOPED_TRACE(t);
        const Saturation s = saturation(t);
        // Compares h - T s of the two phases. With the printed 250 K row the liquid gives
        // 117752.384 - 250 * 538.0369 = -16756.841 J/kg, and the vapour gives 400211.609 - 250 *
        // 1667.8738, the same number.
        EXPECT_NEAR(s.liquidEnthalpyJKg - t * s.liquidEntropyJKgK,
                    s.vapourEnthalpyJKg - t * s.vapourEntropyJKgK, 0.01);
        EXPECT_GT(s.pressurePa, previous.pressurePa);
        EXPECT_LT(s.liquidDensityKgM3, previous.liquidDensityKgM3);
        EXPECT_GT(s.vapourDensityKgM3, previous.vapourDensityKgM3);
        EXPECT_GT(s.vapourEnthalpyJKg, s.liquidEnthalpyJKg);
        // The slope needs a row on either side. At i = 496 the next one would be 307.25 K, which
        // saturationAt refuses.
        if (i < 496) {
            // A central difference: previous still holds the row at t - 0.25, so the two pressures
            // are 0.5 K apart.
            const double slope = (saturation(t + 0.25).pressurePa - previous.pressurePa) / 0.5;
            // Latent heat over T times the volume change. The 250 K row gives 282459 / (250 *
            // 0.022614), about 50 kPa/K, which agrees with the 5001.55 Pa per 0.1 K seen in the
            // interpolation test.
            const double clapeyron = (s.vapourEnthalpyJKg - s.liquidEnthalpyJKg)
                                     / (t * (1.0 / s.vapourDensityKgM3 - 1.0 / s.liquidDensityKgM3));
            EXPECT_NEAR(slope / clapeyron, 1.0, 2e-4);
        }
        // Has to stay last in the loop, as both the monotonic checks and the slope read the row
        // before this one.
        previous = s;
    }
}

// The two branches close towards the critical point (309.52 K, about 7.245 MPa, 452 kg/m3), which
// lies beyond the table: extrapolate with the critical exponent 1/3, the rectilinear diameter and
// the log-pressure line.
TEST(N2oSaturation, BranchesMeetNearTheCriticalPoint)
{
    const Saturation a = saturation(305.0);
    const Saturation b = saturation(307.0);
    // With an exponent of 1/3, the cube of the density gap falls linearly with temperature and
    // reaches zero at the critical point, so two samples are enough to fix the line.
    const double fa = std::pow(a.liquidDensityKgM3 - a.vapourDensityKgM3, 3.0);
    const double fb = std::pow(b.liquidDensityKgM3 - b.vapourDensityKgM3, 3.0);
    // The cube drops by fa - fb over the 2 K between the samples, so it needs another 2 * fb / (fa
    // - fb) kelvin to vanish. A ratio of 1.26 would put the critical point at 309.52 K.
    const double criticalK = 307.0 + 2.0 * fb / (fa - fb);
    EXPECT_NEAR(criticalK, 309.52, 0.3);

    const double diameterA = 0.5 * (a.liquidDensityKgM3 + a.vapourDensityKgM3);
    const double diameterB = 0.5 * (b.liquidDensityKgM3 + b.vapourDensityKgM3);
    // The mean of the two densities is taken as linear in temperature; the division by 2.0 is the
    // spacing of the samples in kelvin. The line starts from (622.44524 + 290.244295) / 2 = 456.34
    // kg/m3 at 307 K.
    const double criticalDensity = diameterB + (diameterB - diameterA) / 2.0 * (criticalK - 307.0);
    EXPECT_NEAR(criticalDensity, 452.0, 5.0);

    // The logarithm of the pressure is close to linear in 1/T. The slope is negative, and so is
    // the difference of reciprocals below, so the exponent is positive and the result lies above
    // the pressure at 307 K.
    const double slope = std::log(b.pressurePa / a.pressurePa) / (1.0 / 307.0 - 1.0 / 305.0);
    // Uses the published 309.52 K and not criticalK, so an error in the temperature estimate above
    // does not spread into the pressure check.
    const double criticalPa = b.pressurePa * std::exp(slope * (1.0 / 309.52 - 1.0 / 307.0));
    EXPECT_NEAR(criticalPa, 7.245e6, 0.005 * 7.245e6);
}

TEST(N2oIdealGas, EnthalpyHeatCapacityAndFeedOffset)
{
    EXPECT_NEAR(idealGasEnthalpyJKg(298.15), 469521.4, 0.1);
    // Ideal-gas heat capacity of N2O at 298.15 K: 38.62 J/(mol K).
    const double cp = (idealGasEnthalpyJKg(298.2) - idealGasEnthalpyJKg(298.1)) / 0.1;
    // The factor is the molar mass in kg/mol, turning J/(kg K) into J/(mol K): about 877.5 *
    // 0.0440128 = 38.62.
    EXPECT_NEAR(cp * 0.0440128, 38.62, 0.1);
    // The offset is the saturated liquid enthalpy at the feed temperature minus the ideal-gas
    // enthalpy at 298.15 K: 117752.4 - 469521.4 = -351769.0 J/kg. Both must use the same enthalpy
    // zero for the difference to mean anything.
    EXPECT_NEAR(nitrousOxideFeedOffsetJKg(250.0), -351769.0, 1.0);
    EXPECT_DOUBLE_EQ(nitrousOxideFeedOffsetJKg(290.0),
                     saturation(290.0).liquidEnthalpyJKg - idealGasEnthalpyJKg(298.15));
    for (double t : {0.0, -1.0, kNaN, kInf})
        EXPECT_TRUE(std::isnan(idealGasEnthalpyJKg(t))) << t;
    EXPECT_TRUE(source().startsWith(QStringLiteral("nitrous oxide saturation states of the Lemmon")));
}

TEST(N2oCompressedLiquid, AtTheVapourPressureItIsTheSaturatedLiquid)
{
    for (double t : {185.0, 230.0, 270.0, 290.0, 305.0}) {
        SCOPED_TRACE(t);
        const Saturation s = saturation(t);
        // The vapour pressure itself must count as liquid. The refusal test shows the other side
        // of this limit, where 1 Pa less is rejected.
        const CompressedLiquid c = compressedLiquidAt(s.pressurePa, t);
        ASSERT_TRUE(c.ok);
        EXPECT_NEAR(c.densityKgM3 / s.liquidDensityKgM3, 1.0, 1e-7);
        EXPECT_NEAR(c.enthalpyJKg, s.liquidEnthalpyJKg, 0.01);
        EXPECT_NEAR(c.entropyJKgK, s.liquidEntropyJKgK, 1e-4);
    }
}

// At fixed temperature dg = dp/rho: the Gibbs energy change from the equation of state must equal
// the integral of the specific volume over pressure (Simpson's rule on the liquid's own densities).
TEST(N2oCompressedLiquid, GibbsEnergyMatchesTheVolumeIntegral)
{
    for (double t : {220.0, 280.0, 300.0}) {
        SCOPED_TRACE(t);
        // Starting 100 kPa above the vapour pressure keeps every sample well inside the liquid
        // range.
        const double p1 = saturation(t).pressurePa + 1e5;
        const double p2 = p1 + 20e6;
        // Simpson's rule needs an even number of intervals. Here 64 of them are 312.5 kPa wide and
        // take 65 samples.
        const int n = 64;
        double integral = 0.0;
        double previousDensity = 0.0;
        for (int k = 0; k <= n; ++k) {
            const CompressedLiquid c = compressedLiquidAt(p1 + (p2 - p1) * k / n, t);
            ASSERT_TRUE(c.ok);
            // The first sample has nothing to be compared with; after that, density must rise
            // strictly with pressure.
            if (k > 0)
                EXPECT_GT(c.densityKgM3, previousDensity);
            previousDensity = c.densityKgM3;
            // Simpson weights 1, 4, 2, 4, ..., 4, 1 applied to the specific volume 1/rho. The step
            // width over 3 is multiplied in after the loop.
            integral += (k == 0 || k == n ? 1.0 : (k % 2 ? 4.0 : 2.0)) / c.densityKgM3;
        }
        integral *= (p2 - p1) / n / 3.0;
        const CompressedLiquid a = compressedLiquidAt(p1, t);
        const CompressedLiquid b = compressedLiquidAt(p2, t);
        // g = h - T s at each end. Pressure times specific volume is also J/kg, so the ratio to
        // the integral has no unit; at a density near 1000 kg/m3, 20 MPa is worth roughly 20
        // kJ/kg.
        const double gibbs = (b.enthalpyJKg - t * b.entropyJKgK) - (a.enthalpyJKg - t * a.entropyJKgK);
        EXPECT_NEAR(gibbs / integral, 1.0, 1e-6);
    }
}

TEST(N2oCompressedLiquid, RefusalsKeepTheInputs)
{
    struct Case {
        double pressurePa;
        double temperatureK;
    };
    const double pv = saturation(280.0).pressurePa;
    // One limit is crossed at a time: pressure just under the vapour pressure, temperature 1 K
    // beyond either end of the table, then values that are not finite.
    for (const Case& c : std::vector<Case>{{pv - 1.0, 280.0},
                                           {5e6, 182.0},
                                           {5e6, 308.0},
                                           {kNaN, 280.0},
                                           {kInf, 280.0},
                                           {5e6, kNaN}}) {
        const CompressedLiquid r = compressedLiquidAt(c.pressurePa, c.temperatureK);
        EXPECT_FALSE(r.ok) << c.pressurePa << " " << c.temperatureK;
        // A NaN never equals itself, so the second half of the condition lets the NaN cases pass;
        // for the others the refused result must echo its input.
        EXPECT_TRUE(r.pressurePa == c.pressurePa || std::isnan(c.pressurePa));
        EXPECT_TRUE(r.temperatureK == c.temperatureK || std::isnan(c.temperatureK));
        EXPECT_EQ(r.densityKgM3, 0.0);
    }
}

TEST(N2oTank, EquilibriumRecoversTheLoadedState)
{
    struct Case {
        double volumeM3;
        double temperatureK;
        double fill;
    };
    // The fills include 1.0, a tank with no vapour at all, which must still come back as a valid
    // equilibrium. The volumes range from 0.002 to 1 m3.
    for (const Case& c : std::vector<Case>{{0.01, 290.0, 0.8},
                                           {0.05, 250.0, 0.5},
                                           {0.002, 300.0, 0.95},
                                           {1.0, 200.0, 0.1},
                                           {0.01, 295.0, 1.0}}) {
        SCOPED_TRACE(c.temperatureK);
        TankState contents;
        ASSERT_TRUE(tankLoaded(c.volumeM3, c.temperatureK, c.fill, contents));
        const Saturation s = saturation(c.temperatureK);
        const double liquidMass = c.volumeM3 * c.fill * s.liquidDensityKgM3;
        const double vapourMass = c.volumeM3 * (1.0 - c.fill) * s.vapourDensityKgM3;
        EXPECT_DOUBLE_EQ(contents.massKg, liquidMass + vapourMass);

        // Only volume, mass and internal energy go in, so temperature and fill have to be solved
        // for and not passed through.
        const TankEquilibrium e = tankEquilibrium(c.volumeM3, contents);
        ASSERT_TRUE(e.ok);
        EXPECT_NEAR(e.saturation.temperatureK, c.temperatureK, 1e-6);
        EXPECT_NEAR(e.liquidVolumeFraction, c.fill, 1e-6);
        // Quality is a mass fraction while fill is a volume fraction. For 0.05 m3 at 250 K, half
        // full, the liquid is 25.27 kg and the vapour 1.06 kg, so the quality is only about 0.040.
        EXPECT_NEAR(e.vapourQuality, vapourMass / (liquidMass + vapourMass), 1e-6);
        // The tolerance scales with the contents, since the masses differ widely between the
        // smallest and the largest tank.
        EXPECT_NEAR(e.liquidMassKg, liquidMass, 1e-6 * contents.massKg);
    }
}

TEST(N2oTank, VapourOnlyAndVapourAboveSaturation)
{
    TankState vapour;
    ASSERT_TRUE(tankLoaded(0.01, 280.0, 0.0, vapour));
    const TankEquilibrium e = tankEquilibrium(0.01, vapour);
    ASSERT_TRUE(e.ok);
    EXPECT_NEAR(e.saturation.temperatureK, 280.0, 1e-6);
    EXPECT_NEAR(e.vapourQuality, 1.0, 1e-6);
    EXPECT_NEAR(e.liquidMassKg, 0.0, 1e-6 * vapour.massKg);

    // Vapour spread over more volume than saturation allows at the same energy: quality above 1,
    // still ok, with no liquid.
    const Saturation s = saturation(300.0);
    const double v = 1.5 / s.vapourDensityKgM3;
    const double vl = 1.0 / s.liquidDensityKgM3;
    // The lever rule on specific volume, carried past the vapour end. At 300 K, v is 0.007393 and
    // the phases are 0.001380 and 0.004928 m3/kg, so the quality is about 1.694.
    const double quality = (v - vl) / (1.0 / s.vapourDensityKgM3 - vl);
    // Tanks are described by internal energy, so p/rho is taken off the tabulated enthalpies.
    const double ul = s.liquidEnthalpyJKg - s.pressurePa * vl;
    const double uv = s.vapourEnthalpyJKg - s.pressurePa / s.vapourDensityKgM3;
    const double mass = 2.0;
    // Energy is extended with the same quality as volume. Only then do both balances agree on 300
    // K, which the solver must find again.
    const TankEquilibrium thin = tankEquilibrium(mass * v, {mass, mass * (ul + quality * (uv - ul))});
    ASSERT_TRUE(thin.ok);
    EXPECT_NEAR(thin.saturation.temperatureK, 300.0, 1e-6);
    EXPECT_NEAR(thin.vapourQuality, quality, 1e-6);
    EXPECT_GT(thin.vapourQuality, 1.0);
    // Exactly zero, not a small negative amount: with quality above 1, the mass balance 1 -
    // quality would be negative.
    EXPECT_EQ(thin.liquidMassKg, 0.0);
    EXPECT_EQ(thin.liquidVolumeFraction, 0.0);
}

// Drawing liquid off a self-pressurising tank takes the liquid's enthalpy with it: the rest boils
// and the tank cools, so its pressure falls.
TEST(N2oTank, DrainingLiquidCoolsTheTank)
{
    const double volume = 0.01;
    TankState contents;
    ASSERT_TRUE(tankLoaded(volume, 293.0, 0.8, contents));
    const Saturation s = saturation(293.0);
    const double drawn = 0.2 * contents.massKg;
    // Enthalpy leaves, not internal energy: it exceeds the internal energy by p/rho, the work of
    // pushing the liquid out of the tank.
    const TankState after{contents.massKg - drawn, contents.internalEnergyJ - drawn * s.liquidEnthalpyJKg};
    const TankEquilibrium e = tankEquilibrium(volume, after);
    ASSERT_TRUE(e.ok);
    // Asks for a drop of more than 1 K, far above solver rounding, so the test cannot pass on
    // noise.
    EXPECT_LT(e.saturation.temperatureK, 293.0 - 1.0);
    EXPECT_LT(e.saturation.pressurePa, s.pressurePa);
    EXPECT_LT(e.liquidVolumeFraction, 0.8);
}

TEST(N2oTank, Refusals)
{
    // Marker values that must survive all the refused loads below, which are checked once at the
    // end.
    TankState out{7.0, 8.0};
    EXPECT_FALSE(tankLoaded(0.01, 290.0, 1.01, out));
    EXPECT_FALSE(tankLoaded(0.01, 290.0, -0.01, out));
    EXPECT_FALSE(tankLoaded(0.0, 290.0, 0.5, out));
    EXPECT_FALSE(tankLoaded(-1.0, 290.0, 0.5, out));
    EXPECT_FALSE(tankLoaded(kNaN, 290.0, 0.5, out));
    EXPECT_FALSE(tankLoaded(kInf, 290.0, 0.5, out));
    EXPECT_FALSE(tankLoaded(0.01, 310.0, 0.5, out));
    EXPECT_FALSE(tankLoaded(0.01, 290.0, kNaN, out));
    EXPECT_EQ(out.massKg, 7.0);
    EXPECT_EQ(out.internalEnergyJ, 8.0);

    TankState full;
    ASSERT_TRUE(tankLoaded(0.01, 290.0, 1.0, full));
    // Starts from a valid full tank and spoils volume, mass or energy. std::abs makes the last
    // energy negative whatever the sign of the loaded one.
    const struct {
        double volumeM3;
        TankState contents;
    } refused[] = {
        {0.0, full},
        {0.01, {0.0, 0.0}},
        {0.01, {-1.0, full.internalEnergyJ}},
        {kNaN, full},
        {0.01, {kNaN, full.internalEnergyJ}},
        {0.01, {full.massKg, kNaN}},
        {0.01, {full.massKg, 10.0 * full.internalEnergyJ}},  // hotter than the table
        {0.01, {full.massKg, -10.0 * std::abs(full.internalEnergyJ)}},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(tankEquilibrium(r.volumeM3, r.contents).ok);

    // Denser than the saturated liquid: liquid would fill the tank.
    const TankEquilibrium dense = tankEquilibrium(0.01, {1.05 * full.massKg, 1.05 * full.internalEnergyJ});
    EXPECT_FALSE(dense.ok);
    // The quality is filled in even though the state is refused, and its sign gives the reason: at
    // 5 % more mass the specific volume is below that of the saturated liquid, so the lever rule
    // turns negative.
    EXPECT_LT(dense.vapourQuality, -1e-9);
}

TEST(N2oInjector, SaturatedLiquidFeed)
{
    const Saturation up = saturation(290.0);
    const InjectorCritical critical = injectorCritical(up, true);
    ASSERT_GT(critical.fluxKgM2S, 0.0);
    // Together with the next check this places the maximum strictly inside the pressure range, not
    // at either end of the search.
    ASSERT_GT(critical.pressurePa, kMinPressurePa);
    ASSERT_LT(critical.pressurePa, up.pressurePa);

    // No pressure drop, or a reversed one: nothing flows.
    for (double p2 : {up.pressurePa, up.pressurePa + 1e5, kNaN}) {
        const InjectorFlux f = injectorFlux(up, true, critical, p2);
        EXPECT_EQ(f.fluxKgM2S, 0.0);
        EXPECT_EQ(f.incompressibleFluxKgM2S, 0.0);
        EXPECT_EQ(f.equilibriumFluxKgM2S, 0.0);
        EXPECT_FALSE(f.choked);
        // The critical pressure is reported even when nothing flows.
        EXPECT_EQ(f.criticalPressurePa, critical.pressurePa);
    }

    // The critical flux is the largest equilibrium flux, so unchoked fluxes stay below it and rise
    // towards it as the downstream pressure falls to the critical pressure.
    double previous = 0.0;
    for (double fraction : {0.98, 0.9, 0.8, 0.7}) {
        // As fraction falls, p2 moves from near the upstream pressure towards the critical one but
        // stays above it, so the flow must not choke.
        const double p2 = critical.pressurePa + fraction * (up.pressurePa - critical.pressurePa) * 0.999;
        const InjectorFlux f = injectorFlux(up, true, p2);
        EXPECT_FALSE(f.choked);
        EXPECT_GT(f.equilibriumFluxKgM2S, previous);
        EXPECT_LE(f.equilibriumFluxKgM2S, critical.fluxKgM2S);
        EXPECT_NEAR(f.incompressibleFluxKgM2S, std::sqrt(2.0 * up.liquidDensityKgM3 * (up.pressurePa - p2)),
                    1e-9 * f.incompressibleFluxKgM2S);
        // Equal weights are the saturated case of the blend used for pressurised liquid: when the
        // feed pressure equals the vapour pressure, kappa is 1 and each part counts 1 / (1 + 1).
        EXPECT_DOUBLE_EQ(f.fluxKgM2S, 0.5 * (f.incompressibleFluxKgM2S + f.equilibriumFluxKgM2S));
        previous = f.equilibriumFluxKgM2S;
    }
    const InjectorFlux nearCritical = injectorFlux(up, true, critical.pressurePa * 1.0001);
    // The flux curve is flat at its maximum, so being 0.01 % off in pressure changes the flux only
    // to second order, and 1e-6 is a fair tolerance.
    EXPECT_NEAR(nearCritical.equilibriumFluxKgM2S / critical.fluxKgM2S, 1.0, 1e-6);

    // Choked: at the critical pressure, below it, and below the table.
    for (double p2 : {critical.pressurePa, 0.5 * critical.pressurePa, 5e4, 0.0}) {
        const InjectorFlux f = injectorFlux(up, true, critical, p2);
        EXPECT_TRUE(f.choked) << p2;
        EXPECT_EQ(f.equilibriumFluxKgM2S, critical.fluxKgM2S);
        // Choking fixes only the equilibrium half. The total is still averaged with the
        // incompressible flux, so it is not simply the critical flux.
        EXPECT_DOUBLE_EQ(f.fluxKgM2S, 0.5 * (f.incompressibleFluxKgM2S + critical.fluxKgM2S));
    }
}

TEST(N2oInjector, VapourFeedHasNoIncompressiblePart)
{
    const Saturation up = saturation(285.0);
    const InjectorCritical critical = injectorCritical(up, false);
    ASSERT_GT(critical.fluxKgM2S, 0.0);
    EXPECT_LT(critical.fluxKgM2S, injectorCritical(up, true).fluxKgM2S);
    for (double p2 : {0.95 * up.pressurePa, 0.3 * up.pressurePa}) {
        const InjectorFlux f = injectorFlux(up, false, p2);
        EXPECT_EQ(f.incompressibleFluxKgM2S, 0.0);
        EXPECT_GT(f.fluxKgM2S, 0.0);
        // With no incompressible part the equilibrium flux is taken whole, without the factor of
        // one half used for a liquid feed.
        EXPECT_EQ(f.fluxKgM2S, f.equilibriumFluxKgM2S);
    }
    EXPECT_TRUE(injectorFlux(up, false, 0.3 * up.pressurePa).choked);
}

TEST(N2oInjector, BadUpstreamStatesFlowNothing)
{
    Saturation bad = saturation(290.0);
    // Only the temperature is spoiled; pressure and densities stay plausible, so the refusal has
    // to come from the temperature.
    bad.temperatureK = 400.0;
    const InjectorCritical none = injectorCritical(bad, true);
    EXPECT_EQ(none.fluxKgM2S, 0.0);
    EXPECT_EQ(none.pressurePa, 0.0);
    EXPECT_EQ(injectorFlux(bad, true, 1e6).fluxKgM2S, 0.0);
    Saturation nan = saturation(290.0);
    // A single NaN field must give zero flux and not spread into the result.
    nan.liquidDensityKgM3 = kNaN;
    EXPECT_EQ(injectorFlux(nan, true, 1e6).fluxKgM2S, 0.0);
    EXPECT_EQ(injectorFlux(Saturation{}, true, 1e6).fluxKgM2S, 0.0);
}

TEST(N2oInjector, PressurizedLiquid)
{
    const double t = 280.0;
    const Saturation s = saturation(t);
    const CompressedLiquid liquid = compressedLiquidAt(6e6, t);
    ASSERT_TRUE(liquid.ok);
    const InjectorCritical critical = injectorCriticalPressurized(liquid);
    ASSERT_GT(critical.fluxKgM2S, 0.0);

    // Never below the vapour pressure: single-phase incompressible flow in all three fields.
    for (double p2 : {s.pressurePa, 0.5 * (s.pressurePa + 6e6)}) {
        const InjectorFlux f = injectorFluxPressurized(liquid, critical, p2);
        const double incompressible = std::sqrt(2.0 * liquid.densityKgM3 * (6e6 - p2));
        EXPECT_DOUBLE_EQ(f.incompressibleFluxKgM2S, incompressible);
        EXPECT_DOUBLE_EQ(f.equilibriumFluxKgM2S, incompressible);
        EXPECT_DOUBLE_EQ(f.fluxKgM2S, incompressible);
        EXPECT_FALSE(f.choked);
    }
    for (double p2 : {6e6, 7e6, kNaN})
        EXPECT_EQ(injectorFluxPressurized(liquid, critical, p2).fluxKgM2S, 0.0);

    // Below the vapour pressure: the Dyer blend lies between its two parts.
    const double p2 = 0.5 * s.pressurePa;
    const InjectorFlux f = injectorFluxPressurized(liquid, critical, p2);
    // The feed is above its vapour pressure, so kappa exceeds 1 and the blend leans towards the
    // incompressible flux. With a vapour pressure of 4 MPa, for example, kappa would be sqrt(4 /
    // 2) = 1.414, a weight of 0.586.
    const double kappa = std::sqrt((6e6 - p2) / (s.pressurePa - p2));
    EXPECT_NEAR(f.fluxKgM2S,
                (kappa * f.incompressibleFluxKgM2S + f.equilibriumFluxKgM2S) / (1.0 + kappa),
                1e-9 * f.fluxKgM2S);
    EXPECT_GT(f.fluxKgM2S, f.equilibriumFluxKgM2S);
    EXPECT_LT(f.fluxKgM2S, f.incompressibleFluxKgM2S);

    CompressedLiquid refused = liquid;
    // All the numbers stay valid, so the flag alone must stop the flow in both functions.
    refused.ok = false;
    EXPECT_EQ(injectorCriticalPressurized(refused).fluxKgM2S, 0.0);
    EXPECT_EQ(injectorFluxPressurized(refused, critical, p2).fluxKgM2S, 0.0);
}

// A compressed liquid at exactly its vapour pressure is the saturated liquid, so both injector
// models must agree on it.
TEST(N2oInjector, PressurizedModelMeetsTheSaturatedOneAtZeroSubcooling)
{
    const Saturation s = saturation(288.0);
    const CompressedLiquid liquid = compressedLiquidAt(s.pressurePa, 288.0);
    ASSERT_TRUE(liquid.ok);
    const InjectorCritical a = injectorCritical(s, true);
    const InjectorCritical b = injectorCriticalPressurized(liquid);
    EXPECT_NEAR(b.fluxKgM2S / a.fluxKgM2S, 1.0, 1e-6);
    // Looser than the flux tolerance because a flat maximum fixes its height far better than its
    // position.
    EXPECT_NEAR(b.pressurePa / a.pressurePa, 1.0, 1e-5);
    for (double p2 : {0.9 * s.pressurePa, 0.4 * s.pressurePa}) {
        const InjectorFlux fs = injectorFlux(s, true, a, p2);
        const InjectorFlux fp = injectorFluxPressurized(liquid, b, p2);
        EXPECT_EQ(fs.choked, fp.choked);
        EXPECT_NEAR(fp.fluxKgM2S / fs.fluxKgM2S, 1.0, 1e-6);
    }
}

// Read-only table and local computation: the same cases on eight threads give the serial answers
// bit for bit.
TEST(N2oThreads, ConcurrentCallsMatchSerialResults)
{
    // Captures nothing and builds its own vector on every call, so runs on different threads share
    // only what the library itself shares. Each run returns 40 * 8 = 320 numbers in a fixed order.
    const auto evaluate = [] {
        std::vector<double> out;
        for (int i = 0; i < 40; ++i) {
            // Runs from 185.37 K to 302.37 K, inside the table, which is why the status results
            // below can be ignored.
            const double t = 185.0 + 3.0 * i + 0.37;
            Saturation s;
            saturationAt(t, s);
            const InjectorFlux f = injectorFlux(s, true, 0.6 * s.pressurePa);
            const CompressedLiquid c = compressedLiquidAt(s.pressurePa + 2e6, t);
            TankState tank;
            tankLoaded(0.01, t, 0.7, tank);
            const TankEquilibrium e = tankEquilibrium(0.01, tank);
            double back = 0.0;
            saturationTemperatureAt(s.pressurePa, back);
            out.insert(out.end(), {s.pressurePa, s.vapourEntropyJKgK, f.fluxKgM2S, f.criticalPressurePa,
                                   c.densityKgM3, c.enthalpyJKg, e.saturation.temperatureK, back});
        }
        return out;
    };
    thlm::test::expectSameOnThreads(evaluate);
}

}  // namespace
