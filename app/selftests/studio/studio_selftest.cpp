// --studio-selftest: the Vehicle Studio's document, its 3-D view and the reference record, then one
// main window on a throw-away database that the page group builds and the later groups (two
// stages and the wind tunnel, kept studies, the solve guard) go on using. One line per check; the
// fixtures are read from the working directory.
#include "app/selftests/studio/studio_selftest_groups.h"
#include "app/selftests/selftest_store.h"
#include "app/selftests/studio/studio_selftest_window_groups.h"
#include "app/selftests/studio/studio_selftests.h"
#include "app/window/main_window.h"
#include "project/units.h"
#include "platform/process_scratch.h"

#include <QTemporaryDir>

namespace thlm {

int runStudioSelftest()
{
    return runStudioSelftest(StudioSelftestChanges{});
}

int runStudioSelftest(const StudioSelftestChanges& changes)
{
    using namespace studioselftest;
    Checks c(false);
    printLine(QStringLiteral("[studio-selftest]"));
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    const ProjectData fixture = studioselftest::readProjectFixture(QStringLiteral("examples/solid_rocket_knsb.json"));

    documentChecks(c, fixture);
    viewChecks(c, fixture);
    referenceChecks(c);

    auto tempDir = std::make_unique<QTemporaryDir>(scratchFolderTemplate());
    const SelftestStore store = prepareSelftestStore(*tempDir, QStringLiteral("studio_selftest.sqlite3"));
    if (!store.failure.isEmpty()) {
        c.check(QString::fromLatin1(kSelftestStoreCheck), false, store.failure);
        printLine(QStringLiteral("    [!!] store — ") + store.failure);
    }
    StudioWindow run;
    if (store.failure.isEmpty() && pageChecks(c, fixture, tempDir->path(), run)) {
        twoStageAndTunnelChecks(c, *run.window, *run.page, tempDir->path());
        keptStudyChecks(c, *run.window, *run.page, tempDir->path());
        guardAndViewChecks(c, *run.window, *run.page, tempDir->path(), changes.dialogSolveMesh);
    }
    // The window holds its database open inside the folder: it goes first.
    run.window.reset();
    tempDir.reset();
    return c.finish();
}

int runStudioSelftestMode(const CliContext& /*context*/) { return runStudioSelftest(); }

}  // namespace thlm
