/*
 * Checks the rocket nozzle calculation from mixed reactants to chamber, throat and exit, with the
 * composition either shifting or frozen. Cards supply the reactants, mixReactants turns them into
 * an enthalpy and element amounts per kilogram, and rocketPerformance solves the stations and
 * derives c*, vacuum impulse and thrust coefficient from them. Results are held against NASA CEA,
 * against the ideal gas using helium, and against conservation of energy and entropy. Failures are
 * tested as closely as successes: a refused input must return ok false and a reason.
 */
#include "chem/propellant_cards.h"
#include "chem/rocket_performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm::chem {
namespace {

// Turns an impulse given as a velocity in m/s into the seconds used by the reference data.
constexpr double kG0 = 9.80665;
// In J/(kmol K), so dividing by a molecular weight in g/mol gives J/(kg K) directly.
constexpr double kR = 8314.51;

// Builds an input from two card names, with the pressure in bar, so 68 becomes 6.8e6 Pa. Fields
// not set here, such as the transport switches, keep their defaults. An unknown name is recorded
// as a failure but does not stop the calling test.
RocketInput pairInput(const char* oxidizer, const char* fuel, double ratio, double pcBar, double eps, bool frozen = false)
{
    RocketInput in;
    const PropellantCard ox = oxidizerCard(QString::fromLatin1(oxidizer));
    const PropellantCard fu = fuelCard(QString::fromLatin1(fuel));
    EXPECT_TRUE(ox.ok) << ox.error.toStdString();
    EXPECT_TRUE(fu.ok) << fu.error.toStdString();
    in.oxidizer = ox.components;
    in.fuel = fu.components;
    in.mixtureRatio = ratio;
    in.chamberPressurePa = pcBar * 1e5;
    in.areaRatio = eps;
    in.frozen = frozen;
    return in;
}

// One reference run. A teK of zero means that no exit temperature is given, as in the frozen rows,
// and the check is skipped.
struct CeaCase {
    const char* name;
    const char* oxidizer;
    const char* fuel;
    double ratio;
    double pcBar;
    double eps;
    bool frozen;
    double tcK;
    double cStarMS;
    double ispVacS;
    double teK;
};

// Reference numbers from NASA CEA2 (infinite-area combustor, area ratio 40, 68 bar), run with
// reactants defined exactly as the records of the built-in data: LOX O2(L) at 90.17 K, LH2 H2(L)
// at 20.27 K, RP-1 C1H1.95 at -24.7177 kJ/mol, N2O4(L) at -17.549 kJ/mol, MMH CH6N2(L) at
// +54.2 kJ/mol, all liquids at their assigned temperatures.
TEST(RocketPerformance, AgreesWithNasaCea)
{
    // The frozen c* values are in feet per second and converted in place: 7425.835 * 0.3048 =
    // 2263.39 m/s for LOX/LH2.
    const CeaCase cases[] = {
        // LOX/LH2, O/F 6, shifting.
        {"LOX/LH2", "LOX", "LH2", 6.0, 68.0, 40.0, false, 3481.82, 2304.034, 451.652, 1441.24},
        // LOX/RP-1, O/F 2.6, shifting.
        {"LOX/RP-1", "LOX", "RP-1", 2.6, 68.0, 40.0, false, 3668.16, 1793.053, 356.969, 1782.23},
        // N2O4/MMH, O/F 2, shifting.
        {"N2O4/MMH", "N2O4", "MMH", 2.0, 68.0, 40.0, false, 3360.88, 1755.663, 338.976, 1231.68},
        // The same, composition frozen at the chamber (CEA's frozen c* and vacuum Isp).
        {"LOX/LH2 frozen", "LOX", "LH2", 6.0, 68.0, 40.0, true, 3481.82, 7425.835 * 0.3048, 430.357, 0.0},
        {"LOX/RP-1 frozen", "LOX", "RP-1", 2.6, 68.0, 40.0, true, 3668.16, 5744.539 * 0.3048, 331.357, 0.0},
        {"N2O4/MMH frozen", "N2O4", "MMH", 2.0, 68.0, 40.0, true, 3360.88, 5635.692 * 0.3048, 322.818, 0.0},
        // Across mixture ratios, pressures and area ratios, shifting.
        {"LOX/RP-1 rich, 10 bar", "LOX", "RP-1", 1.2, 10.0, 10.0, false, 1737.69, 1438.91, 255.044, 917.61},
        {"LOX/RP-1 lean, 200 bar", "LOX", "RP-1", 3.5, 200.0, 100.0, false, 3842.84, 1734.86, 368.874, 2189.10},
        {"LOX/LH2 3, 5 bar", "LOX", "LH2", 3.0, 5.0, 5.0, false, 2423.77, 2424.25, 400.255, 1146.03},
        {"LOX/LH2 8, 100 bar", "LOX", "LH2", 8.0, 100.0, 150.0, false, 3641.83, 2153.77, 461.012, 1626.51},
        {"N2O4/MMH 1.2, 20 bar", "N2O4", "MMH", 1.2, 20.0, 60.0, false, 2669.74, 1695.15, 319.111, 713.30},
        {"N2O4/MMH 3.5, 100 bar", "N2O4", "MMH", 3.5, 100.0, 20.0, false, 3223.63, 1595.87, 299.811, 1471.87},
        // H2O2(L) at 298.15 K with RP-1, O/F 7, 30 bar, area ratio 40.
        {"H2O2/RP-1", "H2O2", "RP-1", 7.0, 30.0, 40.0, false, 2926.86, 1656.94, 329.026, 1339.87},
    };
    for (const CeaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RocketResult r = rocketPerformance(pairInput(c.oxidizer, c.fuel, c.ratio, c.pcBar, c.eps, c.frozen));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The tolerances are relative: 2e-4 allows 0.7 K on the 3481.82 K chamber. The exit
        // temperature further down gets five times as much, about 1.4 K on 1441.24 K.
        EXPECT_NEAR(r.chamber.temperatureK, c.tcK, 2e-4 * c.tcK);
        EXPECT_NEAR(r.cStarMS, c.cStarMS, 2e-4 * c.cStarMS);
        EXPECT_NEAR(r.ispVacuumMS / kG0, c.ispVacS, 2e-4 * c.ispVacS);
        if (c.teK > 0.0)
            EXPECT_NEAR(r.exit.temperatureK, c.teK, 1e-3 * c.teK);
        EXPECT_NEAR(r.exit.areaRatio, c.eps, 1e-4 * c.eps);
        EXPECT_NEAR(r.throat.mach, 1.0, 1e-4);
        // In vacuum the thrust coefficient is the impulse velocity over c*; the first row gives
        // 451.652 * 9.80665 / 2304.034 = 1.922. Both sides come from one result, so the tolerance
        // can be close to rounding.
        EXPECT_NEAR(r.thrustCoefficientVacuum, r.ispVacuumMS / r.cStarMS, 1e-12);
        EXPECT_NEAR(r.pressureRatio, r.chamber.pressurePa / r.exit.pressurePa, 1e-9 * r.pressureRatio);
        EXPECT_TRUE(r.chamber.transport.valid);
        EXPECT_TRUE(r.exit.transport.valid);
    }
}

// Finds the supersonic Mach number for an area ratio by bisection, independently of the code under
// test. From Mach 1 upwards the area ratio only rises, so starting the bracket at 1 keeps the
// subsonic solution out. For eps 40 and gamma 5/3 it gives about 8.38.
double exitMachOfAreaRatio(double eps, double gamma)
{
    auto area = [&](double m) {
        return std::pow(2.0 / (gamma + 1.0) * (1.0 + (gamma - 1.0) / 2.0 * m * m), (gamma + 1.0) / (2.0 * (gamma - 1.0))) / m;
    };
    double lo = 1.0, hi = 100.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (area(mid) < eps ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Helium's fits are Cp/R = 2.5 exactly below 6000 K: the nozzle is the textbook ideal gas.
TEST(RocketPerformance, HeliumMatchesTheIdealGasClosedForms)
{
    const Species* he = NasaDatabase::instance().product(QStringLiteral("He"));
    ASSERT_NE(he, nullptr);
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "shifting");
        RocketInput in;
        // Helium on both sides makes the mixture a single gas whatever the mixture ratio, and with
        // one inert species the shifting and frozen runs must agree with the same formulas.
        in.oxidizer = {{he, 1.0, 4500.0}};
        in.fuel = {{he, 1.0, 4500.0}};
        in.chamberPressurePa = 2.0e6;
        in.areaRatio = 40.0;
        in.frozen = frozen;
        const RocketResult r = rocketPerformance(in);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const double gamma = 5.0 / 3.0;
        const double rs = kR / he->molecularWeight;
        const double tc = 4500.0;
        // For gamma 5/3 both exponents reduce to simple numbers: sqrt(5/3) * 0.75^2 = 0.726, which
        // puts c* near 4210 m/s.
        const double gammaFactor = std::sqrt(gamma) * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
        const double cStar = std::sqrt(rs * tc) / gammaFactor;
        const double me = exitMachOfAreaRatio(40.0, gamma);
        const double te = tc / (1.0 + (gamma - 1.0) / 2.0 * me * me);
        const double ue = me * std::sqrt(gamma * rs * te);
        // Vacuum impulse is the exit velocity plus the pressure thrust per unit mass flow, pe /
        // (rho_e * ue), which for an ideal gas is rs * te / ue. Here that is roughly 6695 + 57
        // m/s.
        const double isp = ue + rs * te / ue;
        EXPECT_NEAR(r.chamber.temperatureK, tc, 1e-6 * tc);
        EXPECT_NEAR(r.chamber.gamma, gamma, 1e-9);
        EXPECT_NEAR(r.cStarMS, cStar, 1e-5 * cStar);
        EXPECT_NEAR(r.exit.temperatureK, te, 2e-4 * te);
        EXPECT_NEAR(r.ispVacuumMS, isp, 1e-4 * isp);
        EXPECT_NEAR(r.thrustCoefficientVacuum, isp / cStar, 1e-4 * isp / cStar);
        EXPECT_NEAR(r.throat.temperatureK, tc * 2.0 / (gamma + 1.0), 1e-4 * tc);
        // Helium's viscosity data begin at 200 K; the exit lies below.
        ASSERT_EQ(r.warnings.size(), 1);
        EXPECT_TRUE(r.warnings[0].startsWith(QStringLiteral("TRANSPORT PROPERTIES EXTRAPOLATED — at the exit, ")));
        EXPECT_TRUE(r.warnings[0].contains(QStringLiteral("He (fit from 200 K)")));
        // The ambient pressure takes its share off the vacuum impulse. At zero nothing is lost,
        // and at the exit pressure the pressure thrust cancels and leaves the exit velocity alone.
        EXPECT_NEAR(r.ispAtAmbientMS(0.0, in.chamberPressurePa), r.ispVacuumMS, 1e-9);
        EXPECT_NEAR(r.ispAtAmbientMS(r.exit.pressurePa, in.chamberPressurePa), r.exitVelocityMS, 1e-6 * r.exitVelocityMS);
    }
}

// The limit is 0.8 of the 200 K at which helium's data begin, hence 160 K. Starting from 4500 K
// the same nozzle ends near 184 K and passes, while 2000 K ends near 82 K and is refused.
TEST(RocketPerformance, FrozenFlowBelowTheDataIsRefusedAtTheExit)
{
    const Species* he = NasaDatabase::instance().product(QStringLiteral("He"));
    ASSERT_NE(he, nullptr);
    RocketInput in;
    in.oxidizer = {{he, 1.0, 2000.0}};
    in.fuel = {{he, 1.0, 2000.0}};
    in.areaRatio = 40.0; // the ideal gas would leave at about 80 K
    in.frozen = true;
    const RocketResult r = rocketPerformance(in);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Exit: the frozen flow cools to "))) << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(QStringLiteral("below 0.8 of the lowest temperature of the species data (160.0 K)."))) << r.error.toStdString();
    EXPECT_EQ(r.cStarMS, 0.0);
    // A refused result still reports which flow model was asked for, although its numbers stay
    // zero.
    EXPECT_TRUE(r.frozen);
}

TEST(RocketPerformance, FrozenFlowKeepsTheChamberComposition)
{
    const RocketResult r = rocketPerformance(pairInput("LOX", "RP1", 2.6, 68.0, 40.0, true));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (const RocketStation* s : {&r.throat, &r.exit}) {
        // The sizes are compared first since the loop walks both lists by one index; this also
        // requires the species to stay in the same order at each station.
        ASSERT_EQ(r.chamber.composition.size(), s->composition.size());
        for (std::size_t i = 0; i < r.chamber.composition.size(); ++i) {
            EXPECT_EQ(r.chamber.composition[i].name, s->composition[i].name);
            EXPECT_DOUBLE_EQ(r.chamber.composition[i].moleFraction, s->composition[i].moleFraction);
        }
    }
    // Frozen gamma: cp / (cp - R / M) at each station's own temperature.
    for (const RocketStation* s : {&r.chamber, &r.throat, &r.exit}) {
        // With a fixed composition cv is cp minus the gas constant per kilogram, so gamma is a
        // pure property of the mixture and contains no reaction terms.
        const double cvFrozen = s->cpFrozenJKgK - kR / s->molecularWeight;
        EXPECT_NEAR(s->gamma, s->cpFrozenJKgK / cvFrozen, 1e-9);
    }
    EXPECT_NEAR(r.chamber.soundSpeedMS, std::sqrt(r.chamber.gamma * kR / r.chamber.molecularWeight * r.chamber.temperatureK), 1e-6);
    // Cooling lowers cp as the vibrations die out while R / M stays put, so gamma rises towards
    // the exit.
    EXPECT_GT(r.exit.gamma, r.chamber.gamma);
}

TEST(RocketPerformance, RefusesBadInputsBeforeAnyChemistry)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double eps, pc, ratio; const char* message; };
    // NaN gets the \"must be above\" text and infinity the \"finite\" one: NaN fails the lower
    // limit, while infinity passes it and is caught afterwards.
    const Case cases[] = {
        {1.0, 68e5, 2.6, "The area ratio must be above 1."},
        {nan, 68e5, 2.6, "The area ratio must be above 1."},
        {inf, 68e5, 2.6, "The area ratio must be a finite number."},
        {40.0, 0.0, 2.6, "The chamber pressure must be above 0."},
        {40.0, nan, 2.6, "The chamber pressure must be above 0."},
        {40.0, inf, 2.6, "The chamber pressure must be a finite number."},
        {40.0, 68e5, 0.0, "O/F must be above 0."},
        {40.0, 68e5, nan, "O/F must be above 0."},
        {40.0, 68e5, inf, "O/F must be a finite number."},
    };
    for (const Case& c : cases) {
        RocketInput in = pairInput("LOX", "RP1", c.ratio, 68.0, c.eps);
        // Set directly because pairInput takes bar, and the rows give pascals.
        in.chamberPressurePa = c.pc;
        const RocketResult r = rocketPerformance(in);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.toStdString(), c.message);
        EXPECT_EQ(r.cStarMS, 0.0);
    }
    RocketInput slight = pairInput("LOX", "RP1", 2.6, 68.0, 1.01);
    EXPECT_TRUE(rocketPerformance(slight).ok);

    // Gas cards are needed here: hydrogen gas has fits, so the NaN temperature reaches the
    // enthalpy. A liquid with one assigned enthalpy would ignore it.
    RocketInput hot = pairInput("GOX", "GH2", 6.0, 68.0, 40.0);
    hot.fuel[0].temperatureK = nan;
    const RocketResult r = rocketPerformance(hot);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The propellant enthalpy is not a finite number")));
}

TEST(RocketPerformance, MixingErrorsAndAssignedEnthalpies)
{
    RocketInput in = pairInput("LOX", "RP1", 2.6, 68.0, 40.0);
    RocketInput noFuel = in;
    noFuel.fuel.clear();
    EXPECT_EQ(rocketPerformance(noFuel).error.toStdString(), "No fuel reactants.");
    RocketInput noOx = in;
    noOx.oxidizer.clear();
    // The null species would give a different error if it were looked at, so this fixes the order:
    // the missing oxidizer is reported first.
    noOx.fuel = {{nullptr, 1.0, 298.15}}; // not examined
    EXPECT_EQ(rocketPerformance(noOx).error.toStdString(), "No oxidizer reactants.");
    RocketInput missing = in;
    missing.fuel = {{nullptr, 1.0, 298.15}};
    const RocketResult r = rocketPerformance(missing);
    EXPECT_EQ(r.error.toStdString(), "A reactant has no thermodynamic data.");

    // O2(L) has one assigned enthalpy at 90.17 K, whatever temperature is asked.
    RocketInput a = in, b = in;
    b.oxidizer[0].temperatureK = 150.0;
    EXPECT_DOUBLE_EQ(mixReactants(a).enthalpyOverR, mixReactants(b).enthalpyOverR);
    const PropellantMixture mix = mixReactants(in);
    // Mass fraction of oxidizer in the mixture, O/F / (1 + O/F) = 0.7222. It weights each quantity
    // per kilogram of oxidizer below.
    const double r26 = 2.6 / 3.6;
    // Molar enthalpies in J/mol over g/mol give J/g; the factor 1000 makes that J/kg before the
    // division by the gas constant.
    EXPECT_NEAR(mix.enthalpyOverR, r26 * -12979.0 / 31.9988 / kR * 1000.0 + (1 - r26) * -24717.7 / 13.976183 / kR * 1000.0, 1e-9);
    // The order is part of the result, because elementAmounts is read by the same index: the
    // oxidizer's oxygen comes first, then the fuel's carbon and hydrogen.
    ASSERT_EQ(mix.elements, (QStringList{QStringLiteral("O"), QStringLiteral("C"), QStringLiteral("H")}));
    // Amounts are kilomoles of atoms per kilogram of mixture; for oxygen, 0.7222 * 2 / 31.9988 =
    // 0.0451.
    EXPECT_NEAR(mix.elementAmounts[0], r26 * 2.0 / 31.9988, 1e-12);

    // Hydrogen peroxide is evaluated from its fit at the ingredient temperature.
    const Species* h2o2 = NasaDatabase::instance().reactant(QStringLiteral("H2O2(L)"));
    ASSERT_NE(h2o2, nullptr);
    ASSERT_FALSE(h2o2->fits.empty());
    RocketInput p = in;
    p.oxidizer = {{h2o2, 1.0, 298.15}};
    // With peroxide on both sides, the mixture enthalpy must equal that of the single species, so
    // it can be compared with the fit directly.
    p.mixtureRatio = 1.0;
    p.fuel = p.oxidizer;
    EXPECT_NEAR(mixReactants(p).enthalpyOverR, h2o2->fitFor(298.15).hR(298.15) / h2o2->molecularWeight, 1e-9);

    // The oxidizer offset enters per kilogram of oxidizer.
    RocketInput offset = in;
    offset.oxidizerEnthalpyOffsetJKg = -1.0e5;
    // The shift is weighted by the oxidizer fraction: 0.7222 * -1e5 / 8314.51 = -8.686.
    EXPECT_NEAR(mixReactants(offset).enthalpyOverR - mix.enthalpyOverR, r26 * -1.0e5 / kR, 1e-9);
}

TEST(RocketPerformance, MissingDatabaseIsReportedByEveryCall)
{
    // The paths lead nowhere, so load returns an empty database. The cards still resolve from the
    // built-in one; only the database passed to the calculation is missing its data.
    const NasaDatabase missing = NasaDatabase::load(QStringLiteral(":/none/thermo.inp"), QStringLiteral(":/none/trans.inp"));
    const RocketResult r = rocketPerformance(pairInput("LOX", "LH2", 6.0, 68.0, 40.0), missing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.toStdString(), "The built-in NASA thermodynamic data are missing from this build.");
}

TEST(RocketPerformance, ShiftingBeatsFrozenAndTransportCanBeSkipped)
{
    RocketInput in = pairInput("N2O4", "MMH", 2.0, 68.0, 40.0);
    in.computeTransport = false;
    const RocketResult shifting = rocketPerformance(in);
    in.frozen = true;
    const RocketResult frozen = rocketPerformance(in);
    ASSERT_TRUE(shifting.ok && frozen.ok);
    // Skipping transport marks it as not valid but leaves the result ok, so users of transport
    // data have to look at this flag separately.
    EXPECT_FALSE(shifting.chamber.transport.valid);
    // In shifting flow the radicals recombine as the gas cools and release heat, which makes the
    // exit both hotter and faster than with a frozen composition.
    EXPECT_GT(shifting.ispVacuumMS, frozen.ispVacuumMS);
    EXPECT_GT(shifting.exit.temperatureK, frozen.exit.temperatureK);
    // Energy: the exit kinetic energy is the enthalpy drop.
    EXPECT_NEAR(0.5 * shifting.exitVelocityMS * shifting.exitVelocityMS,
                shifting.chamber.enthalpyJKg - shifting.exit.enthalpyJKg, 1e-6 * shifting.chamber.enthalpyJKg + 1.0);
    // The nozzle is isentropic; the tolerance comes to about 0.83 J/(kg K).
    EXPECT_NEAR(shifting.exit.entropyJKgK, shifting.chamber.entropyJKgK, 5e-5 * kR * 2);
}

// Without the reacting contributions the frozen transport numbers stay as they are, and the
// equilibrium ones take their values.
TEST(RocketPerformance, TransportWithoutReactionsKeepsTheFrozenNumbers)
{
    RocketInput in = pairInput("LOX", "RP-1", 2.6, 68.0, 40.0, true);
    in.coldStart = true;
    const RocketResult full = rocketPerformance(in);
    in.reactingTransport = false;
    const RocketResult frozenOnly = rocketPerformance(in);
    ASSERT_TRUE(full.ok && frozenOnly.ok);
    const std::pair<const RocketStation*, const RocketStation*> stations[] = {
        {&full.chamber, &frozenOnly.chamber}, {&full.throat, &frozenOnly.throat}, {&full.exit, &frozenOnly.exit}};
    for (const auto& [a, b] : stations) {
        const TransportProperties& x = a->transport;
        const TransportProperties& y = b->transport;
        ASSERT_TRUE(x.valid && y.valid);
        // Exact comparison throughout: switching off the reacting part must not disturb the frozen
        // numbers, nor the temperature of the station they belong to.
        EXPECT_EQ(x.viscosityPaS, y.viscosityPaS);
        EXPECT_EQ(x.conductivityFrozenWMK, y.conductivityFrozenWMK);
        EXPECT_EQ(x.cpFrozenJKgK, y.cpFrozenJKgK);
        EXPECT_EQ(x.prandtlFrozen, y.prandtlFrozen);
        // With no reactions to add, each equilibrium value is the frozen one itself.
        EXPECT_EQ(y.conductivityEquilibriumWMK, y.conductivityFrozenWMK);
        EXPECT_EQ(y.cpEquilibriumJKgK, y.cpFrozenJKgK);
        EXPECT_EQ(y.prandtlEquilibrium, y.prandtlFrozen);
        EXPECT_EQ(a->temperatureK, b->temperatureK);
    }
    // The chamber's dissociation carries heat: the reacting conductivity is well above the frozen.
    EXPECT_GT(full.chamber.transport.conductivityEquilibriumWMK, 1.5 * full.chamber.transport.conductivityFrozenWMK);
}

} // namespace
} // namespace thlm::chem

namespace thlm::chem {
namespace {

// Over a wide field of conditions every answer is either a finite result or a failure with its
// reason, never a number that is not one.
TEST(RocketPerformance, WideFieldGivesFiniteResultsOrReasons)
{
    // The grid has 4 pairs, 5 ratios, 3 pressures, 3 area ratios and 2 flow models, 360 runs in
    // total. It reaches far from sensible mixtures on purpose, so some runs may fail, provided
    // they say why.
    struct Pair { const char* ox; const char* fuel; };
    int ok = 0, total = 0;
    for (const Pair p : {Pair{"LOX", "RP1"}, Pair{"N2O4", "MMH"}, Pair{"LOX", "LH2"}, Pair{"N2O", "Ethanol"}}) {
        for (const double ratio : {0.3, 1.0, 3.0, 8.0, 30.0}) {
            for (const double pc : {0.5, 20.0, 300.0}) {
                for (const double eps : {1.05, 12.0, 250.0}) {
                    for (const bool frozen : {false, true}) {
                        const RocketResult r = rocketPerformance(pairInput(p.ox, p.fuel, ratio, pc, eps, frozen));
                        ++total;
                        if (!r.ok) {
                            EXPECT_FALSE(r.error.isEmpty());
                            EXPECT_EQ(r.ispVacuumMS, 0.0);
                            continue;
                        }
                        ++ok;
                        for (const double v : {r.cStarMS, r.ispVacuumMS, r.exitVelocityMS, r.thrustCoefficientVacuum,
                                               r.exit.temperatureK, r.throat.temperatureK, r.exit.transport.viscosityPaS}) {
                            EXPECT_TRUE(std::isfinite(v) && v > 0.0) << p.ox << "/" << p.fuel << " " << ratio << " " << pc << " " << eps;
                        }
                        EXPECT_NEAR(r.exit.areaRatio, eps, 1e-4 * eps);
                        // The exit pressure is above zero, so the pressure thrust has to lift the
                        // vacuum impulse above the exit velocity.
                        EXPECT_GT(r.ispVacuumMS, r.exitVelocityMS);
                    }
                }
            }
        }
    }
    // More than 270 of the 360 runs must succeed; otherwise a calculation that refused everything
    // with a reason would pass.
    EXPECT_GT(ok, total * 3 / 4);
}

} // namespace
} // namespace thlm::chem

namespace thlm::chem {
namespace {

// Aluminium burnt in oxygen gas (both at 298.15 K) leaves liquid alumina in the chamber and the
// nozzle. NASA CEA2 reference numbers, infinite-area combustor, area ratio 10.
TEST(RocketPerformance, CondensedProductsAgreeWithNasaCea)
{
    // Looked up among the reactants, because solid aluminium enters as an ingredient, unlike
    // helium above, which comes from the products.
    const Species* al = NasaDatabase::instance().reactant(QStringLiteral("AL(cr)"));
    ASSERT_NE(al, nullptr);
    struct Case { double ratio, pcBar, tcK, ttK, ispVacS, cStarMS; };
    for (const Case c : {Case{0.5, 2.0, 4002.7, 3885.9, 207.685, 1113.40}, Case{1.0, 10.0, 4536.4, 4389.2, 231.369, 1243.04},
                         Case{3.0, 50.0, 4370.8, 4191.2, 250.600, 1359.44}}) {
        SCOPED_TRACE(c.ratio);
        RocketInput in;
        in.oxidizer = oxidizerCard(QStringLiteral("GOX")).components;
        in.fuel = {{al, 1.0, 298.15}};
        in.mixtureRatio = c.ratio;
        in.chamberPressurePa = c.pcBar * 1e5;
        in.areaRatio = 10.0;
        const RocketResult r = rocketPerformance(in);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Absolute tolerances here: 0.2 K on about 4000 K is 5e-5, tighter than the relative 2e-4
        // used for the gaseous propellants.
        EXPECT_NEAR(r.chamber.temperatureK, c.tcK, 0.2);
        EXPECT_NEAR(r.throat.temperatureK, c.ttK, 0.3);
        EXPECT_NEAR(r.ispVacuumMS / kG0, c.ispVacS, 2e-4 * c.ispVacS);
        EXPECT_NEAR(r.cStarMS, c.cStarMS, 2e-4 * c.cStarMS);
        bool liquid = false;
        // Both conditions are needed, since the name alone could also match a gaseous species. One
        // condensed alumina entry anywhere in the list is enough.
        for (const SpeciesFraction& f : r.chamber.composition)
            liquid = liquid || (f.condensed && f.name.startsWith(QStringLiteral("AL2O3")));
        EXPECT_TRUE(liquid);
    }
}

} // namespace
} // namespace thlm::chem
