// The liquid engine report, written and read back as text: one result per branch of the report,
// each the reference engine with the members that make the branch changed.
#include "export/reports/engine_report.h"
#include "flowfield/euler/euler_solver_result.h"
#include "project/mass_budget_result.h"
#include "project/units.h"
#include "tests/export/reports/report_test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives each test its own temporary folder, which is removed with the fixture. Tests without a
// flowfield result go through write(); those with one call exportPdfReport themselves, because
// write() passes a null flowfield.
class EngineReport : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The report's text with its white space runs made single spaces.
    QString write(const ProjectData& project, const EngineSolveResult& result, const MassBudgetResult& budget = {},
                  const FlowfieldReportExtras* extras = nullptr, const QString& logo = QString())
    {
        // The counter gives each report of a test its own file, so a second write does not replace
        // the first.
        const QString path = dir.filePath(QStringLiteral("report%1.pdf").arg(++count));
        QString error;
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns a QString.
        EXPECT_TRUE(exportPdfReport(path, project, result, budget, logo, error, nullptr, extras)) << error.toStdString();
        // Kept for the tests that count pages, since the returned text no longer shows them.
        lastPath = path;
        return test::spacedText(test::pdfText(path));
    }

    QTemporaryDir dir;
    QString lastPath;
    int count = 0;
};

MassBudgetResult completeBudget()
{
    MassBudgetResult b;
    b.valid = true;
    b.oxidizer_mass_kg = 97.8;
    b.fuel_mass_kg = 61.1;
    b.propellant_mass_kg = 158.9;
    b.oxidizer_tank_mass_kg = 6.2;
    b.fuel_tank_mass_kg = 4.9;
    b.structure_mass_kg = 11.1;
    b.engine_mass_kg = 42.0;
    b.feed_hardware_mass_kg = 10.5;
    b.dry_mass_excl_margin_kg = 63.6;
    b.margin_mass_kg = 6.4;
    b.dry_mass_kg = 70.0;
    b.wet_mass_kg = 228.9;
    b.propellant_mass_fraction = 0.694;
    b.mass_ratio = 3.27;
    return b;
}

// The reference engine in the CLI's start-up units: --solve's thrust appears in pounds-force,
// its Isp in both precisions, and the negative ambient Isp raises the separation banner.
TEST_F(EngineReport, ReferenceEngineHoldsTheSolvedNumbers)
{
    // Pins the unit system for the whole test, because the expected 3500 lbf depends on it.
    test::UnitSystemScope us(false);
    const EngineSolveResult& r = test::referenceLiquidResult();
    // These two checks guard the texts below: 15568 N / 4.448 is 3500 lbf, and the separation
    // banner needs the negative ambient Isp. If the reference engine changes, the test stops here
    // with a clear cause.
    ASSERT_NEAR(r.performance.thrustN, 15568.0, 0.5);
    ASSERT_LT(r.performance.ispAmbientS, 0.0);
    const QString text = write(ProjectData{}, r);
    EXPECT_TRUE(text.contains(QStringLiteral("3500 lbf")));
    EXPECT_TRUE(text.contains(QStringLiteral("299.6 s")));
    EXPECT_TRUE(text.contains(QStringLiteral("299.62 s")));
    EXPECT_TRUE(text.contains(QStringLiteral("NOZZLE FLOW SEPARATION DETECTED")));
    EXPECT_TRUE(text.contains(QStringLiteral("N/A — separated flow (see warning above)")));
    EXPECT_TRUE(text.contains(QStringLiteral("One-pass closed-form (Pc and O/F are fixed inputs)")));
    EXPECT_TRUE(text.contains(QStringLiteral("PRELIMINARY — chemical equilibrium")));
    // The headings hold dashes outside ASCII, so they are plain char strings decoded with fromUtf8
    // before the search.
    for (const char* heading : {"1 DESIGN INPUTS", "3 MODEL VALIDITY SUMMARY", "3.1 FLOWFIELD STUDIO STEADY RESULT",
                                "3.2 FLOWFIELD STUDIO WALL QUALITY", "4.2 CFD REFERENCE PROPERTIES AVAILABILITY",
                                "6C EXIT GAS STATE", "7C CFD BLOCK — EXIT (OUTLET BC)", "11 FEED SYSTEM PRESSURE BUDGET",
                                "12 THERMAL AND REGENERATIVE COOLING", "15 DESIGN WARNINGS (FULL LIST)",
                                "17 MODEL ASSUMPTIONS AND DATA SOURCES", "HEAT FLUX", "WALL TEMPERATURE"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    // No mass budget was computed, so section 16 is left out altogether.
    EXPECT_FALSE(text.contains(QStringLiteral("16 SYSTEM MASS BUDGET")));
    // write() handed over neither a flowfield nor extras, so section 3.1 says so and section 3.4
    // is absent.
    EXPECT_TRUE(text.contains(QStringLiteral("No fresh steady Flowfield Studio result was attached")));
    EXPECT_FALSE(text.contains(QStringLiteral("3.4 FLOWFIELD STUDIO INSPECTION")));
    EXPECT_GE(test::pdfPageCount(lastPath), 8);
}

// Writes the same engine with five, three and no warnings, to cover the cut-off list, the list
// that just fits and the empty one.
TEST_F(EngineReport, WarningSummaryShowsThreeAndCountsTheRest)
{
    EngineSolveResult r = test::referenceLiquidResult();
    r.summary.warnings = {QStringLiteral("First warning."), QStringLiteral("Regen geometry is NOT FEASIBLE here."),
                          QStringLiteral("Third warning."), QStringLiteral("Fourth warning."), QStringLiteral("Fifth warning.")};
    const QString five = write(ProjectData{}, r);
    EXPECT_TRUE(five.contains(QStringLiteral("Design Warnings — 5 issue(s) detected")));
    EXPECT_TRUE(five.contains(QStringLiteral("First 3 of 5 shown below.")));
    EXPECT_TRUE(five.contains(QStringLiteral("... and 2 more — see Section 15 for the complete list.")));
    // The warnings are plain strings, so the words NOT FEASIBLE are what sets this one apart as
    // hard.
    EXPECT_TRUE(five.contains(QStringLiteral("Hard Warning Regen geometry is NOT FEASIBLE here.")));
    EXPECT_TRUE(five.contains(QStringLiteral("HARD: 1 of 5")));
    EXPECT_TRUE(five.contains(QStringLiteral("5 total (1 hard) — see Section 15 for full list")));

    // Three is the limit of the summary, so the line that counts the rest must be gone.
    r.summary.warnings.resize(3);
    const QString three = write(ProjectData{}, r);
    EXPECT_FALSE(three.contains(QStringLiteral("more — see Section 15")));
    r.summary.warnings.clear();
    const QString none = write(ProjectData{}, r);
    EXPECT_FALSE(none.contains(QStringLiteral("Design Warnings —")));
    EXPECT_TRUE(none.contains(QStringLiteral("No warnings were generated by the implemented checks")));
}

// A coupled solve of a pump-fed engine: boundary rows, then the cycle box, the solved Pc and the
// pump rows; no tank-margin rows and no line/valve note.
TEST_F(EngineReport, CoupledPumpFedFeedBudget)
{
    ProjectData project;
    project.feedSystemType = FeedSystemType::PumpFed;
    project.pumpFedCycle = QStringLiteral("StagedCombustion");
    // Together with the 1.5 MPa injector inlet set below, the plain difference would be −0.5 MPa.
    project.pumpInletPressPa = 2.0e6;
    EngineSolveResult r = test::referenceLiquidResult();
    r.feedSystem.feedBoundary.present = true;
    r.feedSystem.feedBoundary.mode = QStringLiteral("fixed_injector_inlet_pressure");
    r.feedSystem.injectorInletPressurePa = 1.5e6;  // below the pump inlet: no negative rise
    r.summary.solveMode = SolveMode::CoupledSteadyState;
    r.summary.convergence.converged = true;
    r.summary.convergence.iterations = 7;
    r.summary.convergence.terminationReason = QStringLiteral("converged");
    // A residual is a fraction and the report shows percent: 0.00012 becomes 0.012%.
    r.summary.convergence.pcResidual = 0.00012;
    const QString text = write(project, r);
    const qsizetype boundary = text.indexOf(QStringLiteral("Fixed injector inlet pressure"));
    const qsizetype losses = text.indexOf(QStringLiteral("Feed system losses are treated as boundary conditions"));
    const qsizetype cycle = text.indexOf(QStringLiteral("Pump-Side Preliminary Closure Only — Staged Combustion Cycle"));
    const qsizetype solved = text.indexOf(QStringLiteral("[Coupled solve — solved output]"));
    const qsizetype rise = text.indexOf(QStringLiteral("Pump pressure rise"));
    // indexOf gives −1 for a text that is not found. Since the first position must be above 0 and
    // each later one larger than the one before, this chain proves both presence and order.
    EXPECT_GT(boundary, 0);
    EXPECT_LT(boundary, losses);
    EXPECT_LT(losses, cycle);
    EXPECT_LT(cycle, solved);
    EXPECT_LT(solved, rise);
    EXPECT_FALSE(text.contains(QStringLiteral("Tank margin fraction")));
    EXPECT_FALSE(text.contains(QStringLiteral("NOTE: Line and valve losses are fixed fractions of Pc")));
    EXPECT_TRUE(text.contains(QStringLiteral("Converged in 7 iteration(s)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pc 0.012%")));
    EXPECT_TRUE(text.contains(QStringLiteral("Coupled injector/nozzle/chamber steady-state solve — 7 iteration(s)")));
    // The trailing space matters: it ends the number at 0, so a value such as 0.5 would not match.
    EXPECT_TRUE(text.contains(QStringLiteral("Pump pressure rise ΔP_pump [Solver: P_inj − P_inlet] 0 ")));
}

// The coolant pressure ratio decides the feasibility box: 0.5 passes, 1.0 fails with the hard
// warning. The boiling note starts below a 30 K margin.
TEST_F(EngineReport, ThermalFeasibilityAndBoilingMargin)
{
    const EngineSolveResult& reference = test::referenceLiquidResult();
    ASSERT_TRUE(reference.thermal.valid && reference.thermal.regenEnabled);
    // The pressure the coolant drop is measured against; the two cases set the drop to 0.5 and 1.0
    // times this value.
    const double supply = reference.feedSystem.requiredTankPressurePa;
    EngineSolveResult r = reference;
    // Cleared so that the margin alone decides about the boiling note; the risk message is tested
    // further down on a copy.
    r.thermal.boilingRisk = false;
    r.thermal.coolantSaturationTempK = 600.0;

    r.thermal.coolantPressureDropPa = 0.5 * supply;
    // Exactly 30 K still counts as enough, while 29.9 K in the next case brings the note.
    r.thermal.boilingMarginK = 30.0;
    const QString pass = write(ProjectData{}, r);
    EXPECT_TRUE(pass.contains(QStringLiteral("PASS — coolant ΔP within feed pressure budget")));
    EXPECT_FALSE(pass.contains(QStringLiteral("Warning — Thermal / Feed System")));
    EXPECT_FALSE(pass.contains(QStringLiteral("Coolant Boiling — Reduced Margin")));
    EXPECT_TRUE(pass.contains(QStringLiteral("is not included in the feed system pressure budget in Section 11")));

    // A drop equal to the supply already fails, so the limit itself is not allowed.
    r.thermal.coolantPressureDropPa = supply;
    r.thermal.boilingMarginK = 29.9;
    const QString fail = write(ProjectData{}, r);
    EXPECT_TRUE(fail.contains(QStringLiteral("FAIL — coolant ΔP exceeds available feed pressure")));
    EXPECT_TRUE(fail.contains(QStringLiteral("HARD WARNING — Thermal / Feed System")));
    EXPECT_TRUE(fail.contains(QStringLiteral("Coolant Boiling — Reduced Margin")));
    // The margin is in kelvin whatever the unit system; the temperatures beside it follow it.
    for (const bool si : {true, false}) {
        test::UnitSystemScope units(si);
        const QString reduced = write(ProjectData{}, r);
        // A temperature difference must not go through the conversion: 29.9 K would become 53.8 in
        // Fahrenheit degrees. The two temperatures are expected in whatever form formatTemperature
        // gives for the current system.
        EXPECT_TRUE(reduced.contains(QStringLiteral("Boiling margin is 29.9 K (outlet %1 vs saturation %2). Margin is "
                                                    "below 30 K; monitor during detailed design.")
                                         .arg(formatTemperature(r.thermal.coolantOutletTempK), formatTemperature(600.0))))
            << si << reduced.toStdString();
        // Works on a copy, so that r keeps its reduced-margin state for the next pass and the
        // cases after the loop.
        EngineSolveResult risk = r;
        risk.thermal.boilingRisk = true;
        const QString atRisk = write(ProjectData{}, risk);
        EXPECT_TRUE(atRisk.contains(QStringLiteral("Coolant outlet temperature (%1) is approaching the estimated saturation "
                                                   "temperature (%2). Boiling margin: 29.9 K. Increase coolant flow rate, "
                                                   "reduce channel hydraulic diameter, or reduce heat load.")
                                        .arg(formatTemperature(r.thermal.coolantOutletTempK), formatTemperature(600.0))))
            << si;
    }

    // With no drop there is nothing to compare, so the box and the note about section 11 both go,
    // rather than showing a pass.
    r.thermal.coolantPressureDropPa = 0.0;
    const QString none = write(ProjectData{}, r);
    EXPECT_FALSE(none.contains(QStringLiteral("THERMAL FEASIBILITY STATUS")));
    EXPECT_FALSE(none.contains(QStringLiteral("IMPORTANT: Coolant pressure drop")));

    // One sentence replaces the cooling results, and the coolant chart goes with them.
    r.thermal.regenEnabled = false;
    const QString off = write(ProjectData{}, r);
    EXPECT_TRUE(off.contains(QStringLiteral("Regenerative cooling is disabled for this project.")));
    EXPECT_FALSE(off.contains(QStringLiteral("COOLANT TEMPERATURE")));
}

// Covers a complete budget in both unit systems, then one whose tanks are missing.
TEST_F(EngineReport, MassBudgetSection)
{
    const EngineSolveResult& r = test::referenceLiquidResult();
    // Every mass of the budget is in kilograms, in either unit system.
    for (const bool si : {true, false}) {
        test::UnitSystemScope units(si);
        const QString complete = write(ProjectData{}, r, completeBudget());
        EXPECT_TRUE(complete.contains(QStringLiteral("16 SYSTEM MASS BUDGET")));
        EXPECT_TRUE(complete.contains(QStringLiteral("MASS DISTRIBUTION CHART")));
        // The headline figures have one decimal and the table rows two, so the wet mass appears as
        // 228.9 and as 228.90.
        EXPECT_TRUE(complete.contains(QStringLiteral("228.9 kg 70.0 kg 69.4 %"))) << si;
        EXPECT_TRUE(complete.contains(QStringLiteral("Total wet mass [Sum] 228.90 kg"))) << si;
        EXPECT_TRUE(complete.contains(QStringLiteral("Mass margin [User input fraction × dry subtotal] 6.40 kg"))) << si;
        // Finds a mass in pounds but not other units: "154 lb" followed by a space matches, while
        // "3500 lbf" and "11 lb/s" do not, because the letters "lb" must not be followed by a
        // lower-case letter or a slash.
        EXPECT_FALSE(complete.contains(QRegularExpression(QStringLiteral("\\d lb(?![a-z/])")))) << si;
    }

    // valid stays true here; the two zero tank masses alone make the budget partial and take away
    // the distribution chart.
    MassBudgetResult partial = completeBudget();
    partial.oxidizer_tank_mass_kg = 0.0;
    partial.fuel_tank_mass_kg = 0.0;
    const QString incomplete = write(ProjectData{}, r, partial);
    EXPECT_TRUE(incomplete.contains(QStringLiteral("Mass Budget Incomplete")));
    EXPECT_TRUE(incomplete.contains(QStringLiteral("Partial — tank mass not calculated")));
    EXPECT_FALSE(incomplete.contains(QStringLiteral("MASS DISTRIBUTION CHART")));
    const qsizetype row = incomplete.indexOf(QStringLiteral("Mass budget PARTIAL"));
    // On failure the 200 characters from the first "Mass budget" are printed, which shows the row
    // as it was really extracted.
    EXPECT_GT(row, 0) << incomplete.mid(incomplete.indexOf(QStringLiteral("Mass budget")), 200).toStdString();
}

TEST_F(EngineReport, CharacteristicLengthIsInCentimetresInBothSystems)
{
    ProjectData project;
    // 1.27 m is 127 cm and exactly 50 in, so a conversion to inches would give another number.
    project.characteristicLengthM = 1.27;
    for (bool si : {true, false}) {
        test::UnitSystemScope units(si);
        EXPECT_TRUE(write(project, test::referenceLiquidResult()).contains(QStringLiteral("127 cm"))) << si;
    }
}

// Fills the viewer's part of the report without a steady flowfield, then checks that traces alone
// do not open section 3.4.
TEST_F(EngineReport, TransientRunAndViewerExtras)
{
    FlowfieldReportExtras extras;
    extras.transientActive = true;
    extras.frameZeroGuard = QStringLiteral("frame 0 is the initial state");
    extras.transientAdvisories = {QStringLiteral("Boundary reflection reached the nozzle.")};
    extras.probeColumns = {QStringLiteral("Mach"), QStringLiteral("p")};
    // The second probe row is empty: it still counts towards "Probe count 2" and must not break
    // the table.
    extras.probeRows = {{QStringLiteral("P1"), QStringLiteral("2.1"), QStringLiteral("3 kPa")}, {}};
    QImage screenshot(400, 200, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised, so the picture is filled before use.
    screenshot.fill(Qt::darkCyan);
    extras.viewerScreenshot = screenshot;
    const QString text = write(ProjectData{}, test::referenceLiquidResult(), {}, &extras);
    EXPECT_TRUE(text.contains(QStringLiteral("A transient Flowfield Studio result was active.")));
    // No initial condition is set in the extras, so this row must say so instead of staying blank.
    EXPECT_TRUE(text.contains(QStringLiteral("Transient initial condition not reported")));
    EXPECT_TRUE(text.contains(QStringLiteral("Frame-zero guard frame 0 is the initial state")));
    EXPECT_TRUE(text.contains(QStringLiteral("Transient advisories 1 item(s)")));
    EXPECT_TRUE(text.contains(QStringLiteral("3.4 FLOWFIELD STUDIO INSPECTION (PROBES)")));
    EXPECT_TRUE(text.contains(QStringLiteral("VIEWER SCREENSHOT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Probe count 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mach | p")));
    EXPECT_TRUE(text.contains(QStringLiteral("P1 2.1 3 kPa")));
    // tracesPresent was not set, so the section names the lack of traces next to its probes.
    EXPECT_TRUE(text.contains(QStringLiteral("Traces none placed")));

    FlowfieldReportExtras tracesOnly;
    tracesOnly.tracesPresent = true;
    EXPECT_FALSE(write(ProjectData{}, test::referenceLiquidResult(), {}, &tracesOnly).contains(QStringLiteral("3.4 FLOWFIELD")));
}

// Broken numbers, a thousand warnings, an endless word and a logo that is no picture: the report
// still completes, with placeholders where numbers cannot be shown.
TEST_F(EngineReport, HostileInputCompletes)
{
    EngineSolveResult r = test::referenceLiquidResult();
    r.performance.thrustN = kNaN;
    r.performance.ispVacS = std::numeric_limits<double>::infinity();
    r.performance.cstarMS = -std::numeric_limits<double>::infinity();
    // Every ordered comparison with NaN is false, so the feasibility check on this pressure drop
    // must cope with a value that is neither above nor below its limit.
    r.thermal.coolantPressureDropPa = kNaN;
    r.thermal.chamberZone.heatFluxWM2 = kNaN;
    r.summary.chamber.temperatureK = kNaN;
    r.summary.warnings.clear();
    for (int i = 0; i < 1000; ++i)
        r.summary.warnings.push_back(QStringLiteral("Warning number %1 about the feed.").arg(i));
    // Together with the 1000 above this makes the 1001 in the banner. The word has no space to
    // break at, which tests the line wrapping, as does the project name below.
    r.summary.warnings.push_back(QString(5000, QLatin1Char('W')));
    ProjectData project;
    project.projectName = QString(5000, QLatin1Char('N'));
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and is called .png, but its bytes are not a picture, so loading the logo
    // fails only at decoding.
    file.write(QByteArray(4096, 'x'));
    file.close();
    MassBudgetResult budget = completeBudget();
    budget.engine_mass_kg = kNaN;
    const QString text = write(project, r, budget, nullptr, logo);
    EXPECT_TRUE(text.contains(QStringLiteral("Design Warnings — 1001 issue(s) detected")));
    EXPECT_TRUE(text.contains(QStringLiteral("Warning number 999 about the feed.")));
    // This test does not pin the unit system, so either unit is accepted after the placeholder.
    EXPECT_TRUE(text.contains(QStringLiteral("-- lbf")) || text.contains(QStringLiteral("-- N")));
    // A full warning list of this length needs many pages; a low count would mean that it was cut
    // short.
    EXPECT_GT(test::pdfPageCount(lastPath), 40);
}

// A steady result of the reference engine's size (P0 0.841 MPa, At 0.010286 m², Ae 0.46903 m²):
// the exit-plane rows, the altitude study of its closed form and the separation onset of a wall
// at 0.583 × 50 kPa.
TEST_F(EngineReport, SteadyFlowfieldResultSection)
{
    // Built by hand instead of solved, so each expected figure can be worked out from the numbers
    // below.
    EulerSolverResult flow;
    flow.valid = flow.marched = flow.converged = true;
    flow.resultState = QStringLiteral("Converged steady field");
    flow.residualHistory.iterations = 4200;
    flow.residualHistory.finalDensity = flow.residualHistory.finalMomentum = flow.residualHistory.finalEnergy = 1e-6;
    flow.residualHistory.finalTotal = 2e-6;
    // A reference into flow, so the assignments below change the result that is exported.
    EulerExitPlaneIntegrals& e = flow.exitPlaneIntegrals;
    e.available = e.isNozzleExit = true;
    e.areaM2 = 0.46903;
    e.massFlowKgS = 5.083;
    e.vacuumThrustN = 16000.0;
    // 16000 / 5.083 = 3147.7 m/s, and divided by 9.80665 that is 320.98 s, shown as 3148 and 321.
    e.effectiveExhaustVelocityMS = e.vacuumThrustN / e.massFlowKgS;
    e.equivalentVacuumIspS = e.effectiveExhaustVelocityMS / 9.80665;
    e.referenceChamberPressurePa = 0.841e6;
    e.referenceThroatAreaM2 = 0.010286;
    // 0.841e6 × 0.010286 = 8650.5 N, so the coefficient is 16000 / 8650.5 = 1.85.
    e.cfVacuum = e.vacuumThrustN / (0.841e6 * 0.010286);
    e.massAvgPressurePa = 3000.0;
    e.massAvgMach = 4.1;
    // 29150 Pa. Divided by 0.583 this gives an ambient pressure of 50 kPa, which the standard
    // atmosphere reaches at about 5.6 km, the height expected below.
    flow.wallSeparationScreen.minDownstreamWallPressurePa = 0.583 * 50000.0;
    EulerBoundaryConditionSummaryEntry outlet;
    outlet.boundary = QStringLiteral("Outlet");
    outlet.type = QStringLiteral("supersonic outflow");
    outlet.faceCount = 12;
    outlet.pressureTreatment = QStringLiteral("extrapolated");
    outlet.warning = QStringLiteral("Subsonic pocket at the outlet.");
    flow.boundaryConditions = {outlet};
    // The first warning is only spaces and must not be counted, which is why one advisory is
    // expected from two entries.
    flow.warnings = {{QStringLiteral("   "), false}, {QStringLiteral("Mesh is coarse."), false}};
    const QString path = dir.filePath(QStringLiteral("steady.pdf"));
    QString error;
    // Calls the export directly, since write() has no parameter for a flowfield.
    ASSERT_TRUE(exportPdfReport(path, ProjectData{}, test::referenceLiquidResult(), {}, QString(), error, &flow, nullptr))
        << error.toStdString();
    const QString text = test::spacedText(test::pdfText(path));
    EXPECT_FALSE(text.contains(QStringLiteral("No fresh steady Flowfield Studio result")));
    EXPECT_TRUE(text.contains(QStringLiteral("Result state Converged steady field")));
    // The same thrust appears in two forms: general notation turns 16000 into 1.6e+04 here, while
    // the altitude study prints 16.00 kN.
    EXPECT_TRUE(text.contains(QStringLiteral("Exit-plane vacuum thrust 1.6e+04 N")));
    // c_eff = F/ṁ and Isp = c_eff/g0 to four digits; Cf = F/(P0·At).
    EXPECT_TRUE(text.contains(QStringLiteral("Effective exhaust velocity / Isp(vac) 3148 m/s / 321 s")));
    EXPECT_TRUE(text.contains(QStringLiteral("Thrust coefficient Cf 1.85 (vacuum)")));
    // Sea level: F − 101325·Ae = 16000 − 47524.5 N. The long value wraps, so its pieces are looked
    // for apart (the text layer may also carry another minus glyph).
    EXPECT_TRUE(text.contains(QStringLiteral("Altitude study — sea level")));
    EXPECT_TRUE(text.contains(QStringLiteral("31.52 kN, Cf"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3.64, Isp")));
    EXPECT_TRUE(text.contains(QStringLiteral("Altitude study — vacuum thrust 16.00 kN, Isp 321 s")));
    EXPECT_TRUE(text.contains(QStringLiteral("Altitude study — separation screen flagged below ~5.6 km")));
    EXPECT_TRUE(text.contains(QStringLiteral("supersonic outflow, faces 12")));
    EXPECT_TRUE(text.contains(QStringLiteral("extrapolated")));
    // The heading may reach the text layer in capitals or as written, so both forms pass.
    EXPECT_TRUE(text.contains(QStringLiteral("FLOWFIELD BOUNDARY WARNING - OUTLET")) || text.contains(QStringLiteral("Flowfield boundary warning - Outlet")));
    EXPECT_TRUE(text.contains(QStringLiteral("Flowfield advisories 1 item(s)")));
    EXPECT_TRUE(text.contains(QStringLiteral("- Mesh is coarse.")));
}

// A result can be valid without having been marched. Section 3.1 then has to name the gaps instead
// of treating the seed states as a solution.
TEST_F(EngineReport, AValidUnmarchedFlowfieldSaysWhatIsMissing)
{
    EulerSolverResult flow;
    flow.valid = true;
    const QString path = dir.filePath(QStringLiteral("seed.pdf"));
    QString error;
    ASSERT_TRUE(exportPdfReport(path, ProjectData{}, test::referenceLiquidResult(), {}, QString(), error, &flow, nullptr));
    const QString text = test::spacedText(test::pdfText(path));
    EXPECT_TRUE(text.contains(QStringLiteral("Steady march run false")));
    EXPECT_TRUE(text.contains(QStringLiteral("Flowfield object contains only initialized seed states")));
    EXPECT_TRUE(text.contains(QStringLiteral("Residual quality poor / do not trust detailed fields")));
    EXPECT_TRUE(text.contains(QStringLiteral("No steady pseudo-time march was run.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mass balance not available")));
    EXPECT_TRUE(text.contains(QStringLiteral("Quasi-1D reference not available")));
}

// Sections 3.2 to 3.3b: with SST the wall-quality note no longer claims that no transport equation
// was solved; a requested SA that fell back says why; wall-quality advisories match ignoring case.
TEST_F(EngineReport, FlowfieldWallQualityAndTurbulenceSections)
{
    EulerSolverResult sst;
    sst.valid = sst.marched = true;
    // Requested and used models differ on purpose: section 3.3 must report that SA did not run and
    // why, while section 3.3b describes the SST run that took its place.
    sst.turbulenceModelRequested = FlowfieldTurbulenceModel::SpalartAllmaras;
    sst.turbulenceModelUsed = FlowfieldTurbulenceModel::KOmegaSst;
    sst.turbulenceFallbackReason = QStringLiteral("SA refused on this mesh.");
    sst.yPlusAvailable = true;
    sst.yPlusStatus = QStringLiteral("available (laminar estimate)");
    sst.yPlusStations = 40;
    sst.minYPlus = 0.5;
    sst.meanYPlus = 1.25;
    sst.maxYPlus = 3.0;
    // Only the smaller distance is broken, so "Not available" must stand in for that one number
    // and the slash with the larger one must still follow.
    sst.minWallDistanceM = kNaN;
    sst.maxWallDistanceM = 1e-4;
    // The first text writes Y+ with a capital and still has to be found; the second has nothing to
    // do with the wall, so the count is 1.
    sst.warnings = {{QStringLiteral("Max Y+ exceeds 1 near the throat."), false}, {QStringLiteral("Unrelated."), false}};
    // Minimum and mean keep their default of zero, hence "0 / 0 / 12" below.
    sst.maxK = 12.0;
    const QString path = dir.filePath(QStringLiteral("sst.pdf"));
    QString error;
    ASSERT_TRUE(exportPdfReport(path, ProjectData{}, test::referenceLiquidResult(), {}, QString(), error, &sst, nullptr));
    const QString text = test::spacedText(test::pdfText(path));
    EXPECT_FALSE(text.contains(QStringLiteral("no turbulence transport equation is solved")));
    EXPECT_TRUE(text.contains(QStringLiteral("k and omega were solved (section 3.3b), while the y+ basis is the laminar")));
    EXPECT_TRUE(text.contains(QStringLiteral("y+ min / average / max 0.5 / 1.25 / 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("First-cell wall-normal distance min / max Not available /")));
    EXPECT_TRUE(text.contains(QStringLiteral("Wall-normal growth ratio estimate Not available")));
    EXPECT_TRUE(text.contains(QStringLiteral("Wall-quality warning count 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("3.3 FLOWFIELD STUDIO TURBULENCE MODEL")));
    EXPECT_TRUE(text.contains(QStringLiteral("Status preliminary — did not run")));
    EXPECT_TRUE(text.contains(QStringLiteral("SA refused on this mesh.")));
    EXPECT_TRUE(text.contains(QStringLiteral("3.3B FLOWFIELD STUDIO TURBULENCE MODEL — K-OMEGA SST RANS")));
    EXPECT_TRUE(text.contains(QStringLiteral("k min / mean / max (m^2/s^2) 0 / 0 / 12")));
    // The test sets no convergence member, so this line comes from the defaults.
    EXPECT_TRUE(text.contains(QStringLiteral("SST convergence NOT converged — turbulence is preliminary")));

    // The opposite case: SA was requested and also ran, so there is no fallback and section 3.3B
    // must not appear. No y+ availability is set either, so the report has to state that it gives
    // no such values.
    EulerSolverResult sa;
    sa.valid = sa.marched = true;
    sa.turbulenceModelRequested = sa.turbulenceModelUsed = FlowfieldTurbulenceModel::SpalartAllmaras;
    sa.saClampCountsAvailable = true;
    // The count of cells clamped high is left at zero, so the row must read low 3 / high 0 /
    // invalid 1.
    sa.saClampedLowCells = 3;
    sa.saInvalidCellsDetected = 1;
    sa.saClampingSignificant = true;
    const QString saPath = dir.filePath(QStringLiteral("sa.pdf"));
    ASSERT_TRUE(exportPdfReport(saPath, ProjectData{}, test::referenceLiquidResult(), {}, QString(), error, &sa, nullptr));
    const QString saText = test::spacedText(test::pdfText(saPath));
    EXPECT_TRUE(saText.contains(QStringLiteral("from a preliminary Spalart-Allmaras-based RANS (SA-noft2) solve")));
    EXPECT_TRUE(saText.contains(QStringLiteral("No y+ values are reported here")));
    EXPECT_TRUE(saText.contains(QStringLiteral("SA clamp / invalid cells (last step) low 3 / high 0 / invalid 1 (significant)")));
    EXPECT_FALSE(saText.contains(QStringLiteral("3.3B")));
}

}  // namespace
}  // namespace thlm
