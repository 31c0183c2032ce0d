// The Solve command on a window: the reference case against its published performance, the
// refusals, the coupled dialog's two cancel buttons pressed from its callback, and the stale marks.

#include "tests/pages/liquid_review/review_window.h"

#include "ui/simple_line_chart.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_review/review_texts.h"
#include "project/solve_key.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>
#include <new>
#include <system_error>

namespace thlm::test {
namespace {

using SolveCommand = ReviewWindow;

QPushButton* buttonWithText(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST_F(SolveCommand, ReferenceCaseMatchesItsPublishedPerformance)
{
    window->solveCase();
    ASSERT_TRUE(window->hasResult) << status().toStdString();
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Solved"));
    EXPECT_TRUE(header().startsWith(QStringLiteral("Solve completed at ")));
    EXPECT_EQ(window->mainTabs->currentIndex(), 4);
    EXPECT_EQ(window->lastSolveKey, solveKeyText(window->project));
    const EngineSolveResult& r = window->lastResult;
    // The vacuum nozzle at sea level solves with warnings: the status line names their count as
    // the header chip does, instead of a plain success.
    const int warnings = int(r.summary.warnings.size());
    ASSERT_GT(warnings, 0);
    EXPECT_EQ(status(), QStringLiteral("Engine solved, %1 warning%2 (listed on Review).")
                            .arg(warnings)
                            .arg(warnings == 1 ? QString() : QStringLiteral("s")));
    EXPECT_EQ(window->motorChip->text(), QStringLiteral("Engine: solved, %1 warning%2")
                                             .arg(warnings)
                                             .arg(warnings == 1 ? QString() : QStringLiteral("s")));
    // 3500 lbf of the reference engine.
    EXPECT_NEAR(r.performance.thrustN, 15568.0, 0.5);
    // Delivered vacuum Isp: combustion × nozzle efficiency × the frozen vacuum Isp of NTO/A-50 at
    // O/F 1.6, Pc 0.841 MPa, ε 45.6 (318.4 s).
    EXPECT_NEAR(r.performance.ispVacS, 0.96 * 0.98 * 318.45, 0.5);
    // Tank pressure: Pc plus injector ΔP (20 %), line (8 %) and valve (4 %) losses, then a 5 % margin.
    EXPECT_NEAR(r.feedSystem.requiredTankPressurePa, 1.32 * 1.05 * window->project.chamberPressurePa,
                1e-6 * r.feedSystem.requiredTankPressurePa);
    LiquidReviewPages& p = pages();
    EXPECT_EQ(p.solveSummaryLabel->text(), QStringLiteral("Solved \u2014 first-pass (one-pass closed-form)"));
    EXPECT_EQ(window->homeMetricTitles[0]->text(), QStringLiteral("Thrust (vac)"));
    EXPECT_EQ(window->homeClassLabel->text(), QStringLiteral("15568 N"));
    EXPECT_EQ(window->homeMetricTitles[7]->text(), QStringLiteral("Chamber Pressure"));
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(p.stationStatesTable->item(row, 1)->text().startsWith(QStringLiteral("Unavailable"))) << row;
    EXPECT_TRUE(r.stabilityAssessment.valid);
    EXPECT_EQ(p.stabilityAssessmentLabel->text(), r.stabilityAssessment.status);
    EXPECT_EQ(p.acousticModesTable->rowCount(), 4);
    EXPECT_EQ(p.systemsSummaryTable->rowCount(), 16);
    EXPECT_TRUE(p.exportsStatusLabel->text().startsWith(QStringLiteral("Result: fresh, matches current inputs.   ")));
}

// The reference engine on Review in either unit system: the heat flux in MW/m², the per-hole flows
// in g/s and the solver's warnings as it wrote them read the same in SI and US customary.
TEST_F(SolveCommand, HeatFiguresPerHoleFlowsAndWarningsReadTheSameInEitherUnitSystem)
{
    solve();
    const EngineSolveResult& r = window->lastResult;
    ASSERT_TRUE(r.thermal.valid && r.thermal.regenEnabled);
    LiquidReviewPages& p = pages();
    bool subtitleFound = false;
    for (const QLabel* l : p.perElementFlowChart->window()->findChildren<QLabel*>())
        subtitleFound |= l->text() == QLatin1String("Oxidizer and fuel mass flow carried by each orifice, shown in g/s per hole.");
    EXPECT_TRUE(subtitleFound);
    for (const auto system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        useUnits(system);
        EXPECT_EQ(p.peakHeatFluxLabel->text(),
                  QString::number(r.thermal.throatHeatFluxWM2 / 1.0e6, 'f', 3) + QStringLiteral(" MW/m\u00b2"));
        EXPECT_EQ(p.heatFluxChart->yAxisTitle(), QStringLiteral("MW/m\u00b2"));
        EXPECT_EQ(p.perElementFlowChart->yAxisTitle(), QStringLiteral("g/s per hole"));
        const QString warnings = p.warningsLimitsEdit->toPlainText();
        for (const QString& w : r.summary.warnings)
            EXPECT_TRUE(warnings.contains(QStringLiteral("- ") + w + QLatin1Char('\n'))) << w.toStdString();
    }
}

TEST_F(SolveCommand, ARefusedSolveStoresNothingAndSaysWhy)
{
    ProjectData refused;
    refused.sizingMode = SizingMode::FeedTankPressure;
    refused.feedTankPressurePa = 0.9e6;  // leaves no injector drop above the 0.84 MPa chamber
    show(refused);
    window->solveCase();
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Solve incomplete"));
    EXPECT_TRUE(status().startsWith(
        QStringLiteral("Solve could not be completed. Review inputs and try again. Details: SOLVE ABORTED \u2014 Feed tank")))
        << status().toStdString();
    EXPECT_TRUE(header().startsWith(QStringLiteral("Solve could not complete at ")));
    EXPECT_TRUE(window->solveButton->isEnabled());
    EXPECT_EQ(pages().solveSummaryLabel->text(), QStringLiteral("Solve the engine to compute results."));
}


// Memory that ran out, or a worker thread the system would not start, is no fault of the inputs:
// the status line says what stopped the solve, and the result before stays as it was.
TEST_F(SolveCommand, MemoryThatRunsOutIsToldAsMemoryNeverAsInputsToReview)
{
    show(ProjectData());
    window->solveCase();
    ASSERT_TRUE(window->hasResult);
    const double thrust = window->lastResult.performance.thrustN;
    const std::function<void()> failures[] = {
        [] { throw std::bad_alloc(); },
        [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
    };
    for (const std::function<void()>& failure : failures) {
        window->liquidSolveHook = failure;
        window->solveCase();
        EXPECT_TRUE(window->lastSolveOutOfMemory);
        EXPECT_EQ(status(), QStringLiteral("Solve could not be completed: the memory this process may use ran out."));
        EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Solve incomplete"));
        EXPECT_TRUE(window->hasResult);
        EXPECT_EQ(window->lastResult.performance.thrustN, thrust);
    }
    window->liquidSolveHook = nullptr;
}
TEST_F(SolveCommand, InputErrorsAreListedEscapedAndBlockTheSolve)
{
    ProjectData bad;
    bad.oxidizer = QStringLiteral("<b>Ox</b>");
    bad.chamberPressurePa = -1.0;
    show(bad);
    QString text;
    answerNextBox(QMessageBox::Ok, &text);
    window->solveCase();
    EXPECT_FALSE(window->hasResult);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<b>Solve blocked \u2014 2 input error(s):</b><br><br>\u2022 ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;b&gt;Ox&lt;/b&gt;")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b>Ox")));
    EXPECT_EQ(status(), QStringLiteral("Solve blocked: fix the highlighted input errors first."));
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Unsolved"));
}

TEST_F(SolveCommand, TheCoupledDialogsCancelButtons)
{
    ProjectData coupled;
    coupled.solveMode = SolveMode::CoupledSteadyState;
    show(coupled);
    // "Cancel solve" in the first iteration, with no earlier result.
    int iterations = 0;
    window->coupledIterationHook = [&iterations](QDialog& dialog, int) {
        ++iterations;
        ASSERT_EQ(dialog.windowTitle(), QStringLiteral("Coupled steady-state solve"));
        buttonWithText(dialog, QStringLiteral("Cancel solve"))->click();
    };
    window->solveCase();
    EXPECT_EQ(iterations, 1);
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Not solved"));
    EXPECT_EQ(status(),
              QStringLiteral("Coupled solve canceled \u2014 previous result retained, nothing from the canceled run is shown."));
    EXPECT_TRUE(header().startsWith(QStringLiteral("Coupled solve canceled at ")));

    // "Cancel && use first-pass result" in the second iteration stores the first pass.
    iterations = 0;
    window->coupledIterationHook = [&iterations](QDialog& dialog, int) {
        if (++iterations == 2)
            buttonWithText(dialog, QStringLiteral("Cancel && use first-pass result"))->click();
    };
    QString title;
    answerNextBox(QMessageBox::Ok, nullptr, &title);
    window->solveCase();
    EXPECT_EQ(iterations, 2);
    ASSERT_TRUE(window->hasResult);
    EXPECT_EQ(title, QStringLiteral("Coupled solve canceled"));
    EXPECT_EQ(window->lastResult.summary.convergence.terminationReason, QStringLiteral("canceled_use_first_pass"));
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("First-pass (canceled, not converged)"));
    EXPECT_EQ(status(), QStringLiteral("Coupled solve canceled \u2014 showing first-pass result (non-converged)."));
    EXPECT_FALSE(window->resultsStale);
    EXPECT_EQ(window->lastSolveKey, solveKeyText(window->project));
    EXPECT_EQ(pages().solveSummaryLabel->text(),
              QStringLiteral("Coupled solve canceled \u2014 first-pass result shown (NON-CONVERGED)"));

    // Left alone it converges; the chart holds one point per iteration on a log axis.
    // The dialog and its chart are gone when the solve returns: what the chart held is read here.
    bool chartSeen = false;
    QStringList seriesNames;
    window->coupledIterationHook = [&](QDialog& dialog, int) {
        if (const auto* chart = dialog.findChild<SimpleLineChart*>()) {
            chartSeen = true;
            seriesNames.clear();
            for (const auto& series : chart->series())
                seriesNames.append(series.name);
        }
    };
    window->solveCase();
    ASSERT_TRUE(window->lastResult.summary.convergence.converged) << status().toStdString();
    const int n = window->lastResult.summary.convergence.iterations;
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Solved (coupled, %1 iters)").arg(n));
    EXPECT_EQ(status(), QStringLiteral("Coupled steady-state converged in %1 iterations").arg(n) +
                            solveWarningsEnding(window->lastResult));
    ASSERT_TRUE(chartSeen);
    EXPECT_EQ(seriesNames, QStringList{QStringLiteral("Max residual")});
}

TEST_F(SolveCommand, AnEditMarksTheResultStaleAndASolveClearsIt)
{
    solve();
    QLineEdit* pc = window->liquidDefinition->chamberPressureEdit;
    const QString shown = pc->text();
    type(pc, QStringLiteral("0.9"));
    EXPECT_TRUE(window->resultsStale);
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Results stale \u2014 re-solve"));
    EXPECT_FALSE(pages().reviewStaleBanner->isHidden());
    EXPECT_EQ(window->exportPdfButton->text(), QStringLiteral("Export PDF (stale)"));
    EXPECT_TRUE(pages().exportsStatusLabel->text().startsWith(
        QStringLiteral("Result: STALE \u2014 re-solve before export to match current inputs.   ")));
    EXPECT_FALSE(pages().exportsStatusLabel->text().contains(QStringLiteral("fresh")));
    type(pc, shown);
    solve();
    EXPECT_FALSE(window->resultsStale);
    EXPECT_TRUE(pages().reviewStaleBanner->isHidden());
    EXPECT_EQ(window->exportPdfButton->text(), QStringLiteral("Export PDF"));
    EXPECT_EQ(window->lastSolveKey, solveKeyText(window->project));
}

TEST_F(SolveCommand, AFlowSolveInProgressRefusesWithoutReadingThePages)
{
    window->flowSolveRunning = true;
    window->runningFlowSolveName = QStringLiteral("a 3-D flow solve");
    type(window->liquidDefinition->chamberPressureEdit, QStringLiteral("not a number"));
    window->solveCase();
    EXPECT_EQ(status(), QStringLiteral("Not solved: a 3-D flow solve is running. Wait for it to end, or cancel it."));
    EXPECT_FALSE(window->hasResult);
    window->flowSolveRunning = false;
}

TEST_F(SolveCommand, ANewProjectEmptiesReviewAndStudies)
{
    solve();
    window->runMixtureSweep();
    ASSERT_GT(pages().sweepResultsTable->rowCount(), 0);
    window->startNewProject();
    EXPECT_FALSE(window->hasResult);
    LiquidReviewPages& p = pages();
    EXPECT_EQ(p.performanceSummaryTable->rowCount(), 0);
    EXPECT_EQ(p.solveSummaryTable->rowCount(), 0);
    EXPECT_EQ(p.solveSummaryLabel->text(), QStringLiteral("Solve the engine to compute results."));
    EXPECT_EQ(p.sweepResultsTable->rowCount(), 0);
    EXPECT_TRUE(p.sweepChart->series().isEmpty());
    EXPECT_TRUE(p.sweepChart->title().isEmpty());
    EXPECT_EQ(p.gammaLabel->text(), QStringLiteral("--"));
    EXPECT_EQ(p.stabilityAssessmentLabel->text(), QStringLiteral("\u2014"));
    EXPECT_TRUE(p.solvedGeometryEdit->toPlainText().isEmpty());
    EXPECT_EQ(window->lastResult.performance.thrustN, 0.0);
}

} // namespace
} // namespace thlm::test
