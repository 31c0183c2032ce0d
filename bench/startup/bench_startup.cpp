// The program's start-up as whole processes: `--version`, the solid example's `--solve` and a bare
// Qt Widgets process, each started and waited for; and the same solve in this process, so the
// command's own cost can be set against its start-up.
#include "engine/engine_solve.h"
#include "export/json_text.h"
#include "export/solve_result_json.h"
#include "project/project_data.h"
#include "project/project_json.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// Starts the program with its output thrown away and waits for it; false when it did not run
// or exit cleanly.
bool runProcess(const std::vector<const char*>& arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const char* argument : arguments)
        argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void timeProcess(benchmark::State& state, const std::vector<const char*>& arguments)
{
    for (auto _ : state) {
        if (!runProcess(arguments)) {
            state.SkipWithError("the process did not exit cleanly");
            break;
        }
    }
}

void BM_BareQApplicationProcess(benchmark::State& state)
{
    timeProcess(state, {THLM_BARE_QAPPLICATION_BINARY});
}
BENCHMARK(BM_BareQApplicationProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VersionProcess(benchmark::State& state)
{
    timeProcess(state, {THLM_APP_BINARY, "--version"});
}
BENCHMARK(BM_VersionProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SolveSolidExampleProcess(benchmark::State& state)
{
    timeProcess(state, {THLM_APP_BINARY, "--solve", THLM_SOLID_EXAMPLE});
}
BENCHMARK(BM_SolveSolidExampleProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `--solve` does once the program has started: read, solve, write the result line.
void BM_SolveSolidExampleInProcess(benchmark::State& state)
{
    QFile file(QStringLiteral(THLM_SOLID_EXAMPLE));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the solid example could not be read");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        const thlm::ProjectData project = thlm::projectFromJson(QJsonDocument::fromJson(bytes).object());
        const thlm::EngineSolveResult result = thlm::solveEngine(project, nullptr, nullptr);
        benchmark::DoNotOptimize(thlm::compactJsonText(thlm::solveResultToJson(result)));
    }
}
BENCHMARK(BM_SolveSolidExampleInProcess)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The processes get a fresh home, so no user's settings or stores are read, and no display.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
