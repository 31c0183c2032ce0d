/*
 * Opens a main window on a scratch database, has it capture its solid, hybrid and flowfield pages
 * into one folder, and turns the three results into an exit code. A capture that fails doesn't
 * stop the next, so one run reports on all three.
 */
#include "app/selftests/window/ui_capture_mode.h"

#include "app/selftests/selftest_store.h"
#include "app/window/main_window.h"
#include "platform/process_scratch.h"

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace thlm {

int runUiCapture(const QString& folder)
{
    QTemporaryDir temp{scratchFolderTemplate()};
    const SelftestStore store = prepareSelftestStore(temp, QStringLiteral("ui_capture.sqlite3"));
    if (!store.failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(store.failure));
        return 1;
    }
    auto window = std::make_unique<MainWindow>(store.path);
    const bool solid = window->captureSolidPages(folder);
    const bool hybrid = window->captureHybridPages(folder);
    std::printf("%s%s\n", solid ? "captured solid pages to " : "solid capture FAILED for ", qUtf8Printable(folder));
    std::printf("%s%s\n", hybrid ? "captured hybrid pages to " : "hybrid capture FAILED for ", qUtf8Printable(folder));
    // Puts the first two results out before the flowfield capture starts, so they are seen even if
    // it never returns.
    std::fflush(stdout);
    const bool flowfield = window->captureFlowfieldPages(folder);
    std::printf("%s%s\n", flowfield ? "captured flowfield pages to " : "flowfield capture FAILED for ", qUtf8Printable(folder));
    std::fflush(stdout);
    // The captures leave a changed project; the window closes without asking.
    window->projectModified = false;
    // Destroys the window while the temporary folder that holds its database still exists.
    window.reset();
    return solid && hybrid && flowfield ? 0 : 1;
}

int runUiCaptureMode(const CliContext& context)
{
    // value gives an empty string, not an error, when nothing follows the flag.
    const qsizetype at = context.arguments.indexOf(QStringLiteral("--ui-capture"));
    return runUiCapture(context.arguments.value(at + 1));
}

} // namespace thlm
