// The Studies page: its build, the one-dimensional sweep with its chart, the two-dimensional
// contour map, and the unit and theme refreshes of the page.
#include "app/window/main_window.h"

#include "platform/drawing_picture.h"
#include "ui/field_reading.h"
#include "ui/simple_line_chart.h"
#include "engine/liquid_input_checks.h"
#include "engine/liquid_solver.h"
#include "pages/liquid_review/contour_map.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "pages/liquid_review/studies_page.h"
#include "pages/liquid_review/sweep_study.h"
#include "platform/thread_stack_room.h"
#include "project/solve_result.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

namespace thlm {

namespace {

// The first checked button in list order wins, and null entries are skipped. The fallback applies
// only when no button is checked: a checked button that lacks the property gives an empty string.
QString checkedProperty(const QList<QPushButton*>& buttons, const char* name, const QString& fallback)
{
    for (QPushButton* b : buttons)
        if (b && b->isChecked())
            return b->property(name).toString();
    return fallback;
}

// Solves one study point on a copy of the project. A point whose inputs the input checks refuse
// (a swept expansion ratio of 1 or less, an O/F of 0) is not solved, and a refusal comes back as
// its sentence, like a thrown error; `error` stays empty for a usable result. Memory that ran out,
// or a thread the system would not start, is no failure of the point: it goes on to the study,
// which stops there. `hook` is the window's liquid-solve stand-in, called as the solve starts.
EngineSolveResult solveStudyPoint(const ProjectData& point, const std::vector<CustomPropellant>& custom, QString& error,
                                  const std::function<void()>& hook)
{
    // The checks run before the hook and the solver, so a refused point costs no solve. Callers
    // decide by the error text and not by the returned result, which is why it is filled here as
    // well.
    if (const std::optional<EngineSolveResult> refused = liquidInputErrorRefusal(point, &custom)) {
        error = solveRefusalText(*refused);
        return *refused;
    }
    // Cleared because the caller's string may still hold the sentence of an earlier point.
    error.clear();
    try {
        if (hook)
            hook();
        EngineSolveResult result = Solver().solve(point, &custom);
        // A solver can also refuse by its result without throwing. The text is then not empty, and
        // the caller treats the point as failed.
        error = solveRefusalText(result);
        return result;
    } catch (const std::bad_alloc&) {
        // Rethrown ahead of the general handler, which would turn it into an ordinary failed point
        // and let the study go on to the next one.
        throw;
    } catch (const std::system_error& e) {
        // Only a thread that could not start goes on to the study. Any other system error stays a
        // failure of this one point.
        if (threadCouldNotStart(e))
            throw;
        error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    // Reached only after a caught error, with the error text set. The default result is a filler
    // and carries no numbers to use.
    return EngineSolveResult();
}

// What a study says where a point's memory ran out: that it stopped, and why.
QString studyMemorySentence(const QString& study, int point, int points)
{
    // The point number counts from 1, so callers add one to their count of finished points.
    return QStringLiteral("%1 stopped at point %2 of %3: the memory this process may use ran out.")
        .arg(study)
        .arg(point)
        .arg(points);
}

// The Y range fallbacks: the default range of the chosen Y axis, in its display units.
double yFallback(const QString& key, int which)
{
    // A value of 0 for which means start, 1 end, and anything else step. If the default text is
    // not a plain number, 1, 12 and 2 stand in, which still give a rising range with a positive
    // step.
    const StudyAxisDefaults d = studyAxisDefaults(key);
    const QString text = which == 0 ? d.start : which == 1 ? d.end : d.step;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : (which == 0 ? 1.0 : which == 1 ? 12.0 : 2.0);
}

} // namespace

// Call this once liquidReview exists: buildStudiesPage gets its struct, and the connections below
// use the buttons found in it afterwards.
QWidget* MainWindow::buildTradeStudyTab()
{
    LiquidReviewPages& p = *liquidReview;
    QWidget* page = buildStudiesPage(p);
    // Emptied first, so that building the page again does not leave the earlier page's buttons in
    // the window's list.
    tradeSweepAxisButtons.clear();
    for (QPushButton* b : p.sweepAxisButtons)
        tradeSweepAxisButtons.append(b);
    connect(p.runSweepButton, &QPushButton::clicked, this, [this]() { runMixtureSweep(); });
    connect(p.exportSweepPngButton, &QPushButton::clicked, this, [this]() { exportSweepPng(); });
    connect(p.exportSweepSvgButton, &QPushButton::clicked, this, [this]() { exportSweepSvg(); });
    connect(p.exportSweepPdfButton, &QPushButton::clicked, this, [this]() { exportSweepPdf(); });
    connect(p.runContourButton, &QPushButton::clicked, this, [this]() { run2dContourSweep(); });
    // Choosing another metric only redraws from the numbers in the table. Nothing is solved again.
    for (QPushButton* b : p.sweepMetricButtons)
        connect(b, &QPushButton::clicked, this, [this]() { updateSweepChart(); });
    return page;
}

// The label property written here is what updateSweepChart reads for its Y title, so a unit change
// reaches the chart title at the next redraw. This method does not redraw the chart itself.
void MainWindow::refreshStudiesUnitTexts()
{
    LiquidReviewPages& p = *liquidReview;
    for (QPushButton* b : p.sweepMetricButtons)
        b->setProperty("yAxisLabel", sweepMetricLabel(b->property("paramKey").toString()));
    if (p.sweepResultsTable)
        p.sweepResultsTable->setHorizontalHeaderLabels(sweepTableHeaders());
    refreshCalibrationUnitTexts();
}

void MainWindow::restyleContourMapLabel()
{
    LiquidReviewPages& p = *liquidReview;
    if (!p.contourMapLabel)
        return;
    // A finished map keeps the same fixed light frame in each theme, the one run2dContourSweep
    // gives it. Only the placeholder follows the theme colors. The stored image decides, so it has
    // to be set or cleared before this is called.
    if (!p.lastContourImage.isNull()) {
        p.contourMapLabel->setStyleSheet(
            QStringLiteral("background: #f5f5f7; border: 1px solid #d2d2d7; border-radius: 8px;"));
        return;
    }
    const ThemeTokens t = themeTokens(effectiveAppearanceForMode(appearanceMode));
    p.contourMapLabel->setStyleSheet(
        contourMapPlaceholderStyle(t.windowBackground.name(), t.border.name(), t.textPrimary.name()));
}

// Each point is solved on its own copy of the project, so neither the project nor the stored
// result of the last Solve changes. The table is the only store of the sweep: the chart is drawn
// from its cell texts afterwards.
void MainWindow::runMixtureSweep()
{
    LiquidReviewPages& p = *liquidReview;
    if (!readProjectFromUiChecked(QStringLiteral("Run Sweep")))
        return;
    // Used before the table is touched, so a refused sweep leaves the rows and chart of the
    // previous one in place.
    const auto refuse = [this](const QString& status) {
        setStatus(status);
        if (headerStatusLabel)
            headerStatusLabel->setText(QStringLiteral("Sweep could not run at ") + clockStamp());
    };
    if (project.engineType != EngineType::Liquid) {
        refuse(QStringLiteral("Sweeps are available for liquid engines only in this build."));
        return;
    }
    const QString key = checkedProperty(p.sweepAxisButtons, "sweepKey", QStringLiteral("of"));
    const double start = lineEditValue(p.sweepStartEdit, project.mixtureRatio);
    const double end = lineEditValue(p.sweepEndEdit, project.mixtureRatio);
    const double step = lineEditValue(p.sweepStepEdit, 0.1);
    // Writing the step test as a negation also refuses a step that is not a number, along with
    // zero and negative ones. An end equal to the start passes.
    if (end < start || !(step > 0.0)) {
        refuse(QStringLiteral("Sweep range inputs are invalid."));
        return;
    }
    bool cut = false;
    // The row limit keeps a tiny step from asking for an endless table. The flag is set for the
    // status line, which tells the user that End was not reached.
    const QList<double> xs = sweepAxisValues(start, end, step, kSweepMaxRows, &cut);
    QTableWidget* table = p.sweepResultsTable;
    // The table takes ownership of the new header item and deletes the one it replaces.
    // updateSweepChart later reads this header as its X title.
    table->setHorizontalHeaderItem(0, new QTableWidgetItem(sweepAxisTitle(key)));
    // A failed point leaves its row merged across the result columns. Without clearing the spans,
    // a good point landing on the same row in this run would be shown merged too.
    table->clearSpans();
    table->clearContents();
    table->setRowCount(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    int solved = 0, failed = 0;
    // Declared outside the loop because the ranOut lambda needs the index of the point that was
    // being solved.
    int i = 0;
    // A point whose memory ran out is no row: the rows solved before it stay, with the status
    // line saying where the sweep stopped and why.
    const auto ranOut = [&] {
        // The row was inserted before its solve, so it has to go. If memory runs out at index 3,
        // rows 0 to 2 stay and the status names point 4. Had the row not been inserted yet, the
        // index would lie past the last row and the call does nothing.
        table->removeRow(i);
        QApplication::restoreOverrideCursor();
        // Rows of failed points stay as well, but only solved ones are worth drawing. With none
        // solved, the chart is emptied so that it does not keep the curve of an earlier sweep.
        if (solved > 0) {
            updateSweepChart();
        } else if (p.sweepChart) {
            p.sweepChart->clearAll();
            p.sweepChart->setTitle(QStringLiteral("The sweep stopped before its first point"));
        }
        setStatus(studyMemorySentence(QStringLiteral("The sweep"), i + 1, int(xs.size())));
        if (headerStatusLabel)
            headerStatusLabel->setText(QStringLiteral("Sweep stopped at ") + clockStamp());
    };
    try {
        for (; i < int(xs.size()); ++i) {
            // A fresh copy for each point, so nothing set for one value carries over to the next.
            ProjectData point = project;
            setSweepPointValue(point, key, xs[i]);
            table->insertRow(i);
            auto* first = new QTableWidgetItem(sweepAxisValueText(key, xs[i]));
            first->setTextAlignment(Qt::AlignCenter);
            table->setItem(i, 0, first);
            QString error;
            const EngineSolveResult result = solveStudyPoint(point, storedCustomPropellants, error, liquidSolveHook);
            if (error.isEmpty()) {
                const QStringList cells = sweepRowTexts(result);
                // Column 0 holds the swept value, so result cell c belongs in table column c + 1,
                // and the separation test takes the table column.
                for (int c = 0; c < int(cells.size()); ++c) {
                    auto* item = new QTableWidgetItem(cells[c]);
                    item->setTextAlignment(Qt::AlignCenter);
                    // The computed number stays with the cell for the exports of the table's numbers.
                    if (sweepCellSeparated(result, c + 1)) {
                        // The cell shows a word in place of the number. The number moves to a data
                        // role of the cell, and the presence of that role is how updateSweepChart
                        // counts separated points.
                        item->setText(separatedFlowText());
                        item->setData(kSweepComputedRole, cells[c]);
                        item->setToolTip(QStringLiteral("Computed %1, not a result: the flow separates in the nozzle.")
                                             .arg(cells[c]));
                    }
                    table->setItem(i, c + 1, item);
                }
                ++solved;
            } else {
                auto* item = new QTableWidgetItem(sweepFailureText(error));
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                item->setForeground(QBrush(QColor(138, 28, 28)));
                table->setItem(i, 1, item);
                // The sentence takes every column after the first. With 9 columns it spans 8,
                // starting at column 1. The cells beneath have no items, which updateSweepChart
                // has to allow for.
                table->setSpan(i, 1, 1, table->columnCount() - 1);
                ++failed;
            }
        }
    } catch (const std::bad_alloc&) {
        ranOut();
        return;
    } catch (const std::system_error&) {
        ranOut();  // only a thread the system would not start comes out of a point
        return;
    }
    QApplication::restoreOverrideCursor();
    QString summary;
    // Not one solved point: the chart is emptied, and the failure sentence is used only if points
    // were tried. An empty list of values leaves the summary empty.
    if (solved == 0) {
        if (p.sweepChart) {
            p.sweepChart->clearAll();
            p.sweepChart->setTitle(QStringLiteral("No valid sweep points"));
        }
        if (failed > 0)
            summary = QStringLiteral("Sweep could not solve any of the %1 point(s).").arg(failed);
    } else {
        updateSweepChart();
        summary = failed == 0 ? QStringLiteral("Sweep complete \u2014 %1 point(s) solved.").arg(solved)
                              : QStringLiteral("Sweep complete \u2014 %1 solved, %2 could not be solved.").arg(solved).arg(failed);
    }
    // Added to either summary, since a sweep can be cut short whether or not its points could be
    // solved.
    if (cut)
        summary += QStringLiteral(" The sweep stopped at %1 points, before End.").arg(kSweepMaxRows);
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("Sweep completed at ") + clockStamp());
    setStatus(summary.trimmed());
}

// Takes its points from the table texts, so it can be called after a sweep, after a sweep that
// stopped part way and on a change of metric. Rows without a number in the chosen column are left
// out, and the line joins the points on either side of them.
void MainWindow::updateSweepChart()
{
    LiquidReviewPages& p = *liquidReview;
    SimpleLineChart* chart = p.sweepChart;
    if (!chart)
        return;
    // These stand if no metric button is checked, and match the fallback metric of the contour
    // sweep.
    QString key = QStringLiteral("isp_vac");
    QString yTitle = QStringLiteral("Isp_vac (s)");
    for (QPushButton* b : p.sweepMetricButtons)
        if (b->isChecked()) {
            key = b->property("paramKey").toString();
            yTitle = b->property("yAxisLabel").toString();
            break;
        }
    // Column 0 is the swept value, so a metric needs a column above 0. Any other answer leaves the
    // list of points empty and ends in the message about too few points.
    const int column = sweepMetricColumn(key);
    QTableWidget* table = p.sweepResultsTable;
    QList<QPointF> points;
    int separated = 0;
    for (int row = 0; table && column > 0 && row < table->rowCount(); ++row) {
        const QTableWidgetItem* x = table->item(row, 0);
        const QTableWidgetItem* y = table->item(row, column);
        // A failed row has an item only in columns 0 and 1, so for the later metrics there is none
        // to read.
        if (!x || !y)
            continue;
        // Counted before the text is parsed, because a separated cell shows a word and would
        // otherwise drop out unnoticed.
        if (y->data(kSweepComputedRole).isValid())
            ++separated;
        bool okX = false, okY = false;
        // Read in the C locale, so a decimal point is understood whatever the user's regional
        // settings are.
        const double vx = QLocale::c().toDouble(x->text(), &okX);
        const double vy = QLocale::c().toDouble(y->text(), &okY);
        if (okX && okY)
            points.append(QPointF(vx, vy));
    }
    if (p.sweepChartNote) {
        p.sweepChartNote->setText(sweepSeparatedNote(separated, table ? table->rowCount() : 0));
        // isHidden asks whether the chart itself was hidden. isVisible would also be false
        // whenever the page is not in front, and the note would then be missing when the user
        // opens it.
        p.sweepChartNote->setVisible(separated > 0 && !chart->isHidden());
    }
    const bool swept = table && table->rowCount() > 0;
    chart->setEmptyText(swept ? QStringLiteral("Fewer than two points of this sweep have a result for this metric.")
                              : sweepChartEmptyText());
    // A line needs two points. Past this return the table is known to exist, since the points came
    // from it, so the header is read without a null test.
    if (points.size() < 2) {
        chart->clearAll();
        chart->setTitle(QStringLiteral("Not enough valid sweep points to plot"));
        return;
    }
    const QTableWidgetItem* header = table->horizontalHeaderItem(0);
    const QString xTitle = header ? header->text() : QStringLiteral("Sweep");
    chart->clearXRange();
    chart->clearYRange();
    chart->setLogY(false);
    chart->setAxisTitles(xTitle, yTitle);
    chart->setSeries({SimpleChartSeries{QString(), points, QColor(0, 106, 208)}});
    // All four texts go in by one arg call, which replaces the places in a single step, so a
    // percent sign in a propellant name is not taken for another place.
    chart->setTitle(QStringLiteral("%1 vs. %2  \u2014  %3 / %4").arg(yTitle, xTitle, project.oxidizer, project.fuel));
}

// Solves the whole grid before drawing, and draws only if it was not canceled and its values
// differ. The returns before drawing leave the previous map image alone.
void MainWindow::run2dContourSweep()
{
    LiquidReviewPages& p = *liquidReview;
    if (!readProjectFromUiChecked(QStringLiteral("Run Contour Sweep")))
        return;
    if (project.engineType != EngineType::Liquid) {
        setStatus(QStringLiteral("Sweeps are available for liquid engines only in this build."));
        if (headerStatusLabel)
            headerStatusLabel->setText(QStringLiteral("Contour sweep could not run at ") + clockStamp());
        return;
    }
    const QString xKey = checkedProperty(p.sweepAxisButtons, "sweepKey", QStringLiteral("of"));
    const QString yKey = checkedProperty(p.contourYAxisButtons, "sweepKey", QStringLiteral("pc"));
    // Both values are written into the same copy of the project. With one key for both axes the Y
    // value would overwrite the X value, and each row would be solved at a single setting.
    if (xKey == yKey) {
        setStatus(QStringLiteral("X and Y axes must be different variables."));
        return;
    }
    const QString metric = checkedProperty(p.sweepMetricButtons, "paramKey", QStringLiteral("isp_vac"));
    const double x0 = lineEditValue(p.sweepStartEdit, 0.8);
    const double x1 = lineEditValue(p.sweepEndEdit, 3.0);
    const double dx = lineEditValue(p.sweepStepEdit, 0.1);
    // The Y fallbacks follow the chosen variable, so that an empty field gets a range in the size
    // and unit of that axis.
    const double y0 = lineEditValue(p.contourYStartEdit, yFallback(yKey, 0));
    const double y1 = lineEditValue(p.contourYEndEdit, yFallback(yKey, 1));
    const double dy = lineEditValue(p.contourYStepEdit, yFallback(yKey, 2));
    if (!(dx > 0.0) || x1 < x0 || y1 < y0 || !(dy > 0.0)) {
        setStatus(QStringLiteral("Contour sweep range inputs are invalid."));
        return;
    }
    ContourGrid grid;
    // The limit per axis bounds the number of solves, which grows with the product of the two
    // counts.
    grid.x = sweepAxisValues(x0, x1, dx, kContourMaxAxisValues);
    grid.y = sweepAxisValues(y0, y1, dy, kContourMaxAxisValues);
    const int nx = int(grid.x.size());
    const int ny = int(grid.y.size());
    // A map needs an extent in both directions, so a single value on either axis is refused before
    // anything is solved.
    if (nx < 2 || ny < 2) {
        setStatus(QStringLiteral("Contour sweep requires at least 2 steps on each axis."));
        return;
    }
    QProgressDialog progress(QStringLiteral("Solving %1 \u00d7 %2 grid  (%3 points)\u2026").arg(nx).arg(ny).arg(nx * ny),
                             QStringLiteral("Cancel"), 0, nx * ny, this);
    progress.setWindowTitle(QStringLiteral("2D Contour Sweep"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears at once. By default Qt waits to see whether the work will take long.
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(340);
    progress.setValue(0);
    QCoreApplication::processEvents();
    // Not-a-number marks a point without a solution, so failed points need no further handling.
    // Values lie row by row along X: with 12 X values, the point i = 3, j = 2 is at 2 * 12 + 3 =
    // 27.
    grid.values.assign(size_t(nx) * size_t(ny), std::numeric_limits<double>::quiet_NaN());
    bool cancelled = false;
    int visited = 0;
    int separated = 0;
    // Separation is counted for these two metrics only, as the ones that depend on the ambient
    // pressure.
    const bool ambientMetric = metric == QLatin1String("isp_amb") || metric == QLatin1String("thrust_amb");
    // A grid with a point whose memory ran out is no map: its hole would read as a point with no
    // solution.
    const auto ranOut = [&] {
        // The count of visited points covers the finished ones, so the point that stopped the
        // sweep is the next.
        progress.hide();
        setStatus(studyMemorySentence(QStringLiteral("The contour sweep"), visited + 1, nx * ny));
        if (headerStatusLabel)
            headerStatusLabel->setText(QStringLiteral("Contour sweep stopped at ") + clockStamp());
    };
    try {
        for (int j = 0; j < ny && !cancelled; ++j)
            for (int i = 0; i < nx; ++i) {
                ProjectData point = project;
                setSweepPointValue(point, xKey, grid.x[i]);
                setSweepPointValue(point, yKey, grid.y[j]);
                QString error;
                const EngineSolveResult result = solveStudyPoint(point, storedCustomPropellants, error, liquidSolveHook);
                if (error.isEmpty()) {
                    grid.values[size_t(j) * size_t(nx) + size_t(i)] = sweepMetricValue(result, metric);
                    if (ambientMetric && !ambientPerformanceAttached(result))
                        ++separated;
                }
                // Failed points count too, so the bar reaches its end at nx * ny whatever the
                // outcome of the solves.
                progress.setValue(++visited);
                progress.setLabelText(QStringLiteral("Solving %1 \u00d7 %2 grid \u2014 row %3 / %4").arg(nx).arg(ny).arg(j + 1).arg(ny));
                QCoreApplication::processEvents();
                // Looked at after each point, so a cancel waits for the solve in progress. The
                // break leaves the inner loop only; the flag in the outer loop's condition ends
                // the rest.
                if (progress.wasCanceled()) {
                    cancelled = true;
                    break;
                }
            }
    } catch (const std::bad_alloc&) {
        ranOut();
        return;
    } catch (const std::system_error&) {
        ranOut();  // only a thread the system would not start comes out of a point
        return;
    }
    if (!cancelled)
        progress.setValue(nx * ny);
    progress.hide();
    // The part of the grid already solved is dropped, and no map is drawn from it.
    if (cancelled) {
        setStatus(QStringLiteral("2D contour sweep cancelled."));
        return;
    }
    if (p.contourMapNote) {
        p.contourMapNote->setText(sweepSeparatedNote(separated, nx * ny));
        p.contourMapNote->setVisible(separated > 0 && !p.contourMapLabel->isHidden());
    }
    const ContourRange range = contourRange(grid.values);
    // A count of 0 means that not one point left a number in the grid, so there is no range to
    // draw.
    if (range.count == 0) {
        setStatus(QStringLiteral("Contour sweep: no valid points solved."));
        return;
    }
    // Equal values give a color scale no width. The one value is stated as text instead of drawn.
    if (!(range.maximum > range.minimum)) {
        setStatus(QStringLiteral("Contour sweep: all %1 solved points give %2.")
                      .arg(range.count)
                      .arg(QString::number(range.maximum, 'g', 4)));
        return;
    }
    grid.metricTitle = sweepMetricLabel(metric);
    grid.xTitle = sweepAxisTitle(xKey);
    grid.yTitle = sweepAxisTitle(yKey);
    const QImage image = drawContourMap(grid);
    // The full image is kept apart from the label, which gets only a scaled copy.
    // restyleContourMapLabel also goes by it.
    p.lastContourImage = image;
    QLabel* label = p.contourMapLabel;
    // The grid spans more than one number here: a null map is one whose memory ran out.
    const QPixmap shown = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    // One test covers both an image that could not be made and a pixmap that could not be made
    // from it.
    if (shown.isNull()) {
        label->setPixmap(QPixmap());
        setStatus(pictureMemorySentence(QStringLiteral("The 2D contour map")));
        return;
    }
    // A side of 100 pixels or less is taken as a label without a useful size yet, and the image's
    // own side is used. The aspect ratio is kept: a 900 x 600 image in a 450 x 400 label becomes
    // 450 x 300.
    const int w = label->width() > 100 ? label->width() : image.width();
    const int h = label->height() > 100 ? label->height() : image.height();
    label->setPixmap(shown.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: #f5f5f7; border: 1px solid #d2d2d7; border-radius: 8px;"));
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("2D contour completed at ") + clockStamp());
    setStatus(QStringLiteral("2D contour: %1 x %2 grid  |  %3 min=%4  max=%5")
                  .arg(nx)
                  .arg(ny)
                  .arg(grid.metricTitle, QString::number(range.minimum, 'g', 4), QString::number(range.maximum, 'g', 4)));
}

} // namespace thlm
