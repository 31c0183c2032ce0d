#include "app/app_entry.h"

#include "app/cli/cli_modes.h"
#include "app/cli/escaped_failure.h"
#include "app/cli/unknown_option.h"
#include "identity/build_identity.h"
#include "app/window/main_window.h"
#include "app/window/platform_presentation.h"
#include "app/window/screen_fit.h"
#include "app/process_environment.h"
#include "platform/allocator_arenas.h"
#include "platform/held_scratch.h"
#include "platform/process_scratch.h"
#include "ui/font_fallbacks.h"
#include "ui/platform_appearance.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QStyleFactory>
#include <QtGlobal>

#include <cstdio>
#include <memory>

namespace thlm {

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

const CliMode* cliModeOf(int argc, char* argv[])
{
    const QStringList arguments = argumentsOf(argc, argv);
    if (const CliMode* mode = findCliMode(earlyCliModes(), arguments))
        return mode;
    return findCliMode(cliModes(), arguments);
}

// What a mode says when Qt can start no platform for it at all (every plugin unreadable, say):
// the mode's own kind of failure instead of an abort.
QByteArray modeStartFailureSentence(const CliMode& mode)
{
    const QString sentence = QStringLiteral("%1 could not start: no Qt platform could be loaded for it, not even the "
                                            "offscreen one.")
                                 .arg(mode.option);
    if (mode.failureForm == CliFailureForm::JsonError)
        return QByteArrayLiteral("{\"ok\":false,\"error\":\"") + sentence.toUtf8() + QByteArrayLiteral("\"}");
    return sentence.toUtf8();
}

} // namespace

int runApplication(int argc, char* argv[])
{
    markProgramStarted();
    shareAllocatorArenasUnderAnAddressSpaceLimit();
    // Memory that runs out where no handler can catch it (a worker thread, a destructor) ends the
    // run as this mode's failure, not in an abort. The loader has armed it already where it runs
    // code before the libraries start.
    armLastResortFailure(argc, argv);
    // The endings that skip every destructor also remove this run's scratch folders.
    holdScratchFoldersOfThisRun();
    endRunOnANullAccessAtTheMemoryLimit();
    endRunWhenAThreadCannotStart();
    ignoreFileSizeSignal();
    // Made before the application object, which looks for the runtime folder, and removed after it.
    const PrivateRuntimeFolder runtimeFolder;
    const CliMode* startMode = cliModeOf(argc, argv);
    const bool opensWindow = startMode == nullptr;
    keepSharedWorkerStacksSmall();
    // A mistyped mode never opens the window: on the offscreen platform that window would never
    // return to the script that asked for a mode.
    if (opensWindow) {
        const QString unknown = unknownOptionIn(argumentsOf(argc, argv));
        if (!unknown.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(unknownOptionSentence(unknown)));
            return 1;
        }
    }
    if (opensWindow && !windowPlatformReachable(argc, argv)) {
        std::fprintf(stderr, "%s\n", kNoDisplaySentence);
        return 1;
    }
    // The command-line modes draw no window, so they must also run where no display is reachable
    // (a terminal over SSH, a CI machine, a display left from a stopped server): they start on the
    // platforms asked for whose display answers, and on the offscreen platform otherwise.
    QByteArray platforms;
    if (!opensWindow) {
        platforms = modePlatformList(argc, argv);
        if (!platforms.isEmpty())
            qputenv("QT_QPA_PLATFORM", platforms);
        // The modes run no event loop of their own, and GLib's, which Qt would otherwise dispatch
        // through, ends the process on an allocation it cannot make, where Qt's own reports it.
        qputenv("QT_NO_GLIB", "1");
    }
    PlatformArguments platformArguments(argc, argv, platforms);
    // A platform that still fails inside the application object (a plugin that cannot be read, or
    // mapped) ends the run with a sentence, not an abort.
    installStartFailureFallback(opensWindow ? QByteArray(kNoDisplaySentence) : modeStartFailureSentence(*startMode),
                                endRunOutOfMemory);
    QApplication app(platformArguments.argc, platformArguments.argv.data());
    removeStartFailureFallback();
    // A platform that started without a screen (a framebuffer that is not there) can make no window.
    if (opensWindow && !QGuiApplication::primaryScreen()) {
        std::fprintf(stderr, "%s\n", kNoDisplaySentence);
        return 1;
    }
    QApplication::setApplicationName(QString::fromUtf8(productName));
    QApplication::setApplicationVersion(QString::fromUtf8(applicationVersionText));
    QApplication::setOrganizationName(QString::fromUtf8(organisationName));
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    CliContext context;
    context.arguments = QCoreApplication::arguments();

    // These answer before the font is set and never create the data directory.
    if (const CliMode* mode = findCliMode(earlyCliModes(), context.arguments))
        return runCliMode(*mode, context);

    capturePlatformPalette();
    installApplicationFont();
    setMacAutoHideMenuBar();

    context.dataDirectory = QDir::homePath() + QStringLiteral("/.thlm_native");
    QDir().mkpath(context.dataDirectory);
    // What killed runs left is removed by the runs that write (every mode from here on, and the
    // window, writes the data folder at least), not by the three quick answers above: the runtime
    // and working folders under the temporary folder, and the scratch beside the data folder's own
    // outputs (the smoke test's report and drawing).
    removeDeadScratchInTemporaryFolder();
    removeDeadScratch(context.dataDirectory);
    context.databasePath = context.dataDirectory + QStringLiteral("/projects.sqlite3");

    if (const CliMode* mode = findCliMode(cliModes(), context.arguments))
        return runCliMode(*mode, context);

    qInfo().noquote() << QString::fromUtf8(productName) + QStringLiteral(" build:") << buildIdentityText()
                      << "| binary:" << QCoreApplication::applicationFilePath();
    auto window = std::make_unique<MainWindow>(context.databasePath);
    fitToScreen(*window);
    window->show();
    if (QCoreApplication::arguments().contains(QStringLiteral("--studio-demo")))
        window->openStudioDemo();
    const int code = QApplication::exec();
    window.reset();
    return code;
}

} // namespace thlm
