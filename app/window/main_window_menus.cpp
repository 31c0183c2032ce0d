/*
 * Builds the main window's menu bar and connects its entries to window slots, short lambdas or web
 * links. Entries that open a page name it by its tab title, and mainSectionAvailable looks that
 * title up in mainTabs to tell whether the present project shows it. The View, Window and Help
 * menus refresh their entries in aboutToShow handlers, so a change of project or page needs no
 * call into this code. The Open Example menu, the Window menu and the full screen action are kept
 * in members.
 */
#include "app/window/main_window.h"

#include "app/window/example_projects.h"
#include "identity/build_identity.h"
#include "ui/shown_tabs.h"

#include <QAction>
#include <QDesktopServices>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

namespace thlm {

namespace {

// The path must begin with a slash: QUrl treats an address that has a host and a relative path as
// invalid. setPath takes the text as decoded, so a percent sign in it stands for itself and is not
// read as an escape.
QUrl siteUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(siteHost());
    url.setPath(path);
    return url;
}

// The lambda holds its own copy of the address, because the callers pass a temporary that is gone
// long before the click. The menu is the connection's context object, so the link stops working
// together with the menu and needs no clean-up.
void addLinkAction(QMenu* menu, const QString& text, const QUrl& url)
{
    QAction* action = menu->addAction(text);
    QObject::connect(action, &QAction::triggered, menu, [url]() { QDesktopServices::openUrl(url); });
}

// A release build shows the single word; any other channel shows its name, a middle dot and the
// build identity, so that two such builds can be told apart. The result is plain text, and the
// About box escapes it before placing it in HTML.
QString aboutBuildLabel()
{
    const BuildChannel channel = buildChannel();
    if (channel == BuildChannel::Release)
        return QStringLiteral("Release");
    return buildChannelName(channel) + QStringLiteral(" \u00b7 ") + buildIdentityText();
}

} // namespace

// The title must equal the tab's text exactly, so renaming a tab means changing the literals
// passed here too. A hidden tab does not end the search: a later shown tab with the same title
// still counts. Before mainTabs exists the answer is false.
bool MainWindow::mainSectionAvailable(const QString& title) const
{
    if (!mainTabs)
        return false;
    for (int i = 0; i < mainTabs->count(); ++i)
        if (mainTabs->tabText(i) == title && tabIsShown(mainTabs, i))
            return true;
    return false;
}

// Meant to run once per window: menuBar() returns the same bar each time, so a second call would
// append every menu again and point the member menus and action at the new copies.
void MainWindow::buildMenuBar()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* newProject = file->addAction(QStringLiteral("New Project"));
    newProject->setShortcut(QKeySequence::New);
    newProject->setText(QStringLiteral("New Project\u2026"));
    connect(newProject, &QAction::triggered, this, &MainWindow::newProjectFromChooser);
    QAction* newVehicle = file->addAction(QStringLiteral("New vehicle project\u2026"));
    newVehicle->setToolTip(QStringLiteral("A vehicle flown on a commercial or imported motor file, with no designed motor."));
    connect(newVehicle, &QAction::triggered, this, &MainWindow::newVehicleProject);
    QAction* load = file->addAction(QStringLiteral("Load Project..."));
    load->setShortcut(QKeySequence::Open);
    connect(load, &QAction::triggered, this, &MainWindow::loadProject);
    QAction* save = file->addAction(QStringLiteral("Save Project"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &MainWindow::saveProject);
    QAction* saveAs = file->addAction(QStringLiteral("Save Project As..."));
    saveAs->setShortcut(QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, this, &MainWindow::saveProjectAs);
    openExampleMenu = file->addMenu(QStringLiteral("Open Example"));
    for (const ExampleProject& example : shippedExampleProjects()) {
        QAction* action = openExampleMenu->addAction(example.text);
        action->setData(example.resource);
        // The click comes after the loop has ended, so the handler captures a copy of the resource
        // name and not the loop's reference. The action also carries the name as its data, where
        // code that walks the menu can read it.
        const QString resource = example.resource;
        connect(action, &QAction::triggered, this, [this, resource]() { openExample(resource); });
    }
    file->addSeparator();
    connect(file->addAction(QStringLiteral("Import Motor File (.ric)...")), &QAction::triggered, this,
            &MainWindow::importOpenMotorMotor);
    file->addSeparator();
    connect(file->addAction(QStringLiteral("Export PDF Report...")), &QAction::triggered, this, &MainWindow::exportReport);
    connect(file->addAction(QStringLiteral("Export PNG Charts...")), &QAction::triggered, this,
            &MainWindow::exportReportPngs);
    // The lambda drops the checked flag that triggered carries and calls exportDxf with no
    // argument.
    connect(file->addAction(QStringLiteral("Export DXF Geometry...")), &QAction::triggered, this,
            [this]() { exportDxf(); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    // The menu roles matter on macOS, where Qt moves the Quit, Preferences and About entries into
    // the application menu whatever menu they were added to.
    quit->setMenuRole(QAction::QuitRole);
    // Goes through close() and not through the application's quit, so the window receives a close
    // event just as it does from its title bar button.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    QAction* preferences = edit->addAction(QStringLiteral("Preferences..."));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setMenuRole(QAction::PreferencesRole);
    connect(preferences, &QAction::triggered, this, &MainWindow::openPreferencesDialog);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    QAction* goToOverview = view->addAction(QStringLiteral("Go to Overview"));
    QAction* goToResults = view->addAction(QStringLiteral("Go to Results"));
    // The literals are tab titles, not menu captions: Overview opens the tab named Home, and
    // Results the one named Review. An index of -1 leaves the current Define section as it is,
    // since showMainSection changes it only for 0 and above.
    connect(goToOverview, &QAction::triggered, this, [this]() { showMainSection(QStringLiteral("Home"), -1); });
    connect(goToResults, &QAction::triggered, this, [this]() { showMainSection(QStringLiteral("Review"), -1); });
    // A vehicle flown on a motor file has neither page: the entries go grey, as the Window menu's do.
    connect(view, &QMenu::aboutToShow, this, [this, goToOverview, goToResults]() {
        goToOverview->setEnabled(mainSectionAvailable(QStringLiteral("Home")));
        goToResults->setEnabled(mainSectionAvailable(QStringLiteral("Review")));
    });
    view->addSeparator();
    fullScreenAction = view->addAction(QStringLiteral("Enter Full Screen"));
    fullScreenAction->setShortcuts({QKeySequence(Qt::Key_F11)});
    connect(fullScreenAction, &QAction::triggered, this, &MainWindow::toggleFullScreen);

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    connect(tools->addAction(QStringLiteral("Engineering Settings...")), &QAction::triggered, this,
            &MainWindow::openEngineeringSettingsDialog);

    windowMenu = bar->addMenu(QStringLiteral("&Window"));
    QAction* showHardware = windowMenu->addAction(QStringLiteral("Show Hardware"));
    QAction* showPressurization = windowMenu->addAction(QStringLiteral("Show Pressurization"));
    QAction* showCompare = windowMenu->addAction(QStringLiteral("Show Compare"));
    QAction* showStudies = windowMenu->addAction(QStringLiteral("Show Studies"));
    connect(showHardware, &QAction::triggered, this, [this]() {
        // The opening handler below does not grey this entry, so this test is what makes it do
        // nothing when Define is hidden. Index 3 is the fourth Define section, which
        // syncEngineTypeUi lists as Hardware for a liquid engine and as Grain for a motor.
        if (mainSectionAvailable(QStringLiteral("Define")))
            showMainSection(QStringLiteral("Define"), 3);
    });
    connect(showPressurization, &QAction::triggered, this, [this]() {
        if (!mainSectionAvailable(QStringLiteral("Systems")))
            return;
        // The page is brought forward first and its first inner tab chosen after, because
        // showMainSection can select a Define section but knows nothing of the tabs inside
        // Systems.
        showMainSection(QStringLiteral("Systems"), -1);
        if (systemsTabs)
            systemsTabs->setCurrentIndex(0);
    });
    connect(showCompare, &QAction::triggered, this, [this]() {
        // The explicit this-> is required: the local action of the same name hides the member
        // function inside this lambda.
        if (mainSectionAvailable(QStringLiteral("Compare")))
            this->showCompare(0);
    });
    connect(showStudies, &QAction::triggered, this, [this]() {
        if (mainSectionAvailable(QStringLiteral("Studies")))
            showMainSection(QStringLiteral("Studies"), -1);
    });
    // The default capture copies the action pointers, which are locals of buildMenuBar; the
    // actions belong to the menu and outlive that call. The project itself is read through this at
    // each opening, so the entries follow the engine type of that moment.
    connect(windowMenu, &QMenu::aboutToShow, this, [=, this]() {
        const bool liquid = project.engineType == EngineType::Liquid;
        // Not simply the opposite of liquid: an unrecognized type makes both flags false and gets
        // neither explanation. For a solid motor, liquid is false and motor true, so Compare has
        // no tooltip while Pressurization and Studies get the liquid-only text. Empty tooltips are
        // set as well, to remove what an earlier opening left.
        const bool motor = project.engineType == EngineType::Solid || project.engineType == EngineType::Hybrid;
        const QString liquidOnly =
            motor ? QStringLiteral("A liquid engine's page; not used for a solid or hybrid motor.") : QString();
        showCompare->setEnabled(mainSectionAvailable(QStringLiteral("Compare")));
        showCompare->setToolTip(liquid ? QStringLiteral("Kept results are for solid and hybrid motors.") : QString());
        showPressurization->setEnabled(mainSectionAvailable(QStringLiteral("Systems")));
        showStudies->setEnabled(mainSectionAvailable(QStringLiteral("Studies")));
        showPressurization->setToolTip(liquidOnly);
        showStudies->setToolTip(liquidOnly);
    });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QAction* pageTutorial = help->addAction(QStringLiteral("Tutorial for This Page"));
    connect(pageTutorial, &QAction::triggered, this, [this] { QDesktopServices::openUrl(QUrl(tutorialUrlForPage())); });
    // The page in front can change between openings, so the title is fetched each time; the
    // caption given at creation only stands until the first one. The address is likewise worked
    // out at the click.
    connect(help, &QMenu::aboutToShow, this, [this, pageTutorial]() {
        pageTutorial->setText(QStringLiteral("Tutorial for This Page: ") + tutorialTitleForPage());
    });
    QMenu* tutorials = help->addMenu(QStringLiteral("Tutorials"));
    addLinkAction(tutorials, QStringLiteral("Getting Started with Version 2.0"), siteUrl(QStringLiteral("/tutorials/v2-getting-started/")));
    addLinkAction(tutorials, QStringLiteral("From the Motor to the Flight"), siteUrl(QStringLiteral("/tutorials/v2-motor-to-flight/")));
    addLinkAction(tutorials, QStringLiteral("CFD of the Port and of the Rocket"), siteUrl(QStringLiteral("/tutorials/v2-cfd/")));
    tutorials->addSeparator();
    addLinkAction(tutorials, QStringLiteral("Liquid Engine Guides (Version 1.0) and All Tutorials"), siteUrl(QStringLiteral("/tutorials/")));
    help->addSeparator();
    QAction* updates = help->addAction(QStringLiteral("Check for Updates\u2026"));
    updates->setToolTip(QStringLiteral(
        "Reads the latest version number from the maker's web site. It sends no computer id, application version or "
        "project data. Like any web request, it shows the site this computer's IP address."));
    // A direct connection would pass on the signal's checked flag, which is false for an entry
    // that cannot be checked, where this call needs true.
    connect(updates, &QAction::triggered, this, [this]() { checkForUpdates(true); });
    QAction* about = help->addAction(QStringLiteral("About ") + QString::fromUtf8(productName));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this]() {
        QMessageBox box(this);
        box.setWindowTitle(QStringLiteral("About ") + QString::fromUtf8(productName));
        box.setTextFormat(Qt::RichText);
        // The three values are filled in by one arg call, so a percent marker inside one of them
        // is not taken for a placeholder. The box is fixed to rich text, hence the escaping of the
        // build label.
        box.setText(QStringLiteral("<b>%1</b>&nbsp;v%2<br>Build: <b>%3</b>")
                        .arg(QString::fromUtf8(productName), QString::fromUtf8(applicationVersionText),
                             aboutBuildLabel().toHtmlEscaped()));
        box.setInformativeText(QStringLiteral(
            "<p>Engine design workspace for propulsion sizing, nozzle and injector analysis, thermal review, trade "
            "studies, exports, and Flowfield Studio.</p>"
            "<p><b>Engineering disclaimer.</b> All outputs are preliminary and must be independently verified by a "
            "qualified engineer before any design, procurement, or operational decision. The software supports, and "
            "does not replace, professional analysis and review.</p>"
            "<p><b>Local-first.</b> Projects, calculations and exports stay on this computer. No project data or usage "
            "telemetry is sent.</p>"
            "<p><b>Third-party notices.</b> Qt 6 (LGPL version 3, dynamically linked); FFmpeg's H.264 encoder for MP4 "
            "export; the program's own chemical-equilibrium solver (the method of NASA RP-1311) with the NASA CEA "
            "thermodynamic and transport databases (Apache License 2.0); the embedded thermochemical tables, generated "
            "with NASA CEA from its published propellant data. The full list is under Help &gt; Third-Party Notices.</p>"
            "<p>See Help &rarr; Legal &amp; License Agreement.</p>"));
        box.exec();
    });
    help->addSeparator();
    connect(help->addAction(QStringLiteral("Submit Support Ticket\u2026")), &QAction::triggered, this,
            &MainWindow::openSupportDialog);
    // The doubled ampersand shows as one; a single one would mark the next character as the menu's
    // keyboard mnemonic.
    connect(help->addAction(QStringLiteral("Legal && License Agreement\u2026")), &QAction::triggered, this,
            &MainWindow::openLegalDialog);
    connect(help->addAction(QStringLiteral("Third-Party Notices\u2026")), &QAction::triggered, this,
            &MainWindow::openThirdPartyNoticesDialog);
}

} // namespace thlm
