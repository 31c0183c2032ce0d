// Design for an apogee on the solid example: the whole search, with the trials it made and the
// time each took.
#include "engine/apogee_design.h"
#include "project/project_json.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>

namespace {

using namespace thlm;

// Reads the solid example through Qt's resource system and sets the sizing fields that the search
// starts from. A resource that cannot be opened gives a default ProjectData, with no error
// reported here.
ProjectData solidExampleWithTargets()
{
    QFile file(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    ProjectData project = projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
    // The values are matched to the sizing fields by position, so a change in the order of those
    // fields changes what these numbers mean.
    project.solid.sizing = {0.0, 1.5, 3.5e6, 0.05};
    return project;
}

void BM_DesignForApogee_ExampleSolid(benchmark::State& state)
{
    const ProjectData project = solidExampleWithTargets();
    // Declared outside the loop because the counters below read the result of the last search.
    ApogeeDesignResult last;
    for (auto _ : state) {
        // The target is the benchmark argument, 1500 as registered below.
        last = designForApogee(project, double(state.range(0)), 0.3);
        if (!last.ok)
            state.SkipWithError(last.message.toStdString().c_str());
    }
    state.counters["trials"] = last.motorsTried;
    state.counters["apogee_m"] = last.apogeeM;
    state.counters["impulse_ns"] = last.impulseNs;
    // A rate divides the count by the elapsed time, and kInvert turns that into seconds per trial:
    // 40 trials in 20 s are shown as 0.5 s. Multiplying by the iterations assumes that each search
    // makes as many trials as the last one.
    state.counters["s_per_trial"] = benchmark::Counter(double(last.motorsTried) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// One iteration is fixed, so the library does not repeat the search to gather more time.
BENCHMARK(BM_DesignForApogee_ExampleSolid)->Arg(1500)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
