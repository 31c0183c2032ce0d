#include "app/window/main_window.h"

#include "app/window/window_room.h"
#include "identity/build_identity.h"
#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flight_results_page.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/hybrid/hybrid_pages.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "pages/solid/solid_pages.h"
#include "project/material_store.h"
#include "project/project_file.h"
#include "project/project_json.h"
#include "ui/focused_wheel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QStyleHints>
#include <QGuiApplication>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace thlm {

MainWindow::MainWindow(const QString& databasePath, QWidget* parent)
    : QMainWindow(parent),
      liquidDefinition(std::make_unique<LiquidDefinitionPages>()),
      liquidReview(std::make_unique<LiquidReviewPages>()),
      solidPages(std::make_unique<SolidPages>()),
      hybridPages(std::make_unique<HybridPages>()),
      flightPages(std::make_unique<FlightPages>()),
      flowfieldPage(std::make_unique<FlowfieldPages>()),
      repository(databasePath),
      comparePages(std::make_unique<ComparePages>())
{
    loadAppSettings();
    QString message;
    repository.initialize(message);
    loadMaterialLibraries();
    if (reopenLastProjectOnLaunch && !repository.loadLatest(project, message) &&
        message == QLatin1String("No saved projects were found."))
        message = QStringLiteral("No saved projects yet. To start from a solid, hybrid or two-stage rocket: File \u2192 Open "
                                 "Example.");

    // Only a project file that still exists, with the project extension, is reopened.
    const bool keepPath = reopenLastProjectOnLaunch && !currentFilePath.isEmpty() &&
                          currentFilePath.endsWith(QStringLiteral(".kvrproj"), Qt::CaseInsensitive) &&
                          QFileInfo::exists(currentFilePath);
    if (!keepPath)
        currentFilePath.clear();
    // The file as saved is what the user last saw. Reopening follows Open's rules: a file that
    // cannot be read, is of a newer schema or holds a solid section that was not understood keeps
    // no path, so that Save never overwrites it, and the reason is shown once the window is up.
    ProjectDocument reopened;
    bool reopenedFile = false;
    QList<QString> startupWarnings;
    if (!currentFilePath.isEmpty()) {
        QString error;
        QList<QString> warnings;
        if (readProjectFile(currentFilePath, reopened, error, warnings)) {
            reopenedFile = true;
            startupWarnings = warnings;
            if (projectToJson(reopened.project) != projectToJson(project)) {
                project = reopened.project;
                message = QStringLiteral("Opened %1 as saved (the app's own copy of it differed).")
                              .arg(QFileInfo(currentFilePath).fileName());
            }
            if (reopened.schemaVersion > kProjectSchemaVersion || !reopened.project.solid.problems.isEmpty())
                currentFilePath.clear();
        } else {
            startupWarnings.append(QStringLiteral("The last project file, %1, could not be reopened: %2")
                                       .arg(QFileInfo(currentFilePath).fileName(), error));
            currentFilePath.clear();
        }
    }
    applyDefaultProjectSettings();

    installFocusedWheelRule(this);

    buildUi();
    applyNumberOnlyFields();
    requireRoomToStyleAWindow();
    applyCurrentTheme();
    applyProjectToUi();
    // The first project enters the pages as every later one does: the Flowfield Studio on its setup
    // for a new project, and the result pages as they read before any solve.
    resetFlowfieldSetupForNewProject();
    clearResultPresentation();
    wireStaleWatchers();

    QString dropped;
    repository.loadCustomPropellants(storedCustomPropellants, dropped);
    QList<QString> mergeWarnings;
    if (reopenedFile && !reopened.customPropellants.empty()) {
        mergeProjectCustomPropellants(reopened.customPropellants, mergeWarnings);
        applyProjectToUi();
    }
    refreshInputWarnings();
    if (!mergeWarnings.isEmpty()) {
        projectModified = true;
        updateWindowTitle();
        message = message + (message.isEmpty() ? QString() : QStringLiteral(" ")) +
                  QStringLiteral("The project's custom propellants opened with warnings (see dialog).");
    }
    if (!materialLibraryMessages.isEmpty())
        message = materialLibraryMessages.join(QLatin1Char(' '));
    statusLabel->setText(message.isEmpty() ? QStringLiteral("Ready.") : message);
    updateWindowTitle();

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Qt below 6.5 reports no colour-scheme change; the theme then follows the scheme at start.
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, [this]() {
        if (appearanceMode == AppearanceMode::System)
            applyCurrentTheme();
    });
#endif

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this]() {
        if (isFullScreen())
            toggleFullScreen();
    });

    recoveryTimer = new QTimer(this);
    recoveryTimer->setSingleShot(true);
    recoveryTimer->setInterval(30000);
    connect(recoveryTimer, &QTimer::timeout, this, &MainWindow::writeRecoveryCopy);

    // Library entries that could not be read are named with the other start-up warnings.
    const QList<QString> shownAtStart = startupWarnings + mergeWarnings + materialLibraryMessages;
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this, shownAtStart]() {
        if (!shownAtStart.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Project opened with warnings"),
                            shownAtStart.join(QStringLiteral("\n\n")), QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
        offerRecoveryCopy(true);
    });

    updateTimer = new QTimer(this);
    updateTimer->setInterval(3600000);
    connect(updateTimer, &QTimer::timeout, this, &MainWindow::checkForUpdatesIfDue);
    updateTimer->start();
    QTimer::singleShot(10000, Qt::CoarseTimer, this, [this]() { checkForUpdatesIfDue(); });
}

MainWindow::~MainWindow()
{
    // A flowfield solve still running holds copies of the page's data on its own thread: it is
    // cancelled and joined before the window's children go.
    stopFlowfieldSolveAndWait(30000);
    delete recoveryLock;
}

void MainWindow::loadMaterialLibraries()
{
    materialLibraryMessages.clear();
    loadMaterialLibrary(repository, MaterialKind::SolidPropellant, solidPropellantLibrary, materialLibraryMessages);
    loadMaterialLibrary(repository, MaterialKind::RegressionLaw, regressionLawLibrary, materialLibraryMessages);
}

void MainWindow::openStudioDemo()
{
    openExample(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    showVehicleStudio();
}

void MainWindow::setStatus(const QString& text)
{
    if (statusLabel)
        statusLabel->setText(text);
}

void MainWindow::updateWindowTitle()
{
    const QString name = currentFilePath.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(currentFilePath).completeBaseName();
    QString title;
    if (!titlePrefix.isEmpty()) {
        title = titlePrefix + QStringLiteral("  \u00b7  ") + name + QStringLiteral("[*]");
    } else {
        const BuildChannel channel = buildChannel();
        if (channel == BuildChannel::Release)
            title = QString::fromUtf8(productName) + QStringLiteral(" \u2014 ") + name + QStringLiteral("[*]");
        else
            title = composeWindowTitle(name, channel, buildGitBranch(), buildGitCommit());
    }
    setWindowTitle(title);
    setWindowModified(projectModified);
}

void MainWindow::toggleFullScreen()
{
    if (isFullScreen()) {
        if (maximizedBeforeFullScreen)
            showMaximized();
        else
            showNormal();
        if (fullScreenAction)
            fullScreenAction->setText(QStringLiteral("Enter Full Screen"));
    } else {
        maximizedBeforeFullScreen = isMaximized();
        showFullScreen();
        if (fullScreenAction)
            fullScreenAction->setText(QStringLiteral("Exit Full Screen"));
    }
}

void MainWindow::applyDefaultProjectSettings()
{
    // Only out-of-range values are replaced; a value that is not a number is left for the input
    // checks to report.
    if (project.combustionEfficiency <= 0.0 || project.combustionEfficiency > 1.0)
        project.combustionEfficiency = defaultCombustionEfficiency;
    if (project.nozzleEfficiency <= 0.0 || project.nozzleEfficiency > 1.0)
        project.nozzleEfficiency = defaultNozzleEfficiency;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closeRequestedDuringFlowSolve()) {
        event->ignore();
        return;
    }
    if (!maybeSaveBeforeClose()) {
        event->ignore();
        return;
    }
    saveAppSettings();
    clearRecoveryCopy();
    stopFlowfieldSolveAndWait(30000);
    event->accept();
}

} // namespace thlm
