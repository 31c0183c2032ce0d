/*
 * Checks validateInputs and liquidInputErrorRefusal by editing a default ProjectData and comparing
 * the issues that come back. Each issue carries a field key, an error flag and a sentence, so the
 * tests pin which field is named, whether the solve is blocked and how the limit is worded. Rows
 * sit on and just past the limits, so a comparison changed from strict to inclusive shows up here.
 * The last test goes one step further and checks how those errors are joined into a refused
 * EngineSolveResult. Rows share no state: a fresh project is built for each one.
 */
#include "engine/liquid_input_checks.h"

#include "project/project_data.h"

#include <gtest/gtest.h>

#include <QJsonValue>

#include <cmath>
#include <functional>

using namespace thlm;

namespace {

// Copies out the issues filed under one field key, in the order the check reported them. Filtering
// lets a row state its expected count for one field even when the same edit also raises an issue
// under another; the order matters because callers compare element 0 as the first issue reported.
std::vector<InputIssue> issuesFor(const char* key, const std::vector<InputIssue>& all)
{
    std::vector<InputIssue> out;
    for (const InputIssue& i : all)
        if (i.fieldKey == QLatin1String(key))
            out.push_back(i);
    return out;
}

}  // namespace

// The default project has to pass without even a warning. The other tests lean on this: they edit
// a default project and attribute whatever is reported to that edit.
TEST(LiquidInputChecks, ReferenceCaseIsClean)
{
    EXPECT_TRUE(validateInputs(ProjectData(), nullptr).empty());
}

TEST(LiquidInputChecks, MotorAndUnrecognizedProjectsGetOneEngineTypeError)
{
    // Both motor types must stop at the engine type. The negative chamber pressure would be an
    // error on a liquid project, so a list of exactly one issue proves that the liquid checks were
    // not run after it.
    for (EngineType type : {EngineType::Solid, EngineType::Hybrid}) {
        ProjectData p;
        p.engineType = type;
        p.chamberPressurePa = -1.0;
        const std::vector<InputIssue> issues = validateInputs(p, nullptr);
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_TRUE(issues[0].isError);
        EXPECT_EQ(issues[0].fieldKey, QStringLiteral("engineType"));
        EXPECT_EQ(issues[0].message, QStringLiteral("These checks are for liquid engines; a solid or hybrid motor is "
                                                    "checked by its own solve."));
    }
    // An unrecognized type also yields a single issue, but with a different sentence: it quotes
    // the value found in the project data, here "rocket", so the user can see what has to be
    // corrected.
    ProjectData p;
    p.engineType = EngineType::Unrecognized;
    // The enum alone cannot say what was read, so the original JSON value is set beside it. The
    // expected sentence takes its quoted word from here.
    p.engineTypeAsRead = QJsonValue(QStringLiteral("rocket"));
    const std::vector<InputIssue> issues = validateInputs(p, nullptr);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].message, QStringLiteral("engineType is \"rocket\"; it must be exactly \"liquid\", \"solid\" or "
                                                "\"hybrid\". Nothing can be solved."));
}

TEST(LiquidInputChecks, BoundariesOfEachCheck)
{
    // One row is one edit of a default project and what must then stand under one key. The edit is
    // a std::function so that rows can hold lambdas of one or several statements in the same
    // table.
    struct Case {
        const char* name;
        std::function<void(ProjectData&)> edit;
        const char* key;
        int count;     // issues under that key
        bool isError;  // of the first one
        const char* message;  // of the first one, or null to skip
    };
    // Neighbouring rows bracket a limit. A chamber at 100000 Pa is silent while 99999 Pa warns,
    // although the sentence then reads 100.0 kPa, because 99.999 is rounded to one decimal. The
    // NaN rows matter too: every ordered comparison with NaN is false, so a check written as
    // "value <= 0" would let it through, while one that demands "value > 0" refuses it.
    const Case cases[] = {
        // In vacuum, where no ambient pressure bounds the chamber from below.
        {"Pc 100 kPa", [](ProjectData& p) { p.chamberPressurePa = 100000.0; p.ambientPressurePa = 0.0; },
         "chamberPressure", 0, false, nullptr},
        {"Pc 99999 Pa", [](ProjectData& p) { p.chamberPressurePa = 99999.0; p.ambientPressurePa = 0.0; },
         "chamberPressure", 1, false,
         "Chamber pressure 100.0 kPa is very low (< 100 kPa). Propellant combustion stability may be inadequate at this "
         "pressure."},
        {"Pc NaN", [](ProjectData& p) { p.chamberPressurePa = NAN; }, "chamberPressure", 1, true,
         "Chamber pressure must be positive."},
        {"Pc 31 MPa", [](ProjectData& p) { p.chamberPressurePa = 3.1e7; }, "chamberPressure", 1, false, nullptr},
        {"eps 1", [](ProjectData& p) { p.expansionRatio = 1.0; }, "expansionRatio", 1, true,
         "Expansion ratio must be greater than 1.0."},
        {"eps 401", [](ProjectData& p) { p.expansionRatio = 401.0; }, "expansionRatio", 1, false, nullptr},
        {"O/F 0 geometry basis",
         [](ProjectData& p) {
             // The same zero O/F is an error on the thrust basis in the next row. On the geometry
             // basis it is a warning, since the flows, and with them the ratio, follow from the
             // orifices rather than from this entry.
             p.mixtureRatio = 0.0;
             p.sizingMode = SizingMode::InjectorGeometry;
         },
         "mixtureRatio", 1, false, nullptr},
        {"O/F 0 thrust basis", [](ProjectData& p) { p.mixtureRatio = 0.0; }, "mixtureRatio", 1, true,
         "Mixture ratio (O/F) must be positive."},
        {"no thrust", [](ProjectData& p) { p.targetThrustN = 0.0; }, "targetThrust", 1, true, "Target thrust must be positive."},
        {"no throat",
         [](ProjectData& p) {
             // The basis is switched together with the zero because the known throat is what this
             // basis sizes from; on the default thrust basis the throat is a result, not an input.
             p.sizingMode = SizingMode::ThroatDiameter;
             p.knownThroatDiameterM = 0.0;
         },
         "throatDiameter", 1, true, "Known throat diameter must be positive."},
        {"dp 0 under tank basis",
         [](ProjectData& p) {
             // With a given tank pressure the injector drop is what is left above the chamber
             // pressure after the losses, so the entered fraction is not needed and a zero raises
             // nothing.
             p.sizingMode = SizingMode::FeedTankPressure;
             p.injectorPressureDropFraction = 0.0;
         },
         "injectorPressureDrop", 0, false, nullptr},
        {"dp 0 under geometry basis",
         [](ProjectData& p) {
             // The same zero is an error here. This basis drives the orifice flow with the entered
             // drop, and Cd·A·√(2ρΔp) is zero when Δp is zero.
             p.sizingMode = SizingMode::InjectorGeometry;
             p.injectorPressureDropFraction = 0.0;
         },
         "injectorPressureDrop", 1, true, nullptr},
        {"dp 0.15", [](ProjectData& p) { p.injectorPressureDropFraction = 0.15; }, "injectorPressureDrop", 0, false, nullptr},
        {"dp 0.5", [](ProjectData& p) { p.injectorPressureDropFraction = 0.5; }, "injectorPressureDrop", 0, false, nullptr},
        {"dp 0.1", [](ProjectData& p) { p.injectorPressureDropFraction = 0.1; }, "injectorPressureDrop", 1, false,
         "Injector ΔP/Pc = 10.0% is below the 15% threshold (Sutton RPE §6.9). Low injection pressure drop can couple the "
         "feed system to combustion acoustics and reduce stability margins."},
        {"dp 0.5001", [](ProjectData& p) { p.injectorPressureDropFraction = 0.5001; }, "injectorPressureDrop", 1, false,
         nullptr},
        {"ox Cd 1.0", [](ProjectData& p) { p.oxidizerDischargeCoefficient = 1.0; }, "oxidizerCd", 1, false,
         "Oxidizer discharge coefficient Cd = 1.000 is outside the typical 0.30–0.95 range."},
        {"ox Cd 0.95", [](ProjectData& p) { p.oxidizerDischargeCoefficient = 0.95; }, "oxidizerCd", 0, false, nullptr},
        {"fuel Cd 0", [](ProjectData& p) { p.fuelDischargeCoefficient = 0.0; }, "fuelCd", 1, true,
         "Fuel discharge coefficient must be in the range (0, 1]."},
        {"contraction 1.5", [](ProjectData& p) { p.contractionRatio = 1.5; }, "contractionRatio", 0, false, nullptr},
        {"contraction 10", [](ProjectData& p) { p.contractionRatio = 10.0; }, "contractionRatio", 0, false, nullptr},
        {"contraction 10.01", [](ProjectData& p) { p.contractionRatio = 10.01; }, "contractionRatio", 1, false,
         "Contraction ratio 10.01 is outside the typical 1.5–10 range."},
        {"efficiency 0.7", [](ProjectData& p) { p.combustionEfficiency = 0.7; }, "combustionEfficiency", 1, false,
         "Combustion efficiency 70.0% is below 80%; verify this is intentional."},
        {"efficiency 1.1", [](ProjectData& p) { p.nozzleEfficiency = 1.1; }, "nozzleEfficiency", 1, true, nullptr},
        {"liquid at 50 K", [](ProjectData& p) { p.oxidizerInletTempK = 50.0; }, "oxidizerInletTemp", 0, false, nullptr},
        {"GOX at 50 K",
         [](ProjectData& p) {
             // The same 50 K passes in the row above for the default liquid oxidizer. Changing the
             // propellant to a gas is what brings the temperature into the check, because a gas
             // density depends on it.
             p.oxidizer = QStringLiteral("GOX");
             p.oxidizerInletTempK = 50.0;
         },
         "oxidizerInletTemp", 1, false,
         "Oxidizer inlet temperature 50.0 K is outside the valid 80–3000 K range for ideal-gas density. The solver will "
         "use 293.15 K instead."},
        {"unknown fuel", [](ProjectData& p) { p.fuel = QStringLiteral("Phlogiston"); }, "fuel", 1, true,
         "Fuel \"Phlogiston\" is not in the built-in or custom propellant database. The solve will be aborted — add it as "
         "a custom entry to proceed."},
        {"negative losses", [](ProjectData& p) { p.lineLossFraction = -0.1; }, "lineLoss", 1, false, nullptr},
        // A chamber at or below the ambient pressure drives no flow through the nozzle; the low
        // pressure warning stands beside the error.
        {"Pc 2 Pa at sea level", [](ProjectData& p) { p.chamberPressurePa = 2.0; }, "chamberPressure", 2, false, nullptr},
        {"Pc equal to ambient",
         [](ProjectData& p) {
             // Equality is refused as well, so the chamber must be strictly above ambient. At 5
             // MPa the low pressure warning does not apply and the count is 1, whereas 2 Pa at sea
             // level breaks both rules and gives 2.
             p.chamberPressurePa = 5e6;
             p.ambientPressurePa = 5e6;
         },
         "chamberPressure", 1, true,
         "Chamber pressure 5000 kPa must be above the ambient pressure 5000 kPa: a nozzle flows only from the higher "
         "pressure."},
        {"Pc just above ambient", [](ProjectData& p) { p.chamberPressurePa = 101326.0; }, "chamberPressure", 0, false,
         nullptr},
        {"Pc 2 Pa in vacuum", [](ProjectData& p) { p.chamberPressurePa = 2.0; p.ambientPressurePa = 0.0; },
         "chamberPressure", 1, false, nullptr},
        // The nozzle length is (De - Dt) / (2 tan alpha) for every contour: endless at 0 degrees,
        // nothing or backwards from 90 on. Any angle between solves, steep or shallow.
        {"half-angle 15", [](ProjectData& p) { p.nozzleHalfAngleDeg = 15.0; }, "nozzleHalfAngle", 0, false, nullptr},
        {"half-angle 1e-6", [](ProjectData& p) { p.nozzleHalfAngleDeg = 1e-6; }, "nozzleHalfAngle", 0, false, nullptr},
        {"half-angle 60", [](ProjectData& p) { p.nozzleHalfAngleDeg = 60.0; }, "nozzleHalfAngle", 0, false, nullptr},
        {"half-angle 89.9", [](ProjectData& p) { p.nozzleHalfAngleDeg = 89.9; }, "nozzleHalfAngle", 0, false, nullptr},
        {"TIC keeping an angle of 70",
         [](ProjectData& p) {
             // The angle limits do not tighten for this contour: 70 degrees passes here just as 60
             // and 89.9 do on the default contour.
             p.nozzleContourType = NozzleContourType::Tic;
             p.nozzleHalfAngleDeg = 70.0;
         },
         "nozzleHalfAngle", 0, false, nullptr},
        {"half-angle 0", [](ProjectData& p) { p.nozzleHalfAngleDeg = 0.0; }, "nozzleHalfAngle", 1, true,
         "Conical / start half-angle α must be above 0 and below 90 degrees (got 0)."},
        {"half-angle 90", [](ProjectData& p) { p.nozzleHalfAngleDeg = 90.0; }, "nozzleHalfAngle", 1, true, nullptr},
        {"half-angle 100 conical",
         [](ProjectData& p) {
             // An angle past 90 makes the tangent negative, and the length (De - Dt) / (2 tan
             // alpha) with it. The sentence prints the angle as entered, 100, without trailing
             // decimals.
             p.nozzleHalfAngleDeg = 100.0;
             p.nozzleContourType = NozzleContourType::Conical;
         },
         "nozzleHalfAngle", 1, true, "Conical / start half-angle α must be above 0 and below 90 degrees (got 100)."},
        {"half-angle -5", [](ProjectData& p) { p.nozzleHalfAngleDeg = -5.0; }, "nozzleHalfAngle", 1, true, nullptr},
        {"half-angle NaN", [](ProjectData& p) { p.nozzleHalfAngleDeg = NAN; }, "nozzleHalfAngle", 1, true, nullptr},
        // Pressures and temperatures are absolute; 0 Pa outside is vacuum.
        {"vacuum", [](ProjectData& p) { p.ambientPressurePa = 0.0; }, "ambientPressure", 0, false, nullptr},
        {"ambient -100 Pa", [](ProjectData& p) { p.ambientPressurePa = -100.0; }, "ambientPressure", 1, true,
         "Ambient pressure must be 0 (vacuum) or above (got -100 Pa)."},
        {"ambient -1e300 Pa", [](ProjectData& p) { p.ambientPressurePa = -1e300; }, "ambientPressure", 1, true, nullptr},
        // Beyond 1000 MPa the ideal-gas chamber is as dense as a liquid.
        {"Pc 1000 MPa", [](ProjectData& p) { p.chamberPressurePa = 1e9; }, "chamberPressure", 1, false, nullptr},
        {"Pc 1e300 Pa", [](ProjectData& p) { p.chamberPressurePa = 1e300; }, "chamberPressure", 1, true,
         "Chamber pressure 1e+294 MPa is above 1000 MPa: there the combustion gas would be as dense as a liquid, which "
         "the ideal-gas thermochemistry does not describe."},
        {"eps 100000", [](ProjectData& p) { p.expansionRatio = 1e5; }, "expansionRatio", 1, false, nullptr},
        {"eps 1e300", [](ProjectData& p) { p.expansionRatio = 1e300; }, "expansionRatio", 1, true,
         "Expansion ratio 1e+300 is above 100000, the largest area ratio the nozzle expansion is computed for."},
        // A chamber no wider than its throat has no converging section.
        {"contraction 1.01", [](ProjectData& p) { p.contractionRatio = 1.01; }, "contractionRatio", 1, false, nullptr},
        {"contraction 1", [](ProjectData& p) { p.contractionRatio = 1.0; }, "contractionRatio", 1, true, nullptr},
        {"contraction 0.5", [](ProjectData& p) { p.contractionRatio = 0.5; }, "contractionRatio", 1, true,
         "Contraction ratio must be greater than 1 (got 0.5): the chamber must be wider than its throat."},
        // Only a gas's density reads its inlet temperature: a liquid's is not checked at any value,
        // and a gas outside 80-3000 K is warned of and solved at 293.15 K.
        {"liquid oxidizer at -10 K", [](ProjectData& p) { p.oxidizerInletTempK = -10.0; }, "oxidizerInletTemp", 0, false,
         nullptr},
        {"liquid fuel at 0 K", [](ProjectData& p) { p.fuelInletTempK = 0.0; }, "fuelInletTemp", 0, false, nullptr},
        {"GOX at -10 K",
         [](ProjectData& p) {
             // A temperature below absolute zero is still a warning for a gas, not an error: it
             // falls outside 80-3000 K like any other such value, and the same substitute of
             // 293.15 K is announced.
             p.oxidizer = QStringLiteral("GOX");
             p.oxidizerInletTempK = -10.0;
         },
         "oxidizerInletTemp", 1, false,
         "Oxidizer inlet temperature -10.0 K is outside the valid 80–3000 K range for ideal-gas density. The solver "
         "will use 293.15 K instead."},
        {"GH2 fuel at 3000.5 K",
         [](ProjectData& p) {
             // Half a kelvin over the upper limit is enough to warn. The sentence shows one
             // decimal, so the excess stays visible as 3000.5 and does not read as the limit
             // itself.
             p.fuel = QStringLiteral("GH2");
             p.fuelInletTempK = 3000.5;
         },
         "fuelInletTemp", 1, false,
         "Fuel inlet temperature 3000.5 K is outside the valid 80–3000 K range for ideal-gas density. The solver will "
         "use 293.15 K instead."},
        {"GH2 fuel at 80 K",
         [](ProjectData& p) {
             // The lower limit belongs to the valid range, so exactly 80 K is accepted and the
             // density is taken at the entered temperature.
             p.fuel = QStringLiteral("GH2");
             p.fuelInletTempK = 80.0;
         },
         "fuelInletTemp", 0, false, nullptr},
        // The coolant's temperature is the thermal model's to judge; the engine still solves.
        {"coolant at -100 K", [](ProjectData& p) { p.coolantInletTempK = -100.0; }, "coolantInletTemp", 0, false, nullptr},
    };
    // The row's name goes into the trace, since a failure inside the loop would otherwise point at
    // the same source line for all rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project is rebuilt in each pass. If it were kept, an earlier row's sizing mode or
        // vacuum ambient would change what a later row reports.
        ProjectData p;
        c.edit(p);
        const std::vector<InputIssue> issues = issuesFor(c.key, validateInputs(p, nullptr));
        // This has to be an ASSERT, as the lines below read issues[0]. It returns from the whole
        // test on a mismatch, so the rows after a failing one are not tried in that run.
        ASSERT_EQ(int(issues.size()), c.count);
        // A row that expects no issue has no first element to look at, so its flag and message
        // columns carry no meaning.
        if (c.count == 0)
            continue;
        EXPECT_EQ(issues[0].isError, c.isError);
        // The expected texts hold characters such as Δ, § and –, so they are decoded as UTF-8; a
        // Latin-1 conversion would split them into wrong letters and the comparison would fail.
        // Rows with a null message check the count and severity alone.
        if (c.message)
            EXPECT_EQ(issues[0].message, QString::fromUtf8(c.message));
    }
}

// Every sizing mode needs at least one hole a side: the geometry-driven modes take the holes as
// entered, the others size each hole from its side's area and count.
TEST(LiquidInputChecks, AnOrificeCountBelowOneIsRefusedInEverySizingMode)
{
    // The sentences share their beginning and differ in the ending, which depends on whether the
    // holes are sized from the flow or taken as entered. The table holds just that ending for each
    // mode.
    const struct {
        SizingMode mode;
        const char* need;
    } modes[] = {{SizingMode::TargetThrust, "for the injector's holes to be sized."},
                 {SizingMode::TotalMassFlow, "for the injector's holes to be sized."},
                 {SizingMode::ThroatDiameter, "for the injector's holes to be sized."},
                 {SizingMode::InjectorGeometry, "for geometry-driven modes."},
                 {SizingMode::FeedTankPressure, "for geometry-driven modes."}};
    for (const auto& m : modes) {
        SCOPED_TRACE(int(m.mode));
        // The three counts lie far below, just below and on the limit. One hole is the smallest
        // accepted count.
        for (int count : {-16, 0, 1}) {
            SCOPED_TRACE(count);
            ProjectData p;
            p.sizingMode = m.mode;
            // The flow, the throat and the hole diameters are given usable values for all modes,
            // so that the count under test is the entry at fault whichever basis is selected.
            p.knownTotalMassFlowKgS = 5.0;
            p.knownThroatDiameterM = 0.09;
            p.oxidizerOrificeDiameterM = p.fuelOrificeDiameterM = 0.002;
            p.fuelOrificeCount = count;
            const std::vector<InputIssue> fuel = issuesFor("fuelOrificeCount", validateInputs(p, nullptr));
            // A bad fuel count must not spill over to the other side: the oxidizer keeps its
            // default count here and has to stay free of issues.
            EXPECT_TRUE(issuesFor("oxidizerOrificeCount", validateInputs(p, nullptr)).empty());
            // At a count of 1 the fuel side is accepted and the pass ends. The oxidizer half below
            // expects an error and therefore runs for -16 and 0.
            if (count >= 1) {
                EXPECT_TRUE(fuel.empty());
                continue;
            }
            ASSERT_EQ(fuel.size(), 1u);
            EXPECT_TRUE(fuel[0].isError);
            EXPECT_EQ(fuel[0].message, QStringLiteral("Fuel orifice count must be ≥ 1 ") + QString::fromUtf8(m.need));

            // The roles are now swapped: the fuel side gets a valid count and the oxidizer the bad
            // one, to show that the two sides are checked alike and named correctly.
            p.fuelOrificeCount = 12;
            p.oxidizerOrificeCount = count;
            const std::vector<InputIssue> oxidizer = issuesFor("oxidizerOrificeCount", validateInputs(p, nullptr));
            ASSERT_EQ(oxidizer.size(), 1u);
            EXPECT_EQ(oxidizer[0].message, QStringLiteral("Oxidizer orifice count must be ≥ 1 ") + QString::fromUtf8(m.need));
        }
    }
}

// A user should see all problems in one go, so the check must not stop at its first error. The
// order of the list is fixed too, because the refusal sentence is assembled from it.
TEST(LiquidInputChecks, ReportsEveryProblemAtOnceInCheckOrder)
{
    ProjectData p;
    // A zero chamber pressure contributes one issue, not three: the total of 4 below leaves no
    // room for the low pressure warning or the comparison with ambient to be added to it.
    p.chamberPressurePa = 0.0;
    p.expansionRatio = 0.5;
    p.characteristicLengthM = 0.0;
    p.oxidizer = QStringLiteral("Nope");
    // The list is left unfiltered here, since the count across fields and their sequence are what
    // is being tested.
    const std::vector<InputIssue> issues = validateInputs(p, nullptr);
    ASSERT_EQ(issues.size(), 4u);
    EXPECT_EQ(issues[0].fieldKey, QStringLiteral("chamberPressure"));
    EXPECT_EQ(issues[1].fieldKey, QStringLiteral("expansionRatio"));
    EXPECT_EQ(issues[2].fieldKey, QStringLiteral("characteristicLength"));
    EXPECT_EQ(issues[3].fieldKey, QStringLiteral("oxidizer"));
    EXPECT_TRUE(hasInputErrors(issues));

    // A custom entry with the name the project asks for makes the unknown oxidizer known. It is
    // given a density and a viscosity along with its type, so it is a usable propellant and not
    // just a name.
    std::vector<CustomPropellant> custom(1);
    custom[0].name = QStringLiteral("Nope");
    custom[0].type = QStringLiteral("oxidizer");
    custom[0].densityKgM3 = 1200.0;
    custom[0].viscosityPaS = 3e-4;
    // The other three errors are still in the project, so the result is filtered to the oxidizer
    // key instead of being expected empty as a whole.
    EXPECT_TRUE(issuesFor("oxidizer", validateInputs(p, &custom)).empty());
}

// The refusal that the command line and the trade studies solve behind: every error in one
// sentence, in the liquid solve's refusal form, and nothing for warnings or for a project that
// another solve checks.
TEST(LiquidInputChecks, InputErrorsRefuseTheSolveInOneSentence)
{
    struct Case {
        const char* name;
        std::function<void(ProjectData&)> edit;
        const char* errors;  // null: the project is solved
    };
    // Where a row has two errors, they appear in check order and not in the order of the edits:
    // the nozzle efficiency is set first, yet the mixture ratio leads the sentence. The rows for
    // other engine types include an expansion ratio of 0.5 that would be refused on a liquid
    // project.
    const Case cases[] = {
        {"reference case", [](ProjectData&) {}, nullptr},
        {"warnings only", [](ProjectData& p) { p.chamberPressurePa = 5e7; p.contractionRatio = 20.0; }, nullptr},
        // An efficiency of 5 would deliver five times the ideal specific impulse.
        {"combustion efficiency above 1", [](ProjectData& p) { p.combustionEfficiency = 5.0; },
         "Combustion efficiency must be in the range (0, 1]."},
        // An exit no larger than the throat expands nothing.
        {"expansion ratio below 1", [](ProjectData& p) { p.expansionRatio = 0.5; },
         "Expansion ratio must be greater than 1.0."},
        // More flow than the orifice's ideal passes.
        {"discharge coefficient above 1", [](ProjectData& p) { p.oxidizerDischargeCoefficient = 3.0; },
         "Oxidizer discharge coefficient must be in the range (0, 1]."},
        {"negative L*", [](ProjectData& p) { p.characteristicLengthM = -1.0; },
         "Characteristic chamber length L* must be positive."},
        {"two errors", [](ProjectData& p) { p.nozzleEfficiency = 0.0; p.mixtureRatio = -1.0; },
         "Mixture ratio (O/F) must be positive. Nozzle efficiency must be in the range (0, 1]."},
        // At 50 kPa against sea level the thrust coefficient is negative: no engine.
        {"chamber below ambient", [](ProjectData& p) { p.chamberPressurePa = 50000.0; },
         "Chamber pressure 50 kPa must be above the ambient pressure 101.325 kPa: a nozzle flows only from the higher "
         "pressure."},
        // A cone of 0 degrees is endless, of 100 degrees runs backwards.
        {"conical half-angle 100",
         [](ProjectData& p) {
             // The contour is set explicitly so that the row speaks of a true cone; the sentence
             // is the same one the input check gives for this angle.
             p.nozzleContourType = NozzleContourType::Conical;
             p.nozzleHalfAngleDeg = 100.0;
         },
         "Conical / start half-angle α must be above 0 and below 90 degrees (got 100)."},
        {"bell half-angle 50", [](ProjectData& p) { p.nozzleHalfAngleDeg = 50.0; }, nullptr},
        // An ambient pressure below vacuum would add thrust no surrounding can give.
        {"ambient below vacuum", [](ProjectData& p) { p.ambientPressurePa = -100.0; },
         "Ambient pressure must be 0 (vacuum) or above (got -100 Pa)."},
        {"chamber narrower than its throat", [](ProjectData& p) { p.contractionRatio = 0.5; },
         "Contraction ratio must be greater than 1 (got 0.5): the chamber must be wider than its throat."},
        {"coolant below absolute zero", [](ProjectData& p) { p.coolantInletTempK = -5.0; }, nullptr},
        {"liquids at 1 K", [](ProjectData& p) { p.oxidizerInletTempK = p.fuelInletTempK = 1.0; }, nullptr},
        {"solid project", [](ProjectData& p) { p.engineType = EngineType::Solid; p.expansionRatio = 0.5; }, nullptr},
        {"hybrid project", [](ProjectData& p) { p.engineType = EngineType::Hybrid; }, nullptr},
        {"unrecognized engine type", [](ProjectData& p) { p.engineType = EngineType::Unrecognized; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData p;
        c.edit(p);
        // An empty optional means that the solve may go ahead. It covers projects with warnings
        // and projects of another engine type alike, so it must not be read as "no issues at all".
        const std::optional<EngineSolveResult> refused = liquidInputErrorRefusal(p, nullptr);
        ASSERT_EQ(refused.has_value(), c.errors != nullptr);
        // Rows that are solved end here, as there is no refusal to read.
        if (!refused)
            continue;
        EXPECT_EQ(refused->summary.fidelity, ResultFidelity::Invalid);
        EXPECT_EQ(refused->summary.convergence.terminationReason, QStringLiteral("invalid_input"));
        // However many errors there are, they arrive as one warning string. For the row with two
        // errors a size of 2 would mean that they had been listed separately.
        ASSERT_EQ(refused->summary.warnings.size(), 1u);
        EXPECT_EQ(refused->summary.warnings[0],
                  QStringLiteral("SOLVE ABORTED — INPUT ERRORS: %1 Nothing was computed.").arg(QString::fromUtf8(c.errors)));
        // The refusal is a complete result object whose figures stay at zero, so code that reads
        // the thrust without looking at the fidelity finds 0 and not a left-over number.
        EXPECT_EQ(refused->performance.thrustN, 0.0);
    }
}
