// The vehicle-first scenario on a real window: the motor-design examples are solved first, then a
// fresh vehicle-flight project is flown on a catalogue motor, kept, compared, saved and reopened,
// and last the examples are solved again and must give what they gave before.
#include "app/selftests/window/vehicle_first_selftest.h"
#include "app/selftests/selftest_store.h"

#include "app/modekit/cli_options.h"
#include "app/selftests/window/vehicle_first_run.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "app/window/main_window.h"
#include "export/solve_result_json.h"

#include <QJsonValue>

#include <cstdio>

namespace thlm {

QList<QString> flightFieldDifferences(const EngineSolveResult& first, const EngineSolveResult& second)
{
    const QJsonObject a = flightJsonOf(first);
    const QJsonObject b = flightJsonOf(second);
    QList<QString> differing;
    // QJsonValue compares type and value, arrays and objects member by member: a curve that
    // differs in one sample, or a number in its last bit, differs.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()) || b.value(it.key()) != it.value())
            differing.append(it.key());
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            differing.append(it.key() + QStringLiteral(" (only in the second)"));
    return differing;
}

QList<QString> presentKeys(const QList<QString>& keys, const QJsonObject& object)
{
    QList<QString> present;
    for (const QString& key : keys)
        if (object.contains(key))
            present.append(key);
    return present;
}

QJsonObject flightJsonOf(const EngineSolveResult& result)
{
    return solveResultToJson(result).value(QStringLiteral("flight")).toObject();
}

int runVehicleFirstSelftest(const QString& outputDirectory)
{
    beginWindowSelftest("vehicle-first-selftest", outputDirectory);
    VehicleFirstRun run;
    run.outputDirectory = outputDirectory;
    const SelftestStore store = prepareSelftestStore(run.temp, QStringLiteral("vehicle_first.sqlite3"));
    if (!store.failure.isEmpty()) {
        run.checks.report(QString::fromLatin1(kSelftestStoreCheck), false, store.failure);
        return run.checks.finish();
    }
    run.storePath = store.path;
    runVehicleFirstFixturesAndExamples(run);
    runVehicleFirstFlight(run);
    runVehicleFirstSolveOutput(run);
    runVehicleFirstKeepAndCompare(run);
    runVehicleFirstProjectFile(run);
    return finishWindowSelftest(run.checks, run.window);
}

int runVehicleFirstSelftestMode(const CliContext& context)
{
    return runVehicleFirstSelftest(pathOptionValue(context.arguments, QStringLiteral("--vehicle-first-selftest")));
}

}  // namespace thlm
