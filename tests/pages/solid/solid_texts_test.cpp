// The texts of the solid pages that are pure functions of numbers: times, target comparisons,
// the sizing account, the Review rows, the solve-state chip, the export notes and file names.

#include "ui/motor_ui_texts.h"
#include "pages/solid/burn_video_texts.h"
#include "pages/solid/solid_curve_export.h"
#include "pages/solid/solid_review_texts.h"
#include "pages/solid/solid_sizing_text.h"
#include "pages/solid/solid_solve_texts.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "smallflow/burn_video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Feeds hand-filled solve results and project data to the functions that word the solid pages, and
// compares the strings they return, mostly character for character. No test here starts a solve:
// solvedSolid() gives a converged baseline and each test changes the fields whose effect on the
// text it checks. Many tests keep one result and alter it step by step, so the order of their
// statements matters. Number formats depend on a process-wide unit system, which the fixture sets
// to SI around each test. Rows are looked up by label through valueOf() and hasRow(), and PrintTo
// makes GoogleTest print a mismatching QString as readable text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Holds no data of its own. It guards the unit setting, which outlives a single test, so that the
// SI strings expected here do not depend on which test ran before.
class SolidTexts : public ::testing::Test {
protected:
    void SetUp() override { engineeringUnitSystemStorage() = EngineeringUnitSystem::Si; }
    // Needed because a test may end in US units: the loop over both systems in the warnings test
    // finishes on UsCustomary and does not switch back.
    void TearDown() override { engineeringUnitSystemStorage() = EngineeringUnitSystem::Si; }
};

// Scans the rows in order and returns the value of the first exact label match; a second row with
// the same label would go unnoticed. A missing row yields a marker text rather than an empty
// string, so a failed comparison shows that the row was absent and not merely blank.
QString valueOf(const SolidReviewRows& rows, const QString& label)
{
    for (const auto& [l, v] : rows)
        if (l == label)
            return v;
    return QStringLiteral("(no row)");
}

// Relies on the marker text of valueOf(), so the two must change together. A row whose value were
// that very text would count as absent.
bool hasRow(const SolidReviewRows& rows, const QString& label) { return valueOf(rows, label) != "(no row)"; }

// Sets the convergence flag, the burn's valid flag and the motor's names; everything else keeps
// its default. That is why tests can expect the optional rows to be absent until they set the
// matching fields.
EngineSolveResult solvedSolid()
{
    EngineSolveResult r;
    r.summary.engineType = EngineType::Solid;
    r.summary.convergence.converged = true;
    r.burn.valid = true;
    r.burn.motorDesignation = QStringLiteral("H128");
    r.burn.motorClass = QStringLiteral("H");
    return r;
}

TEST_F(SolidTexts, SecondsTextKeepsFourSignificantDigitsAndAtMostFourDecimals)
{
    // Four significant digits give 12.35 and 1.235, but the cap of four decimals wins for small
    // values: 0.012345 becomes 0.0123 and 0.00001234 becomes 0.0000. An exact zero is written bare
    // as "0 s". Large values keep their whole digits without an exponent, as 123456 shows, and
    // infinity and NaN become dashes with the unit kept.
    const struct {
        double s;
        const char* text;
    } cases[] = {{0.0, "0 s"},        {12.3456, "12.35 s"},  {0.012345, "0.0123 s"}, {0.00001234, "0.0000 s"},
                 {1.23456, "1.235 s"}, {123.456, "123.5 s"}, {9999.4, "9999 s"},     {123456.0, "123456 s"},
                 {-2.5, "-2.500 s"},   {kInf, "-- s"},       {kNaN, "-- s"},         {0.1, "0.1000 s"}};
    for (const auto& c : cases)
        EXPECT_EQ(motorui::secondsText(c.s), QString::fromLatin1(c.text)) << c.s;
}

TEST_F(SolidTexts, TargetCheckLineSignsTheDeviationAndFlagsALimitExceeded)
{
    // The formatter is handed in as a callable, so the same line builder serves pressure, time and
    // impulse. This wrapper passes the pressure alone to formatPressure.
    const auto mpa = [](double pa) { return formatPressure(pa); };
    // The third argument true makes the last value an upper limit; false makes it a target with a
    // signed deviation. Here 6.9 / 6.0 - 1 = 0.15, hence 15.0 %.
    EXPECT_EQ(targetCheckLine("peak chamber pressure", mpa, true, 6.9e6, 6.0e6),
              QStringLiteral("peak chamber pressure 6.900 MPa, 15.0 % ABOVE the 6.000 MPa limit"));
    // At the limit: the "(limit …)" form, not ABOVE.
    EXPECT_EQ(targetCheckLine("peak chamber pressure", mpa, true, 6.0e6, 6.0e6),
              QStringLiteral("peak chamber pressure 6.000 MPa (limit 6.000 MPa)"));
    // An exact hit still carries a plus sign, so the sign is present whatever the deviation.
    EXPECT_EQ(targetCheckLine("burn time", motorui::secondsText, false, 2.0, 2.0),
              QStringLiteral("burn time 2.000 s (target 2.000 s, +0.0 %)"));
    // The deviation is relative to the target, not to the solved value: (1.8 - 2.0) / 2.0 = -10.0
    // %.
    EXPECT_EQ(targetCheckLine("burn time", motorui::secondsText, false, 1.8, 2.0),
              QStringLiteral("burn time 1.800 s (target 2.000 s, -10.0 %)"));
    EXPECT_EQ(targetCheckLine("total impulse", motorui::impulseText, false, 735.0, 700.0),
              QStringLiteral("total impulse 735.0 N\u00b7s (target 700.0 N\u00b7s, +5.0 %)"));
}

TEST_F(SolidTexts, ImpulseAndLengthsFollowTheUnitSystem)
{
    // Switched inside the test, after SetUp has chosen SI; the text functions pick up the change
    // on their next call.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    // 1000 N·s × 0.2248089430997105 lbf/N = 224.81 lbf·s.
    EXPECT_EQ(motorui::impulseText(1000.0), QStringLiteral("224.8 lbf\u00b7s"));
    // 0.02 m / 0.0254 = 0.7874 in.
    EXPECT_EQ(formatLengthWithUnits(0.02), QStringLiteral("0.7874 in"));
    // 1 kg/(m²·s) is 2.2046226 lb over 1550.0031 in² per second.
    EXPECT_EQ(massFluxText(1000.0), QStringLiteral("1.422 lb/(in\u00b2\u00b7s)"));
    // 0.00635 m/s is exactly a quarter inch per second, and the trailing zeros stay to fill four
    // significant digits.
    EXPECT_EQ(regressionRateText(0.00635), QStringLiteral("0.2500 in/s"));
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    // A value with more than four digits before the decimal point is rounded to a whole number,
    // not to four significant digits: 12345.6 gives 12346, not 12350.
    EXPECT_EQ(massFluxText(12345.6), QStringLiteral("12346 kg/(m\u00b2\u00b7s)"));
    EXPECT_EQ(massFluxText(0.0), QStringLiteral("0 kg/(m\u00b2\u00b7s)"));
    EXPECT_EQ(regressionRateText(kNaN), QStringLiteral("-- mm/s"));
}

TEST_F(SolidTexts, SizingSummaryCountsSegmentsAndNotesADesignBelowTheLimit)
{
    // Only the fields the sentence quotes are filled in. Inputs are in SI base units, so the
    // 0.0095 m throat must come out as 9.500 mm and 3.5e6 Pa as 3.500 MPa.
    SolidSizingResult r;
    r.ok = true;
    r.burnSolves = 14;
    SolidGrainSegment s;
    s.outerDiameterM = 0.05;
    s.coreDiameterM = 0.02;
    s.lengthM = 0.085;
    s.count = 1;
    r.inputs.segments = {s};
    r.inputs.throatDiameterM = 0.0095;
    r.inputs.expansionRatio = 5.0;
    r.totalImpulseNs = 700.0;
    r.burnTimeS = 2.0;
    r.peakChamberPressurePa = 3.5e6;
    EXPECT_EQ(solidSizingSummary(r),
              QStringLiteral("Proposed in 14 burn solves: 1 segment 50.00 mm \u00d7 85.00 mm with a 20.00 mm core, throat "
                             "9.500 mm, expansion ratio 5.000. Total impulse 700.0 N\u00b7s, burn time 2.000 s, peak "
                             "chamber pressure 3.500 MPa."));
    // A count of 0 counts as one segment; two rows make the plural.
    r.inputs.segments[0].count = 0;
    // The local s still has count 1, since only the copy inside the list was changed. The total is
    // therefore 1 (from the zero count) + 1 = 2 segments.
    r.inputs.segments.append(s);
    // This flag brings in the closing sentence, which quotes both pressures: the one designed for,
    // 4.2 MPa, and the limit that was entered, 6.0 MPa.
    r.belowCeiling = true;
    r.designPressurePa = 4.2e6;
    r.ceilingPressurePa = 6.0e6;
    const QString text = solidSizingSummary(r);
    EXPECT_TRUE(text.contains(QStringLiteral(": 2 segments ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" Designed for a 4.200 MPa peak: no design worked at the 6.000 MPa limit, so "
                                             "a supported operating point below it was used (limit kept as entered).")));
}

TEST_F(SolidTexts, NotSolvedSummaryNamesTheTerminationCodeInWords)
{
    EngineSolveResult r;
    // The underscores of the code turn into spaces; the words themselves are kept as they are.
    r.summary.convergence.terminationReason = QStringLiteral("throat_not_choked");
    EXPECT_EQ(solidNotSolvedText(r),
              QStringLiteral("NOT SOLVED \u2014 throat not choked. No curve and no performance values are shown."));
}

TEST_F(SolidTexts, SolvedSummaryTellsTransientsUnburntPropellantAndStaleness)
{
    EngineSolveResult r = solvedSolid();
    // The second argument tells whether an input changed since the solve. False leaves out the
    // STALE prefix.
    EXPECT_EQ(solidSolvedSummary(r, false), QStringLiteral("Solved. Quasi-steady burn; ignition and tail-off are not modelled."));
    // With this flag set, the sentence quotes both transient times in milliseconds to one decimal:
    // 0.01234 s gives 12.3 ms and 0.2 s gives 200.0 ms.
    r.solid.grainBurn.transients.ignitionComputed = true;
    r.solid.grainBurn.transients.ignitionTimeS = 0.01234;
    r.solid.grainBurn.transients.tailoffTimeS = 0.2;
    EXPECT_EQ(solidSolvedSummary(r, true),
              QStringLiteral("STALE \u2014 an input changed after this solve. Solved. Quasi-steady burn with ignition "
                             "(12.3 ms to steady pressure) and tail-off (200.0 ms after burnout), 0-D."));
    // Leftover propellant changes the opening of the sentence although the solve counts as
    // converged. Just the start is compared, so the wording after it is free to change.
    r.solid.grainBurn.unburntPropellantKg = 0.05;
    EXPECT_TRUE(solidSolvedSummary(r, false).startsWith(
        QStringLiteral("Solved, but the curve ends before burnout: 0.0500 kg of propellant is not burnt")));
}

TEST_F(SolidTexts, BurnSummaryRowsAppearOnlyWhenTheyApply)
{
    EngineSolveResult r = solvedSolid();
    SolidReviewRows rows = solidBurnSummaryRows(r);
    // These rows depend on optional data, and the baseline result sets none of it. The check is by
    // exact label, so renaming a row in the text code would let this loop pass without testing
    // anything; keep the labels in step.
    for (const char* absent : {"Ignition, to steady pressure", "Tail-off after burnout", "Propellant not burnt",
                               "Highest port mass flux", "Aft port area / throat area at start"})
        EXPECT_FALSE(hasRow(rows, QString::fromUtf8(absent))) << absent;
    EXPECT_EQ(valueOf(rows, "Motor class"), QStringLiteral("H128 (class H)"));
    EXPECT_EQ(valueOf(rows, "Erosive burning, r/r\u2080 highest"),
              QStringLiteral("not screened (no gas viscosity in the propellant entry)"));
    // An empty designation selects the "above class O" text even though motorClass still holds
    // "H": the designation decides, not the class letter.
    r.burn.motorDesignation.clear();
    r.solid.grainBurn.erosiveBurning.screened = true;
    // The screening ran but found no increase, so the row gives the bare ratio and no time or
    // segment.
    r.solid.grainBurn.erosiveBurning.ratioMax = 1.0;
    rows = solidBurnSummaryRows(r);
    EXPECT_EQ(valueOf(rows, "Motor class"), QStringLiteral("above class O"));
    EXPECT_EQ(valueOf(rows, "Erosive burning, r/r\u2080 highest"), QStringLiteral("1 (below the threshold)"));
    r.solid.grainBurn.erosiveBurning.ratioMax = 1.2344;
    r.solid.grainBurn.erosiveBurning.ratioMaxTimeS = 0.5;
    // The entry index counts from zero while the text counts from one, so 1 is shown as segment 2.
    r.solid.grainBurn.erosiveBurning.ratioMaxEntry = 1;
    r.solid.grainBurn.transients.ignitionComputed = true;
    r.solid.grainBurn.transients.ignitionTimeS = 0.0155;
    r.solid.grainBurn.maxPortMassFluxKgM2S = 800.0;
    r.solid.grainBurn.maxPortToThroatMassFluxRatio = 0.41234;
    // The rows are a snapshot returned by value, so they must be built again after each change to
    // the result.
    rows = solidBurnSummaryRows(r);
    EXPECT_EQ(valueOf(rows, "Erosive burning, r/r\u2080 highest"), QStringLiteral("1.234 at 0.5000 s, segment 2"));
    EXPECT_EQ(valueOf(rows, "Ignition, to steady pressure"), QStringLiteral("15.5 ms"));
    EXPECT_EQ(valueOf(rows, "Highest port mass flux"), QStringLiteral("800.0 kg/(m\u00b2\u00b7s)"));
    // This ratio is rounded to three decimals, 0.41234 to 0.412, unlike the four significant
    // digits used for the erosive ratio above.
    EXPECT_EQ(valueOf(rows, "Port mass flux / throat mass flux, highest"), QStringLiteral("0.412"));
    // The impulse was never set, and a zero is written bare, without decimals.
    EXPECT_EQ(valueOf(rows, "Total impulse at 0 MPa"), QStringLiteral("0 N\u00b7s"));
}

TEST_F(SolidTexts, CaseRowsShowSignedMarginsAndTheReasonWhenNotChecked)
{
    EngineSolveResult r = solvedSolid();
    EXPECT_EQ(valueOf(solidPeakRows(r), "Case"), QStringLiteral("not checked (wall and strengths on the Motor page)"));
    // Several reasons are joined with semicolons in list order; with an empty list the row falls
    // back to the general hint above.
    r.solid.caseCheck.errors = {QStringLiteral("no wall thickness"), QStringLiteral("no yield strength")};
    EXPECT_EQ(valueOf(solidPeakRows(r), "Case"), QStringLiteral("not checked: no wall thickness; no yield strength"));
    // The errors are still in the list at this point. The checked flag takes precedence: the
    // margins replace the "Case" row.
    r.solid.caseCheck.checked = true;
    r.solid.caseCheck.yieldMargin = -0.25;
    r.solid.caseCheck.ultimateMargin = 0.40;
    // One negative margin is enough for the NEGATIVE mark, here the yield margin, while the
    // ultimate margin is positive.
    EXPECT_EQ(valueOf(solidPeakRows(r), "Case margin of safety, yield / ultimate"), QStringLiteral("-0.25 / +0.40  NEGATIVE"));
    // Zero is the boundary: it is written as +0.00 and is not marked negative.
    r.solid.caseCheck.yieldMargin = 0.0;
    EXPECT_EQ(valueOf(solidPeakRows(r), "Case margin of safety, yield / ultimate"), QStringLiteral("+0.00 / +0.40"));
    EXPECT_FALSE(hasRow(solidPeakRows(r), "Case"));
}

TEST_F(SolidTexts, ValuesThatAreNotFiniteShowDashes)
{
    EngineSolveResult r = solvedSolid();
    r.solid.operatingPoint.chamberPressurePa = kNaN;
    r.performance.thrustN = kInf;
    r.performance.exitMach = kNaN;
    r.solid.kn = kNaN;
    const SolidReviewRows rows = solidPeakRows(r);
    // Quantities with a unit keep it after the dashes. Mach number and Kn have none, so the dashes
    // stand alone.
    EXPECT_EQ(valueOf(rows, "Chamber pressure"), QStringLiteral("-- MPa"));
    EXPECT_EQ(valueOf(rows, "Thrust, vacuum"), QStringLiteral("-- N"));
    EXPECT_EQ(valueOf(rows, "Exit Mach number"), QStringLiteral("--"));
    EXPECT_EQ(valueOf(rows, "Kn"), QStringLiteral("--"));
    r.burn.deliveredIspVacS = kNaN;
    EXPECT_EQ(valueOf(solidBurnSummaryRows(r), "Delivered Isp, vacuum"), QStringLiteral("-- s"));
}

// The model's warnings and basis stand as it wrote them, path names and SI quantities included, in
// either unit system; only their HTML special characters are escaped.
TEST_F(SolidTexts, WarningsAndBasisAreShownAsTheModelWroteThem)
{
    EngineSolveResult r;
    // The first two entries hold the characters that HTML would interpret: <, > and &. The third
    // holds lengths in metres, which must not be converted when the unit system changes.
    r.summary.warnings = {QStringLiteral("Kn < 100 & falling"), QStringLiteral("<b>x</b>"),
                          QStringLiteral("solid.grain.segments[0].coreDiameterM: 0.127 m must be below the outer "
                                         "diameter 0.1 m")};
    r.summary.source = QStringLiteral("a & b at 3.153 MPa and 1088 Pa, 750.7 K");
    // The expected strings are the same in both passes, which proves that the unit setting has no
    // influence on the model's own text.
    for (const auto system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        engineeringUnitSystemStorage() = system;
        EXPECT_EQ(solidWarningsHtml(r), QStringLiteral("<p>Kn &lt; 100 &amp; falling</p><p>&lt;b&gt;x&lt;/b&gt;</p>"
                                                       "<p>solid.grain.segments[0].coreDiameterM: 0.127 m must be below "
                                                       "the outer diameter 0.1 m</p>"));
        EXPECT_EQ(solidBasisHtml(r), QStringLiteral("<p><b>Basis.</b> a &amp; b at 3.153 MPa and 1088 Pa, 750.7 K</p>"));
    }
}

TEST_F(SolidTexts, SolveStateChipFollowsMotorFlightAndWarnings)
{
    ProjectData design;
    EngineSolveResult r = solvedSolid();
    // Captures r by reference, so each call sees the edits made to the result since the last one.
    // The same project is passed for both design arguments, so no case here has two designs that
    // differ.
    const auto state = [&](const ProjectData& p, bool has = true) { return motorSolveState(p, p, has, r); };
    EXPECT_EQ(state(design).text, QStringLiteral("Solved"));
    EXPECT_EQ(state(design).tone, 'g');
    // Before any solve nothing has failed.
    EXPECT_EQ(state(design, false).text, QStringLiteral("Unsolved"));
    EXPECT_EQ(state(design, false).tone, 'n');
    // Warnings of the motor and of the flight are added together: 2 + 1 = 3.
    r.summary.warnings = {QStringLiteral("a"), QStringLiteral("b")};
    r.flight.attempted = true;
    r.flight.solved = true;
    r.flight.warnings = {QStringLiteral("c")};
    EXPECT_EQ(state(design).text, QStringLiteral("Solved, 3 warnings"));
    EXPECT_EQ(state(design).tone, 'a');
    r.summary.warnings.clear();
    EXPECT_EQ(state(design).text, QStringLiteral("Solved, 1 warning"));
    // A flight that was attempted and failed outranks the remaining warning: the chip turns to
    // tone 'r' and drops the count.
    r.flight.solved = false;
    EXPECT_EQ(state(design).text, QStringLiteral("Motor solved, not flown"));
    EXPECT_EQ(state(design).tone, 'r');
    // A motor that did not converge outranks the failed flight, which is still set here.
    r.summary.convergence.converged = false;
    EXPECT_EQ(state(design).text, QStringLiteral("Not solved"));

    // Convergence stays false from the step above. With a motor file as source, that no longer
    // decides the chip's text, but the tool tip still reports it.
    ProjectData onFile = design;
    onFile.flight.motorSource = FlightMotorSource::File;
    r.flight.solved = true;
    r.flight.warnings.clear();
    const MotorSolveState file = state(onFile);
    EXPECT_EQ(file.text, QStringLiteral("Flown on motor file"));
    EXPECT_EQ(file.toolTip, QStringLiteral("The flight uses the motor file. This project's own motor did not solve; it is "
                                           "not flown (Review)."));

    ProjectData vehicle;
    // For this purpose the flight alone decides the text. The motor is still not converged when
    // "Flight solved" is expected.
    vehicle.projectPurpose = ProjectPurpose::VehicleFlight;
    EXPECT_EQ(state(vehicle, false).text, QStringLiteral("Unsolved"));
    EXPECT_EQ(state(vehicle).text, QStringLiteral("Flight solved"));
    r.flight.solved = false;
    EXPECT_EQ(state(vehicle).text, QStringLiteral("Flight not solved"));
}

TEST_F(SolidTexts, StatusLineQuotesTheImpulseOfTheAmbientPressure)
{
    ProjectData p;
    EngineSolveResult r = solvedSolid();
    r.burn.burnTimeS = 1.23456;
    // The two impulses differ on purpose, so that quoting the wrong one would show up in the text.
    r.burn.totalImpulseVacNS = 800.0;
    r.burn.totalImpulseAmbientNS = 700.0;
    p.ambientPressurePa = 0.0;
    EXPECT_EQ(solidSolveStatusText(p, r),
              QStringLiteral("Solid motor solved: burn time 1.235 s, total impulse 800.0 N\u00b7s in vacuum."));
    // Any air around the motor selects the ambient impulse and replaces "in vacuum" by the
    // pressure: 101325 Pa rounds to 0.1013 MPa.
    p.ambientPressurePa = 101325.0;
    EXPECT_EQ(solidSolveStatusText(p, r),
              QStringLiteral("Solid motor solved: burn time 1.235 s, total impulse 700.0 N\u00b7s at 0.1013 MPa."));
    r.summary.convergence.converged = false;
    EXPECT_EQ(solidSolveStatusText(p, r), QStringLiteral("Solid motor not solved. See Review for the reason."));
    // A solve whose memory ran out is no fault of the inputs the Review page would show.
    r.outOfMemory = true;
    EXPECT_EQ(solidSolveStatusText(p, r), QStringLiteral("Solid motor not solved: the memory this process may use ran out."));
}

TEST_F(SolidTexts, TargetCheckComparesOnlyTheTargetsGiven)
{
    // No target is set yet, so the text is empty even though the result holds values to compare.
    SolidSizingTargets t;
    ProjectData solved;
    solved.ambientPressurePa = 0.0;
    EngineSolveResult r = solvedSolid();
    r.burn.burnTimeS = 2.2;
    r.burn.totalImpulseVacNS = 1000.0;
    r.burn.totalImpulseAmbientNS = 900.0;
    r.burn.peakChamberPressurePa = 6.9e6;
    EXPECT_TRUE(solidTargetCheckText(t, solved, r, false).isEmpty());
    t.burnTimeS = 2.0;
    EXPECT_EQ(solidTargetCheckText(t, solved, r, false),
              QStringLiteral("Solved motor against the targets: burn time 2.200 s (target 2.000 s, +10.0 %)."));
    // Impulse is set after burn time yet comes first in the expected text: the order is that of
    // the sentence, not of the entries. The true passed below changes the opening from "Solved
    // motor" to "Last solve".
    t.totalImpulseNs = 1000.0;
    t.maxChamberPressurePa = 6.0e6;
    EXPECT_EQ(solidTargetCheckText(t, solved, r, true),
              QStringLiteral("Last solve against the targets: total impulse 1000 N\u00b7s (target 1000 N\u00b7s, +0.0 %); burn "
                             "time 2.200 s (target 2.000 s, +10.0 %); peak chamber pressure 6.900 MPa, 15.0 % ABOVE the "
                             "6.000 MPa limit."));
    // With air around the motor, the ambient impulse is the one compared.
    solved.ambientPressurePa = 101325.0;
    EXPECT_TRUE(solidTargetCheckText(t, solved, r, false).contains(QStringLiteral("total impulse 900.0 N\u00b7s")));
}

TEST_F(SolidTexts, CurveNotesTellVacuumOrAmbientAndWhatTheCurveHolds)
{
    ProjectData p;
    p.projectName = QStringLiteral("Demo");
    EngineSolveResult r = solvedSolid();
    SolidPropellant knsb;
    knsb.name = QStringLiteral("KNSB");
    r.solid.propellant = knsb;
    r.burn.burnTimeS = 1.5;
    r.burn.totalImpulseVacNS = 812.3456;
    r.burn.totalImpulseAmbientNS = 700.0;
    r.burn.peakChamberPressurePa = 4.56789e6;
    QStringList notes = solidCurveNotes(p, r);
    // An ASSERT, not an EXPECT: the lines below index the list, and a shorter one would be read
    // out of bounds.
    ASSERT_EQ(notes.size(), 5);
    EXPECT_EQ(notes[0], QStringLiteral("H128, project \"Demo\""));
    EXPECT_EQ(notes[1], QStringLiteral("KVR Thrustloom, solid motor, quasi-steady burn (no ignition transient or tail-off)"));
    EXPECT_EQ(notes[2], QStringLiteral("Propellant: KNSB"));
    EXPECT_EQ(notes[3], QStringLiteral("Thrust at ambient pressure 0 Pa (vacuum)"));
    // The notes use fixed decimals, not significant digits: four for time and pressure, two for
    // impulse, so 812.3456 becomes 812.35. The unit is spelled "N s" with a plain space, unlike
    // the middle dot on the pages.
    EXPECT_EQ(notes[4],
              QStringLiteral("Solved: burn time 1.5000 s, total impulse 812.35 N s, peak chamber pressure 4.5679 MPa"));
    // The pressure is changed in the result and the project is left alone, so the notes describe
    // the conditions of the solve. The impulse quoted follows it from the vacuum value to the
    // ambient one.
    r.solid.operatingPoint.ambientPressurePa = 101325.0;
    // This flag alone is enough for the wording that names both ignition and tail-off.
    r.solid.grainBurn.transients.tailoffComputed = true;
    notes = solidCurveNotes(p, r);
    EXPECT_EQ(notes[1], QStringLiteral("KVR Thrustloom, solid motor, quasi-steady burn with 0-D ignition and tail-off"));
    EXPECT_EQ(notes[3], QStringLiteral("Thrust at ambient pressure 101325 Pa"));
    EXPECT_TRUE(notes[4].contains(QStringLiteral("total impulse 700.00 N s")));
}

TEST_F(SolidTexts, RaspHeaderTakesTheLargestDiameterAndTheStackedLength)
{
    ProjectData p;
    SolidGrainSegment a;
    a.outerDiameterM = 0.04;
    a.lengthM = 0.1;
    SolidGrainSegment b = a;
    // The widest segment sits in the middle, so taking the first or the last one would fail. Its
    // count of 2 makes the stack 0.1 + 2 × 0.1 + 0.1 = 0.4 m.
    b.outerDiameterM = 0.05;
    b.count = 2;
    SolidGrainSegment c = a;
    p.solid.segments = {a, b, c};
    EngineSolveResult r = solvedSolid();
    r.burn.propellantMassKg = 0.5;
    RaspMotor m = solidRaspMotor(p, r);
    EXPECT_DOUBLE_EQ(m.diameterM, 0.05);
    // A tolerance is used because the length is a sum of decimal fractions that binary floating
    // point cannot hold exactly.
    EXPECT_NEAR(m.lengthM, 0.4, 1e-15);
    EXPECT_DOUBLE_EQ(m.loadedMassKg, 0.5);
    // Comments are checked by position, so adding or removing an earlier comment line shifts this
    // index.
    EXPECT_EQ(m.comments[6], QStringLiteral("No hardware mass was given: loaded mass is the propellant alone"));
    // Loaded mass becomes 0.5 + 0.12345 = 0.62345 kg, while the comment shows the hardware mass
    // rounded to four decimals.
    p.solid.hardwareMassKg = 0.12345;
    m = solidRaspMotor(p, r);
    EXPECT_NEAR(m.loadedMassKg, 0.62345, 1e-15);
    EXPECT_EQ(m.comments[6], QStringLiteral("Loaded mass = propellant + hardware mass 0.1235 kg"));
}

TEST_F(SolidTexts, FileNamesReplaceWhatAFileSystemWouldNotTake)
{
    EngineSolveResult r = solvedSolid();
    r.burn.motorDesignation = QStringLiteral("K550/W");
    EXPECT_EQ(solidCurveFileName(r, ".eng"), QStringLiteral("K550_W.eng"));
    // Without a designation the name falls back to a fixed word, so the file never consists of an
    // extension alone.
    r.burn.motorDesignation.clear();
    EXPECT_EQ(solidCurveFileName(r, ".csv"), QStringLiteral("Motor.csv"));
    const struct {
        const char* in;
        const char* out;
    } names[] = {{"motor.ENG", "motor.ENG"}, {"motor", "motor.eng"}, {"motor.txt", "motor.txt.eng"}};
    for (const auto& n : names)
        EXPECT_EQ(withExtension(QString::fromLatin1(n.in), ".eng"), QString::fromLatin1(n.out));
    // Blanks at both ends are trimmed before the emptiness test, so a title of spaces alone takes
    // the fallback.
    EXPECT_EQ(reportBaseName("   ", "Solid motor"), QStringLiteral("Solid motor"));
    EXPECT_EQ(reportBaseName(" a/b ", "Solid motor"), QStringLiteral("a_b"));
    // The space and the # together leave a single underscore, not two.
    EXPECT_EQ(burnVideoFileName("Star motor #2"), QStringLiteral("Star_motor_2_burn.mp4"));
    EXPECT_EQ(burnVideoFileName(""), QStringLiteral("motor_burn.mp4"));
}

TEST_F(SolidTexts, BurnVideoStatusNamesThePortOnlyWhenOneWasSolved)
{
    const struct {
        const char* what;
        int nozzleCells, nozzleConverged, portCells, portConverged;
        // Cell counts say whether a solve was made, converged counts how many instants succeeded.
        // 2400 cells with 0 converged reads "converged at 0", whereas 0 cells reads as no solve at
        // all.
        const char* status;
    } cases[] = {
        {"nozzle and plume only", 2400, 118, 0, 0, "Burn video saved to clip: 120 instants; nozzle and plume converged at 118."},
        {"with the port", 2400, 118, 4000, 117,
         "Burn video saved to clip: 120 instants; nozzle and plume converged at 118, port converged at 117."},
        {"none of the nozzle solves converged", 2400, 0, 0, 0,
         "Burn video saved to clip: 120 instants; nozzle and plume converged at 0."},
        // The port's mesh held the nozzle: no solve was made, so none is said not to have converged.
        {"the port's mesh holds the nozzle", 0, 0, 4000, 117,
         "Burn video saved to clip: 120 instants; no nozzle-and-plume solve (the port's mesh holds the nozzle), port "
         "converged at 117."},
    };
    for (const auto& c : cases) {
        BurnVideoResult r;
        r.ok = true;
        // The text quotes the last path component alone, "clip".
        r.videoPath = QStringLiteral("/tmp/v/clip");
        // The number of instants in the text comes from the length of this list; the frames
        // themselves stay default-constructed.
        r.frames.resize(120);
        r.nozzlePlumeCells = c.nozzleCells;
        r.nozzlePlumeFramesConverged = c.nozzleConverged;
        r.portCells = c.portCells;
        r.portFramesConverged = c.portConverged;
        EXPECT_EQ(burnVideoSavedText(r), QString::fromUtf8(c.status)) << c.what;
    }
    EXPECT_EQ(burnVideoPaletteName(9), QStringLiteral("Blue-Orange (diverging, signed)"));
    // An index without a palette gives an empty name rather than a substitute.
    EXPECT_TRUE(burnVideoPaletteName(12).isEmpty());
}

} // namespace
} // namespace thlm
