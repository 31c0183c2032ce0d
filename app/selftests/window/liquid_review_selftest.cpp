/*
 * Takes one window through the review, studies and calibration pages, in the order a user would
 * meet them. It solves the reference engine, looks at what the pages show, makes the result stale
 * and solves again, then runs sweeps, a contour map and chart exports, and feeds the engine's own
 * figures to the calibration as if they had been measured. The steps share the window and build on
 * each other, so a failed solve also shows in later checks; their details therefore say why there
 * was no result. Starting a new project comes last, since it empties the pages the other steps
 * read.
 */
#include "app/selftests/window/liquid_review_selftest.h"

#include "app/selftests/selftest_store.h"
#include "app/modekit/cli_options.h"
#include "app/selftests/window/liquid_definition_selftest.h"
#include "app/window/main_window.h"
#include "ui/simple_line_chart.h"
#include "app/selftests/window_selftest_report.h"
#include "app/selftests/window/solve_step_detail.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_review/calibration_page.h"
#include "pages/liquid_review/contour_map.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "pages/liquid_review/review_texts.h"
#include "pages/liquid_review/sweep_study.h"
#include "project/solve_key.h"
#include "platform/picture_file.h"
#include "platform/process_scratch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <memory>

namespace thlm {

namespace {

// The table as shown: its headers, then one line of cell texts per row (empty for no cell). With
// `computed`, a cell that shows a text in place of its number gives the number (the CSV files).
QList<QStringList> tableRows(const QTableWidget* table, bool computed = false)
{
    // The header line is the first entry, so the list has one more line than the table has rows
    // and can be written as a CSV file as it stands.
    QList<QStringList> rows;
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(c);
        headers << (item ? item->text() : QString::number(c));
    }
    rows.append(headers);
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            // Cells without a stored number give an invalid variant and fall back to the text
            // shown, so a table with no such numbers comes out the same with or without
            // `computed`.
            const QVariant number = item && computed ? item->data(kSweepComputedRole) : QVariant();
            cells << (number.isValid() ? number.toString() : item ? item->text() : QString());
        }
        rows.append(cells);
    }
    return rows;
}

// The rows of a sweep table that solved: every metric cell reads as a number.
int solvedRows(const QTableWidget* table)
{
    // Column 3 decides for its row: a missing cell, or a text that does not parse as a number,
    // counts as not solved.
    int solved = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem* isp = table->item(r, 3);
        bool ok = false;
        if (isp)
            isp->text().toDouble(&ok);
        solved += ok ? 1 : 0;
    }
    return solved;
}

// The words by which the details name the first solve when its result is missing.
const QString kReferenceSolve = QStringLiteral("the reference case's solve");

// Reads no more than the length of the signature. A file that is missing, unreadable or shorter
// gives false, so the export checks need no separate test for existence.
bool startsWith(const QString& path, const QByteArray& magic)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(magic.size()) == magic;
}

// One run's state: the folders, the check results and the window. The helpers act on the pages as
// a user would, through buttons and text fields, and deliver the posted events before the caller
// reads the page.
class Driver {
public:
    explicit Driver(const QString& outputDirectory) : out_(outputDirectory) {}
    int run();

private:
    LiquidReviewPages& pages() { return *window_->liquidReview; }
    void picture(const QString& name) { takeWindowPicture(checks_, window_.get(), out_, name); }
    void show(const QString& section, int reviewSection = -1)
    {
        // Passes -1 for the Define page, as this run opens none there. The review section is
        // chosen after the main section and left as it is when no index is given.
        window_->showMainSection(section, -1);
        if (reviewSection >= 0)
            pages().sectionList->setCurrentRow(reviewSection);
        deliverPostedEvents(1);
    }
    void click(QAbstractButton* button)
    {
        button->click();
        deliverPostedEvents(1);
    }
    void csv(const QString& name, const QTableWidget* table)
    {
        // Does nothing without an output folder; with one, the file becomes a check of its own
        // that fails with the writer's error.
        if (out_.isEmpty())
            return;
        QString error;
        const bool written = writeSelftestCsv(QDir(out_).filePath(name), tableRows(table, true), &error);
        checks_.report(QStringLiteral("file: ") + name, written, QString(), error);
    }
    QPushButton* button(const QList<QPushButton*>& row, const char* property, const char* key)
    {
        // Buttons are looked up by the key they carry as a property, so a new order or caption
        // does not break the steps. The callers click the result without a test, so the key must
        // be one that the row has.
        for (QPushButton* b : row)
            if (b->property(property).toString() == QLatin1String(key))
                return b;
        return nullptr;
    }
    // Sweeps the X axis `key` over the range typed; the table's solved rows.
    int sweep(const char* key, const QString& start, const QString& end, const QString& step)
    {
        // The axis comes before the range: whatever the axis click puts into the three fields is
        // replaced by the texts typed next.
        click(button(pages().sweepAxisButtons, "sweepKey", key));
        pages().sweepStartEdit->setText(start);
        pages().sweepEndEdit->setText(end);
        pages().sweepStepEdit->setText(step);
        click(pages().runSweepButton);
        // Counted right after the click, so the sweep has to be finished by the time click()
        // returns.
        return solvedRows(pages().sweepResultsTable);
    }

    QString out_;
    QString files_;  // where the exports go: the output folder, or a temporary one
    WindowSelftestChecks checks_;
    // Empty until run() has a usable store; pages() and picture() rely on it.
    std::unique_ptr<MainWindow> window_;
};

int Driver::run()
{
    beginWindowSelftest("liquid-review-selftest", out_);
    QTemporaryDir temp{scratchFolderTemplate()};
    // The exports are checked even when no output folder is given; they then go into the temporary
    // folder, which lives until run() returns.
    files_ = out_.isEmpty() ? temp.path() : out_;
    const SelftestStore store = prepareSelftestStore(temp, QStringLiteral("liquid_review.sqlite3"));
    if (!store.failure.isEmpty()) {
        checks_.report(QString::fromLatin1(kSelftestStoreCheck), false, store.failure);
        return checks_.finish();
    }
    window_ = makeSiSelftestWindow(store.path);
    QTimer answer;
    startAnsweringModalDialogs(answer, ProgressDialogAnswer::Leave);
    showSelftestWindow(*window_);
    // The steps need a liquid engine project, whatever kind the window starts with.
    window_->startProjectOfKind(MainWindow::LiquidEngine);
    deliverPostedEvents(1);
    LiquidReviewPages& p = pages();

    // 1. The reference case in one pass.
    quint64 solves = window_->solveCount;
    // The solve runs the same path as the window's own, and the count read before it lets the
    // outcome tell this solve's result from an older one.
    window_->solveCase();
    const SolveOutcome first = window_->engineSolveOutcome(solves);
    // Tested before show() moves the window: the solve itself has to open the main tab with index
    // 4. The status text must equal the one built from the stored result, so text and result
    // cannot belong to different solves.
    const bool solved = window_->hasResult && window_->testSolveStateLabel() == QLatin1String("Solved") &&
                        window_->testStatusText() == firstPassSolvedStatus(window_->lastResult) &&
                        window_->mainTabs->currentIndex() == 4;
    show(QStringLiteral("Review"), 0);
    picture(QStringLiteral("liquid_01_review_summary.png"));
    checks_.report(QStringLiteral("solve: one-pass solve of the reference case, pill Solved"), solved,
                   window_->testSolveStateLabel() + QStringLiteral(" | ") + window_->testStatusText());

    // 2. The banner and the Home cards.
    const QList<QLabel*> homeValues = QList<QLabel*>{window_->homeClassLabel} + window_->homeMetricValues;
    // The class label is kept apart from the other values but has its title in the common list, so
    // it is put in front to make value i match title i. Both sizes are tested before eight entries
    // are read.
    bool home = window_->homeMetricTitles.size() >= 8 && homeValues.size() >= 8;
    const QStringList titles = homeCardTitles();
    for (int i = 0; home && i < 8; ++i)
        home = window_->homeMetricTitles[i]->text() == titles[i] && homeValues[i]->text() != QLatin1String("--");
    const bool banner = p.solveSummaryLabel->text() == QStringLiteral("Solved \u2014 first-pass (one-pass closed-form)");
    show(QStringLiteral("Home"));
    picture(QStringLiteral("liquid_02_home.png"));
    checks_.report(QStringLiteral("review: first-pass banner and engine titles on Home"), home && banner,
                   resultDetail(first, kReferenceSolve, p.solveSummaryLabel->text()));

    // 3. Stations and stability.
    bool stations = p.stationStatesTable->rowCount() == 3;
    // The loops go on only while three rows are confirmed, and the && chain looks at the item
    // before its text. An empty cell or one starting with "Unavailable" makes the station
    // incomplete.
    for (int r = 0; stations && r < 3; ++r)
        for (int c = 0; c < p.stationStatesTable->columnCount(); ++c) {
            const QTableWidgetItem* item = p.stationStatesTable->item(r, c);
            stations = stations && item && !item->text().isEmpty() && !item->text().startsWith(QLatin1String("Unavailable"));
        }
    // A reference into the window's last result, so it is used up in this step, before the second
    // solve can replace that result.
    const StabilityAssessment& screen = window_->lastResult.stabilityAssessment;
    const bool verdict = screen.valid && screen.modes.size() == 4 && p.stabilityAssessmentLabel->text() == screen.status &&
                         p.acousticModesTable->rowCount() == 4;
    show(QStringLiteral("Review"), 6);
    picture(QStringLiteral("liquid_03_review_stability.png"));
    show(QStringLiteral("Review"), 3);
    picture(QStringLiteral("liquid_04_review_thermochemistry.png"));
    // Written from the tables as they stand after the first solve, before the edit in the next
    // step makes them stale.
    csv(QStringLiteral("review_performance.csv"), p.performanceSummaryTable);
    csv(QStringLiteral("review_stations.csv"), p.stationStatesTable);
    csv(QStringLiteral("review_acoustic_modes.csv"), p.acousticModesTable);
    checks_.report(QStringLiteral("review: three complete station rows and a stability verdict"), stations && verdict,
                   resultDetail(first, kReferenceSolve, screen.status));

    // 4. An edit marks the result stale.
    QLineEdit* pc = window_->liquidDefinition->chamberPressureEdit;
    // Kept as text, so that step 5 can type exactly what stood there and solve the same case
    // again.
    const QString pcText = pc->text();
    typeInto(pc, QStringLiteral("0.9"));
    // True when the three export buttons end in the stale mark and the status line says the result
    // is stale. The first caption without the mark ends the test.
    const auto exportCaptionsStale = [this, &p]() {
        for (QPushButton* b : {window_->exportPdfButton, window_->exportPngsButton, window_->exportDxfButton})
            if (!b->text().endsWith(QLatin1String(" (stale)")))
                return false;
        return p.exportsStatusLabel->text().startsWith(
            QStringLiteral("Result: STALE \u2014 re-solve before export to match current inputs.   "));
    };
    // The edit was made on a definition page, while the marks are looked for in the status pill,
    // on the review page and on the export buttons: the one flag has to reach them all.
    const bool stale = window_->resultsStale &&
                       window_->testSolveStateLabel() == QStringLiteral("Results stale \u2014 re-solve") &&
                       !p.reviewStaleBanner->isHidden() && exportCaptionsStale();
    show(QStringLiteral("Review"), 7);
    picture(QStringLiteral("liquid_05_review_stale.png"));
    // Without a result there is nothing for the edit to mark stale.
    checks_.report(QStringLiteral("stale: an edit marks pill, banner and export captions stale"), stale,
                   resultDetail(first, kReferenceSolve, window_->testSolveStateLabel()));

    // 5. A new solve clears the marks.
    typeInto(pc, pcText);
    // The count is read again for the second solve; with the first value, a failed second solve
    // could be taken for the first one's success.
    solves = window_->solveCount;
    window_->solveCase();
    const SolveOutcome second = window_->engineSolveOutcome(solves);
    // The stored key must equal the key of the project as it is now. That ties the result to the
    // inputs on the pages and not just to the cleared marks.
    bool fresh = window_->hasResult && !window_->resultsStale && p.reviewStaleBanner->isHidden() &&
                 window_->testSolveStateLabel() == QLatin1String("Solved") &&
                 window_->lastSolveKey == solveKeyText(window_->project) &&
                 p.exportsStatusLabel->text().startsWith(QLatin1String("Result: fresh"));
    for (QPushButton* b : {window_->exportPdfButton, window_->exportPngsButton, window_->exportDxfButton})
        fresh = fresh && !b->text().endsWith(QLatin1String("(stale)"));
    checks_.report(QStringLiteral("stale: a new solve clears the marks and keeps the solve key"), fresh,
                   noResultReason(second, QStringLiteral("the new solve")));

    // 6 to 9. Sweeps of Isp vac.
    show(QStringLiteral("Studies"));
    click(button(p.sweepMetricButtons, "paramKey", "isp_vac"));
    // From 0.8 to 3.0 by 0.1 there are 22 steps and so 23 rows, with the end value included.
    int rows = sweep("of", QStringLiteral("0.8"), QStringLiteral("3.0"), QStringLiteral("0.1"));
    bool thrust = p.sweepResultsTable->rowCount() == 23;
    // Thrust must not move with the mixture ratio, so column 1 has to show the same text in all 23
    // rows.
    for (int r = 0; thrust && r < 23; ++r)
        thrust = p.sweepResultsTable->item(r, 1) && p.sweepResultsTable->item(r, 1)->text() == QLatin1String("15568.0");
    picture(QStringLiteral("liquid_06_studies_sweep_of.png"));
    csv(QStringLiteral("sweep_of.csv"), p.sweepResultsTable);
    checks_.report(QStringLiteral("sweep: O/F 0.8 to 3.0 by 0.1, 23 solved rows"),
                   rows == 23 && thrust && p.sweepChart->series().size() == 1 && p.sweepChart->series()[0].points.size() == 23,
                   QStringLiteral("%1 solved | %2").arg(rows).arg(window_->testStatusText()));
    // Both ends count here as well: 1 to 12 by 1 gives 12 rows, and the altitude sweep after it, 0
    // to 30 by 2, gives 16.
    rows = sweep("pc", QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("1"));
    csv(QStringLiteral("sweep_pc.csv"), p.sweepResultsTable);
    checks_.report(QStringLiteral("sweep: Pc 1 to 12 MPa by 1, 12 solved rows"),
                   rows == 12 && p.sweepResultsTable->rowCount() == 12, window_->testStatusText());
    rows = sweep("alt", QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("2"));
    csv(QStringLiteral("sweep_alt.csv"), p.sweepResultsTable);
    picture(QStringLiteral("liquid_07_studies_sweep_alt.png"));
    checks_.report(QStringLiteral("sweep: altitude 0 to 30 km by 2, 16 solved rows"),
                   rows == 16 && p.sweepResultsTable->rowCount() == 16, window_->testStatusText());
    // A copy of the texts shown, taken before the refused sweep. Comparing the whole table shows
    // that the refusal came before anything was cleared or rewritten.
    const QList<QStringList> before = tableRows(p.sweepResultsTable);
    p.sweepStartEdit->setText(QStringLiteral("30"));
    p.sweepEndEdit->setText(QStringLiteral("0"));
    click(p.runSweepButton);
    checks_.report(QStringLiteral("sweep: End below Start refused, table kept"),
                   window_->testStatusText() == QLatin1String("Sweep range inputs are invalid.") &&
                       tableRows(p.sweepResultsTable) == before,
                   window_->testStatusText());

    // 10. The contour map.
    click(p.sweepModeButtons[1]);
    click(button(p.sweepAxisButtons, "sweepKey", "of"));
    // Only the step is typed for X: start and end are expected to be 0.8 and 3.0 after the axis
    // click and not the refused 30 and 0. With 0.55 that makes 0.8, 1.35, 1.9, 2.45 and 3.0, five
    // columns against four pressures.
    p.sweepStepEdit->setText(QStringLiteral("0.55"));
    click(button(p.contourYAxisButtons, "sweepKey", "pc"));
    p.contourYStartEdit->setText(QStringLiteral("1"));
    p.contourYEndEdit->setText(QStringLiteral("4"));
    p.contourYStepEdit->setText(QStringLiteral("1"));
    click(p.runContourButton);
    const QImage map = p.lastContourImage;
    // The size expected of the picture is computed from the grid, so a map with a missing row or
    // column fails even if the status text is right.
    const bool mapped = map.size() == contourImageSize(5, 4) &&
                        window_->testStatusText().startsWith(QLatin1String("2D contour: 5 x 4 grid  |  Isp_vac (s) min="));
    if (!out_.isEmpty()) {
        QString error;
        const bool saved = savePictureFile(map, QDir(out_).filePath(QStringLiteral("contour_of_pc_isp_vac.png")), error);
        checks_.report(QStringLiteral("file: contour_of_pc_isp_vac.png"), saved, QString(), error);
    }
    picture(QStringLiteral("liquid_08_studies_contour.png"));
    checks_.report(QStringLiteral("contour: O/F 0.8 to 3.0 by 0.55 against Pc 1 to 4 MPa by 1, a 5 x 4 map"), mapped,
                   window_->testStatusText());

    // 11. The sweep chart exports, through the dialog's stand-in.
    click(p.sweepModeButtons[0]);
    // The table still held the altitude sweep that the refused one had left in place, so the O/F
    // sweep is run again to give the chart that the exported files are named after.
    sweep("of", QStringLiteral("0.8"), QStringLiteral("3.0"), QStringLiteral("0.1"));
    const QDir files(files_);
    QString target;
    // Stands in for the file dialog and returns `target`, captured by reference, so setting the
    // variable before a click decides where that export goes.
    window_->exportFileDialogHook = [&target](const QString&, const QString&, const QString&) { return target; };
    // What the window said of each export that failed: the writer's reason.
    QStringList refusals;
    // Takes down the status text at once, before the next export replaces it, and hands the
    // verdict through unchanged.
    const auto saidWhenFailed = [&](bool exported) {
        if (!exported)
            refusals << window_->testStatusText();
        return exported;
    };
    target = files.filePath(QStringLiteral("sweep_of.png"));
    click(p.exportSweepPngButton);
    // Loading the picture back proves that the file can be decoded and not just that it exists.
    // The status text is tested as well, as it must name the file without its folder.
    const bool png = saidWhenFailed(!QImage(target).isNull() &&
                                    window_->testStatusText() == QLatin1String("Chart saved to sweep_of.png"));
    target = files.filePath(QStringLiteral("sweep_of.svg"));
    click(p.exportSweepSvgButton);
    const bool svg = saidWhenFailed(startsWith(target, "<?xml") &&
                                    window_->testStatusText() == QLatin1String("Chart saved to sweep_of.svg"));
    // Given without an extension on purpose: the export has to add ".pdf" itself, and the test
    // below looks for the file under that name.
    target = files.filePath(QStringLiteral("sweep_of_trade_study"));
    click(p.exportSweepPdfButton);
    const bool pdf = saidWhenFailed(startsWith(target + QStringLiteral(".pdf"), "%PDF") &&
                                    window_->testStatusText() == QLatin1String("Trade study PDF saved."));
    // The hook refers to the local `target`, so it must be removed before run() returns, or a
    // later export would use a variable that is gone.
    window_->exportFileDialogHook = nullptr;
    // The flags print as 1 or 0, so "png 1, svg 0, pdf 1" names the export that failed, and the
    // window's own words follow as the reason.
    checks_.report(QStringLiteral("exports: sweep chart as PNG, SVG and trade-study PDF"), png && svg && pdf,
                   QStringLiteral("png %1, svg %2, pdf %3").arg(png).arg(svg).arg(pdf),
                   refusals.join(QStringLiteral(" | ")));

    // 12. The solved engine's own delivered performance reduces back to its efficiencies.
    const EngineSolveResult solvedEngine = window_->lastResult;
    show(QStringLiteral("Calibration"));
    p.calibrationOxidizerCombo->setCurrentText(QStringLiteral("NTO"));
    p.calibrationFuelCombo->setCurrentText(QStringLiteral("Aerozine50"));
    // The page takes MPa and mm while the project holds Pa and m, hence the two factors. Ten
    // significant digits keep the rounding of the typed text far below the 1e-6 tolerance used
    // later.
    p.measuredChamberPressureEdit->setText(QString::number(window_->project.chamberPressurePa / 1.0e6, 'g', 10));
    p.measuredThrustEdit->setText(QString::number(solvedEngine.performance.thrustN, 'g', 10));
    p.measuredOxidizerFlowEdit->setText(QString::number(solvedEngine.performance.oxidizerMassFlowKgS, 'g', 10));
    p.measuredFuelFlowEdit->setText(QString::number(solvedEngine.performance.fuelMassFlowKgS, 'g', 10));
    // Sets the total impulse to expect, thrust times 30 s: a thrust of 15568 N would give 467040 N
    // s.
    p.measuredBurnDurationEdit->setText(QStringLiteral("30"));
    p.measuredThroatDiameterEdit->setText(QString::number(solvedEngine.geometry.throatDiameterM * 1000.0, 'g', 10));
    p.measuredExpansionRatioEdit->setText(QString::number(solvedEngine.geometry.expansionRatio, 'g', 10));
    click(p.analyzeButton);
    // Runs the reduction directly on what the page holds, since the labels show rounded texts and
    // the tolerances below need the numbers themselves.
    const CalibrationResult calibration = reduceTestData(measuredTestDataFromPage(p), &window_->storedCustomPropellants);
    int available = 0;
    // Counts the labels with exactly this text; five are expected, so the page is checked as well
    // as the direct reduction.
    for (QLabel* label : p.calibrationResultsPanel->findChildren<QLabel*>())
        available += label->text() == QLatin1String("available") ? 1 : 0;
    // Efficiencies of 0.95 for c* and 0.98 for Cf, for instance, would need about 0.931 for Isp.
    // The match with the project's own settings is looser, within 0.04, while Isp and impulse
    // follow from the typed data and must agree to 1e-6.
    const bool reduced = calibration.cstar.available && calibration.cf.available && calibration.isp.available &&
                         // Isp = c*·Cf / g0: on one basis the efficiencies multiply.
                         std::fabs(calibration.etaCstar * calibration.etaCf - calibration.etaIsp) < 1e-3 &&
                         std::fabs(calibration.ispMeasuredS - solvedEngine.performance.ispVacS) <
                             1e-6 * solvedEngine.performance.ispVacS &&
                         std::fabs(calibration.etaCstar - window_->project.combustionEfficiency) < 0.04 &&
                         std::fabs(calibration.etaCf - window_->project.nozzleEfficiency) < 0.04 &&
                         std::fabs(calibration.totalImpulseNs - 30.0 * solvedEngine.performance.thrustN) < 1e-6 * calibration.totalImpulseNs &&
                         available == 5 &&
                         window_->testStatusText() == QLatin1String("Test calibration: reduced measured data.");
    for (QWidget* parent = p.calibrationResultsPanel->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            // The results panel has just been filled, so pending layout work is delivered before
            // its position is used for scrolling.
            deliverPostedEvents(3);
            area->ensureWidgetVisible(p.calibrationResultsPanel, 20, 20);
            break;
        }
    picture(QStringLiteral("liquid_09_calibration.png"));
    // The measured data are the figures of the engine solved last; with neither solve's result
    // there are none, and the reduction's zeros say nothing of the calibration.
    const QString noEngine = second.fresh || first.fresh ? QString() : noResultReason(second, kReferenceSolve);
    checks_.report(QStringLiteral("calibration: measured data reduce to c*, Cf and Isp efficiencies"), reduced,
                   noEngine.isEmpty() ? calibrationCheckDetail(calibration, available, window_->testStatusText())
                                      : QStringLiteral("no solved engine to take the measured data from: ") + noEngine);

    // 13. A new project empties the result pages.
    window_->startNewProject();
    deliverPostedEvents(1);
    // Tables, chart and labels are tested as well as the flag, because a page could go on showing
    // the old engine after the window has dropped its result.
    const bool cleared = !window_->hasResult && p.performanceSummaryTable->rowCount() == 0 &&
                         p.solveSummaryTable->rowCount() == 0 &&
                         p.solveSummaryLabel->text() == QLatin1String("Solve the engine to compute results.") &&
                         p.sweepResultsTable->rowCount() == 0 && p.sweepChart->series().isEmpty() &&
                         p.stabilityAssessmentLabel->text() == QStringLiteral("\u2014");
    show(QStringLiteral("Review"), 1);
    picture(QStringLiteral("liquid_10_review_cleared.png"));
    checks_.report(QStringLiteral("clear: a new project empties Review and Studies"), cleared);

    return finishWindowSelftest(checks_, window_);
}

} // namespace

// Builds one line from up to six parts, such as "eta c* 0.95; eta Cf 0.98; Isp not reduced; 4 of 5
// shown available". It takes its values as arguments and touches no window, so it can be called
// without one.
QString calibrationCheckDetail(const CalibrationResult& calibration, int shownAvailable, const QString& status)
{
    QStringList parts;
    // Three outcomes are told apart: an efficiency, a quantity not reduced without a named cause,
    // and one not reduced with the list of missing inputs. An efficiency is not printed for a
    // quantity that was not reduced, as its number would mean nothing.
    const auto reduction = [&parts](const char* name, const ReductionStatus& reduced, double efficiency) {
        if (reduced.available)
            parts << QStringLiteral("eta %1 %2").arg(QString::fromUtf8(name)).arg(efficiency);
        else if (reduced.missing.empty())
            parts << QStringLiteral("%1 not reduced").arg(QString::fromUtf8(name));
        else
            parts << QStringLiteral("%1 not reduced, missing %2")
                         .arg(QString::fromUtf8(name),
                              QStringList(reduced.missing.begin(), reduced.missing.end()).join(QStringLiteral(", ")));
    };
    reduction("c*", calibration.cstar, calibration.etaCstar);
    reduction("Cf", calibration.cf, calibration.etaCf);
    reduction("Isp", calibration.isp, calibration.etaIsp);
    // Given only when the reference is invalid and a reason was recorded, so the line does not end
    // in an empty explanation.
    if (!calibration.thermoValid && !calibration.unavailableReason.isEmpty())
        parts << QStringLiteral("no theoretical reference: ") + calibration.unavailableReason;
    parts << QStringLiteral("%1 of 5 shown available").arg(shownAvailable);
    if (!status.isEmpty())
        parts << QStringLiteral("the window said: ") + status;
    return parts.join(QStringLiteral("; "));
}

// The driver, and with it the window it owns, lasts for this one call, so a second run starts from
// a new store and a new window.
int runLiquidReviewSelftest(const QString& outputDirectory)
{
    Driver driver(outputDirectory);
    return driver.run();
}

// Entry for the command line: the value of the option becomes the output folder. With an empty one
// the exports go to the temporary folder and no CSV files are written.
int runLiquidReviewSelftestMode(const CliContext& context)
{
    return runLiquidReviewSelftest(pathOptionValue(context.arguments, QStringLiteral("--liquid-review-selftest")));
}

} // namespace thlm
