// The flowfield solve's progress dialog: the bar counts iterations or physical steps against their
// cap, every sample moves the bar and rewrites both labels, and at 1280 x 800 every row of the
// dialog has its own room, the live plots their least height and the status line clear of the
// plots' legends.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/views/flowfield_plots.h"
#include "pages/flowfield/flowfield_progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace thlm::test {
namespace {

TEST(FlowfieldProgressDialog, TheBarCountsIterationsOrStepsUpToTheCap)
{
    struct Case {
        const char* what;
        bool transient;
        int maximum;
        int iteration;
        std::int64_t step;
        double measure;
        int expected;
    };
    const Case cases[] = {
        // Four decades down at iteration 7,000 of 300,000 is still 7,000 iterations, not nearly done.
        {"steady, early in a long cap", false, 300000, 7000, 0, 1e-4, 7000},
        {"steady, no measure yet", false, 300000, 0, 0, 0.0, 0},
        {"steady, past the cap", false, 1000, 1200, 0, 1e-3, 1000},
        {"transient, by the physical step", true, 10000, 90, 500, 0.0, 500},
        {"transient, past the cap", true, 400, 0, 401, 0.0, 400},
        {"no cap keeps the bar at 0", false, 0, 50, 0, 1e-2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowfieldProgressDialog dialog(QStringLiteral("run"), c.maximum, c.transient, QString(), nullptr, 1e-4);
        FlowfieldSolveProgress first;
        first.transient = c.transient;
        first.iteration = 1;
        first.physicalStep = 1;
        first.residual = 1.0;
        first.dt = 1e-7;
        dialog.addSample(first);
        FlowfieldSolveProgress s;
        s.transient = c.transient;
        s.iteration = c.iteration;
        s.physicalStep = c.step;
        s.residual = c.measure;
        s.dt = c.transient ? 1e-7 : 0.0;
        dialog.addSample(s);
        EXPECT_EQ(dialog.progressValue(), c.expected);
    }
}

// The first line of the numbers: the count of the latest sample against the cap.
QString countLine(const FlowfieldProgressDialog& dialog)
{
    return dialog.detailsLabel()->text().section(QLatin1Char('\n'), 0, 0);
}

int pointCount(const FlowfieldLiveSeriesPlot& plot)
{
    int n = 0;
    for (const FlowfieldLiveSeriesPlot::LiveSeries& s : plot.seriesList())
        n += static_cast<int>(s.points.size());
    return n;
}

// A whole run's samples, delivered back to back as a fast march sends them, each move the bar and
// rewrite both labels: at the end the numbers read the same step as the bar.
TEST(FlowfieldProgressDialog, EverySampleOfARunMovesTheBarAndRewritesBothLabels)
{
    for (bool transient : {false, true}) {
        SCOPED_TRACE(transient ? "transient" : "steady");
        constexpr int steps = 2000;
        FlowfieldProgressDialog dialog(QStringLiteral("run"), steps, transient, QString(), nullptr, 1e-4);
        for (int k = 1; k <= steps; ++k) {
            FlowfieldSolveProgress s;
            s.transient = transient;
            s.iteration = k;
            s.physicalStep = k;
            s.physicalTime = 1e-7 * k;
            s.dt = 1e-7;
            s.residual = 1.0 / k;
            s.elapsedSeconds = 1e-4 * k;
            s.status = QStringLiteral("sample %1").arg(k);
            dialog.addSample(s);
            const QString count = transient ? QStringLiteral("physical step %1 / 2000").arg(k)
                                            : QStringLiteral("iteration %1 / 2000").arg(k);
            ASSERT_EQ(dialog.progressValue(), k);
            ASSERT_EQ(dialog.statusLabel()->text(), s.status);
            ASSERT_TRUE(countLine(dialog).startsWith(count + QLatin1Char(' '))) << countLine(dialog).toStdString();
        }
    }
}

// A sample that adds no plot point still moves the bar and rewrites both labels, also right after
// another sample.
TEST(FlowfieldProgressDialog, ASampleWithoutAPlotPointStillUpdatesTheBarAndBothLabels)
{
    struct Case {
        const char* what;
        bool transient;
        int iteration;
        std::int64_t step;
        double measure;
        double dt;
        const char* status;
        const char* count;
        int bar;
    };
    const Case cases[] = {
        {"steady, iteration 0", false, 0, 0, 1e-3, 0.0, "Iterating", "iteration 0 / 500    0 it/s", 0},
        {"steady, no measure", false, 40, 0, 0.0, 0.0, "Cancel requested", "iteration 40 / 500    ", 40},
        {"transient, no time step", true, 0, 7, 0.0, 0.0, "Cancel requested", "physical step 7 / 500    retries", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowfieldProgressDialog dialog(QStringLiteral("run"), 500, c.transient, QString(), nullptr, 1e-4);
        FlowfieldSolveProgress first;
        first.transient = c.transient;
        first.iteration = 1;
        first.physicalStep = 1;
        first.residual = 0.5;
        first.dt = 1e-7;
        first.status = QStringLiteral("Marching");
        dialog.addSample(first);
        const int before = pointCount(*dialog.firstPlot()) + pointCount(*dialog.secondPlot());
        ASSERT_GT(before, 0);
        FlowfieldSolveProgress s;
        s.transient = c.transient;
        s.iteration = c.iteration;
        s.physicalStep = c.step;
        s.residual = c.measure;
        s.dt = c.dt;
        s.elapsedSeconds = 2.0;
        s.status = QString::fromUtf8(c.status);
        dialog.addSample(s);
        EXPECT_EQ(pointCount(*dialog.firstPlot()) + pointCount(*dialog.secondPlot()), before);
        EXPECT_EQ(dialog.progressValue(), c.bar);
        EXPECT_EQ(dialog.statusLabel()->text(), s.status);
        EXPECT_TRUE(countLine(dialog).startsWith(QString::fromUtf8(c.count))) << countLine(dialog).toStdString();
    }
}

// The dialog over the window at 1280 x 800 with the longest run text a steady solve writes.
class ProgressDialogLayout : public FlowfieldPageWindow {
protected:
    static void settle()
    {
        for (int k = 0; k < 6; ++k)
            QApplication::processEvents();
    }
    std::unique_ptr<FlowfieldProgressDialog> open(bool transient)
    {
        window->resize(1280, 800);
        window->show();
        const QString run =
            transient ? QStringLiteral("Marching preliminary first-order k-omega SST RANS plume-domain transient: final time "
                                       "2.000e-03 s, quiescent ambient start, CFL-limited dt, target CFL 0.500, initial dt "
                                       "estimate 1.234e-07 s. Explicit forward Euler \u2014 preliminary, not validated "
                                       "unsteady CFD. Pre-run plume domain check: Ready.")
                      : QStringLiteral("Solving preliminary k-omega SST RANS plume-domain field... max 300000 pseudo-time "
                                       "iterations. This is a steady solve, not transient CFD. Extended offline mode runs "
                                       "in the background; not validated CFD. Pre-run plume domain check: Ready.");
        auto dialog = std::make_unique<FlowfieldProgressDialog>(
            run, transient ? 16000 : 300000, transient, QStringLiteral("state-scaled update (raw RHS for SST on the GPU)"),
            window.get(), 1e-4);
        dialog->show();
        settle();
        // Samples with every number the details show, so that their four lines are filled.
        for (int i = 1; i <= 3; ++i) {
            FlowfieldSolveProgress s;
            s.transient = transient;
            s.iteration = 1000 * i;
            s.physicalStep = 100 * i;
            s.physicalTime = 1e-5 * i;
            s.dt = 1e-7;
            s.maxCfl = 0.5;
            s.residual = 1e-2 / i;
            s.updateDensity = s.updateMomentum = s.updateEnergy = s.updateTurbulence = 1e-3 / i;
            s.massImbalance = 0.01 / i;
            s.liveStatsFresh = true;
            s.outletMomentumFlux = 1200.0 + i;
            s.outletMassFlow = 2.1 + 0.01 * i;
            s.outletMeanPressure = 101325.0 + i;
            s.peakMach = 3.2;
            s.minDensity = 0.01;
            s.minPressure = 800.0;
            s.domainMass = 0.52;
            s.elapsedSeconds = 12.5 * i;
            s.cfl = 0.8;
            s.status = transient ? QStringLiteral("Marching") : QStringLiteral("Convergence tolerance met");
            dialog->addSample(s);
        }
        settle();
        return dialog;
    }
};

TEST_F(ProgressDialogLayout, EveryRowHasItsOwnRoomAndTheStatusLineIsClearOfTheLegend)
{
    for (bool transient : {false, true}) {
        SCOPED_TRACE(transient ? "transient" : "steady");
        const std::unique_ptr<FlowfieldProgressDialog> dialog = open(transient);
        ASSERT_EQ(dialog->statusLabel()->text(),
                  transient ? QStringLiteral("Marching") : QStringLiteral("Convergence tolerance met"));
        // Top to bottom, no row reaches into the next.
        const QWidget* rows[] = {dialog->findChild<QProgressBar*>(), dialog->firstPlot(), dialog->secondPlot(),
                                 dialog->statusLabel(), dialog->detailsLabel(), dialog->stopButton()};
        for (std::size_t i = 1; i < std::size(rows); ++i)
            EXPECT_GT(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom()) << "row " << i;
        EXPECT_LE(dialog->stopButton()->geometry().bottom(), dialog->height());
        // The live plots keep their own least height of 160 px, and get at least that.
        for (const FlowfieldLiveSeriesPlot* plot : {dialog->firstPlot(), dialog->secondPlot()}) {
            EXPECT_EQ(plot->minimumHeight(), 160);
            EXPECT_GE(plot->height(), 160);
        }
        // The numbers' four lines fit their label.
        const QFontMetrics details(dialog->detailsLabel()->font());
        EXPECT_GE(dialog->detailsLabel()->height(), 4 * details.height());
        // The height the rows need fits a 1280 x 800 screen less a menu bar.
        EXPECT_LE(dialog->minimumHeight(), 773);
        EXPECT_GE(dialog->height(), dialog->minimumHeight());
        if (transient)
            continue;
        // The balance plot's five names take two legend rows, both inside the plot and above the status line.
        const FlowfieldLiveSeriesPlot* plot = dialog->secondPlot();
        const QRectF legend = plot->legendArea();
        ASSERT_FALSE(legend.isEmpty());
        EXPECT_GT(legend.height(), 20.0);
        EXPECT_TRUE(QRectF(plot->rect()).contains(legend));
        const QRectF legendInDialog = legend.translated(plot->geometry().topLeft());
        EXPECT_FALSE(legendInDialog.intersects(QRectF(dialog->statusLabel()->geometry())));
        EXPECT_LT(legendInDialog.bottom(), dialog->statusLabel()->geometry().top());
    }
}

}  // namespace
}  // namespace thlm::test
