/*
 * Checks the two unsteady ends of a solid motor's burn: the chamber filling after ignition and the
 * gas emptying out after burnout. neutralChamber builds an ignition model whose steady pressure is
 * known in closed form, and integrateIgnition runs it until the pressure comes close to that value
 * or a message says why it cannot. The emptying is checked against reference numbers, first
 * through the separate rate, time and integral functions, then through blowdown, which has to
 * agree with them. Both ends are also held to a mass balance.
 */
#include "motors/solid/solid_transient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// A neutral grain of constant area in a constant volume, r = a·p^n (SI units).
IgnitionModel neutralChamber(double startPressurePa)
{
    IgnitionModel m;
    m.gamma = 1.2;
    m.characteristicVelocityMS = 900.0;
    m.throatAreaM2 = 1e-4;
    m.propellantDensityKgM3 = 1800.0;
    m.startPressurePa = startPressurePa;
    const double a = 5e-5, n = 0.4, area = 0.02;
    m.burningAreaM2 = [=](double) { return area; };
    m.freeVolumeM3 = [](double) { return 1e-3; };
    m.propellantBurnRateMS = [=](double p) { return a * std::pow(p, n); };
    // Steady is where generation equals nozzle flow, ρ·A·a·p^n = p·At/c*, so p^(1-n) =
    // A/At·ρ·a·c*. Here 200 · 1800 · 5e-5 · 900 = 16200, and 16200^(1/0.6) is about 10.4 MPa.
    const double steady = std::pow(area / 1e-4 * 1800.0 * a * 900.0, 1.0 / (1.0 - n));
    m.steadyPressurePa = [=](double) { return steady; };
    return m;
}

TEST(SolidTransient, BlowdownReferenceCase)
{
    const double gamma = 1.2, cstar = 900, at = 1e-4, volume = 2e-3, p0 = 5e6;
    const double k = blowdownRate(gamma, cstar, at, volume);
    EXPECT_NEAR(k, 18.93, 0.01);
    const double t = blowdownTimeS(p0, gamma, k, 1e5);
    EXPECT_NEAR(t, 0.204, 0.001);
    EXPECT_NEAR(blowdownPressureIntegralPaS(p0, gamma, k, t), 233.5e3, 100);
    const BlowdownResult bd = blowdown(p0, volume, gamma, cstar, at, 1e5, 80);
    // More than the pressure integral times At/c*, which would be 233.5e3 · 1e-4 / 900 = 0.0259
    // kg: the gas left behind cools as it expands, so its flow at a given pressure is higher.
    EXPECT_NEAR(bd.massExpelledKg, 0.0282, 1e-4);
    ASSERT_EQ(bd.samples.size(), 80u);
    EXPECT_DOUBLE_EQ(bd.durationS, t);
    for (size_t i = 1; i < bd.samples.size(); ++i)
        EXPECT_NEAR(bd.samples[i].chamberPressurePa / bd.samples[i - 1].chamberPressurePa,
                    bd.samples[1].chamberPressurePa / bd.samples[0].chamberPressurePa, 1e-12);
    // The expelled mass is the discharged flow integrated over the curve.
    double discharged = 0;
    // The samples are a constant pressure ratio apart, not a constant time, so each trapezoid
    // takes its own interval.
    for (size_t i = 1; i < bd.samples.size(); ++i)
        discharged += 0.5 * (bd.samples[i].nozzleMassFlowKgS + bd.samples[i - 1].nozzleMassFlowKgS)
            * (bd.samples[i].timeS - bd.samples[i - 1].timeS);
    EXPECT_NEAR(discharged, bd.massExpelledKg, 2e-3 * bd.massExpelledKg);
    // A curve needs both ends, so counts below two still give the start and the end pressure.
    for (int count : {0, 1, 2}) {
        const BlowdownResult two = blowdown(p0, volume, gamma, cstar, at, 1e5, count);
        ASSERT_EQ(two.samples.size(), 2u);
        EXPECT_EQ(two.samples[0].timeS, 0.0);
        EXPECT_EQ(two.samples[1].chamberPressurePa, 1e5);
    }
    EXPECT_EQ(blowdownTimeS(p0, gamma, k, p0), 0.0);
    EXPECT_EQ(blowdownPressureIntegralPaS(p0, gamma, k, 0.0), 0.0);
}

TEST(SolidTransient, FillingConservesMass)
{
    const IgnitionModel m = neutralChamber(1e5);
    const IgnitionResult r = integrateIgnition(m);
    ASSERT_TRUE(r.reached) << r.message.toStdString();
    EXPECT_GT(r.samples.size(), 10u);
    EXPECT_LE(r.pressureGap, 0.01);
    // R·T of the gas from c* and the choked flow function, needed to turn the pressure rise into
    // stored mass.
    const double gasRT = std::pow(chokedFlowFunction(1.2) * 900.0, 2);
    const double pEnd = r.samples.back().chamberPressurePa;
    const double generated = 1800.0 * 0.02 * r.webBurnedM;
    const double stored = (pEnd - 1e5) * 1e-3 / gasRT;
    EXPECT_NEAR(generated, r.nozzleMassKg + stored, 1e-5 * generated);
}

TEST(SolidTransient, IgnitionStopsWithItsMessages)
{
    IgnitionModel atOnce = neutralChamber(1e5);
    // Starting 10 % above steady leaves nothing to fill: one sample, no time, and a gap that is
    // not positive.
    atOnce.startPressurePa = atOnce.steadyPressurePa(0) * 1.1;
    const IgnitionResult immediate = integrateIgnition(atOnce);
    EXPECT_TRUE(immediate.reached);
    EXPECT_EQ(immediate.samples.size(), 1u);
    EXPECT_EQ(immediate.timeS, 0.0);
    EXPECT_LE(immediate.pressureGap, 0.0);
    EXPECT_EQ(immediate.nozzleMassKg, 0.0);

    IgnitionModel noGamma = neutralChamber(1e5);
    noGamma.gamma = 1.0;
    IgnitionModel noVolume = neutralChamber(1e5);
    noVolume.freeVolumeM3 = nullptr;
    IgnitionModel noSteady = neutralChamber(1e5);
    noSteady.steadyPressurePa = [](double) { return std::nan(""); };
    // Gives a rate at the starting 1e5 Pa, so the failure comes once filling has begun.
    IgnitionModel noRate = neutralChamber(1e5);
    noRate.propellantBurnRateMS = [](double p) { return p > 2e5 ? std::nan("") : 5e-5 * std::pow(p, 0.4); };
    // Generation stops at 3e5 Pa, far below steady, while the nozzle keeps discharging.
    IgnitionModel levelsOff = neutralChamber(1e5);
    levelsOff.propellantBurnRateMS = [](double p) { return p < 3e5 ? 5e-5 * std::pow(p, 0.4) : 0.0; };
    const struct { IgnitionModel model; const char* start; } cases[] = {
        {noGamma, "the ignition model is missing an input"},
        {noVolume, "the ignition model is missing an input"},
        {noSteady, "no quasi-steady pressure at the web reached during ignition"},
        {noRate, "the burn-rate law gives no rate at 0.1"},
        {levelsOff, "the pressure stops rising at "},
    };
    for (const auto& c : cases) {
        const IgnitionResult r = integrateIgnition(c.model);
        EXPECT_FALSE(r.reached);
        EXPECT_TRUE(r.message.startsWith(QString::fromLatin1(c.start))) << r.message.toStdString();
        EXPECT_EQ(r.timeS, 0.0);
    }
}

} // namespace
} // namespace thlm
