// The material library's hot paths: the law chart redrawn on a keystroke, loading a library of
// 1000 entries into the window, and importing a file of 1000 entries into an empty store.
#include "app/window/main_window.h"
#include "project/material_import.h"
#include "project/material_library_file.h"
#include "project/material_store.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Supplies the same thousand records to the load and the import benchmark, so both work on equal
// data.
std::vector<thlm::MaterialRecord> thousandLaws()
{
    std::vector<thlm::MaterialRecord> records;
    for (int i = 0; i < 1000; ++i) {
        thlm::MaterialRecord r;
        // The running number gives each record its own id, law-0 to law-999, so no two records in
        // the list share one.
        r.id = QStringLiteral("law-%1").arg(i);
        r.kind = thlm::MaterialKind::RegressionLaw;
        r.origin = thlm::MaterialOrigin::MeasuredByUser;
        r.oxidizer = QStringLiteral("N2O");
        r.fuel = QStringLiteral("HTPB");
        r.law.name = QStringLiteral("Firing series %1").arg(i);
        // Runs from 0.1 to 0.1999, so the laws differ in their numbers as well as in id and name.
        r.law.coefficient = 0.1 + 1e-4 * i;
        r.law.exponent = 0.5;
        r.law.minOxidizerFluxKgM2S = 40.0;
        r.law.maxOxidizerFluxKgM2S = 400.0;
        r.law.source = QStringLiteral("Static firings");
        records.push_back(r);
    }
    return records;
}

} // namespace

static void BM_LawChartOnAKeystroke(benchmark::State& state)
{
    QTemporaryDir dir;
    thlm::MainWindow window(dir.filePath(QStringLiteral("bench.sqlite3")));
    window.project.engineType = thlm::EngineType::Hybrid;
    window.project.hybrid = thlm::exampleHybridMotorInputs();
    window.project.hybrid.oxidizer = QStringLiteral("GOX");
    // With the built-in id emptied, the law is described by the name, coefficients and flux range
    // set below.
    window.project.hybrid.regressionLaw.builtInId.clear();
    window.project.hybrid.regressionLaw.name = QStringLiteral("Mine");
    window.project.hybrid.regressionLaw.coefficient = 0.1;
    window.project.hybrid.regressionLaw.exponent = 0.6;
    window.project.hybrid.regressionLaw.minOxidizerFluxKgM2S = 20.0;
    window.project.hybrid.regressionLaw.maxOxidizerFluxKgM2S = 600.0;
    // Has to come after the project edits above, since it is the step that carries them into the
    // pages.
    window.applyProjectToUi();
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.updateHybridLawChart();
        // Handles the events the chart update has queued, so that repainting them is part of the
        // measured keystroke.
        QApplication::processEvents();
    }
    // Cleared before the window goes out of scope, so it is destroyed with no unsaved changes
    // marked.
    window.projectModified = false;
}
BENCHMARK(BM_LawChartOnAKeystroke)->Unit(benchmark::kMillisecond);

static void BM_LoadThousandEntryLibrary(benchmark::State& state)
{
    QTemporaryDir dir;
    thlm::Repository repository(dir.filePath(QStringLiteral("bench.sqlite3")));
    QString error;
    repository.initialize(error);
    // The store is filled once, outside the loop; the passes only read it back.
    thlm::importMaterialRecords(repository, thousandLaws(), {}, {});
    for (auto _ : state) {
        // Fresh lists for each pass, so records and notes from an earlier load cannot add to this
        // one.
        std::vector<thlm::MaterialRecord> records;
        QList<QString> notes;
        thlm::loadMaterialLibrary(repository, thlm::MaterialKind::RegressionLaw, records, notes);
        benchmark::DoNotOptimize(records.size());
    }
}
BENCHMARK(BM_LoadThousandEntryLibrary)->Unit(benchmark::kMillisecond);

static void BM_ImportThousandEntryFile(benchmark::State& state)
{
    // The file content is produced once in memory, so the timing covers reading and importing it
    // but not writing it.
    const QByteArray bytes = thlm::materialLibraryFileBytes(thousandLaws());
    int round = 0;
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        // A new database name per pass, import-0, import-1 and so on, gives each import an empty
        // store; reusing one would meet the ids already added. Creating it falls in the paused
        // stretch, but the repository is destroyed at the end of the pass, with the clock running.
        thlm::Repository repository(dir.filePath(QStringLiteral("import-%1.sqlite3").arg(round++)));
        QString error;
        repository.initialize(error);
        state.ResumeTiming();
        std::vector<thlm::MaterialRecord> records;
        QList<QString> problems;
        thlm::readMaterialLibraryFile(bytes, records, problems);
        const thlm::MaterialImportOutcome outcome = thlm::importMaterialRecords(repository, records, {}, {});
        benchmark::DoNotOptimize(outcome.added);
    }
}
BENCHMARK(BM_ImportThousandEntryFile)->Unit(benchmark::kMillisecond);
