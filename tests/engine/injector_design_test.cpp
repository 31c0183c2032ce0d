// Injector sizing and design rules against the orifice equation and the pattern rules.
#include "engine/injector_design.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace thlm {
namespace {

// LOX/RP-1 at Pc 2 MPa with a 20 % drop on both sides.
InjectorDesignInputs pointInputs()
{
    InjectorDesignInputs in;
    in.oxidizerMassFlowKgS = 2.0;
    in.fuelMassFlowKgS = 0.8;
    in.chamberPressurePa = 2e6;
    in.chamberDiameterM = 0.1;
    // Inlet pressures and drops are separate inputs, so a test that changes one has to change the
    // other itself if they are to stay consistent: 2.4 MPa less the 2 MPa chamber is the 0.4 MPa
    // below.
    in.oxidizerInletPressurePa = 2.4e6;
    in.fuelInletPressurePa = 2.4e6;
    in.oxidizerDpPa = 0.4e6;
    in.fuelDpPa = 0.4e6;
    return in;
}

ProjectData loxKerosene()
{
    // Everything but the propellants keeps its project default, and the tests below depend on
    // those defaults: a Cd of 0.8, 16 oxidizer orifices, an unlike doublet and 30° jets.
    ProjectData p;
    p.oxidizer = "LOX";
    p.fuel = "RP-1";
    return p;
}

// Searches for part of a text because the warnings contain computed numbers. Returning a count
// lets the tests tell a warning given once from one given twice.
int countContaining(const std::vector<QString>& list, const char* phrase)
{
    int n = 0;
    for (const QString& w : list)
        n += w.contains(QString::fromUtf8(phrase)) ? 1 : 0;
    return n;
}

// Checks the sizing against the orifice equation solved by hand. For the oxidizer the area is
// 2/(0.8·√(2·1141·0.4e6)) ≈ 8.27e-5 m² and the velocity about 21.2 m/s; the lighter fuel leaves at
// about 25.1 m/s.
TEST(InjectorDesign, SizedOrificesPassTheFlowAtTheDrop)
{
    const ProjectData p = loxKerosene();
    SolveSummary summary;
    const InjectorResult r = designInjector(p, pointInputs(), summary, nullptr);
    // A = ṁ/(Cd√(2ρΔp)) and so v = ṁ/(ρA) = Cd·√(2Δp/ρ).
    EXPECT_NEAR(r.oxidizer.totalOrificeAreaM2, 2.0 / (0.8 * std::sqrt(2 * 1141.0 * 0.4e6)), 1e-15);
    EXPECT_NEAR(r.oxidizer.injectionVelocityMS, 0.8 * std::sqrt(2 * 0.4e6 / 1141.0), 1e-9);
    EXPECT_NEAR(r.fuel.injectionVelocityMS, 0.8 * std::sqrt(2 * 0.4e6 / 810.0), 1e-9);
    // The total area is shared by 16 equal round holes, each about 2.57 mm across.
    const double dOx = std::sqrt(4.0 * r.oxidizer.totalOrificeAreaM2 / 16 / M_PI);
    EXPECT_NEAR(r.oxidizer.orificeDiameterM, dOx, 1e-15);
    EXPECT_NEAR(r.oxidizer.reynoldsNumber, dOx * 1141.0 * r.oxidizer.injectionVelocityMS / 2e-4, 1e-6);
    EXPECT_NEAR(r.oxidizer.massFlowPerElementKgS, 2.0 / 16, 1e-15);
    EXPECT_NEAR(r.oxidizer.volumetricFlowM3S, 2.0 / 1141.0, 1e-15);
    EXPECT_NEAR(r.oxidizer.pressureDropFraction, 0.2, 1e-15);
    EXPECT_NEAR(r.momentumRatio, 2.0 * r.oxidizer.injectionVelocityMS / (0.8 * r.fuel.injectionVelocityMS), 1e-12);
    // Equal 30° jets of an unlike doublet: the deflection follows the momentum imbalance.
    const double mo = 2.0 * r.oxidizer.injectionVelocityMS, mf = 0.8 * r.fuel.injectionVelocityMS;
    // The sideways parts of the two jets oppose each other and the axial parts add up. Momenta of
    // about 42.4 and 20.1 N give a deflection of roughly 11.6° towards the side the stronger
    // oxidizer jet points to.
    const double s = std::sin(M_PI / 6), c = std::cos(M_PI / 6);
    EXPECT_NEAR(r.sprayDeflectionDeg, std::atan2((mo - mf) * s, (mo + mf) * c) * 180 / M_PI, 1e-9);
    EXPECT_DOUBLE_EQ(r.estimatedSprayIncludedAngleDeg, 60.0);
    EXPECT_EQ(r.pattern, "unlike_doublet");
    EXPECT_EQ(summary.oxidizerDensitySource, "[NIST] LOX at NBP 90.2 K, 1 atm. [RPE9] Table 7-1.");
    EXPECT_EQ(summary.fuelViscositySource, "[MILDTL] RP-1 viscosity.");

    // Given areas are kept as they are.
    InjectorDesignInputs fixed = pointInputs();
    // Smaller than the area the sizing would choose, so a result that was sized anyway would not
    // match.
    fixed.oxidizerOrificeAreaM2 = 3e-5;
    EXPECT_DOUBLE_EQ(designInjector(p, fixed, summary, nullptr).oxidizer.totalOrificeAreaM2, 3e-5);
}

TEST(InjectorDesign, ElementCountsByPattern)
{
    struct Case {
        InjectorPattern pattern;
        int ox;
        int fuel;
        double elements;
    };
    // An element needs its full set of holes, and the scarcer side sets the count. Seven oxidizer
    // holes make three pairs for the first triplet, though four fuel holes are there; one oxidizer
    // hole allows a single second triplet. A doublet takes the lesser of 12 and 10, and in a
    // showerhead each hole is an element, 22 in all.
    const Case cases[] = {
        {InjectorPattern::OxFuelOxTriplet, 7, 4, 3},
        {InjectorPattern::FuelOxFuelTriplet, 1, 5, 1},
        {InjectorPattern::UnlikeDoublet, 12, 10, 10},
        {InjectorPattern::Showerhead, 12, 10, 22},
        // More holes than a 32-bit count holds together: the pitch still uses the true count.
        {InjectorPattern::Showerhead, 2000000000, 2000000000, 4e9},
    };
    for (const Case& c : cases) {
        ProjectData p = loxKerosene();
        p.injectorPattern = c.pattern;
        p.oxidizerOrificeCount = c.ox;
        p.fuelOrificeCount = c.fuel;
        SolveSummary summary;
        const InjectorResult r = designInjector(p, pointInputs(), summary, nullptr);
        // The count is a double because 4e9 exceeds the 32-bit maximum of 2147483647. The pitch
        // below it has a relative tolerance, as at that count it shrinks to about 6e-11 m.
        EXPECT_DOUBLE_EQ(r.elementCount, c.elements) << static_cast<int>(c.pattern);
        // Elements sit on 0.8 of the 0.09 m face.
        EXPECT_NEAR(r.elementPitchM, 0.8 * 0.09 * M_PI / c.elements, 1e-12 * r.elementPitchM);
    }
}

TEST(InjectorDesign, ShowerheadHasNoSprayAnglesAndNoMomentumRule)
{
    ProjectData p = loxKerosene();
    p.injectorPattern = InjectorPattern::Showerhead;
    InjectorDesignInputs in = pointInputs();
    // With the fuel cut to 0.1 kg/s the ratio is about 42.4/2.5 ≈ 17, so the missing warning is
    // due to the pattern and not to a mild ratio.
    in.fuelMassFlowKgS = 0.1;  // momentum ratio far above 1.3
    SolveSummary summary;
    const InjectorResult r = designInjector(p, in, summary, nullptr);
    EXPECT_GT(r.momentumRatio, 1.3);
    EXPECT_EQ(r.sprayDeflectionDeg, 0.0);
    EXPECT_EQ(r.estimatedSprayIncludedAngleDeg, 0.0);
    EXPECT_EQ(countContaining(summary.warnings, "Injector momentum ratio"), 0);

    p.injectorPattern = InjectorPattern::OxFuelOxTriplet;
    // A fresh summary, so the count of 1 belongs to the triplet run alone.
    SolveSummary triplet;
    const InjectorResult t = designInjector(p, in, triplet, nullptr);
    EXPECT_EQ(countContaining(triplet.warnings, "Injector momentum ratio"), 1);
    const double mo = 2.0 * t.oxidizer.injectionVelocityMS, mf = 0.1 * t.fuel.injectionVelocityMS;
    EXPECT_NEAR(t.estimatedSprayIncludedAngleDeg,
                2 * std::atan2(mo * 0.5, (mo + mf) * std::cos(M_PI / 6)) * 180 / M_PI, 1e-9);
}

TEST(InjectorDesign, FaceGeometryFromTheChamberWhenNotGiven)
{
    ProjectData p = loxKerosene();
    // A single hole per side has no neighbour and thus no ligament. The 0 reported for it must not
    // be taken for a thin one, which is why no warning is expected.
    p.oxidizerOrificeCount = 1;
    p.fuelOrificeCount = 1;
    SolveSummary summary;
    const InjectorResult r = designInjector(p, pointInputs(), summary, nullptr);
    // With no face diameter given, the face is 0.9 of the 0.1 m chamber.
    EXPECT_DOUBLE_EQ(r.faceDiameterM, 0.09);
    EXPECT_EQ(r.oxLigamentM, 0.0);
    EXPECT_EQ(r.fuelLigamentM, 0.0);
    EXPECT_EQ(countContaining(summary.warnings, "orifice ligament"), 0);
    EXPECT_NEAR(r.facePackingFraction,
                (r.oxidizer.totalOrificeAreaM2 + r.fuel.totalOrificeAreaM2) / (0.09 * 0.09 * M_PI / 4), 1e-12);
    EXPECT_NEAR(r.elementPitchM, 0.8 * 0.09 * M_PI, 1e-12);

    // Many holes on a small face: thin ligaments and a dense face.
    p.injectorFaceDiameterM = 0.03;
    p.oxidizerOrificeCount = 40;
    p.fuelOrificeCount = 40;
    SolveSummary dense;
    const InjectorResult d = designInjector(p, pointInputs(), dense, nullptr);
    // Forty holes on a circle of 0.75 of the face are 0.75·0.03·π/40 ≈ 1.77 mm apart; less the
    // 1.62 mm hole, about 0.14 mm is left. The next check makes sure that the clamp to 0 is not
    // what was compared.
    EXPECT_NEAR(d.oxLigamentM, std::max(0.75 * 0.03 * M_PI / 40 - d.oxidizer.orificeDiameterM, 0.0), 1e-15);
    EXPECT_GT(d.oxLigamentM, 0.0);
    EXPECT_EQ(countContaining(dense.warnings, "Oxidizer orifice ligament is less than 1.5×"), 1);
    EXPECT_EQ(countContaining(dense.warnings, "Fuel orifice ligament is less than 1.5×"), 1);
}

TEST(InjectorDesign, PressureDropFractionRules)
{
    struct Case {
        double oxFraction;
        double fuelFraction;
        const char* expected;  // null: no pressure-drop warning
    };
    // Both sides share one warning. The low limit wins when one side is under 15 % and the other
    // too high, and the high warning quotes the larger drop. The high limit is 30 %, not the 25 %
    // in its text, so 28 % passes, and exactly 15 % and 30 % pass too.
    const Case cases[] = {
        {0.12, 0.40, "Injector ΔP/Pc = 12.0% — below the 15% threshold"},
        {0.20, 0.28, nullptr},
        {0.20, 0.35, "Injector ΔP/Pc = 35.0% — above the typical 15–25% range"},
        {0.15, 0.30, nullptr},
    };
    for (const Case& c : cases) {
        InjectorDesignInputs in = pointInputs();
        in.oxidizerDpPa = c.oxFraction * 2e6;
        in.fuelDpPa = c.fuelFraction * 2e6;
        in.oxidizerInletPressurePa = 2e6 + in.oxidizerDpPa;
        in.fuelInletPressurePa = 2e6 + in.fuelDpPa;
        SolveSummary summary;
        designInjector(loxKerosene(), in, summary, nullptr);
        // Counting the common start of both messages shows that a second pressure-drop warning
        // does not appear beside the expected one.
        EXPECT_EQ(countContaining(summary.warnings, "Injector ΔP/Pc ="), c.expected ? 1 : 0);
        if (c.expected)
            EXPECT_EQ(countContaining(summary.warnings, c.expected), 1) << c.expected;
    }
}

TEST(InjectorDesign, RerunReplacesItsOwnWarningsOnly)
{
    ProjectData p = loxKerosene();
    p.injectorLengthToDiameter = 10.0;           // L/D rule
    p.fuelDischargeCoefficient = 0.6;            // Cd rule
    InjectorDesignInputs in = pointInputs();
    // The inlet pressure stays at 2.4 MPa, so the 10 % can only come from the drop itself.
    in.fuelDpPa = 0.2e6;                         // 10 %: low-drop rule
    SolveSummary summary;
    summary.warnings = {"first unrelated", "second unrelated"};
    designInjector(p, in, summary, nullptr);
    const std::vector<QString> once = summary.warnings;
    designInjector(p, in, summary, nullptr);
    // A second run on the same summary must remove its earlier warnings before adding them again,
    // or each would appear twice, and it must leave the two foreign entries in place.
    EXPECT_EQ(summary.warnings, once);
    EXPECT_EQ(summary.warnings[0], "first unrelated");
    EXPECT_EQ(summary.warnings[1], "second unrelated");
    EXPECT_EQ(countContaining(summary.warnings, "Injector orifice L/D"), 1);
    EXPECT_EQ(countContaining(summary.warnings, "Cd values differ by more than 0.05"), 1);
    EXPECT_EQ(countContaining(summary.warnings, "below the 15% threshold"), 1);
}

TEST(InjectorDesign, NonPositiveDropThrowsBeforeTouchingTheSummary)
{
    // NaN is included because it compares false with everything: a check written as "drop <= 0"
    // would let it through.
    for (double drop : {0.0, -1e5, std::nan("")}) {
        InjectorDesignInputs in = pointInputs();
        in.oxidizerDpPa = drop;
        SolveSummary summary;
        summary.warnings = {"kept"};
        try {
            designInjector(loxKerosene(), in, summary, nullptr);
            ADD_FAILURE() << "no throw for " << drop;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Injector inlet pressure must exceed chamber pressure.");
        }
        // An empty source and the untouched warning show that the drop is checked before anything
        // is written, so a caller who catches the exception keeps the summary as it was.
        EXPECT_TRUE(summary.oxidizerDensitySource.isEmpty());
        EXPECT_EQ(summary.warnings, std::vector<QString>{"kept"});
    }
}

}  // namespace
}  // namespace thlm
