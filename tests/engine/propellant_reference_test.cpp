// Propellant reference look-ups and orifice flows against the reference values and closed forms.
#include "engine/propellant_reference.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kR = 8.31446261815324;

// LOX and LO2 share their numbers but not their source text, so the text shows which row answered:
// the padded and lower-case spellings must come back with LOX's text, not LO2's. The null pointer
// in each call means that no custom library is given.
TEST(PropellantReference, LiquidNamesResolveExactlyTrimmedAndIgnoringCase)
{
    struct Case {
        const char* name;
        double density;
        double viscosity;
        // Null skips the source check for a name where more than one row may answer.
        const char* densitySource;
    };
    const Case cases[] = {
        {"LOX", 1141, 2e-4, "[NIST] LOX at NBP 90.2 K, 1 atm. [RPE9] Table 7-1."},
        {"LO2", 1141, 2e-4, "[NIST] LOX at NBP 90.2 K, 1 atm."},
        {"  LOX \t", 1141, 2e-4, "[NIST] LOX at NBP 90.2 K, 1 atm. [RPE9] Table 7-1."},
        {"lox", 1141, 2e-4, "[NIST] LOX at NBP 90.2 K, 1 atm. [RPE9] Table 7-1."},
        {"Aerozine50", 893, 6.9e-4, "[LPIA] A-50 (50 wt% UDMH + 50 wt% N2H4) at 20 °C."},
        {"LH2", 70.8, 1.3e-5, "[NIST] LH2 at NBP 20.27 K, 1 atm. [RPE9] Table 7-1."},
        {"JetA", 810, 0.0018, "[MILDTL] RP-1 proxy, Jet-A at 20 °C (density 775-840 kg/m3)."},
        {"ethanol", 789, 0.0012, nullptr},  // either case variant may answer; same numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The liquids do not depend on the state asked for.
        for (double pressure : {1e5, 2e7}) {
            // At 120 K and either pressure LOX must still read 1141 kg/m3, the fixed table value.
            // UTF-8 decoding matters for the source strings, which contain a degree sign.
            const auto p = referencePropellantProperties(QString::fromUtf8(c.name), nullptr, pressure, 120.0);
            EXPECT_TRUE(p.found);
            EXPECT_DOUBLE_EQ(p.densityKgM3, c.density);
            EXPECT_DOUBLE_EQ(p.viscosityPaS, c.viscosity);
            if (c.densitySource)
                EXPECT_EQ(p.densitySource, QString::fromUtf8(c.densitySource));
        }
    }
    // Density and viscosity carry separate citations, and the cases above hold the density one
    // only, so one viscosity source is checked here.
    EXPECT_EQ(referencePropellantProperties("JetA", nullptr, 1e5, 293.15).viscositySource,
              "[MILDTL] Jet-A viscosity.");
}

TEST(PropellantReference, TableHoldsFiftyFourDistinctNamesAndAliasesAgree)
{
    const auto& rows = detail::propellantReferenceRows();
    QSet<QString> names;
    for (const auto& row : rows)
        names.insert(QString::fromUtf8(row.name));
    // Both counts must change when a row is added or removed. The set compares case-sensitively,
    // so case variants count as separate names, while a repeated spelling would shrink the set to
    // 53 and leave the row count at 54.
    EXPECT_EQ(rows.size(), 54u);
    EXPECT_EQ(names.size(), 54);
    // Case variants share their numbers, so the case-insensitive pass cannot change physics.
    for (const auto& a : rows)
        for (const auto& b : rows)
            if (QString::fromUtf8(a.name).compare(QString::fromUtf8(b.name), Qt::CaseInsensitive) == 0) {
                // The loops meet each pair in both orders and each row with itself, which costs
                // little in a small table. Equality is exact because variants must hold the same
                // numbers, not merely close ones.
                EXPECT_EQ(a.densityKgM3, b.densityKgM3);
                EXPECT_EQ(a.viscosityPaS, b.viscosityPaS);
            }
}

TEST(PropellantReference, GasesAreIdealGasesWithTheirTemperatureClamp)
{
    const auto gox = referencePropellantProperties("GOX", nullptr, 100000.0, 300.0);
    EXPECT_TRUE(gox.found);
    EXPECT_NEAR(gox.densityKgM3, 100000.0 * 0.0319988 / (kR * 300.0), 1e-12);
    // A plain number beside the formula: 100000 · 0.0319988 / (8.31446 · 300) ≈ 1.2829 kg/m3. It
    // catches a mistake that the formula and the look-up might share, such as grams taken for
    // kilograms.
    EXPECT_NEAR(gox.densityKgM3, 1.2829, 1e-4);
    EXPECT_EQ(gox.densitySource, "[NIST] GOX ideal-gas, M=31.9988 g/mol, T=300 K");
    EXPECT_DOUBLE_EQ(gox.viscosityPaS, 2.05e-5);

    // Temperatures outside the accepted range are replaced by 293.15 K, not moved to the nearest
    // limit, and the source text reports the replacement as 293 K. NaN needs its own case because
    // it compares false with both limits and could slip through a plain range check.
    for (double t : {50.0, 3500.0, std::nan("")}) {
        const auto clamped = referencePropellantProperties("GOX", nullptr, 100000.0, t);
        EXPECT_NEAR(clamped.densityKgM3, 100000.0 * 0.0319988 / (kR * 293.15), 1e-12);
        EXPECT_EQ(clamped.densitySource, "[NIST] GOX ideal-gas, M=31.9988 g/mol, T=293 K");
    }
    // Here 100 K is used as given, so together with the 50 K case above the lower limit lies
    // between the two. The padded name also shows that gas names are trimmed.
    EXPECT_NEAR(referencePropellantProperties(" H2 ", nullptr, 2e6, 100.0).densityKgM3,
                2e6 * 0.00201588 / (kR * 100.0), 1e-12);
    EXPECT_NEAR(referencePropellantProperties("GCH4", nullptr, 5e5, 250.0).densityKgM3,
                5e5 * 0.0160425 / (kR * 250.0), 1e-12);
    // A pressure that is not a number gives no gas rather than an undefined density.
    EXPECT_EQ(referencePropellantProperties("GOX", nullptr, std::nan(""), 300.0).densityKgM3, 0.0);
}

// A custom entry answers only when the built-in names do not. "lox" stops at the table row, which
// matches in any case, while "gox" passes both the exact gas names and the table and so reaches
// the library.
TEST(PropellantReference, CustomPropellantsComeAfterTheBuiltInNames)
{
    std::vector<CustomPropellant> custom(3);
    custom[0].name = "MyFuel";
    custom[0].densityKgM3 = 900.0;
    custom[0].viscosityPaS = 0.002;
    custom[0].reference = "bench test 12";
    custom[1].name = "lox";  // a built-in name in another case: never reached
    custom[1].densityKgM3 = 1.0;
    custom[2].name = "gox";  // not a gas here (gas names match exactly) and not in the table
    custom[2].densityKgM3 = 5.0;

    // The name is trimmed before it is compared with the library, and the entry's reference text
    // serves as the source of both density and viscosity.
    const auto mine = referencePropellantProperties(" MyFuel ", &custom, 1e5, 293.15);
    EXPECT_TRUE(mine.found);
    EXPECT_DOUBLE_EQ(mine.densityKgM3, 900.0);
    EXPECT_DOUBLE_EQ(mine.viscosityPaS, 0.002);
    EXPECT_EQ(mine.densitySource, "Custom library — bench test 12");
    EXPECT_EQ(mine.viscositySource, "Custom library — bench test 12");

    EXPECT_DOUBLE_EQ(referencePropellantProperties("lox", &custom, 1e5, 293.15).densityKgM3, 1141.0);
    EXPECT_DOUBLE_EQ(referencePropellantProperties("gox", &custom, 1e5, 293.15).densityKgM3, 5.0);
    // The same name without a library is not found, which proves that the 5.0 above came from the
    // custom entry and not from a gas match that ignored case.
    EXPECT_FALSE(referencePropellantProperties("gox", nullptr, 1e5, 293.15).found);
}

TEST(PropellantReference, UnknownNamesAreMarkedUnusable)
{
    const auto unknown = referencePropellantProperties("Unobtainium", nullptr, 1e5, 293.15);
    EXPECT_FALSE(unknown.found);
    // The density returned for an unknown name is a plausible number, equal to ethanol's 789, so
    // callers must test the found flag before using it.
    EXPECT_DOUBLE_EQ(unknown.densityKgM3, 789.0);
    EXPECT_EQ(unknown.densitySource,
              "UNKNOWN PROPELLANT — name not in built-in database. Reference properties are not "
              "usable for this fluid.");
    EXPECT_EQ(unknown.viscositySource,
              "UNKNOWN PROPELLANT viscosity — reference value is not usable for this fluid.");
    // This function returns a bare number with no flag beside it, so an unknown name gives 0.0
    // here instead of the 789 above.
    EXPECT_EQ(propellantDensityKgM3("Unobtainium", 1e5, nullptr, 293.15), 0.0);
    EXPECT_DOUBLE_EQ(propellantDensityKgM3("MMH", 1e5, nullptr, 293.15), 880.0);
    // Called without a temperature, the gas text reports 293 K.
    EXPECT_EQ(propellantReference("GH2", 1e5, nullptr), "[NIST] GH2 ideal-gas, M=2.01588 g/mol, T=293 K");
}

TEST(PropellantReference, GasNamesAndConstants)
{
    // Unlike the density look-up, where "gox" is no gas, this check ignores case as well as
    // padding. Helium is not counted as a gas propellant, although idealGasProperties below has
    // constants for it.
    EXPECT_TRUE(isGasPropellant(" gox "));
    EXPECT_TRUE(isGasPropellant("h2"));
    EXPECT_FALSE(isGasPropellant("LH2"));
    EXPECT_FALSE(isGasPropellant("He"));

    struct Case {
        const char* name;
        double gamma;
        double molarMass;
        double r;
    };
    // The last case shows what an unlisted name gets: "Argon" comes back with the same three
    // constants as "n2".
    for (const Case& c : {Case{" he ", 1.66, 0.0040026, 2077.1}, Case{"n2", 1.4, 0.028014, 296.8},
                          Case{"GO2", 1.4, 0.0319988, 259.8}, Case{"gh2", 1.405, 0.00201588, 4124},
                          Case{"GCH4", 1.31, 0.0160425, 518.3}, Case{"Argon", 1.4, 0.028014, 296.8}}) {
        const GasProperties gas = idealGasProperties(c.name);
        EXPECT_DOUBLE_EQ(gas.gamma, c.gamma) << c.name;
        EXPECT_DOUBLE_EQ(gas.molarMassKgMol, c.molarMass) << c.name;
        EXPECT_DOUBLE_EQ(gas.gasConstantJKgK, c.r) << c.name;
        // The specific constant is the universal one over the molar mass to screening accuracy.
        EXPECT_NEAR(gas.gasConstantJKgK, kR / gas.molarMassKgMol, 0.002 * gas.gasConstantJKgK) << c.name;
    }
}

TEST(OrificeFlow, LiquidFollowsTheIncompressibleOrificeEquation)
{
    const auto lox = referencePropellantProperties("LOX", nullptr, 1e5, 90.0);
    const OrificeFlow flow = orificeMassFlow("LOX", lox, 0.8, 1e-4, 3e6, 2e6, 90.0);
    // Cd·A·sqrt(2·ρ·Δp) with Δp = 3e6 − 2e6 Pa gives about 3.82 kg/s. The effective area stays 0
    // for a liquid; for a flowing gas it is Cd·A.
    EXPECT_NEAR(flow.massFlowKgS, 0.8 * 1e-4 * std::sqrt(2.0 * 1141.0 * 1e6), 1e-12);
    EXPECT_EQ(flow.effectiveAreaM2, 0.0);
    // A reverse pressure difference passes nothing.
    EXPECT_EQ(orificeMassFlow("LOX", lox, 0.8, 1e-4, 2e6, 3e6, 90.0).massFlowKgS, 0.0);
    const double inf = std::numeric_limits<double>::infinity();
    // The orifice equation would turn an infinite pressure or a NaN coefficient into an infinite
    // or NaN flow; both must come back as 0 so that they do not spread into later results.
    EXPECT_EQ(orificeMassFlow("LOX", lox, 0.8, 1e-4, inf, 2e6, 90.0).massFlowKgS, 0.0);
    EXPECT_EQ(orificeMassFlow("LOX", lox, std::nan(""), 1e-4, 3e6, 2e6, 90.0).massFlowKgS, 0.0);
}

TEST(OrificeFlow, GasIsChokedBelowTheCriticalRatio)
{
    const auto gox = referencePropellantProperties("GOX", nullptr, 1e6, 300.0);
    // r must be the rounded constant from the gas table. The exact quotient, about 259.84, would
    // shift the flow by some 7e-5 of its value, far beyond the 1e-9 tolerance below.
    const double g = 1.4, r = 259.8, t = 300.0, cd = 0.7, a = 2e-5, p1 = 1e6;
    const double critical = std::pow(2.0 / (g + 1.0), g / (g - 1.0));
    EXPECT_NEAR(critical, 0.5283, 1e-4);
    // Choked flow depends on the upstream state alone, so it holds for each pressure ratio below
    // the critical one. With these numbers it is about 0.0343 kg/s.
    const double chokedFlow =
        cd * a * p1 * std::sqrt(g / (r * t)) * std::pow(2.0 / (g + 1.0), (g + 1.0) / (2.0 * (g - 1.0)));
    // Isentropic flow as a function of downstream over upstream pressure. At a ratio of 1 the two
    // powers cancel and the flow reaches 0, which joins it to the no-flow cases.
    const auto subsonic = [&](double pr) {
        return cd * a * p1 *
               std::sqrt(2.0 * g / ((g - 1.0) * r * t) * (std::pow(pr, 2.0 / g) - std::pow(pr, (g + 1.0) / g)));
    };

    struct Case {
        double pressureRatio;
        double flow;
        double effectiveArea;
    };
    // The subsonic curve peaks at the critical ratio, so a step of 1e-9 past it changes the flow
    // only to second order and the choked value is still expected there.
    const Case cases[] = {
        {0.0, chokedFlow, cd * a},                       // any back pressure below critical
        {0.4, chokedFlow, cd * a},
        {critical * (1 + 1e-9), chokedFlow, cd * a},     // the branches meet at the critical ratio
        {0.6, subsonic(0.6), cd * a},
        {0.95, subsonic(0.95), cd * a},
        {1.0, 0.0, 0.0},                                 // no pressure difference, no flow
        {1.2, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const OrificeFlow flow = orificeMassFlow("GOX", gox, cd, a, p1, c.pressureRatio * p1, t);
        // The tolerance scales with the choked flow rather than the expected one, so the cases
        // that expect 0 still have a usable margin.
        EXPECT_NEAR(flow.massFlowKgS, c.flow, 1e-9 * chokedFlow) << c.pressureRatio;
        EXPECT_DOUBLE_EQ(flow.effectiveAreaM2, c.effectiveArea) << c.pressureRatio;
    }
    EXPECT_LT(subsonic(0.6), chokedFlow);
    EXPECT_EQ(orificeMassFlow("GOX", gox, 0.0, a, p1, 0.4 * p1, t).effectiveAreaM2, 0.0);
    // The temperature clamp applies to the flow as to the density.
    EXPECT_NEAR(orificeMassFlow("GOX", gox, cd, a, p1, 0.4 * p1, 20.0).massFlowKgS,
                chokedFlow * std::sqrt(300.0 / 293.15), 1e-12);
}

}  // namespace
}  // namespace thlm
