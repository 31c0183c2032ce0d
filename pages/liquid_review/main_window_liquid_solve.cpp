// The Solve command: reads the pages, hands solid and hybrid projects to their own solves, and
// solves a liquid engine in one pass or by the coupled iteration under its convergence dialog;
// then stores the result with its solve key and fills the Review page. Its counterpart empties
// the result pages when the project is replaced.
#include "app/window/main_window.h"

#include "ui/progress_display.h"
#include "ui/simple_line_chart.h"
#include "engine/engine_solve.h"
#include "engine/liquid_input_checks.h"
#include "engine/liquid_solver.h"
#include "flowfield/views/geometry_sketch_widgets.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "pages/liquid_review/studies_page.h"
#include "pages/liquid_review/review_texts.h"
#include "pages/liquid_review/sweep_study.h"
#include "platform/thread_stack_room.h"
#include "project/solve_key.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

namespace thlm {

namespace {

// A refused solve: the refusal sentence thrown as the solvers throw their own, so that one path
// reports both and stores nothing.
void throwIfRefused(const EngineSolveResult& result)
{
    // An empty refusal text is the mark of a usable result. Any other text leaves here as an
    // exception and ends in the catch chain of solveCase, so this call has to stand before the
    // result is stored.
    const QString refusal = solveRefusalText(result);
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
}

// The residual as a percentage in the shortest form with 3 significant digits.
QString residualPercent(double residual) { return QString::number(residual * 100.0, 'g', 3); }

} // namespace

// Everything up to the input check may return early, and none of those returns for a liquid engine
// touches lastResult, solvedProject or lastSolveKey. Past the check the work runs inside one try
// block. A result reaches the pages only through the store lambda below, and an exception only
// through the failed lambda, so a new way of solving needs to call one of the two.
void MainWindow::solveCase()
{
    LiquidReviewPages& p = *liquidReview;
    // Cleared before the first return, so that a blocked or refused solve is not read as one that
    // ran out of memory because of an earlier run.
    lastSolveOutOfMemory = false;
    // This test comes before the pages are read, so a blocked Solve leaves the project as the
    // running flow solve found it. The second flag lets a motor solve through that is started as
    // part of that run.
    if (flowSolveRunning && !nestedMotorSolveAllowed) {
        setStatus(QStringLiteral("Not solved: %1 is running. Wait for it to end, or cancel it.").arg(runningFlowSolveName));
        return;
    }
    if (!readProjectFromUiChecked(QStringLiteral("Solve")))
        return;
    if (project.engineType == EngineType::Hybrid || project.engineType == EngineType::Solid) {
        if (project.engineType == EngineType::Hybrid)
            solveHybridCase();
        else
            solveSolidCase();
        // The key is taken from solvedProject, not from project: it describes the inputs recorded
        // as solved, which need not be the ones just read from the pages.
        lastSolveKey = solveKeyText(solvedProject);
        return;
    }
    // Only issues marked as errors block the solve. The others are passed over here without a
    // message.
    QStringList errors;
    for (const InputIssue& issue : validateInputs(project, &storedCustomPropellants))
        if (issue.isError)
            // The messages quote names from files and the user's library: escaped for the rich text.
            errors << QStringLiteral("\u2022 %1").arg(issue.message.toHtmlEscaped());
    if (!errors.isEmpty()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Cannot Solve \u2014 Input Errors"), QString(),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::RichText);
        // The joined messages are put in last. Text that arg has inserted is scanned again by the
        // next arg in the chain, so a percent sign with a digit in a quoted name would be taken
        // for a placeholder if another arg followed.
        box.setText(QStringLiteral("<b>Solve blocked \u2014 %1 input error(s):</b><br><br>%2")
                        .arg(errors.size())
                        .arg(errors.join(QStringLiteral("<br>"))));
        box.exec();
        setStatus(QStringLiteral("Solve blocked: fix the highlighted input errors first."));
        return;
    }

    // Tones in use here: 'a' while solving or with nothing solved, 'g' for a result that stands,
    // 'r' for a failure or a first pass that is not converged.
    const auto setPill = [this](const QString& text, char tone) {
        if (solveStatePill) {
            solveStatePill->setText(text);
            solveStatePill->setStyleSheet(themedPill(tone));
        }
    };
    const auto header = [this](const QString& phrase) {
        if (headerStatusLabel)
            headerStatusLabel->setText(phrase + clockStamp());
    };
    // Each way out after the button was disabled has to call this, or Solve stays greyed out. The
    // caption is emptied first, so that updateSolveButtonText does not start from "Solving...".
    const auto restoreButton = [this]() {
        if (!solveButton)
            return;
        solveButton->setEnabled(true);
        solveButton->setText(QString());
        updateSolveButtonText();
    };
    // The order matters: solvedProject is set before the key is made from it, and the result, its
    // flag and the count are in place before the pages are refreshed from them. The result is
    // copied, so the caller may go on reading its own.
    const auto store = [this](const EngineSolveResult& result) {
        lastResult = result;
        hasResult = true;
        ++solveCount;
        solvedProject = project;
        clearResultsStale();
        lastSolveKey = solveKeyText(solvedProject);
        updateResultsUi();
        applyHomeSummary();  // the Home page names the thermochemistry source the solve used
        // The number is a position among the main tabs, so it has to follow when tabs are added
        // before it or reordered.
        if (openResultsAfterSolve && mainTabs)
            mainTabs->setCurrentIndex(4);
    };

    // The button is disabled before processEvents runs below, so a second click already waiting in
    // the queue falls on a disabled button and does not start a solve inside this one.
    if (solveButton) {
        solveButton->setEnabled(false);
        solveButton->setText(QStringLiteral("Solving..."));
    }
    setPill(QStringLiteral("Solving"), 'a');
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the button, pill and cursor be painted now, since the solve that follows occupies this
    // thread.
    QCoreApplication::processEvents();
    // Declared outside the try block so that the failed lambda can still reach the dialog and take
    // it down after an exception.
    std::unique_ptr<QDialog> dialog;
    // The previous result stays on the pages; a driver must not take it for this solve's, nor one
    // whose memory ran out for one the inputs refused.
    const auto failed = [&](const std::exception& error, bool outOfMemory) {
        lastSolveOutOfMemory = outOfMemory;
        // Deletes the dialog along with the chart and labels it owns. The progress callback that
        // points at them is already gone, because leaving the try block destroyed it.
        dialog.reset();
        header(QStringLiteral("Solve could not complete at "));
        setPill(QStringLiteral("Solve incomplete"), 'r');
        restoreButton();
        // The cursor was restored already when the coupled solve itself returned.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // Memory that ran out is no fault of the inputs: the line says what stopped the solve.
        setStatus(outOfMemory ? QStringLiteral("Solve could not be completed: the memory this process may use ran out.")
                              : QStringLiteral("Solve could not be completed. Review inputs and try again. Details: %1")
                                    .arg(QString::fromUtf8(error.what())));
    };
    // Errors thrown by the hook, by either solver and by throwIfRefused share the handlers at the
    // end. bad_alloc and system_error both derive from std::exception, so they have to be caught
    // ahead of it or running out of memory would be reported as a fault of the inputs.
    try {
        // Called inside the try block, so that an exception from the hook is handled just like one
        // from the solver.
        if (liquidSolveHook)
            liquidSolveHook();
        if (project.solveMode == SolveMode::CoupledSteadyState) {
            // 0 means go on, 1 keep the previous result, 2 use the first pass. Without this reset,
            // a request left from an earlier run would end the new one at its first iteration.
            p.coupledCancelRequest = 0;
            dialog = std::make_unique<QDialog>(this);
            dialog->setWindowTitle(QStringLiteral("Coupled steady-state solve"));
            dialog->setModal(true);
            markAsProgressDisplay(*dialog);
            auto* layout = new QVBoxLayout(dialog.get());
            auto* intro = new QLabel(QStringLiteral("<b>Iterating to a consistent steady-state operating point\u2026</b>"));
            intro->setTextFormat(Qt::RichText);
            layout->addWidget(intro);
            auto* chart = new SimpleLineChart;
            chart->setTitle(QStringLiteral("Convergence \u2014 worst normalized residual per iteration"));
            chart->setAxisTitles(QStringLiteral("Iteration"), QStringLiteral("Max residual"));
            // Residuals fall by powers of ten, so the axis is logarithmic. Such an axis cannot
            // show zero, which is why the callback below puts a floor under each value.
            chart->setLogY(true);
            chart->setXRange(1.0, 5.0);
            chart->setYRange(1e-4, 1.0);
            // 1e-3 as a fraction is the 0.1% named in the label.
            chart->setReferenceY(1e-3, QStringLiteral("Pc/O\u00b7F/\u1e41 tolerance (0.1%)"));
            chart->setEmptyText(QStringLiteral("Waiting for the first coupled iteration\u2026"));
            chart->setMinimumSize(480, 280);
            layout->addWidget(chart, 1);
            auto* progress = new QLabel(QStringLiteral("Starting\u2026"));
            progress->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 12px;"));
            progress->setMinimumWidth(480);
            layout->addWidget(progress);
            auto* buttons = new QHBoxLayout;
            buttons->addStretch(1);
            auto* cancel = new QPushButton(QStringLiteral("Cancel solve"));
            cancel->setToolTip(QStringLiteral("Stop iterating and keep the previously displayed result (if any). Nothing "
                                              "from this incomplete solve is shown."));
            // The doubled ampersand shows as a single one; Qt takes a lone ampersand in a button
            // text as the mark of a shortcut letter.
            auto* firstPass = new QPushButton(QStringLiteral("Cancel && use first-pass result"));
            firstPass->setToolTip(QStringLiteral(
                "Stop iterating and show the first-pass sizing result, clearly labeled as non-converged."));
            buttons->addWidget(cancel);
            buttons->addWidget(firstPass);
            layout->addLayout(buttons);
            // The buttons only leave a number behind. The solve is stopped by the progress
            // callback, which reads the number after each iteration and answers the solver with
            // it.
            connect(cancel, &QPushButton::clicked, this, [this]() { liquidReview->coupledCancelRequest = 1; });
            connect(firstPass, &QPushButton::clicked, this, [this]() { liquidReview->coupledCancelRequest = 2; });
            // Shown with show, not exec: exec would wait in its own event loop, while the solve
            // has to run on in this method. Events reach the dialog through the processEvents
            // calls instead.
            dialog->show();
            QCoreApplication::processEvents();

            QList<QPointF> points;
            double best = 1.0;
            QDialog* shown = dialog.get();
            CoupledHooks hooks;
            // The callback writes to widgets, so the solver has to call it on the GUI thread. It
            // holds points and best by reference, which works because solveEngine returns before
            // they go out of scope.
            hooks.progress = [&, shown, chart, progress](const CoupledProgress& it) {
                progress->setText(QStringLiteral("iter %1   Pc = %2 kPa   O/F = %3   mdot = %4 kg/s\nthrust = %5 N   max "
                                                 "residual = %6%")
                                      .arg(it.index, 3)
                                      .arg(it.chamberPressurePa / 1000.0, 0, 'f', 1)
                                      .arg(it.mixtureRatio, 0, 'f', 4)
                                      .arg(it.totalMassFlowKgS, 0, 'f', 5)
                                      .arg(it.thrustN, 0, 'f', 2)
                                      .arg(residualPercent(it.maxResidual)));
                // The floor keeps the logarithm finite when the residual is exactly 0. The text
                // label above still shows the value as it came.
                const double residual = std::max(it.maxResidual, 1e-9);
                points.append(QPointF(it.index, residual));
                best = std::min(best, residual);
                chart->setXRange(1.0, std::max(5.0, double(it.index)));
                // The lower end is the power of ten at or below the best residual so far, but no
                // higher than 1e-4. A best of 3e-6 has a logarithm of about -5.5, rounded down to
                // -6, so the axis starts at 1e-6; a best of 0.02 would give 0.01, and the axis
                // stays at 1e-4.
                chart->setYRange(std::min(std::pow(10.0, std::floor(std::log10(best))), 1e-4), 1.0);
                chart->setSeries({SimpleChartSeries{QStringLiteral("Max residual"), points, QColor(0x2F, 0x6F, 0xD0)}});
                // The hook runs before the request is read, so a cancel it asks for counts in this
                // same iteration.
                if (coupledIterationHook)
                    coupledIterationHook(*shown, it.index);
                // Delivers waiting clicks on the two cancel buttons. It has to come before the
                // request is read, or a click would be noticed one iteration late.
                QCoreApplication::processEvents();
                const int request = liquidReview->coupledCancelRequest;
                return request == 1   ? CoupledControl::CancelKeepPrevious
                       : request == 2 ? CoupledControl::CancelUseFirstPass
                                      : CoupledControl::Continue;
            };
            EngineSolveResult result = solveEngine(project, &storedCustomPropellants, &hooks);
            // Dialog and wait cursor go before the result is judged, because the non-converged
            // branch opens a message box. The failed lambda therefore has to ask whether an
            // override cursor is still set.
            dialog->close();
            QApplication::restoreOverrideCursor();
            const SolveConvergence& c = result.summary.convergence;
            // Tested ahead of the refusal check and the store, so the earlier result, its project
            // and its key stay as they were. The pill depends on whether there is an earlier
            // result at all.
            if (c.terminationReason == QLatin1String("canceled_to_previous")) {
                setPill(hasResult ? QStringLiteral("Solved (previous)") : QStringLiteral("Not solved"),
                        hasResult ? 'g' : 'a');
                restoreButton();
                header(QStringLiteral("Coupled solve canceled at "));
                setStatus(QStringLiteral(
                    "Coupled solve canceled \u2014 previous result retained, nothing from the canceled run is shown."));
                // This return skips the call at the end of the method, so the state row is
                // refreshed here.
                updateStateRow();
                return;
            }
            // A refusal jumps to the std::exception handler and counts as a failure of the inputs,
            // not of memory.
            throwIfRefused(result);
            if (c.converged) {
                store(result);
                header(QStringLiteral("Coupled solve converged at "));
                setPill(QStringLiteral("Solved (coupled, %1 iters)").arg(c.iterations), 'g');
                restoreButton();
                setStatus(QStringLiteral("Coupled steady-state converged in %1 iterations").arg(c.iterations) +
                          solveWarningsEnding(result));
            } else {
                // What remains is a run the user stopped in favor of the first pass, or one that
                // ended without converging. Both are stored like a converged result, so only the
                // texts and the red pill set here tell them apart in this method.
                const bool canceled = c.terminationReason == QLatin1String("canceled_use_first_pass");
                const QString reason = c.terminationReason;
                const QString detail = c.failureDetail;
                store(result);
                header(canceled ? QStringLiteral("Coupled solve canceled at ")
                                : QStringLiteral("Coupled solve did not converge at "));
                setPill(canceled ? QStringLiteral("First-pass (canceled, not converged)")
                                 : QStringLiteral("First-pass (NOT converged)"),
                        'r');
                // The button comes back before the message box, since exec holds this method until
                // the user closes the box.
                restoreButton();
                QMessageBox box(QMessageBox::Warning,
                                canceled ? QStringLiteral("Coupled solve canceled")
                                         : QStringLiteral("Coupled solve did not converge"),
                                QString(), QMessageBox::Ok, this);
                box.setTextFormat(Qt::RichText);
                // The reason is escaped because the text is shown as HTML.
                box.setText(QStringLiteral("<b>%1</b>")
                                .arg(canceled ? QStringLiteral("You canceled the coupled solve.")
                                              : QStringLiteral("The coupled solve did not converge (%1).")
                                                    .arg(reason.toHtmlEscaped())));
                box.setInformativeText(detail +
                                       QStringLiteral("\n\nThe first-pass sizing result is shown instead and is labeled "
                                                      "NON-CONVERGED. Do not treat it as a steady-state operating point."));
                box.exec();
                setStatus(canceled ? QStringLiteral("Coupled solve canceled \u2014 showing first-pass result (non-converged).")
                                   : QStringLiteral("Coupled solve did not converge (%1) \u2014 showing first-pass result "
                                                    "(non-converged).")
                                         .arg(reason));
            }
        } else {
            // The single pass has no dialog or callback, so it cannot be canceled from here. The
            // wait cursor stays until the result has been stored and shown.
            EngineSolveResult result = Solver().solve(project, &storedCustomPropellants);
            throwIfRefused(result);
            store(result);
            header(QStringLiteral("Solve completed at "));
            setPill(QStringLiteral("Solved"), 'g');
            restoreButton();
            QApplication::restoreOverrideCursor();
            setStatus(firstPassSolvedStatus(result));
        }
    } catch (const std::bad_alloc& error) {
        failed(error, true);
    } catch (const std::system_error& error) {
        failed(error, threadCouldNotStart(error));  // a thread the system would not start is memory too
    } catch (const std::exception& error) {
        failed(error, false);
    }
    // Reached after a stored result and after a handled failure alike.
    updateStateRow();
}

// Works on the widgets and leaves hasResult alone. A caller that wants the stored result dropped
// too has to clear that flag first, because the last part runs only when it is false. The widgets
// are tested for null one by one, so the method can also run when some of them do not exist.
void MainWindow::clearResultPresentation()
{
    LiquidReviewPages& p = *liquidReview;
    // The summary, stability and export captions go back to the texts of an unsolved page too, so
    // that a replaced project shows nothing of the previous one.
    if (p.solveSummaryLabel) {
        p.solveSummaryLabel->setText(QStringLiteral("Solve the engine to compute results."));
        p.solveSummaryLabel->setStyleSheet(QStringLiteral("color:#6e6e73; font-size:12px; background:transparent;"));
    }
    if (p.solveSummaryTable) {
        // Tables that grow with the result lose their rows as well as their cells. Further down,
        // the acoustic, drill, station and transport tables are only emptied and keep their rows.
        p.solveSummaryTable->clearContents();
        p.solveSummaryTable->setRowCount(0);
    }
    if (p.exportsStatusLabel)
        p.exportsStatusLabel->setText(QStringLiteral("Solve the engine to enable exports."));
    for (QLabel* label : {p.stabilityAssessmentLabel, p.chamberSoundSpeedLabel})
        if (label) {
            label->setText(QStringLiteral("\u2014"));
            label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: #111111;"));
        }
    for (QTableWidget* table : {p.acousticModesTable, p.drillChartTable})
        if (table)
            table->clearContents();
    if (p.drillChartNote)
        p.drillChartNote->setText(QStringLiteral("\u2014"));
    if (p.stabilityNotesEdit)
        p.stabilityNotesEdit->clear();
    if (p.contourMapLabel) {
        p.contourMapLabel->setPixmap(QPixmap());
        p.contourMapLabel->setText(QStringLiteral("Run Contour to generate heatmap"));
        // The image has to be dropped before the restyle call, which picks between the map frame
        // and the placeholder look by whether this image is null.
        p.lastContourImage = QImage();
        restyleContourMapLabel();
    }
    if (p.warningsAssumptionsEdit)
        p.warningsAssumptionsEdit->clear();
    for (QTableWidget* table :
         {p.performanceSummaryTable, p.configurationTable, p.geometrySnapshotTable, p.systemsSummaryTable})
        if (table) {
            table->clearContents();
            table->setRowCount(0);
        }
    for (QTextEdit* edit : {p.thermochemistrySourceEdit, p.offDesignNozzleEdit, p.warningsLimitsEdit})
        if (edit)
            edit->clear();
    for (QTableWidget* table : {p.stationStatesTable, p.transportPropertiesTable})
        if (table)
            table->clearContents();
    for (QLabel* label : {p.sourceUsedLabel, p.flowModelLabel, p.gammaLabel, p.molecularWeightLabel, p.cstarLabel,
                          p.chamberTemperatureLabel, p.peakHeatFluxLabel, p.coolantPressureDropLabel,
                          p.coolantOutletLabel, p.peakHotWallTempLabel, p.momentumRatioLabel, p.facePackingLabel,
                          p.elementPitchLabel, p.sprayAngleLabel})
        if (label)
            label->setText(QStringLiteral("--"));
    if (p.thermalNotesEdit)
        p.thermalNotesEdit->clear();
    for (SimpleLineChart* chart : {p.heatFluxChart, p.coolantTemperatureChart, p.coolantPressureDropChart,
                                   p.wallTemperatureChart, p.perElementFlowChart, p.injectionVelocityChart})
        if (chart)
            chart->clearAll();
    updateFlowfieldUi();
    if (p.solvedGeometryEdit)
        p.solvedGeometryEdit->clear();
    if (p.geometrySketch)
        p.geometrySketch->clear();
    if (p.sweepResultsTable)
        p.sweepResultsTable->setRowCount(0);
    // The notes are hidden as well as emptied. The sweeps show them again when they have separated
    // points to report.
    for (QLabel* note : {p.sweepChartNote, p.contourMapNote})
        if (note) {
            note->clear();
            note->hide();
        }
    if (p.sweepChart) {
        p.sweepChart->clearAll();
        p.sweepChart->setTitle(QString());
        // updateSweepChart may have left the text for a sweep with too few points, so the text of
        // a page without a sweep is put back.
        p.sweepChart->setEmptyText(sweepChartEmptyText());
    }
    if (liquidDefinition->massBudgetChart)
        liquidDefinition->massBudgetChart->clearAll();
    // With a result still held, only the widgets were emptied. Otherwise lastResult becomes a
    // default one first, so that the refreshes after it cannot pick up numbers of the replaced
    // project.
    if (hasResult)
        return;
    lastResult = EngineSolveResult();
    applyResultDependentTexts();
    updateSolidResultsUi();
    updateHybridResultsUi();
    updateFlightResultsUi();
    clearVehicleFlowResults();
    updateSolidOverview();
}

} // namespace thlm
