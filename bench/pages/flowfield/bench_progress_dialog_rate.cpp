// The solve dialog against the fastest stream of samples a solve sends: one per physical step of a
// time-accurate march on the smallest preset mesh of the liquid engines the program ships (the
// default engine and the reference case). A whole run from the page's Run button, with the
// worker on its own thread as in use, gives the rate the solver sends samples at, the rate the
// window takes them at, how far the window falls behind, and how often the dialog's bar, labels
// and plots are painted meanwhile. Two more time the handler alone on the shown dialog, and one
// frame of it: a sample followed by the pass of the event loop that paints it.
#include "app/window/main_window.h"
#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/views/flowfield_plots.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_progress_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace {

// Paint events per watched widget, counted while `counting` is set.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (counting && event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
    void watch(const thlm::FlowfieldProgressDialog& dialog)
    {
        paints.clear();
        QWidget* const status = dialog.statusLabel();
        QWidget* const details = dialog.detailsLabel();
        QWidget* const progress = dialog.findChild<QProgressBar*>();
        QWidget* const first = dialog.firstPlot();
        QWidget* const second = dialog.secondPlot();
        labels = {status, details};
        bar = progress;
        plots = {first, second};
        for (QWidget* o : {status, details, progress, first, second})
            o->installEventFilter(this);
    }
    // The most paints of one of `widgets`: a widget painted for every frame of the dialog counts once per frame.
    template <typename List>
    double most(const List& widgets) const
    {
        double n = 0.0;
        for (const QObject* w : widgets) {
            const auto it = paints.find(w);
            n = std::max(n, it == paints.end() ? 0.0 : double(it->second));
        }
        return n;
    }
    double labelPaints() const { return most(labels); }
    double barPaints() const { return most(std::vector<const QObject*>{bar}); }
    double plotPaints() const { return most(plots); }

    bool counting = false;
    std::map<const QObject*, long> paints;
    std::vector<const QObject*> labels, plots;
    const QObject* bar = nullptr;
};

struct TransientRunWindow {
    QTemporaryDir dir;
    std::unique_ptr<thlm::MainWindow> window;

    TransientRunWindow(bool referenceCase, int steps)
    {
        window = std::make_unique<thlm::MainWindow>(dir.filePath(QStringLiteral("bench.sqlite3")));
        window->flowfieldMessageBoxHook = [](QMessageBox&) { return static_cast<int>(QMessageBox::No); };
        if (referenceCase) {
            window->openExample(QStringLiteral(":/examples/reference_case.json"));
        } else {
            window->project = thlm::ProjectData();
            window->applyProjectToUi();
        }
        window->solveCase();
        window->resize(1280, 800);
        window->show();
        window->showCfdPage(QStringLiteral("Nozzle and plume"));
        QApplication::processEvents();
        thlm::FlowfieldPages& f = *window->flowfieldPage;
        window->applyFlowfieldSolverPreset(f.presetCombo->findText(QStringLiteral("Preview Solve")));
        f.transient.solveModeCombo->setCurrentIndex(1);
        f.transient.dtModeCombo->setCurrentIndex(f.transient.dtModeCombo->findData(1));
        f.transient.targetCflEdit->setText(QStringLiteral("0.4"));
        f.transient.stopByCombo->setCurrentIndex(f.transient.stopByCombo->findData(0));
        f.transient.stepsEdit->setText(QString::number(steps));
        // Frames are saved sparsely, so that the steps come as fast as the march goes.
        f.transient.saveEveryEdit->setText(QString::number(std::max(1, steps / 4)));
        f.transient.frameIntervalEdit->clear();
        f.transient.maxFramesEdit->setText(QStringLiteral("10"));
    }
    ~TransientRunWindow() { window->projectModified = false; }

    // A transient dialog of the page's own, shown, for samples fed straight to the window's handler.
    thlm::FlowfieldProgressDialog* showOwnDialog()
    {
        auto* dialog =
            new thlm::FlowfieldProgressDialog(QStringLiteral("bench"), 100000000, true, QString(), window.get(), 1e-4);
        dialog->show();
        window->flowfieldPage->progressDialog = dialog;
        QApplication::processEvents();
        return dialog;
    }
    void closeOwnDialog()
    {
        thlm::FlowfieldPages& f = *window->flowfieldPage;
        delete f.progressDialog.data();
        f.progressDialog = nullptr;
    }
};

void BM_TransientRunIntoDialog(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(1));
    TransientRunWindow w(state.range(0) == 1, steps);
    thlm::FlowfieldPages& f = *w.window->flowfieldPage;
    PaintCounter counter;
    QElapsedTimer clock;
    clock.start();
    std::vector<double> solverRates, takenRates, lastLagsMs, worstLagsMs, labelRates, barRates, plotRates;
    long labelsBehind = 0, samplesTaken = 0;
    for (auto _ : state) {
        // Emission and handling times by step, in nanoseconds of `clock`; 0 for a step not seen.
        auto sent = std::make_shared<std::vector<std::atomic<qint64>>>(steps + 1);
        std::vector<qint64> taken(steps + 1, 0);
        f.runButton->click();
        auto* dialog = dynamic_cast<thlm::FlowfieldProgressDialog*>(f.progressDialog.data());
        if (!f.solveRunning || !dialog || !f.worker) {
            state.SkipWithError("The transient run did not start.");
            break;
        }
        // The worker may already be marching; the steps it sent before these connections are left out.
        thlm::FlowfieldSolveWorker* worker = f.worker.data();
        const QMetaObject::Connection onSend = QObject::connect(
            worker, &thlm::FlowfieldSolveWorker::progress, worker,
            [sent, &clock, steps](const thlm::FlowfieldSolveProgress& s) {
                if (s.transient && s.physicalStep >= 1 && s.physicalStep <= steps)
                    (*sent)[s.physicalStep].store(clock.nsecsElapsed(), std::memory_order_relaxed);
            },
            Qt::DirectConnection);
        const QMetaObject::Connection onTake = QObject::connect(worker, &thlm::FlowfieldSolveWorker::progress, w.window.get(),
                         [&, dialog](const thlm::FlowfieldSolveProgress& s) {
                             if (!s.transient || s.physicalStep < 1 || s.physicalStep > steps)
                                 return;
                             taken[s.physicalStep] = clock.nsecsElapsed();
                             ++samplesTaken;
                             // The page's own handler ran just before: its numbers name this step.
                             const QString count = QStringLiteral("physical step %1 /").arg(s.physicalStep);
                             if (f.progressDialog != dialog || !dialog->detailsLabel()->text().startsWith(count))
                                 ++labelsBehind;
                             counter.counting = s.physicalStep < steps;
                         });
        counter.watch(*dialog);
        while (f.solveRunning)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        counter.counting = false;
        QObject::disconnect(onSend);
        QObject::disconnect(onTake);
        std::vector<qint64> lags;
        int first = 0, last = 0;
        for (int k = 1; k <= steps; ++k) {
            const qint64 out = (*sent)[k].load(std::memory_order_relaxed);
            if (out == 0 || taken[k] == 0)
                continue;
            first = first == 0 ? k : first;
            last = k;
            lags.push_back(taken[k] - out);
        }
        if (last - first < 100) {
            state.SkipWithError("Too few steps were seen.");
            break;
        }
        const double sentSpan = 1e-9 * double((*sent)[last].load() - (*sent)[first].load());
        const double takenSpan = 1e-9 * double(taken[last] - taken[first]);
        solverRates.push_back((last - first) / sentSpan);
        takenRates.push_back((last - first) / takenSpan);
        lastLagsMs.push_back(1e-6 * double(lags.back()));
        worstLagsMs.push_back(1e-6 * double(*std::max_element(lags.begin(), lags.end())));
        labelRates.push_back(counter.labelPaints() / takenSpan);
        barRates.push_back(counter.barPaints() / takenSpan);
        plotRates.push_back(counter.plotPaints() / takenSpan);
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["solver_samples_per_s"] = median(solverRates);
    state.counters["taken_samples_per_s"] = median(takenRates);
    state.counters["last_lag_ms"] = median(lastLagsMs);
    state.counters["worst_lag_ms"] = median(worstLagsMs);
    state.counters["label_paints_per_s"] = median(labelRates);
    state.counters["bar_paints_per_s"] = median(barRates);
    state.counters["plot_paints_per_s"] = median(plotRates);
    state.counters["labels_behind"] = double(labelsBehind);
    state.counters["samples_taken"] = double(samplesTaken);
}
// The engine (0: the default one; 1: the reference case) and the physical steps of the run.
BENCHMARK(BM_TransientRunIntoDialog)
    ->Args({0, 2000})
    ->Args({1, 2000})
    ->Args({0, 20000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// One time-accurate sample as the march sends it, for the k-th step.
thlm::FlowfieldSolveProgress transientSample(std::int64_t k)
{
    thlm::FlowfieldSolveProgress s;
    s.transient = true;
    s.status = QStringLiteral("Marching");
    s.dt = 2.5e-7;
    s.maxCfl = 0.4;
    s.minDensity = 0.02;
    s.minPressure = 900.0;
    s.physicalStep = k;
    s.physicalTime = s.dt * double(k);
    s.domainMass = 0.5 + 1e-3 / double(k);
    s.elapsedSeconds = 4e-5 * double(k);
    return s;
}

// The handler alone: samples into the shown dialog with a pass of the event loop every 256 samples,
// as when they come faster than the window paints.
void BM_TransientSampleHandler(benchmark::State& state)
{
    TransientRunWindow w(false, 2000);
    thlm::FlowfieldProgressDialog* dialog = w.showOwnDialog();
    std::int64_t k = 0;
    for (auto _ : state) {
        w.window->handleFlowfieldProgress(transientSample(++k));
        if (k % 256 == 0)
            QApplication::processEvents();
    }
    state.counters["samples_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    w.closeOwnDialog();
}
BENCHMARK(BM_TransientSampleHandler)->Unit(benchmark::kMicrosecond);

// One frame of the dialog: a sample, then a pass of the event loop that paints what it changed.
void BM_TransientSampleAndFrame(benchmark::State& state)
{
    TransientRunWindow w(false, 2000);
    thlm::FlowfieldProgressDialog* dialog = w.showOwnDialog();
    PaintCounter counter;
    counter.watch(*dialog);
    counter.counting = true;
    std::int64_t k = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        w.window->handleFlowfieldProgress(transientSample(++k));
        QApplication::processEvents();
    }
    const double seconds = 1e-9 * double(clock.nsecsElapsed());
    counter.counting = false;
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["label_paints_per_s"] = counter.labelPaints() / seconds;
    state.counters["plot_paints_per_s"] = counter.plotPaints() / seconds;
    w.closeOwnDialog();
}
BENCHMARK(BM_TransientSampleAndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
