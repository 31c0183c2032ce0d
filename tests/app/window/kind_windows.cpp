/*
 * Opens a main window on a new project of a given kind and moves it between pages through its
 * menus, chips, tab bar and wheel. The fixture builds the window in the unit system of its
 * parameter, a row of projectKinds(); the test then calls startKind() to put the project in, and
 * runs entries of pageMoves() against it. The page helpers read the main tab widget afresh at each
 * call, so they report what is in front now. The helpers that assert return early on failure but
 * do not end the calling test.
 */
#include "tests/app/window/kind_windows.h"

#include "tests/app/window/catalogue_vehicle.h"
#include "tests/support/tab_input.h"
#include "tests/support/test_environment.h"
#include "ui/shown_tabs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace thlm::test {

namespace {

// Solid and hybrid projects share this list, so a page added to it is expected of both.
const QStringList kMotorPages = {"Home", "Define", "Review", "Flight", "Compare", "Motor CFD"};

} // namespace

const std::vector<KindCase>& projectKinds()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<KindCase> kinds = {
        {"liquid", MainWindow::LiquidEngine, EngineeringUnitSystem::Si,
         {"Home", "Define", "Systems", "Studies", "Review", "Motor CFD", "Calibration", "Library"}},
        {"solid", MainWindow::SolidMotor, EngineeringUnitSystem::UsCustomary, kMotorPages},
        {"hybrid", MainWindow::HybridMotor, EngineeringUnitSystem::Si, kMotorPages},
        {"vehicle", MainWindow::VehicleFlight, EngineeringUnitSystem::UsCustomary, {"Define", "Flight", "Compare"}},
    };
    return kinds;
}

// GoogleTest finds this overload by the argument's namespace and prints the kind's name in place
// of the struct's raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

void startKind(MainWindow& window, MainWindow::NewProjectKind kind)
{
    if (kind == MainWindow::VehicleFlight) {
        startVehicleOnCatalogueMotor(window);
    } else {
        window.startProjectOfKind(kind);
    }
    // Comes last, so that whatever filling in the project did to the flag is dropped.
    window.projectModified = false;
}

QString currentPage(const MainWindow& window) { return window.mainTabs->tabText(window.mainTabs->currentIndex()); }

bool currentPageShown(const MainWindow& window) { return tabIsShown(window.mainTabs, window.mainTabs->currentIndex()); }

void goTo(MainWindow& window, const QString& page)
{
    // A hidden tab is matched too. The check after the loop fails when no tab has the title, or
    // when the window moved on to another page.
    for (int i = 0; i < window.mainTabs->count(); ++i)
        if (window.mainTabs->tabText(i) == page)
            window.mainTabs->setCurrentIndex(i);
    ASSERT_EQ(currentPage(window), page);
}

QMenu* menuNamed(MainWindow& window, const QString& title)
{
    // The text is compared with its mnemonic mark: `&View` matches, `View` does not.
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

void triggerMenuEntry(MainWindow& window, const QString& menu, const QString& entry)
{
    QMenu* m = menuNamed(window, menu);
    ASSERT_NE(m, nullptr) << qPrintable(menu);
    // Runs what is connected to the menu's opening without showing a popup, so the entries are up
    // to date before one is looked up.
    emit m->aboutToShow();
    for (QAction* action : m->actions())
        if (action->text() == entry) {
            action->trigger();
            return;
        }
    FAIL() << "no entry " << qPrintable(entry);
}

const std::vector<Move>& pageMoves()
{
    static const std::vector<Move> moves = {
        {"View > Go to Overview", [](MainWindow& w) { triggerMenuEntry(w, "&View", "Go to Overview"); }},
        {"View > Go to Results", [](MainWindow& w) { triggerMenuEntry(w, "&View", "Go to Results"); }},
        {"Window > Show Hardware", [](MainWindow& w) { triggerMenuEntry(w, "&Window", "Show Hardware"); }},
        {"Window > Show Pressurization", [](MainWindow& w) { triggerMenuEntry(w, "&Window", "Show Pressurization"); }},
        {"Window > Show Compare", [](MainWindow& w) { triggerMenuEntry(w, "&Window", "Show Compare"); }},
        {"Window > Show Studies", [](MainWindow& w) { triggerMenuEntry(w, "&Window", "Show Studies"); }},
        // A hidden chip can still be clicked by code; what it opens must still be shown.
        {"motor chip", [](MainWindow& w) { w.motorChip->click(); }},
        {"flight chip", [](MainWindow& w) { w.flightChip->click(); }},
        {"flow chip", [](MainWindow& w) { w.flowChip->click(); }},
        {"Home > Design", [](MainWindow& w) { w.homeStartDesignButton->click(); }},
        {"Compare link", [](MainWindow& w) { w.showCompare(0); }},
        {"Right on the tab bar", [](MainWindow& w) { pressKey(w.mainTabs->tabBar(), Qt::Key_Right); }},
        {"Left on the tab bar", [](MainWindow& w) { pressKey(w.mainTabs->tabBar(), Qt::Key_Left); }},
        {"wheel down on the tab bar", [](MainWindow& w) { turnWheel(w.mainTabs->tabBar(), true); }},
        {"wheel up on the tab bar", [](MainWindow& w) { turnWheel(w.mainTabs->tabBar(), false); }},
    };
    return moves;
}

void KindWindowTest::SetUp()
{
    // The unit scope is made before the window and dropped after it in TearDown(), so the window
    // is built, used and destroyed inside it.
    units_ = std::make_unique<UnitSystemScope>(GetParam().units);
    QDir().mkpath(isolatedHome() + QStringLiteral("/.thlm_native"));
    window = std::make_unique<MainWindow>(isolatedHome() + QStringLiteral("/.thlm_native/projects.sqlite3"));
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    // The window holds a unit setting of its own, which has to be set before the refresh that
    // brings the shown texts into line.
    window->engineeringUnitSystem = GetParam().units;
    window->refreshEngineeringUnitUi();
}

void KindWindowTest::TearDown()
{
    // Nothing is left for the next window to offer as a recovery copy.
    window->projectModified = false;
    // Needs the living window, so it precedes the reset.
    window->clearRecoveryCopy();
    window.reset();
    units_.reset();
}

} // namespace thlm::test
