// Hot-fire reduction: flow resolution, efficiencies against theory and injector Cd.
#include "engine/hotfire_reduction.h"

#include "engine/propellant_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace thlm {
namespace {

// Marks the number as given whatever its value, so a test can pass zero, a negative, infinity or
// NaN and leave it to the reduction to treat it as not measured. A measurement that was not taken
// is a default-constructed MeasuredValue instead.
MeasuredValue m(double v)
{
    return MeasuredValue{true, v};
}

// Matches a whole entry, not a part of it, so a changed word in a message fails the test. The text
// goes through fromUtf8 because the messages hold characters such as ṁ, ε and Δ.
bool contains(const std::vector<QString>& list, const char* text)
{
    for (const QString& s : list)
        if (s == QString::fromUtf8(text))
            return true;
    return false;
}

// A LOX/RP-1 test at 7 MPa: 26 kg/s at O/F 2.6 through a 0.1 m throat with an 8:1 nozzle.
MeasuredTestData keroseneTest()
{
    MeasuredTestData d;
    d.oxidizer = "LOX";
    d.fuel = "RP-1";
    d.chamberPressurePa = m(7e6);
    // An O/F of 2.6 splits the total into 3.6 parts: 26·2.6/3.6 ≈ 18.78 kg/s of oxidizer and
    // 26/3.6 ≈ 7.22 kg/s of fuel. Neither the total nor the O/F is stated, so the reduction has to
    // rebuild both.
    d.oxidizerMassFlowKgS = m(26.0 * 2.6 / 3.6);
    d.fuelMassFlowKgS = m(26.0 / 3.6);
    d.thrustN = m(65000.0);
    d.throatDiameterM = m(0.1);
    d.expansionRatio = m(8.0);
    d.burnDurationS = m(12.0);
    // Both inlets lie above the 7 MPa chamber, leaving drops of 1.5 MPa for the oxidizer and 1.8
    // MPa for the fuel. A test that raises the chamber pressure also shrinks or reverses these
    // drops.
    d.oxidizerInjectorInletPressurePa = m(8.5e6);
    d.fuelInjectorInletPressurePa = m(8.8e6);
    // The two sides give their orifice area in different ways, count and diameter here and a plain
    // area for the fuel, so that one fixture covers both. The oxidizer's comes to 120·π/4·0.004² ≈
    // 1.508e-3 m².
    d.oxidizerOrificeCount = 120;
    d.oxidizerOrificeDiameterM = 0.004;
    d.fuelOrificeAreaM2 = 9e-4;
    d.oxidizerNominalCd = 0.8;
    return d;
}

// Recomputes each reduced figure from the fixture's raw numbers, so the expectations do not lean
// on the code under test. The ideal c* and Cf are the exception: they come from the theory, and c*
// is only held to a band.
TEST(HotFireReduction, FullTestReducesConsistently)
{
    const MeasuredTestData d = keroseneTest();
    const CalibrationResult r = reduceTestData(d, nullptr);
    // Stops here when the theory was not evaluated, since the efficiencies below would then have
    // no ideal value to be divided by.
    ASSERT_TRUE(r.thermoValid) << r.unavailableReason.toStdString();
    EXPECT_TRUE(r.ok);
    // LOX/RP-1 near O/F 2.6 and 7 MPa: an ideal c* of about 1,780 m/s.
    EXPECT_GT(r.cStarIdealMS, 1700.0);
    EXPECT_LT(r.cStarIdealMS, 1860.0);
    // The fixture gives no ambient pressure, and the ideal Cf then refers to expansion into
    // vacuum.
    EXPECT_EQ(r.cfBasis, "vacuum");
    EXPECT_NEAR(r.ispIdealS, r.cfIdeal * r.cStarIdealMS / 9.80665, 1e-9);

    const double at = M_PI / 4 * 0.01;
    EXPECT_DOUBLE_EQ(r.throatAreaUsedM2, at);
    EXPECT_NEAR(r.mixtureRatio, 2.6, 1e-12);
    EXPECT_NEAR(r.totalMassFlowKgS, 26.0, 1e-12);
    // c* = Pc·At/ṁ = 7e6·0.007854/26 ≈ 2,114 m/s. That is above the 1,860 m/s allowed for the
    // ideal value, so the plain fixture has an etaCstar over 1.13 and already carries the c*
    // warning. Tests that need a clean list have to set their own throat.
    EXPECT_NEAR(r.cStarEffectiveMS, 7e6 * at / 26.0, 1e-9);
    // Cf = F/(Pc·At) = 65000/54978 ≈ 1.18, a figure that needs no mass flow.
    EXPECT_NEAR(r.cfEffective, 65000.0 / (7e6 * at), 1e-12);
    EXPECT_NEAR(r.ispMeasuredS, 65000.0 / (26.0 * 9.80665), 1e-9);
    ASSERT_TRUE(r.cstar.available && r.cf.available && r.isp.available && r.flow.available);
    EXPECT_NEAR(r.etaCstar, r.cStarEffectiveMS / r.cStarIdealMS, 1e-15);
    EXPECT_NEAR(r.cStarResidualPct, 100 * (r.etaCstar - 1), 1e-9);
    // Isp = Cf·c*/g0 on both sides, so the Isp efficiency is the product of the other two.
    EXPECT_NEAR(r.etaIsp, r.etaCstar * r.etaCf, 1e-12);
    EXPECT_DOUBLE_EQ(r.etaCstarTimesCf, r.etaCstar * r.etaCf);
    EXPECT_TRUE(r.impulse.available);
    EXPECT_DOUBLE_EQ(r.totalImpulseNs, 12.0 * 65000.0);

    // Cd = ṁ / (A·√(2ρΔp)) with the oxidizer area from count and diameter.
    const double aOx = 120 * M_PI / 4 * 0.004 * 0.004;
    ASSERT_TRUE(r.cdOxidizer.status.available);
    // With the numbers put in, 18.78/(1.508e-3·58507) gives a Cd of about 0.213, and against the
    // nominal 0.8 a ratio of about 0.266.
    EXPECT_NEAR(r.cdOxidizer.cdEffective, (26.0 * 2.6 / 3.6) / (aOx * std::sqrt(2 * 1141.0 * 1.5e6)), 1e-12);
    EXPECT_NEAR(r.cdOxidizer.cdRatio, r.cdOxidizer.cdEffective / 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(r.cdOxidizer.deltaPPa, 1.5e6);
    // The source text has to be the one the propellant table gives for LOX at the 8.5 MPa inlet
    // pressure, so the reported origin and the table cannot drift apart.
    EXPECT_EQ(r.cdOxidizer.densitySource, propellantReference("LOX", 8.5e6, nullptr));
    ASSERT_TRUE(r.cdFuel.status.available);
    EXPECT_NEAR(r.cdFuel.cdEffective, (26.0 / 3.6) / (9e-4 * std::sqrt(2 * 810.0 * 1.8e6)), 1e-12);
    EXPECT_EQ(r.cdFuel.cdRatio, 0.0);  // no nominal Cd

    // An ambient pressure moves Cf and Isp to the ambient basis, which is lower.
    MeasuredTestData sea = d;
    // In nozzle theory the ambient pressure acts on the exit area and takes ε·pa/Pc = 8·101325/7e6
    // ≈ 0.116 off the ideal Cf. Only the direction of the change is checked here.
    sea.ambientPressurePa = m(101325.0);
    const CalibrationResult s = reduceTestData(sea, nullptr);
    EXPECT_EQ(s.cfBasis, "ambient");
    EXPECT_EQ(s.ispBasis, "ambient");
    EXPECT_LT(s.cfIdeal, r.cfIdeal);
}

// Walks through the ways in which oxidizer flow, fuel flow, total and O/F can complete each other,
// and checks what is reported missing when they cannot.
TEST(HotFireReduction, FlowResolutionCases)
{
    // The first four values are the inputs; the names with a trailing underscore are the figures
    // expected back, where 0 stands for one that could not be resolved. The last two flags say
    // which of the two missing-input texts must appear.
    struct Case {
        const char* what;
        MeasuredValue ox, fuel, total, ratio;
        bool available;
        double ox_, fuel_, total_, ratio_;
        bool totalMissing, ratioMissing;
    };
    const MeasuredValue none;
    // The complete rows describe the same flow of 3 + 1 = 4 kg/s. From a total of 4 and an O/F of
    // 3 the fuel is 4/(1+3) = 1 and the oxidizer 3; with one side known, the other is the
    // difference. In the first row the measured flows give 3/1 = 3, and the stated 2.5 is ignored.
    // A fuel flow of 1 against a total of 0.8 leaves -0.2 for the oxidizer, from which no O/F is
    // formed.
    const Case cases[] = {
        {"both sides win over a stated O/F", m(3), m(1), none, m(2.5), true, 3, 1, 4, 3, false, false},
        {"total with a stated O/F", none, none, m(4), m(3), true, 3, 1, 4, 3, false, false},
        {"total with the oxidizer", m(3), none, m(4), none, true, 3, 1, 4, 3, false, false},
        {"total with the fuel", none, m(1), m(4), none, true, 3, 1, 4, 3, false, false},
        {"fuel above the total", none, m(1), m(0.8), none, false, -0.2, 1, 0.8, 0, false, true},
        {"fuel above the total, O/F stated", none, m(1), m(0.8), m(2), true, -0.2, 1, 0.8, 2, false, false},
        {"O/F alone", none, none, none, m(2), false, 0, 0, 0, 2, true, false},
        {"total alone", none, none, m(4), none, false, 0, 0, 4, 0, false, true},
        {"zero flows are not measured", m(0), m(0), m(0), m(0), false, 0, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        // Nothing but the four flow figures is filled in, so the flow has to resolve without
        // propellants, pressures or a theory.
        MeasuredTestData d;
        d.oxidizerMassFlowKgS = c.ox;
        d.fuelMassFlowKgS = c.fuel;
        d.totalMassFlowKgS = c.total;
        d.mixtureRatio = c.ratio;
        const CalibrationResult r = reduceTestData(d, nullptr);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.flow.available, c.available);
        EXPECT_NEAR(r.oxidizerMassFlowKgS, c.ox_, 1e-12);
        EXPECT_NEAR(r.fuelMassFlowKgS, c.fuel_, 1e-12);
        EXPECT_NEAR(r.totalMassFlowKgS, c.total_, 1e-12);
        EXPECT_NEAR(r.mixtureRatio, c.ratio_, 1e-12);
        // Comparing with the flag, rather than expecting the text, also catches a message that
        // appears when nothing is missing.
        EXPECT_EQ(contains(r.flow.missing, "measured total ṁ (ox+fuel, or direct total)"), c.totalMissing);
        EXPECT_EQ(contains(r.flow.missing, "measured O/F (both ox & fuel ṁ, or stated O/F)"), c.ratioMissing);
    }
}

// Pins the wording and order of the missing lists, since these texts are what tells the user which
// measurement to add. Changing a message or the order of the checks fails here.
TEST(HotFireReduction, MissingInputsNameThemselves)
{
    MeasuredTestData d;
    d.chamberPressurePa = m(7e6);
    d.thrustN = m(65000);
    d.throatDiameterM = m(0.1);
    d.expansionRatio = m(8);
    CalibrationResult r = reduceTestData(d, nullptr);
    EXPECT_FALSE(r.flow.available);
    // One entry for the total and one for the O/F, as neither can be formed without any flow.
    EXPECT_EQ(r.flow.missing.size(), 2u);
    EXPECT_FALSE(r.thermoValid);
    EXPECT_EQ(r.unavailableReason, "requires measured O/F to evaluate the theoretical reference");
    // The effective Cf needs just thrust, chamber pressure and throat, so it is still computed.
    // The Cf reduction is unavailable all the same, because without an O/F there is no ideal Cf to
    // compare with.
    EXPECT_GT(r.cfEffective, 0.0);
    EXPECT_FALSE(r.cf.available);
    EXPECT_EQ(r.cf.missing, std::vector<QString>{"theoretical Cf (needs O/F + Pc + ε)"});
    EXPECT_EQ(r.cstar.missing, (std::vector<QString>{"measured total ṁ", "theoretical c* (needs O/F + Pc)"}));
    EXPECT_EQ(r.warnings, std::vector<QString>{"No calibration outputs available — supply more hot-fire measurements."});
    EXPECT_EQ(r.cdOxidizer.status.missing.front(), "measured oxidizer injector inlet P");

    // With nothing measured, the reason names both inputs of the theory; once an O/F is stated
    // below, it shrinks to the chamber pressure alone.
    MeasuredTestData empty;
    r = reduceTestData(empty, nullptr);
    EXPECT_EQ(r.unavailableReason,
              "requires measured O/F and measured Pc to evaluate the theoretical reference");
    empty.mixtureRatio = m(5);
    EXPECT_EQ(reduceTestData(empty, nullptr).unavailableReason,
              "requires measured Pc to evaluate the theoretical reference");

    // Thrust and burn time alone give the impulse, which does not count as a calibration output.
    MeasuredTestData impulseOnly;
    impulseOnly.thrustN = m(1000);
    impulseOnly.burnDurationS = m(3);
    r = reduceTestData(impulseOnly, nullptr);
    EXPECT_TRUE(r.impulse.available);
    EXPECT_DOUBLE_EQ(r.totalImpulseNs, 3000.0);
    // The impulse of 1000·3 = 3000 N·s is available, and yet one warning remains.
    EXPECT_EQ(r.warnings.size(), 1u);
}

// An area ratio of 1 means a nozzle with no diverging part, and the ideal Cf is not computed for
// it. The ideal c* depends on chamber pressure and O/F, not on the nozzle, so thermoValid and the
// c* efficiency survive while Cf and Isp are lost.
TEST(HotFireReduction, UnitExpansionRatioIsTreatedAsMissing)
{
    MeasuredTestData d = keroseneTest();
    d.expansionRatio = m(1.0);
    const CalibrationResult r = reduceTestData(d, nullptr);
    EXPECT_TRUE(r.thermoValid);
    EXPECT_FALSE(r.cfIdealAvailable);
    EXPECT_EQ(r.ispIdealS, 0.0);
    EXPECT_TRUE(contains(r.cf.missing, "expansion ratio"));
    EXPECT_TRUE(r.cstar.available);
    EXPECT_FALSE(r.isp.available);
}

TEST(HotFireReduction, InletBelowChamberPressureLeavesTheCdUnavailable)
{
    MeasuredTestData d = keroseneTest();
    // 6.5 MPa against the 7 MPa chamber gives a drop of -0.5 MPa. The orifice equation takes the
    // root of the drop, so no Cd exists; the signed drop is still reported, to show the user how
    // far the readings disagree.
    d.oxidizerInjectorInletPressurePa = m(6.5e6);
    const CalibrationResult r = reduceTestData(d, nullptr);
    EXPECT_FALSE(r.cdOxidizer.status.available);
    EXPECT_DOUBLE_EQ(r.cdOxidizer.deltaPPa, -0.5e6);
    EXPECT_EQ(r.cdOxidizer.status.missing.back(), "positive oxidizer ΔP (inlet P must exceed Pc)");
    EXPECT_EQ(r.cdOxidizer.cdEffective, 0.0);
    // The two sides are reduced independently, so a bad oxidizer reading must not cost the fuel
    // its Cd.
    EXPECT_TRUE(r.cdFuel.status.available);

    MeasuredTestData unknown = keroseneTest();
    // A name the propellant table does not know yields no density, and the Cd names that as
    // missing instead of using a made-up value.
    unknown.fuel = "Unobtainium";
    const CalibrationResult u = reduceTestData(unknown, nullptr);
    EXPECT_TRUE(contains(u.cdFuel.status.missing, "known fuel propellant density"));
}

TEST(HotFireReduction, EfficiencyWarningsAboveTheirLimits)
{
    const CalibrationResult base = reduceTestData(keroseneTest(), nullptr);
    ASSERT_TRUE(base.thermoValid);
    // One value on each side of the 1.02 limit, while etaCf stays at 1.06, above its own limit of
    // 1.05, in both passes.
    for (double eta : {1.01, 1.03}) {
        MeasuredTestData d = keroseneTest();
        // Pick the throat so that the effective c* is eta times theory; thrust follows Cf.
        const double at = eta * base.cStarIdealMS * 26.0 / 7e6;
        // The diameter is cleared so that the area is the only throat size given and the two
        // cannot contradict each other.
        d.throatDiameterM = MeasuredValue{};
        d.throatAreaM2 = m(at);
        // Thrust is built as Cf·Pc·At with the same throat area, so the area cancels and etaCf
        // comes out as 1.06 whatever eta is.
        d.thrustN = m(1.06 * base.cfIdeal * 7e6 * at);
        const CalibrationResult r = reduceTestData(d, nullptr);
        EXPECT_NEAR(r.etaCstar, eta, 1e-12);
        EXPECT_NEAR(r.etaCf, 1.06, 1e-12);
        EXPECT_EQ(contains(r.warnings, "η_c* > 1.02 — check measured Pc, throat area, and ṁ; effective "
                                       "c* exceeds theory."),
                  eta > 1.02);
        EXPECT_TRUE(contains(r.warnings, "η_Cf > 1.05 — check measured thrust, Pc, and ε; effective Cf "
                                         "exceeds theory."));
    }
}

// Only an efficiency above theory is warned about: a loss, however large, is what the test
// measured. With eta_Isp = eta_c* * eta_Cf, Isp efficiencies far from 1 come with no warning of their
// own either.
TEST(HotFireReduction, OnlyEfficienciesAboveTheoryAreWarnedAbout)
{
    const CalibrationResult base = reduceTestData(keroseneTest(), nullptr);
    ASSERT_TRUE(base.thermoValid);
    const char* cstarHigh = "η_c* > 1.02 — check measured Pc, throat area, and ṁ; effective c* exceeds theory.";
    const char* cfHigh = "η_Cf > 1.05 — check measured thrust, Pc, and ε; effective Cf exceeds theory.";
    struct Case {
        double etaCstar;
        double etaCf;
        std::vector<const char*> warnings;
    };
    // The losses go down to an etaCstar of 1e-6, and 1.01 with 1.04 sits just under both limits.
    // Where both warnings are due, c* comes before Cf, because the lists are compared in order.
    const Case cases[] = {
        {1.0, 1.0, {}},          {0.79, 1.0, {}},         {1.0, 0.84, {}},
        {0.81, 0.86, {}},        {1e-6, 1.0, {}},         {1.01, 1.04, {}},
        {1.03, 1.0, {cstarHigh}}, {1.0, 1.06, {cfHigh}}, {1.03, 1.06, {cstarHigh, cfHigh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "eta_c* " << c.etaCstar << ", eta_Cf " << c.etaCf);
        MeasuredTestData d = keroseneTest();
        // c* = Pc·At/ṁ solved for the area. With an ideal c* of 1,780 m/s and an efficiency of 1
        // this would be 1780·26/7e6 ≈ 6.61e-3 m², a little less than the fixture's 7.85e-3 m².
        const double at = c.etaCstar * base.cStarIdealMS * 26.0 / 7e6;
        d.throatDiameterM = MeasuredValue{};
        d.throatAreaM2 = m(at);
        d.thrustN = m(c.etaCf * base.cfIdeal * 7e6 * at);
        const CalibrationResult r = reduceTestData(d, nullptr);
        EXPECT_TRUE(r.ok);
        ASSERT_TRUE(r.isp.available);
        EXPECT_NEAR(r.etaIsp, c.etaCstar * c.etaCf, 1e-9);
        std::vector<QString> expected;
        for (const char* w : c.warnings)
            expected.push_back(QString::fromUtf8(w));
        // Comparing the whole list shows that no further warning slipped in, which a search for
        // the expected texts would not.
        EXPECT_EQ(r.warnings, expected);
    }
}

// An effective Cd outside the typical band is reported as reduced, without a warning of its own
// (the test's warnings are those of its efficiencies); the oxidizer's here is about 0.6, scaled
// through its orifice area.
TEST(HotFireReduction, AnyEffectiveDischargeCoefficientIsReportedWithoutAWarning)
{
    const CalibrationResult base = reduceTestData(keroseneTest(), nullptr);
    ASSERT_TRUE(base.cdOxidizer.status.available);
    for (double cd : {0.2, 0.3, 1.0, 3.0, 7e28}) {
        SCOPED_TRACE(cd);
        MeasuredTestData d = keroseneTest();
        // A count of 0 switches off the area from count and diameter, so the area set on the next
        // line is the one used.
        d.oxidizerOrificeCount = 0;
        // At fixed flow and drop, Cd is inversely proportional to the area, so scaling the area by
        // the old Cd over the wanted one gives the wanted one. Doubling the Cd, for example, takes
        // half the area.
        d.oxidizerOrificeAreaM2 = base.cdOxidizer.orificeAreaM2 * base.cdOxidizer.cdEffective / cd;
        const CalibrationResult r = reduceTestData(d, nullptr);
        // Compared as a ratio, because an absolute tolerance of 1e-9 could not be met at 7e28,
        // where neighbouring doubles lie far more than that apart.
        EXPECT_NEAR(r.cdOxidizer.cdEffective / cd, 1.0, 1e-9);
        EXPECT_EQ(r.warnings, base.warnings);
    }
}

// A point no engine on a test stand gives is refused whole, with no figure reduced from it: a chamber
// at or below the ambient pressure (a negative ideal Cf and Isp, an eta_Cf of either sign), or a
// chamber pressure or area ratio beyond the theory's range. Vacuum is no ambient pressure.
TEST(HotFireReduction, PointsNoEngineGivesAreRefused)
{
    // Each edit is applied to a fresh copy of the kerosene fixture, so the rest of the point is
    // valid and the edited pressure or area ratio alone decides the outcome.
    struct Case {
        const char* name;
        std::function<void(MeasuredTestData&)> edit;
        const char* error;  // null: reduced
    };
    // The limits are checked from both sides. A chamber pressure equal to the ambient is refused,
    // so it has to be strictly higher, whereas exactly 1000 MPa and an area ratio of exactly
    // 100000 are still reduced.
    const Case cases[] = {
        {"Pc 50 kPa at sea level",
         [](MeasuredTestData& d) {
             d.chamberPressurePa = m(50e3);
             d.ambientPressurePa = m(101325.0);
         },
         "The measured chamber pressure 50 kPa is not above the measured ambient pressure 101.325 kPa: a nozzle flows "
         "only from the higher pressure, so this test point cannot be reduced. Check that the chamber pressure is the "
         "absolute, not the gauge, pressure."},
        {"Pc equal to the ambient",
         [](MeasuredTestData& d) {
             d.chamberPressurePa = m(101325.0);
             d.ambientPressurePa = m(101325.0);
         },
         "The measured chamber pressure 101.325 kPa is not above the measured ambient pressure 101.325 kPa: a nozzle "
         "flows only from the higher pressure, so this test point cannot be reduced. Check that the chamber pressure "
         "is the absolute, not the gauge, pressure."},
        {"Pc 7 MPa at sea level", [](MeasuredTestData& d) { d.ambientPressurePa = m(101325.0); }, nullptr},
        {"Pc 50 kPa in vacuum", [](MeasuredTestData& d) { d.chamberPressurePa = m(50e3); }, nullptr},
        {"Pc -500 kPa at sea level: not measured",
         [](MeasuredTestData& d) {
             // A negative pressure counts as not measured, so it is never compared with the
             // ambient, and the point passes as one that merely lacks a chamber pressure.
             d.chamberPressurePa = m(-5e5);
             d.ambientPressurePa = m(101325.0);
         },
         nullptr},
        {"Pc 1000 MPa", [](MeasuredTestData& d) { d.chamberPressurePa = m(1e9); }, nullptr},
        {"Pc 1e300 Pa", [](MeasuredTestData& d) { d.chamberPressurePa = m(1e300); },
         "The measured chamber pressure 1e+294 MPa is above 1000 MPa, where the combustion gas would be as dense as a "
         "liquid and the ideal-gas theory describes no state, so this test point cannot be reduced."},
        {"eps 100000", [](MeasuredTestData& d) { d.expansionRatio = m(1e5); }, nullptr},
        {"eps 1e300", [](MeasuredTestData& d) { d.expansionRatio = m(1e300); },
         "The measured expansion ratio 1e+300 is above 100000, the largest area ratio the nozzle expansion is computed "
         "for, so this test point cannot be reduced."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasuredTestData d = keroseneTest();
        c.edit(d);
        const CalibrationResult r = reduceTestData(d, nullptr);
        EXPECT_EQ(r.ok, c.error == nullptr) << r.error.toStdString();
        if (!c.error)
            continue;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
        // The fixture's flows are valid in the refused cases too, but even they must not be
        // reported: a refused result keeps its zeros and unavailable flags, so no caller can pick
        // up half a reduction.
        EXPECT_FALSE(r.thermoValid);
        EXPECT_FALSE(r.flow.available);
        EXPECT_FALSE(r.cf.available);
        EXPECT_EQ(r.ispIdealS, 0.0);
        EXPECT_EQ(r.etaCf, 0.0);
        EXPECT_EQ(r.totalMassFlowKgS, 0.0);
    }
}

// A measured value is given only when it is above 0. One at or below 0 takes away only the
// reductions that need it, and names itself in their missing lists; nothing aborts.
TEST(HotFireReduction, AMeasurementAtOrBelowZeroLeavesOnlyItsReductionsUnavailable)
{
    struct Case {
        const char* name;
        std::function<void(MeasuredTestData&)> edit;
        // These flags stand in the order in which the reductions are listed in the loop below; the
        // search for the first one lost relies on that order.
        bool flow, cstar, cf, isp, impulse;
        const char* missing;  // named by the first reduction lost
    };
    // Each row loses just what depends on its input. Thrust takes Cf, Isp and impulse but leaves
    // c*; a throat takes c* and Cf but leaves Isp, which is thrust over weight flow. Losing the
    // oxidizer flow leaves neither a total nor an O/F, so only the impulse remains.
    const Case cases[] = {
        {"burn duration -5 s", [](MeasuredTestData& d) { d.burnDurationS = m(-5.0); }, true, true, true, true, false,
         "measured burn duration"},
        {"burn duration 0 s", [](MeasuredTestData& d) { d.burnDurationS = m(0.0); }, true, true, true, true, false,
         "measured burn duration"},
        {"thrust -65 kN", [](MeasuredTestData& d) { d.thrustN = m(-65000.0); }, true, true, false, false, false,
         "measured thrust"},
        // Without Pc, or without the O/F, the theory is not evaluated either.
        {"Pc -500 kPa", [](MeasuredTestData& d) { d.chamberPressurePa = m(-5e5); }, true, false, false, false, true,
         "measured Pc"},
        {"oxidizer flow -18.8 kg/s", [](MeasuredTestData& d) { d.oxidizerMassFlowKgS = m(-18.8); }, false, false, false,
         false, true, "measured total ṁ (ox+fuel, or direct total)"},
        {"throat diameter -0.1 m", [](MeasuredTestData& d) { d.throatDiameterM = m(-0.1); }, true, false, false, true,
         true, "throat area or throat Ø"},
        // Both side flows are given, so the stated O/F is not read, and vacuum is the basis anyway.
        {"O/F -2.6", [](MeasuredTestData& d) { d.mixtureRatio = m(-2.6); }, true, true, true, true, true, nullptr},
        {"ambient -100 Pa", [](MeasuredTestData& d) { d.ambientPressurePa = m(-100.0); }, true, true, true, true, true,
         nullptr},
    };
    const CalibrationResult base = reduceTestData(keroseneTest(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasuredTestData d = keroseneTest();
        c.edit(d);
        const CalibrationResult r = reduceTestData(d, nullptr);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        // Pairs each status with its flag so that one loop checks all five. The statuses are
        // references into r, which outlives the array within the same pass.
        const struct {
            const ReductionStatus& status;
            bool expected;
        } reductions[] = {{r.flow, c.flow}, {r.cstar, c.cstar}, {r.cf, c.cf}, {r.isp, c.isp}, {r.impulse, c.impulse}};
        // True until the first unavailable reduction has been passed. Just that one must name the
        // bad measurement, since a later one may be lost for another reason. The update therefore
        // comes after the check in each pass.
        bool firstLost = true;
        for (const auto& reduction : reductions) {
            EXPECT_EQ(reduction.status.available, reduction.expected);
            if (!reduction.expected && firstLost && c.missing)
                EXPECT_TRUE(contains(reduction.status.missing, c.missing));
            firstLost = firstLost && reduction.expected;
        }
        // What stays is what the full test gives (the theory to its solver's convergence).
        if (c.cstar)
            EXPECT_NEAR(r.etaCstar, base.etaCstar, 1e-9);
        if (c.cf)
            EXPECT_NEAR(r.etaCf, base.etaCf, 1e-9);
        if (c.isp)
            EXPECT_NEAR(r.etaIsp, base.etaIsp, 1e-9);
        if (c.impulse)
            EXPECT_EQ(r.totalImpulseNs, base.totalImpulseNs);
    }
    // The loop does not look at the theory's own status, so the negative chamber pressure is run
    // once more to check the reason given for it.
    MeasuredTestData noPc = keroseneTest();
    noPc.chamberPressurePa = m(-5e5);
    const CalibrationResult r = reduceTestData(noPc, nullptr);
    EXPECT_FALSE(r.thermoValid);
    EXPECT_EQ(r.unavailableReason, QStringLiteral("requires measured Pc to evaluate the theoretical reference"));
}

// The inlet temperature reaches only a gas's density, and outside 80-3000 K (absolute zero and
// below included) the gas is taken at 293.15 K; a liquid's density does not read it.
TEST(HotFireReduction, InletTemperaturesOutsideTheGasRangeTakeTheReferenceTemperature)
{
    const CalibrationResult base = reduceTestData(keroseneTest(), nullptr);
    // All four values lie outside the gas range: absolute zero, below it, a positive one that is
    // too cold, and one that is too hot.
    for (double kelvin : {0.0, -10.0, 1.0, 5000.0}) {
        SCOPED_TRACE(kelvin);
        MeasuredTestData liquid = keroseneTest();
        liquid.fuelInletTempK = kelvin;
        liquid.oxidizerInletTempK = kelvin;
        const CalibrationResult r = reduceTestData(liquid, nullptr);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        // Exact agreement with the fixture, which sets no inlet temperature, shows that the value
        // did not enter the liquid density at all.
        EXPECT_DOUBLE_EQ(r.cdFuel.cdEffective, base.cdFuel.cdEffective);
        EXPECT_DOUBLE_EQ(r.cdOxidizer.cdEffective, base.cdOxidizer.cdEffective);

        MeasuredTestData gas = keroseneTest();
        // Gaseous oxygen follows the ideal-gas law, where a temperature of 0 would divide by zero
        // and a negative one would give a negative density. With the reference temperature the
        // density is about 111.6 kg/m³.
        gas.oxidizer = "GOX";
        gas.oxidizerInletTempK = kelvin;
        const CalibrationResult g = reduceTestData(gas, nullptr);
        EXPECT_TRUE(g.ok) << g.error.toStdString();
        // p·M / (R·T) at the 8.5 MPa inlet and 293.15 K.
        EXPECT_NEAR(g.cdOxidizer.densityKgM3, 8.5e6 * 0.0319988 / (8.31446261815324 * 293.15), 1e-9);
        EXPECT_TRUE(g.cdOxidizer.status.available);
    }
}

// Measurements of extreme size whose figures overflow are no reduction.
TEST(HotFireReduction, FiguresThatOverflowAreRefused)
{
    MeasuredTestData d = keroseneTest();
    // Each input is finite and positive, so it counts as measured. Cf = 1e308/(7e6·1e-300) would
    // be about 1e601, far beyond the largest double of about 1.8e308, and becomes infinite.
    d.thrustN = m(1e308);
    d.throatDiameterM = MeasuredValue{};
    d.throatAreaM2 = m(1e-300);
    const CalibrationResult r = reduceTestData(d, nullptr);
    EXPECT_FALSE(r.ok);
    // Only the start of the message is compared; it has to name the figure that overflowed.
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The measurements cannot be reduced: cfEffective comes out as inf")))
        << r.error.toStdString();
    EXPECT_EQ(r.etaCf, 0.0);
}

TEST(HotFireReduction, NonFiniteMeasurementsAreNotMeasured)
{
    MeasuredTestData d = keroseneTest();
    // An infinite chamber pressure is reported as missing, not refused as above the 1000 MPa
    // limit, so the finite check has to come before the range check.
    d.chamberPressurePa = m(std::numeric_limits<double>::infinity());
    d.thrustN = m(std::nan(""));
    const CalibrationResult r = reduceTestData(d, nullptr);
    EXPECT_TRUE(contains(r.cstar.missing, "measured Pc"));
    EXPECT_TRUE(contains(r.cf.missing, "measured thrust"));
    // Had the infinity been used, Pc·At/ṁ would be infinite as well; 0 shows that the figure was
    // never computed.
    EXPECT_EQ(r.cStarEffectiveMS, 0.0);
    EXPECT_FALSE(r.thermoValid);
}

}  // namespace
}  // namespace thlm
