// The liquid engine report, written and read back as text: one result per branch of the report,
// each the reference engine with the members that make the branch changed.
#include "export/reports/engine_report.h"
#include "project/mass_budget_result.h"
#include "project/units.h"
#include "tests/export/reports/report_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class EngineReport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The report's text with its white space runs made single spaces.
    QString write(const ProjectData& project, const EngineSolveResult& result, const MassBudgetResult& budget = {},
                  const FlowfieldReportExtras* extras = nullptr, const QString& logo = QString())
    {
        const QString path = dir.filePath(QStringLiteral("report%1.pdf").arg(++count));
        QString error;
        EXPECT_TRUE(exportPdfReport(path, project, result, budget, logo, error, nullptr, extras)) << error.toStdString();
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
    test::UnitSystemScope us(false);
    const EngineSolveResult& r = test::referenceLiquidResult();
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
    for (const char* heading : {"1 DESIGN INPUTS", "3 MODEL VALIDITY SUMMARY", "3.1 FLOWFIELD STUDIO STEADY RESULT",
                                "3.2 FLOWFIELD STUDIO WALL QUALITY", "4.2 CFD REFERENCE PROPERTIES AVAILABILITY",
                                "6C EXIT GAS STATE", "7C CFD BLOCK — EXIT (OUTLET BC)", "11 FEED SYSTEM PRESSURE BUDGET",
                                "12 THERMAL AND REGENERATIVE COOLING", "15 DESIGN WARNINGS (FULL LIST)",
                                "17 MODEL ASSUMPTIONS AND DATA SOURCES", "HEAT FLUX", "WALL TEMPERATURE"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    // No mass budget was computed, so section 16 is left out altogether.
    EXPECT_FALSE(text.contains(QStringLiteral("16 SYSTEM MASS BUDGET")));
    EXPECT_TRUE(text.contains(QStringLiteral("No fresh steady Flowfield Studio result was attached")));
    EXPECT_FALSE(text.contains(QStringLiteral("3.4 FLOWFIELD STUDIO INSPECTION")));
    EXPECT_GE(test::pdfPageCount(lastPath), 8);
}

TEST_F(EngineReport, WarningSummaryShowsThreeAndCountsTheRest)
{
    EngineSolveResult r = test::referenceLiquidResult();
    r.summary.warnings = {QStringLiteral("First warning."), QStringLiteral("Regen geometry is NOT FEASIBLE here."),
                          QStringLiteral("Third warning."), QStringLiteral("Fourth warning."), QStringLiteral("Fifth warning.")};
    const QString five = write(ProjectData{}, r);
    EXPECT_TRUE(five.contains(QStringLiteral("Design Warnings — 5 issue(s) detected")));
    EXPECT_TRUE(five.contains(QStringLiteral("First 3 of 5 shown below.")));
    EXPECT_TRUE(five.contains(QStringLiteral("... and 2 more — see Section 15 for the complete list.")));
    EXPECT_TRUE(five.contains(QStringLiteral("Hard Warning Regen geometry is NOT FEASIBLE here.")));
    EXPECT_TRUE(five.contains(QStringLiteral("HARD: 1 of 5")));
    EXPECT_TRUE(five.contains(QStringLiteral("5 total (1 hard) — see Section 15 for full list")));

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
    project.pumpInletPressPa = 2.0e6;
    EngineSolveResult r = test::referenceLiquidResult();
    r.feedSystem.feedBoundary.present = true;
    r.feedSystem.feedBoundary.mode = QStringLiteral("fixed_injector_inlet_pressure");
    r.feedSystem.injectorInletPressurePa = 1.5e6;  // below the pump inlet: no negative rise
    r.summary.solveMode = SolveMode::CoupledSteadyState;
    r.summary.convergence.converged = true;
    r.summary.convergence.iterations = 7;
    r.summary.convergence.terminationReason = QStringLiteral("converged");
    r.summary.convergence.pcResidual = 0.00012;
    const QString text = write(project, r);
    const qsizetype boundary = text.indexOf(QStringLiteral("Fixed injector inlet pressure"));
    const qsizetype losses = text.indexOf(QStringLiteral("Feed system losses are treated as boundary conditions"));
    const qsizetype cycle = text.indexOf(QStringLiteral("Pump-Side Preliminary Closure Only — Staged Combustion Cycle"));
    const qsizetype solved = text.indexOf(QStringLiteral("[Coupled solve — solved output]"));
    const qsizetype rise = text.indexOf(QStringLiteral("Pump pressure rise"));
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
    EXPECT_TRUE(text.contains(QStringLiteral("Pump pressure rise ΔP_pump [Solver: P_inj − P_inlet] 0 ")));
}

// The coolant pressure ratio decides the feasibility box: 0.5 passes, 1.0 fails with the hard
// warning. The boiling note starts below a 30 K margin.
TEST_F(EngineReport, ThermalFeasibilityAndBoilingMargin)
{
    const EngineSolveResult& reference = test::referenceLiquidResult();
    ASSERT_TRUE(reference.thermal.valid && reference.thermal.regenEnabled);
    const double supply = reference.feedSystem.requiredTankPressurePa;
    EngineSolveResult r = reference;
    r.thermal.boilingRisk = false;
    r.thermal.coolantSaturationTempK = 600.0;

    r.thermal.coolantPressureDropPa = 0.5 * supply;
    r.thermal.boilingMarginK = 30.0;
    const QString pass = write(ProjectData{}, r);
    EXPECT_TRUE(pass.contains(QStringLiteral("PASS — coolant ΔP within feed pressure budget")));
    EXPECT_FALSE(pass.contains(QStringLiteral("Warning — Thermal / Feed System")));
    EXPECT_FALSE(pass.contains(QStringLiteral("Coolant Boiling — Reduced Margin")));
    EXPECT_TRUE(pass.contains(QStringLiteral("is not included in the feed system pressure budget in Section 11")));

    r.thermal.coolantPressureDropPa = supply;
    r.thermal.boilingMarginK = 29.9;
    const QString fail = write(ProjectData{}, r);
    EXPECT_TRUE(fail.contains(QStringLiteral("FAIL — coolant ΔP exceeds available feed pressure")));
    EXPECT_TRUE(fail.contains(QStringLiteral("HARD WARNING — Thermal / Feed System")));
    EXPECT_TRUE(fail.contains(QStringLiteral("Coolant Boiling — Reduced Margin")));
    EXPECT_TRUE(fail.contains(QStringLiteral("Boiling margin is 29.9 K")));

    r.thermal.coolantPressureDropPa = 0.0;
    const QString none = write(ProjectData{}, r);
    EXPECT_FALSE(none.contains(QStringLiteral("THERMAL FEASIBILITY STATUS")));
    EXPECT_FALSE(none.contains(QStringLiteral("IMPORTANT: Coolant pressure drop")));

    r.thermal.regenEnabled = false;
    const QString off = write(ProjectData{}, r);
    EXPECT_TRUE(off.contains(QStringLiteral("Regenerative cooling is disabled for this project.")));
    EXPECT_FALSE(off.contains(QStringLiteral("COOLANT TEMPERATURE")));
}

TEST_F(EngineReport, MassBudgetSection)
{
    const EngineSolveResult& r = test::referenceLiquidResult();
    const QString complete = write(ProjectData{}, r, completeBudget());
    EXPECT_TRUE(complete.contains(QStringLiteral("16 SYSTEM MASS BUDGET")));
    EXPECT_TRUE(complete.contains(QStringLiteral("MASS DISTRIBUTION CHART")));
    EXPECT_TRUE(complete.contains(QStringLiteral("228.9 kg")));
    EXPECT_TRUE(complete.contains(QStringLiteral("69.4 %")));

    MassBudgetResult partial = completeBudget();
    partial.oxidizer_tank_mass_kg = 0.0;
    partial.fuel_tank_mass_kg = 0.0;
    const QString incomplete = write(ProjectData{}, r, partial);
    EXPECT_TRUE(incomplete.contains(QStringLiteral("Mass Budget Incomplete")));
    EXPECT_TRUE(incomplete.contains(QStringLiteral("Partial — tank mass not calculated")));
    EXPECT_FALSE(incomplete.contains(QStringLiteral("MASS DISTRIBUTION CHART")));
    const qsizetype row = incomplete.indexOf(QStringLiteral("Mass budget PARTIAL"));
    EXPECT_GT(row, 0) << incomplete.mid(incomplete.indexOf(QStringLiteral("Mass budget")), 200).toStdString();
}

TEST_F(EngineReport, CharacteristicLengthIsInCentimetresInBothSystems)
{
    ProjectData project;
    project.characteristicLengthM = 1.27;
    for (bool si : {true, false}) {
        test::UnitSystemScope units(si);
        EXPECT_TRUE(write(project, test::referenceLiquidResult()).contains(QStringLiteral("127 cm"))) << si;
    }
}

TEST_F(EngineReport, TransientRunAndViewerExtras)
{
    FlowfieldReportExtras extras;
    extras.transientActive = true;
    extras.frameZeroGuard = QStringLiteral("frame 0 is the initial state");
    extras.transientAdvisories = {QStringLiteral("Boundary reflection reached the nozzle.")};
    extras.probeColumns = {QStringLiteral("Mach"), QStringLiteral("p")};
    extras.probeRows = {{QStringLiteral("P1"), QStringLiteral("2.1"), QStringLiteral("3 kPa")}, {}};
    QImage screenshot(400, 200, QImage::Format_ARGB32);
    screenshot.fill(Qt::darkCyan);
    extras.viewerScreenshot = screenshot;
    const QString text = write(ProjectData{}, test::referenceLiquidResult(), {}, &extras);
    EXPECT_TRUE(text.contains(QStringLiteral("A transient Flowfield Studio result was active.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Transient initial condition not reported")));
    EXPECT_TRUE(text.contains(QStringLiteral("Frame-zero guard frame 0 is the initial state")));
    EXPECT_TRUE(text.contains(QStringLiteral("Transient advisories 1 item(s)")));
    EXPECT_TRUE(text.contains(QStringLiteral("3.4 FLOWFIELD STUDIO INSPECTION (PROBES)")));
    EXPECT_TRUE(text.contains(QStringLiteral("VIEWER SCREENSHOT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Probe count 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mach | p")));
    EXPECT_TRUE(text.contains(QStringLiteral("P1 2.1 3 kPa")));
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
    r.thermal.coolantPressureDropPa = kNaN;
    r.thermal.chamberZone.heatFluxWM2 = kNaN;
    r.summary.chamber.temperatureK = kNaN;
    r.summary.warnings.clear();
    for (int i = 0; i < 1000; ++i)
        r.summary.warnings.push_back(QStringLiteral("Warning number %1 about the feed.").arg(i));
    r.summary.warnings.push_back(QString(5000, QLatin1Char('W')));
    ProjectData project;
    project.projectName = QString(5000, QLatin1Char('N'));
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    MassBudgetResult budget = completeBudget();
    budget.engine_mass_kg = kNaN;
    const QString text = write(project, r, budget, nullptr, logo);
    EXPECT_TRUE(text.contains(QStringLiteral("Design Warnings — 1001 issue(s) detected")));
    EXPECT_TRUE(text.contains(QStringLiteral("Warning number 999 about the feed.")));
    EXPECT_TRUE(text.contains(QStringLiteral("-- lbf")) || text.contains(QStringLiteral("-- N")));
    EXPECT_GT(test::pdfPageCount(lastPath), 40);
}

}  // namespace
}  // namespace thlm
