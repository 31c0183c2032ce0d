/*
 * Checks the oxygen equation of state and the orifice flow built on it, from published densities
 * to bit-identical results across threads. The state checks come first because the orifice checks
 * lean on them: a supply state fixes an entropy, isentropeAt follows that entropy to another
 * pressure, and the enthalpy drop on the way gives the velocity. An Orifice is solved by its
 * constructor, so ok has to be looked at before its numbers mean anything. Expected values come
 * from reference data, from closed forms worked out in the tests, or from differences between
 * computed states.
 */
#include "chem/oxygen_properties.h"

#include "tests/support/parallel_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace thlm::oxygen;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Gas constant per kilogram of oxygen in J/(kg K), so p = rho * kR * T needs no molar mass. The
// dilute checks ask for 1e-9, so the digits matter: a rounded 259.8 would already be off by
// 1.3e-4.
constexpr double kR = 259.8328687325775;

// Solves the state at a pressure and temperature that must have a gas solution. It uses EXPECT
// because gtest's ASSERT macros need a void function, so after a refusal the test carries on with
// the state as it was constructed.
State gas(double pressurePa, double temperatureK)
{
    State s;
    EXPECT_TRUE(gasAt(pressurePa, temperatureK, s)) << pressurePa << " " << temperatureK;
    return s;
}

// Published states of gaseous oxygen.
TEST(OxygenGas, ReferenceStates)
{
    const State atm = gas(101325.0, 300.0);
    // The ideal gas would give 101325 / (259.83 * 300) = 1.2999, so the tolerance of 1e-4 is tight
    // enough to require the real-gas correction. At 10 MPa below, the ideal value is 128.3 against
    // 134.57.
    EXPECT_NEAR(atm.densityKgM3, 1.3007, 1e-4);
    EXPECT_NEAR(atm.cpJKgK, 919.9, 0.1);
    EXPECT_NEAR(atm.soundSpeedMS, 329.7, 0.1);
    EXPECT_NEAR(atm.pressurePa, 101325.0, 1e-5);
    EXPECT_EQ(atm.temperatureK, 300.0);
    EXPECT_NEAR(gas(10e6, 300.0).densityKgM3, 134.57, 0.01);
    EXPECT_NEAR(idealGasEnthalpyJKg(298.15), 271705.4, 0.1);
}

// At vanishing density the equation of state is the ideal gas of its own ideal part.
TEST(OxygenGas, DiluteLimitIsTheIdealGas)
{
    for (double t : {150.0, 300.0, 600.0}) {
        SCOPED_TRACE(t);
        const double rho = 1e-7;
        // stateAt takes the density directly, where gasAt has to solve for it. At 300 K this
        // density means a pressure of only about 0.008 Pa.
        const State s = stateAt(rho, t);
        EXPECT_NEAR(s.pressurePa / (rho * kR * t), 1.0, 1e-9);
        EXPECT_NEAR(s.enthalpyJKg, idealGasEnthalpyJKg(t), 1e-6 * idealGasEnthalpyJKg(t));
        const double cp = (idealGasEnthalpyJKg(t + 0.01) - idealGasEnthalpyJKg(t - 0.01)) / 0.02;
        EXPECT_NEAR(s.cpJKgK / cp, 1.0, 1e-7);
        // The difference of the heat capacities equals the gas constant only in an ideal gas, so
        // this also shows that the density terms have died out.
        EXPECT_NEAR(s.cpJKgK - s.cvJKgK, kR, 1e-6);
        const double gamma = s.cpJKgK / s.cvJKgK;
        EXPECT_NEAR(s.soundSpeedMS, std::sqrt(gamma * kR * t), 1e-6 * s.soundSpeedMS);
    }
}

// The analytic derivatives agree with differences of the state itself in the dense gas: c_p from
// enthalpy at constant pressure, c_v from energy at constant density, the sound speed from pressure
// along an isentrope, and (dh - T ds) = dp/rho.
TEST(OxygenGas, DerivativesMatchFiniteDifferences)
{
    for (double p : {1e6, 10e6, 20e6}) {
        SCOPED_TRACE(p);
        const double t = 260.0;
        const State s = gas(p, t);
        const double dt = 1e-3;
        // Each call of gas() solves the density again at the shifted temperature, which is what
        // holds the pressure constant. The c_v check below goes through stateAt instead, to hold
        // the density.
        EXPECT_NEAR((gas(p, t + dt).enthalpyJKg - gas(p, t - dt).enthalpyJKg) / (2 * dt) / s.cpJKgK, 1.0, 1e-6);
        // Internal energy from u = h - p/rho, since c_v is the slope of energy and not of
        // enthalpy.
        const auto energy = [](const State& x) { return x.enthalpyJKg - x.pressurePa / x.densityKgM3; };
        EXPECT_NEAR((energy(stateAt(s.densityKgM3, t + dt)) - energy(stateAt(s.densityKgM3, t - dt))) / (2 * dt)
                        / s.cvJKgK,
                    1.0, 1e-6);

        const Orifice orifice(p, t);
        ASSERT_TRUE(orifice.ok) << qPrintable(orifice.error);
        State lo;
        State hi;
        // The two pressures lie on either side of the supply, which centres the difference. It
        // also requires isentropeAt to answer slightly above the supply pressure.
        ASSERT_TRUE(orifice.isentropeAt(p * (1.0 - 1e-5), lo));
        ASSERT_TRUE(orifice.isentropeAt(p * (1.0 + 1e-5), hi));
        const double w2 = (hi.pressurePa - lo.pressurePa) / (hi.densityKgM3 - lo.densityKgM3);
        EXPECT_NEAR(std::sqrt(w2) / s.soundSpeedMS, 1.0, 1e-6);
        // The absolute 1e-9 keeps the tolerance from vanishing if the entropy happens to lie near
        // zero.
        EXPECT_NEAR(hi.entropyJKgK, s.entropyJKgK, 1e-9 * std::abs(s.entropyJKgK) + 1e-9);

        const State q = gas(p * 1.001, t);
        const double dp = q.pressurePa - s.pressurePa;
        // Averaging the volume at both ends makes the integral of dp/rho second order in the 0.1 %
        // pressure step. With the volume of one end alone the error would be near 5e-4, far
        // outside the tolerance of 1e-6.
        const double meanVolume = 0.5 * (1.0 / q.densityKgM3 + 1.0 / s.densityKgM3);
        EXPECT_NEAR(((q.enthalpyJKg - s.enthalpyJKg) - t * (q.entropyJKgK - s.entropyJKgK)) / (dp * meanVolume), 1.0,
                    1e-6);
    }
}

// A refusal from gasAt is a false return with the caller's state left untouched, which the marker
// density of 42 makes visible. The liquid rows matter most: the equation has a dense solution
// there, and it must not be handed out as gas.
TEST(OxygenGas, RefusesLiquidLikeAndInvalidStates)
{
    struct Case {
        double pressurePa;
        double temperatureK;
    };
    for (const Case& c : std::vector<Case>{{10e6, 100.0},  // compressed liquid
                                           {5e6, 140.0},   // liquid below the critical temperature
                                           {0.0, 300.0},
                                           {-1e5, 300.0},
                                           {1e5, 0.0},
                                           {kNaN, 300.0},
                                           {1e5, kNaN},
                                           {kInf, 300.0}}) {
        State s;
        s.densityKgM3 = 42.0;
        EXPECT_FALSE(gasAt(c.pressurePa, c.temperatureK, s)) << c.pressurePa << " " << c.temperatureK;
        EXPECT_EQ(s.densityKgM3, 42.0);
    }
    // Vapour below the critical temperature, away from the dome's spurious roots, still solves.
    const State vapour = gas(5e5, 110.0);
    // The ideal density here is 5e5 / (259.83 * 110) = 17.5 kg/m3, so the bounds on z allow
    // densities from 17.5 to 21.9. A liquid root would be far denser and drive z towards zero.
    const double z = vapour.pressurePa / (vapour.densityKgM3 * kR * 110.0);
    EXPECT_GT(z, 0.8);
    EXPECT_LT(z, 1.0);
    EXPECT_GT(vapour.soundSpeedMS, 150.0);
    EXPECT_LT(vapour.soundSpeedMS, 200.0);

    // stateAt and idealGasEnthalpyJKg have no success flag, so bad input shows up as NaN in what
    // they return.
    EXPECT_TRUE(std::isnan(stateAt(-1.0, 300.0).pressurePa));
    EXPECT_TRUE(std::isnan(stateAt(1.0, kNaN).enthalpyJKg));
    EXPECT_TRUE(std::isnan(idealGasEnthalpyJKg(0.0)));
    EXPECT_TRUE(std::isnan(idealGasEnthalpyJKg(kInf)));
}

TEST(OxygenOrifice, ReferenceSupplies)
{
    // One supply with its reference throat. A zero in throatK or fluxKgM2S means there is no
    // reference for that quantity, and its check is skipped.
    struct Case {
        double pressurePa;
        double temperatureK;
        double ratio;
        double throatK;
        double throatTolK;
        double fluxKgM2S;
        double fluxTol;
    };
    for (const Case& c : std::vector<Case>{{5e6, 300.0, 0.524, 248.3, 0.05, 12560.0, 10.0},
                                           {20e6, 230.0, 0.457, 188.0, 0.5, 0.0, 0.0},
                                           {1e6, 300.0, 0.528, 0.0, 0.0, 2462.0, 1.0}}) {
        SCOPED_TRACE(c.pressurePa);
        const Orifice o(c.pressurePa, c.temperatureK);
        ASSERT_TRUE(o.ok) << qPrintable(o.error);
        EXPECT_TRUE(o.error.isEmpty());
        EXPECT_NEAR(o.criticalPressurePa / c.pressurePa, c.ratio, 0.0005);
        State throat;
        ASSERT_TRUE(o.isentropeAt(o.criticalPressurePa, throat));
        if (c.throatK > 0.0)
            EXPECT_NEAR(throat.temperatureK, c.throatK, c.throatTolK);
        if (c.fluxKgM2S > 0.0)
            EXPECT_NEAR(o.chokedFluxKgM2S, c.fluxKgM2S, c.fluxTol);

        // At the throat the flow from rest is sonic, and the flux there is the largest.
        EXPECT_NEAR(std::sqrt(2.0 * (o.supply.enthalpyJKg - throat.enthalpyJKg)) / throat.soundSpeedMS, 1.0, 1e-6);
        EXPECT_NEAR(o.chokedFluxKgM2S, throat.densityKgM3 * throat.soundSpeedMS, 1e-6 * o.chokedFluxKgM2S);
        // fluxAt follows the isentrope to the given pressure without limiting it at the throat, so
        // it falls off on both sides of the critical pressure. flux() differs: it stays at the
        // choked value below that pressure.
        EXPECT_LT(o.fluxAt(0.9 * o.criticalPressurePa), o.chokedFluxKgM2S);
        EXPECT_LT(o.fluxAt(1.1 * o.criticalPressurePa), o.chokedFluxKgM2S);
    }
    EXPECT_NEAR(Orifice(20e6, 230.0).supply.densityKgM3, 427.0, 1.0);
}

// A dilute supply is an ideal gas with the heat capacity of the equation's ideal part. Its choked
// state follows from the isentrope p/p0 = exp((s(T) - s(T0))/R) and the sonic condition
// 2 (h0 - h) = gamma R T, solved here on temperature alone.
TEST(OxygenOrifice, DiluteSupplyMatchesTheIdealGasClosedForm)
{
    // One vibrational term of the heat capacity: a is its weight and b its characteristic
    // temperature divided by tc. The first term has 14.53 * 154.581 = 2246 K, so at 300 K x is
    // 7.49 and it adds only about 0.03 to cp/R.
    struct Planck {
        double a;
        double b;
    };
    const Planck terms[] = {{1.02323928, 14.5316979447668},
                            {0.784357918, 72.8419165356674},
                            {0.00337183363, 7.7710849975094},
                            {-0.0170864084, 0.446425786480874},
                            {0.0463751562, 34.4677188658373}};
    const double tc = 154.581;
    const double c0 = 3.51808732;
    const auto cpOverR = [&](double t) {
        double sum = c0;
        for (const Planck& k : terms) {
            const double x = k.b * tc / t;
            sum += k.a * x * x * std::exp(x) / std::pow(std::expm1(x), 2);
        }
        return sum;
    };
    // The temperature integral of cpOverR, term by term. Its constant of integration drops out
    // because only differences from t0 are used.
    const auto hOverR = [&](double t) {
        double sum = c0 * t;
        for (const Planck& k : terms)
            sum += k.a * k.b * tc / std::expm1(k.b * tc / t);
        return sum;
    };
    const auto sOverR = [&](double t) {  // temperature part of the entropy
        double sum = c0 * std::log(t);
        for (const Planck& k : terms) {
            const double x = k.b * tc / t;
            // expm1 keeps the digits when x is small, as for the fourth term, where x is about
            // 0.23 at 300 K. The logarithm is ln(1 - exp(-x)).
            sum += k.a * (x / std::expm1(x) - std::log(-std::expm1(-x)));
        }
        return sum;
    };

    for (double t0 : {230.0, 300.0, 350.0}) {
        SCOPED_TRACE(t0);
        // Low enough for real-gas effects to sink below the 2e-5 tolerance: the 0.06 % departure
        // at one atmosphere and 300 K shrinks about a hundredfold.
        const double p0 = 1000.0;
        double lo = 0.6 * t0;
        double hi = t0;
        for (int i = 0; i < 200; ++i) {
            const double t = 0.5 * (lo + hi);
            // Since cv/R = cp/R - 1, gamma needs cp alone. If the velocity squared exceeds gamma R
            // T, the flow is already supersonic and t is too cold, so the lower bound moves up.
            // For gamma 1.4 the root sits at 0.833 t0, well inside the bracket.
            const double gamma = cpOverR(t) / (cpOverR(t) - 1.0);
            (2.0 * (hOverR(t0) - hOverR(t)) > gamma * t ? lo : hi) = t;
        }
        const double tStar = 0.5 * (lo + hi);
        const double pStar = p0 * std::exp(sOverR(tStar) - sOverR(t0));
        const double gamma = cpOverR(tStar) / (cpOverR(tStar) - 1.0);
        const double fluxStar = pStar / (kR * tStar) * std::sqrt(gamma * kR * tStar);

        const Orifice o(p0, t0);
        ASSERT_TRUE(o.ok) << qPrintable(o.error);
        EXPECT_NEAR(o.criticalPressurePa / pStar, 1.0, 2e-5);
        EXPECT_NEAR(o.chokedFluxKgM2S / fluxStar, 1.0, 2e-5);

        // Constant gamma = 7/5 (vibration barely excited) is close as well.
        const double diatomic = p0 * std::sqrt(1.4 / (kR * t0)) * std::pow(2.0 / 2.4, 3.0);
        // The exponent 3 is (1.4 + 1) / (2 * (1.4 - 1)).
        EXPECT_NEAR(o.chokedFluxKgM2S / diatomic, 1.0, 0.005);
    }
}

TEST(OxygenOrifice, FluxAgainstChamberPressure)
{
    const double p0 = 5e6;
    const Orifice o(p0, 300.0);
    ASSERT_TRUE(o.ok);
    // The comparison is exact, so a choked orifice must return the stored value itself. Minus
    // infinity counts as a low chamber pressure.
    for (double pc : {0.0, 1e5, 0.5 * o.criticalPressurePa, o.criticalPressurePa, -kInf})
        EXPECT_EQ(o.flux(pc), o.chokedFluxKgM2S) << pc;
    // Without a pressure drop there is no flow and no negative backflow either. NaN falls on this
    // side too, so a bad chamber pressure gives zero flux.
    for (double pc : {p0, 1.2 * p0, kInf, kNaN})
        EXPECT_EQ(o.flux(pc), 0.0) << pc;
    double previous = o.chokedFluxKgM2S;
    for (double f : {0.1, 0.3, 0.5, 0.7, 0.9, 0.999}) {
        // f runs from the critical pressure at 0 to the supply at 1; with a ratio of 0.524, f =
        // 0.5 is about 3.81 MPa.
        const double pc = o.criticalPressurePa + f * (p0 - o.criticalPressurePa);
        const double flux = o.flux(pc);
        EXPECT_LT(flux, previous) << pc;
        EXPECT_GT(flux, 0.0);
        previous = flux;
    }
    EXPECT_EQ(o.fluxAt(p0), 0.0);
    // The flux has a flat maximum at the critical pressure, so a step of 1e-6 just past it must
    // join the choked value without a jump.
    EXPECT_NEAR(o.flux(o.criticalPressurePa * (1.0 + 1e-6)) / o.chokedFluxKgM2S, 1.0, 1e-6);

    State s;
    ASSERT_TRUE(o.isentropeAt(p0, s));
    EXPECT_NEAR(s.temperatureK, 300.0, 1e-9);
    EXPECT_NEAR(s.densityKgM3, o.supply.densityKgM3, 1e-9 * s.densityKgM3);
    EXPECT_NEAR(s.enthalpyJKg, o.supply.enthalpyJKg, 1e-6);
}

// The temperature is judged before the pressure: the row with a NaN pressure and 400 K gets the
// temperature text. Pressures go in as Pa but are printed in MPa, so -1e5 reads -0.1 MPa.
TEST(OxygenOrifice, RefusalsWithTheirTexts)
{
    struct Case {
        double pressurePa;
        double temperatureK;
        const char* error;
    };
    const std::vector<Case> cases = {
        {5e6, 229.9, "the supply temperature must be from 230 K to 350 K (got 229.9 K)"},
        {5e6, 350.1, "the supply temperature must be from 230 K to 350 K (got 350.1 K)"},
        {5e6, 400.0, "the supply temperature must be from 230 K to 350 K (got 400 K)"},
        {5e6, kNaN, "the supply temperature must be from 230 K to 350 K (got nan K)"},
        {kNaN, 400.0, "the supply temperature must be from 230 K to 350 K (got 400 K)"},
        {0.0, 300.0, "the supply pressure must be above 0 and not above 20 MPa (got 0 MPa)"},
        {20.1e6, 300.0, "the supply pressure must be above 0 and not above 20 MPa (got 20.1 MPa)"},
        {0.25e6, 0.0, "the supply temperature must be from 230 K to 350 K (got 0 K)"},
        {-1e5, 300.0, "the supply pressure must be above 0 and not above 20 MPa (got -0.1 MPa)"},
        {kInf, 300.0, "the supply pressure must be above 0 and not above 20 MPa (got inf MPa)"},
    };
    for (const Case& c : cases) {
        const Orifice o(c.pressurePa, c.temperatureK);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.error.toStdString(), c.error);
        // A refused orifice holds zeros, so its flux is zero at any chamber pressure tried here,
        // even vacuum.
        EXPECT_EQ(o.chokedFluxKgM2S, 0.0);
        EXPECT_EQ(o.criticalPressurePa, 0.0);
        EXPECT_EQ(o.flux(1e5), 0.0);
        EXPECT_EQ(o.flux(0.0), 0.0);
    }
    // The corners of the supply range solve.
    for (double p : {20e6, 1e3})
        for (double t : {230.0, 350.0})
            EXPECT_TRUE(Orifice(p, t).ok) << p << " " << t;
}

// An orifice is immutable after construction: one shared orifice and fresh ones built on eight
// threads give the serial answers bit for bit.
TEST(OxygenThreads, SharedAndConcurrentOrificesMatchSerialResults)
{
    const auto shared = std::make_shared<const Orifice>(8e6, 290.0);
    const auto evaluate = [&shared] {
        std::vector<double> out;
        const Orifice own(3e6, 260.0);
        // The supplies above choke near half the supply pressure, so 0.2 takes the choked branch
        // and the larger fractions the throttled one.
        for (double f : {0.2, 0.55, 0.7, 0.85, 0.95}) {
            out.push_back(shared->flux(f * 8e6));
            out.push_back(own.flux(f * 3e6));
        }
        out.push_back(own.chokedFluxKgM2S);
        out.push_back(own.criticalPressurePa);
        return out;
    };
    thlm::test::expectSameOnThreads(evaluate);
}

}  // namespace
