// The Studies page on a window: the O/F sweep of the reference engine against its physics, the
// refusals and failed rows, the contour map, and the three chart exports.

#include "tests/pages/liquid_review/review_window.h"

#include "ui/simple_line_chart.h"
#include "pages/liquid_review/contour_map.h"
#include "pages/liquid_review/sweep_study.h"

#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>
#include <functional>
#include <new>
#include <system_error>
#include <utility>

namespace thlm::test {
namespace {

class Studies : public ReviewWindow {
protected:
    QPushButton* axis(const QList<QPushButton*>& row, const char* key)
    {
        for (QPushButton* b : row)
            if (b->property("sweepKey").toString() == QLatin1String(key))
                return b;
        return nullptr;
    }
    void range(const QString& start, const QString& end, const QString& step)
    {
        pages().sweepStartEdit->setText(start);
        pages().sweepEndEdit->setText(end);
        pages().sweepStepEdit->setText(step);
    }
    QString cell(int row, int column)
    {
        const QTableWidgetItem* item = pages().sweepResultsTable->item(row, column);
        return item ? item->text() : QString();
    }
};

TEST_F(Studies, OfSweepOfTheReferenceEngine)
{
    window->runMixtureSweep();
    QTableWidget* table = pages().sweepResultsTable;
    ASSERT_EQ(table->rowCount(), 23) << status().toStdString();
    EXPECT_EQ(status(), QStringLiteral("Sweep complete \u2014 23 point(s) solved."));
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("O/F"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("0.800"));
    EXPECT_EQ(cell(22, 0), QStringLiteral("3.000"));
    double peak = 0.0, peakOf = 0.0;
    for (int r = 0; r < 23; ++r) {
        // The target-thrust basis sizes every point to the same vacuum thrust.
        EXPECT_EQ(cell(r, 1), QStringLiteral("15568.0")) << r;
        const double isp = cell(r, 3).toDouble();
        if (isp > peak) {
            peak = isp;
            peakOf = cell(r, 0).toDouble();
        }
        // Tank pressure = 1.32 × 1.05 × Pc at every point.
        EXPECT_EQ(cell(r, 9), QString::number(1.32 * 1.05 * 0.8411603898, 'f', 3)) << r;
    }
    // 0.96 × 0.98 × the frozen vacuum Isp: 299.6 s at O/F 1.6, peak about 299.9 s near 1.5.
    EXPECT_NEAR(cell(8, 3).toDouble(), 299.6, 0.3);
    EXPECT_NEAR(peak, 299.9, 0.3);
    EXPECT_NEAR(peakOf, 1.5, 0.15);
    const SimpleLineChart* chart = pages().sweepChart;
    ASSERT_EQ(chart->series().size(), 1);
    EXPECT_EQ(chart->series()[0].points.size(), 23);
    EXPECT_EQ(chart->title(), QStringLiteral("Isp_vac (s) vs. O/F  \u2014  NTO / Aerozine50"));
}

// The reference engine's vacuum nozzle from sea level up: low down its ambient figures are no
// results (the report prints "N/A — separated flow"), higher up they are, and the ambient and
// vacuum figures of a point share its mass flow.
TEST_F(Studies, AltitudeSweepShowsNoSeparatedAmbientFigureAsAResult)
{
    const QString na = QStringLiteral("N/A \u2014 separated flow");
    axis(pages().sweepAxisButtons, "alt")->click();
    range(QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("2"));
    window->runMixtureSweep();
    QTableWidget* table = pages().sweepResultsTable;
    ASSERT_EQ(table->rowCount(), 16) << status().toStdString();
    int separated = 0;
    for (int r = 0; r < 16; ++r) {
        SCOPED_TRACE(r);
        const bool shown = cell(r, 4) != na;
        EXPECT_EQ(cell(r, 2) != na, shown);
        if (!shown) {
            ++separated;
            // The computed numbers stay with the cells, for the exports of the table's numbers.
            bool number = false;
            table->item(r, 2)->data(kSweepComputedRole).toString().toDouble(&number);
            EXPECT_TRUE(number);
            table->item(r, 4)->data(kSweepComputedRole).toString().toDouble(&number);
            EXPECT_TRUE(number);
            continue;
        }
        const double thrustVac = cell(r, 1).toDouble(), thrustAmb = cell(r, 2).toDouble();
        const double ispVac = cell(r, 3).toDouble(), ispAmb = cell(r, 4).toDouble();
        EXPECT_GT(ispAmb, 1.0);
        EXPECT_LT(thrustAmb, thrustVac);
        // Same mass flow: Isp_amb / Isp_vac = F_amb / F_vac, to the table's decimals.
        EXPECT_NEAR(ispAmb, ispVac * thrustAmb / thrustVac, 0.01);
        EXPECT_FALSE(table->item(r, 4)->data(kSweepComputedRole).isValid());
    }
    // Sea level is separated for this nozzle, 30 km is not. At sea level the pressure on the
    // 45.6:1 exit outweighs the jet: the computed ambient Isp is negative.
    EXPECT_EQ(cell(0, 4), na);
    EXPECT_LT(table->item(0, 4)->data(kSweepComputedRole).toString().toDouble(), 0.0);
    EXPECT_NE(cell(15, 4), na);
    ASSERT_GT(separated, 0);

    // The chart of the ambient Isp leaves the separated points out and says so under it.
    for (QPushButton* b : pages().sweepMetricButtons)
        if (b->property("paramKey").toString() == QLatin1String("isp_amb"))
            b->click();
    const SimpleLineChart* chart = pages().sweepChart;
    ASSERT_EQ(chart->series().size(), 1);
    EXPECT_EQ(chart->series()[0].points.size(), 16 - separated);
    for (const QPointF& point : chart->series()[0].points)
        EXPECT_GT(point.y(), 1.0);
    EXPECT_FALSE(pages().sweepChartNote->isHidden());
    EXPECT_EQ(pages().sweepChartNote->text(),
              QStringLiteral("%1 of 16 points left out: the flow separates in the nozzle there, so the ambient thrust and "
                             "Isp are not results (\u201cN/A \u2014 separated flow\u201d in the table).")
                  .arg(separated));
    // A vacuum metric leaves nothing out.
    pages().sweepMetricButtons[0]->click();
    EXPECT_EQ(chart->series()[0].points.size(), 16);
    EXPECT_TRUE(pages().sweepChartNote->isHidden());
}

// At sea level the reference engine's 45.6:1 nozzle separates at every O/F: the ambient Isp chart
// has no point, and says so instead of asking for a sweep.
TEST_F(Studies, AnOfSweepAtSeaLevelPlotsNoAmbientPointAndSaysWhy)
{
    window->runMixtureSweep();
    ASSERT_EQ(pages().sweepResultsTable->rowCount(), 23);
    for (QPushButton* b : pages().sweepMetricButtons)
        if (b->property("paramKey").toString() == QLatin1String("isp_amb"))
            b->click();
    EXPECT_TRUE(pages().sweepChart->series().isEmpty() || pages().sweepChart->series()[0].points.isEmpty());
    EXPECT_EQ(pages().sweepChart->emptyText(),
              QStringLiteral("Fewer than two points of this sweep have a result for this metric."));
    EXPECT_TRUE(pages().sweepChartNote->text().startsWith(QStringLiteral("23 of 23 points left out: ")));
    pages().sweepMetricButtons[0]->click();
    EXPECT_EQ(pages().sweepChart->series()[0].points.size(), 23);
}

TEST_F(Studies, RefusedRangesKeepTheTableAndUnreadableTextsFallBack)
{
    window->runMixtureSweep();
    ASSERT_EQ(pages().sweepResultsTable->rowCount(), 23);
    for (const auto& [start, end, step] : {std::tuple{"3.0", "0.8", "0.1"}, std::tuple{"0.8", "3.0", "0"},
                                           std::tuple{"0.8", "3.0", "-0.1"}}) {
        range(QString::fromLatin1(start), QString::fromLatin1(end), QString::fromLatin1(step));
        window->runMixtureSweep();
        EXPECT_EQ(status(), QStringLiteral("Sweep range inputs are invalid."));
        EXPECT_TRUE(header().startsWith(QStringLiteral("Sweep could not run at ")));
        EXPECT_EQ(pages().sweepResultsTable->rowCount(), 23);
    }
    // Words for Start and End fall back to the project's O/F, a word for Step to 0.1: one row.
    range(QStringLiteral("low"), QStringLiteral("high"), QStringLiteral("fine"));
    window->runMixtureSweep();
    ASSERT_EQ(pages().sweepResultsTable->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1.600"));
    EXPECT_EQ(pages().sweepChart->title(), QStringLiteral("Not enough valid sweep points to plot"));
    // A million points stop at 2000 rows, and the summary says so.
    range(QStringLiteral("0.8"), QStringLiteral("100000.8"), QStringLiteral("0.1"));
    window->runMixtureSweep();
    EXPECT_EQ(pages().sweepResultsTable->rowCount(), 2000);
    EXPECT_TRUE(status().endsWith(QStringLiteral("The sweep stopped at 2000 points, before End."))) << status().toStdString();
}

TEST_F(Studies, RefusedPointsAreFailedRowsAndGreyCells)
{
    // Sized from a feed tank at 3 MPa: chamber pressures from about 2.2 MPa up leave no injector drop.
    ProjectData tank;
    tank.sizingMode = SizingMode::FeedTankPressure;
    tank.feedTankPressurePa = 3.0e6;
    show(tank);
    axis(pages().sweepAxisButtons, "pc")->click();
    range(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"));
    window->runMixtureSweep();
    QTableWidget* table = pages().sweepResultsTable;
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Pc (MPa)"));
    int failed = 0;
    for (int r = 0; r < 4; ++r) {
        if (!cell(r, 1).startsWith(QStringLiteral("solve could not complete: ")))
            continue;
        ++failed;
        EXPECT_EQ(table->columnSpan(r, 1), 12);
        EXPECT_EQ(table->item(r, 1)->foreground().color(), QColor(138, 28, 28));
        EXPECT_EQ(table->item(r, 2), nullptr);
    }
    EXPECT_GE(failed, 1);
    EXPECT_LT(failed, 4);
    EXPECT_EQ(status(), QStringLiteral("Sweep complete \u2014 %1 solved, %2 could not be solved.").arg(4 - failed).arg(failed));

    pages().sweepModeButtons[1]->click();
    axis(pages().sweepAxisButtons, "of")->click();
    range(QStringLiteral("1.2"), QStringLiteral("2.0"), QStringLiteral("0.4"));
    axis(pages().contourYAxisButtons, "pc")->click();
    pages().contourYStartEdit->setText(QStringLiteral("1"));
    pages().contourYEndEdit->setText(QStringLiteral("4"));
    pages().contourYStepEdit->setText(QStringLiteral("1"));
    window->run2dContourSweep();
    const QImage map = pages().lastContourImage;
    ASSERT_EQ(map.size(), contourImageSize(3, 4)) << status().toStdString();
    // The top row (Pc 4 MPa) refused: grey.
    EXPECT_EQ(map.pixelColor(72 + 10, 30 + 10), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_NE(map.pixelColor(72 + 10, 30 + 3 * 90 + 10), QColor(0xCC, 0xCC, 0xCC));
}

TEST_F(Studies, PointsTheInputChecksRefuseAreFailedRowsNotNumbers)
{
    // An exit no larger than the throat expands nothing: those points say why instead of showing a
    // solved engine, and the points beyond solve.
    axis(pages().sweepAxisButtons, "eps")->click();
    range(QStringLiteral("0.5"), QStringLiteral("2.0"), QStringLiteral("0.5"));
    window->runMixtureSweep();
    ASSERT_EQ(pages().sweepResultsTable->rowCount(), 4);
    for (int r : {0, 1})
        EXPECT_EQ(cell(r, 1), QStringLiteral("solve could not complete: SOLVE ABORTED \u2014 INPUT ERRORS: Expansion ratio "
                                             "must be greater than 1.0. Nothing was computed."))
            << r;
    for (int r : {2, 3})
        EXPECT_FALSE(cell(r, 1).startsWith(QStringLiteral("solve could not complete: "))) << r;
    EXPECT_EQ(status(), QStringLiteral("Sweep complete \u2014 2 solved, 2 could not be solved."));
}

// An input no engine can have gets the same refusal from the window's Solve (the input dialog, or
// the solve's own refusal) and from every point of a sweep across it, as the command line gives.
TEST_F(Studies, InputsNoEngineHasAreRefusedBySolveAndEverySweepPoint)
{
    struct Case {
        const char* name;
        std::function<void(ProjectData&)> edit;
        const char* errors;    // the sentence's errors, or their beginning
        bool beforeTheSolve;  // refused by the input dialog rather than by the solve
    };
    const Case cases[] = {
        {"ambient below vacuum", [](ProjectData& p) { p.ambientPressurePa = -100.0; },
         "Ambient pressure must be 0 (vacuum) or above (got -100 Pa).", true},
        {"chamber narrower than its throat", [](ProjectData& p) { p.contractionRatio = 0.5; },
         "Contraction ratio must be greater than 1 (got 0.5): the chamber must be wider than its throat.", true},
        {"chamber at 1e300 Pa", [](ProjectData& p) { p.chamberPressurePa = 1e300; },
         "Chamber pressure 1e+294 MPa is above 1000 MPa", true},
        {"nozzle of no finite length", [](ProjectData& p) { p.nozzleHalfAngleDeg = 1e-308; },
         "Conical / start half-angle α of 1e-308 degrees is too small for this nozzle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData p;
        c.edit(p);
        show(p);
        const QString refusal = QStringLiteral("SOLVE ABORTED \u2014 INPUT ERRORS: ") + QString::fromUtf8(c.errors);
        QString box;
        if (c.beforeTheSolve)
            answerNextBox(QMessageBox::Ok, &box);
        window->solveCase();
        EXPECT_FALSE(window->hasResult);
        if (c.beforeTheSolve)
            EXPECT_TRUE(box.contains(QStringLiteral("\u2022 ") + QString::fromUtf8(c.errors))) << box.toStdString();
        else
            EXPECT_TRUE(status().contains(QStringLiteral("Details: ") + refusal)) << status().toStdString();

        axis(pages().sweepAxisButtons, "of")->click();
        range(QStringLiteral("1.5"), QStringLiteral("1.6"), QStringLiteral("0.1"));
        window->runMixtureSweep();
        ASSERT_EQ(pages().sweepResultsTable->rowCount(), 2);
        for (int r : {0, 1}) {
            const QString text = cell(r, 1);
            EXPECT_TRUE(text.startsWith(QStringLiteral("solve could not complete: ") + refusal) &&
                        text.endsWith(QStringLiteral(" Nothing was computed.")))
                << r << ": " << text.toStdString();
        }
    }
}

TEST_F(Studies, ContourChecksComeInOrder)
{
    pages().sweepModeButtons[1]->click();
    EXPECT_TRUE(pages().sweepControlsPanel->isHidden());
    EXPECT_FALSE(pages().contourControlsPanel->isHidden());
    axis(pages().sweepAxisButtons, "pc")->click();
    range(QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("-1"));
    window->run2dContourSweep();
    EXPECT_EQ(status(), QStringLiteral("X and Y axes must be different variables."));
    axis(pages().sweepAxisButtons, "of")->click();
    pages().contourYStepEdit->setText(QStringLiteral("0"));
    window->run2dContourSweep();
    EXPECT_EQ(status(), QStringLiteral("Contour sweep range inputs are invalid."));
    pages().contourYStartEdit->setText(QStringLiteral("2"));
    pages().contourYEndEdit->setText(QStringLiteral("2"));
    pages().contourYStepEdit->setText(QStringLiteral("1"));
    window->run2dContourSweep();
    EXPECT_EQ(status(), QStringLiteral("Contour sweep requires at least 2 steps on each axis."));
    EXPECT_TRUE(pages().lastContourImage.isNull());
}

TEST_F(Studies, ContourMapOfTheReferenceEngineAndItsCancel)
{
    pages().sweepModeButtons[1]->click();
    pages().sweepStepEdit->setText(QStringLiteral("0.55"));
    pages().contourYStartEdit->setText(QStringLiteral("1"));
    pages().contourYEndEdit->setText(QStringLiteral("4"));
    pages().contourYStepEdit->setText(QStringLiteral("1"));
    // Cancel in the first row: no map.
    QTimer::singleShot(0, [this]() {
        if (auto* progress = window->findChild<QProgressDialog*>())
            progress->cancel();
    });
    window->run2dContourSweep();
    EXPECT_EQ(status(), QStringLiteral("2D contour sweep cancelled."));
    EXPECT_TRUE(pages().lastContourImage.isNull());
    window->run2dContourSweep();
    EXPECT_EQ(pages().lastContourImage.size(), QSize(696, 432));
    EXPECT_TRUE(status().startsWith(QStringLiteral("2D contour: 5 x 4 grid  |  Isp_vac (s) min="))) << status().toStdString();
    EXPECT_TRUE(header().startsWith(QStringLiteral("2D contour completed at ")));
}

// A point whose memory ran out, or whose solve could not start a thread, stops the study there:
// no row says the point could not be solved, the rows before it stay with their chart, and the
// contour draws no map whose hole would read as a point with no solution.
TEST_F(Studies, MemoryThatRunsOutStopsTheStudyAndIsNoFailedPoint)
{
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"an allocation failed", [] { throw std::bad_alloc(); }},
        {"a thread did not start",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }},
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        pages().sweepModeButtons[0]->click();
        range(QStringLiteral("0.8"), QStringLiteral("3.0"), QStringLiteral("0.1"));
        int solves = 0;
        window->liquidSolveHook = [&solves, &failure = failure] {
            if (++solves == 4)
                failure();
        };
        window->runMixtureSweep();
        QTableWidget* table = pages().sweepResultsTable;
        EXPECT_EQ(table->rowCount(), 3);
        for (int r = 0; r < table->rowCount(); ++r)
            EXPECT_EQ(cell(r, 1), QStringLiteral("15568.0")) << r;
        EXPECT_EQ(status(), QStringLiteral("The sweep stopped at point 4 of 23: the memory this process may use ran out."));
        EXPECT_TRUE(header().startsWith(QStringLiteral("Sweep stopped at ")));
        ASSERT_EQ(pages().sweepChart->series().size(), 1);
        EXPECT_EQ(pages().sweepChart->series()[0].points.size(), 3);

        // The first point already: no row, no chart.
        solves = 3;
        window->runMixtureSweep();
        EXPECT_EQ(table->rowCount(), 0);
        EXPECT_EQ(status(), QStringLiteral("The sweep stopped at point 1 of 23: the memory this process may use ran out."));
        EXPECT_TRUE(pages().sweepChart->series().isEmpty());

        pages().sweepModeButtons[1]->click();
        pages().sweepStepEdit->setText(QStringLiteral("0.55"));
        pages().contourYStartEdit->setText(QStringLiteral("1"));
        pages().contourYEndEdit->setText(QStringLiteral("4"));
        pages().contourYStepEdit->setText(QStringLiteral("1"));
        pages().lastContourImage = QImage();
        solves = -3;
        window->run2dContourSweep();
        EXPECT_EQ(status(), QStringLiteral("The contour sweep stopped at point 7 of 20: the memory this process may use "
                                           "ran out."));
        EXPECT_TRUE(header().startsWith(QStringLiteral("Contour sweep stopped at ")));
        EXPECT_TRUE(pages().lastContourImage.isNull());
        window->liquidSolveHook = nullptr;
    }
}

TEST_F(Studies, ChartExportsWriteWhatTheyReport)
{
    window->exportSweepPng();
    EXPECT_EQ(status(), QStringLiteral("Run a sweep first."));
    window->runMixtureSweep();
    window->project.projectName = QStringLiteral("../Demo");
    const QString png = folder.filePath(QStringLiteral("chart"));
    answerFileDialogs(png);
    window->exportSweepPng();
    EXPECT_EQ(lastCaption, QStringLiteral("Export Chart as PNG"));
    EXPECT_TRUE(lastSuggested.endsWith(QStringLiteral("/._Demo_sweep.png"))) << lastSuggested.toStdString();
    EXPECT_FALSE(QImage(png, "PNG").isNull());
    EXPECT_EQ(status(), QStringLiteral("Chart saved to chart"));
    const QString svg = folder.filePath(QStringLiteral("chart.svg"));
    answerFileDialogs(svg);
    window->exportSweepSvg();
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svgFile.readAll().contains("<svg"));
    EXPECT_EQ(status(), QStringLiteral("Chart saved to chart.svg"));
    answerFileDialogs(folder.filePath(QStringLiteral("report")));
    window->exportSweepPdf();
    EXPECT_EQ(status(), QStringLiteral("Trade study PDF saved."));
    QFile pdf(folder.filePath(QStringLiteral("report.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    const QString unwritable = folder.filePath(QStringLiteral("missing/folder/chart"));
    answerFileDialogs(unwritable + QStringLiteral(".svg"));
    window->exportSweepSvg();
    EXPECT_EQ(status(), QStringLiteral("Could not save SVG."));
    answerFileDialogs(unwritable + QStringLiteral(".png"));
    window->exportSweepPng();
    EXPECT_EQ(status(), QStringLiteral("Could not save PNG."));
    answerFileDialogs(unwritable + QStringLiteral(".pdf"));
    window->exportSweepPdf();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Export could not be completed. Details: "))) << status().toStdString();
    answerFileDialogs(QString());
    window->setStatus(QStringLiteral("before"));
    window->exportSweepPdf();
    EXPECT_EQ(status(), QStringLiteral("before"));
}

} // namespace
} // namespace thlm::test
