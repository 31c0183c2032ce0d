// Every way a user moves the main page, in every kind of project, ends on a page the project
// shows: a hidden page holds texts that are false for the project in front.

#include "app/window/main_window.h"
#include "tests/app/window/catalogue_vehicle.h"
#include "tests/support/test_environment.h"
#include "tests/support/unit_system_scope.h"
#include "ui/shown_tabs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace thlm;

namespace {

struct KindCase {
    const char* name;
    MainWindow::NewProjectKind kind;
    EngineeringUnitSystem units;
    QStringList shownPages;  // the main tabs the kind shows, in order
};

const QStringList kMotorPages = {"Home", "Define", "Review", "Flight", "Compare", "Motor CFD"};

const KindCase kKinds[] = {
    {"liquid", MainWindow::LiquidEngine, EngineeringUnitSystem::Si,
     {"Home", "Define", "Systems", "Studies", "Review", "Motor CFD", "Calibration", "Library"}},
    {"solid", MainWindow::SolidMotor, EngineeringUnitSystem::UsCustomary, kMotorPages},
    {"hybrid", MainWindow::HybridMotor, EngineeringUnitSystem::Si, kMotorPages},
    {"vehicle", MainWindow::VehicleFlight, EngineeringUnitSystem::UsCustomary, {"Define", "Flight", "Compare"}},
};

std::unique_ptr<MainWindow> makeWindow()
{
    QDir().mkpath(test::isolatedHome() + QStringLiteral("/.thlm_native"));
    auto window = std::make_unique<MainWindow>(test::isolatedHome() + QStringLiteral("/.thlm_native/projects.sqlite3"));
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    return window;
}

// A new project of the kind, with nothing unsaved; a vehicle flies a catalogue motor, as the
// motor chooser would give it one.
void startKind(MainWindow& window, MainWindow::NewProjectKind kind)
{
    if (kind == MainWindow::VehicleFlight) {
        test::startVehicleOnCatalogueMotor(window);
    } else {
        window.startProjectOfKind(kind);
    }
    window.projectModified = false;
}

QString currentPage(const MainWindow& window) { return window.mainTabs->tabText(window.mainTabs->currentIndex()); }

bool currentPageShown(const MainWindow& window)
{
    return tabIsShown(window.mainTabs, window.mainTabs->currentIndex());
}

void goTo(MainWindow& window, const QString& page)
{
    for (int i = 0; i < window.mainTabs->count(); ++i)
        if (window.mainTabs->tabText(i) == page)
            window.mainTabs->setCurrentIndex(i);
    ASSERT_EQ(currentPage(window), page);
}

void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

void turnWheel(QTabBar* bar, int steps)
{
    const QPointF at(bar->tabRect(bar->currentIndex()).center());
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
}

QMenu* menuNamed(MainWindow& window, const QString& title)
{
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// Opens the menu's entries as the user would see them, then triggers the entry whatever it shows.
void triggerMenuEntry(MainWindow& window, const QString& menu, const QString& entry)
{
    QMenu* m = menuNamed(window, menu);
    ASSERT_NE(m, nullptr) << qPrintable(menu);
    emit m->aboutToShow();
    for (QAction* action : m->actions())
        if (action->text() == entry) {
            action->trigger();
            return;
        }
    FAIL() << "no entry " << qPrintable(entry);
}

// The next shown page after `page` going by `step`, round the end, as Ctrl+Tab goes.
QString neighbour(const QStringList& shown, const QString& page, int step)
{
    const qsizetype n = shown.size();
    return shown[((shown.indexOf(page) + step) % n + n) % n];
}

struct Move {
    std::string name;
    std::function<void(MainWindow&)> run;
};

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
        {"Right on the tab bar", [](MainWindow& w) { pressKey(w.mainTabs->tabBar(), Qt::Key_Right, Qt::NoModifier); }},
        {"Left on the tab bar", [](MainWindow& w) { pressKey(w.mainTabs->tabBar(), Qt::Key_Left, Qt::NoModifier); }},
        {"wheel down on the tab bar", [](MainWindow& w) { turnWheel(w.mainTabs->tabBar(), 1); }},
        {"wheel up on the tab bar", [](MainWindow& w) { turnWheel(w.mainTabs->tabBar(), -1); }},
    };
    return moves;
}

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ShownPages : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override
    {
        units_ = std::make_unique<UnitSystemScope>(GetParam().units);
        window = makeWindow();
        window->engineeringUnitSystem = GetParam().units;
        window->refreshEngineeringUnitUi();
    }
    void TearDown() override
    {
        // Nothing is left for the next window to offer as a recovery copy.
        window->projectModified = false;
        window->clearRecoveryCopy();
        window.reset();
        units_.reset();
    }

    std::unique_ptr<MainWindow> window;

private:
    std::unique_ptr<UnitSystemScope> units_;
};

TEST_P(ShownPages, EveryPageMoveEndsOnAShownPage)
{
    const KindCase& c = GetParam();
    startKind(*window, c.kind);
    ASSERT_EQ(window->testVisibleMainTabs(), c.shownPages);

    for (const QString& start : c.shownPages) {
        for (const Move& move : pageMoves()) {
            SCOPED_TRACE(move.name + " from " + start.toStdString());
            goTo(*window, start);
            move.run(*window);
            EXPECT_TRUE(currentPageShown(*window)) << qPrintable(currentPage(*window));
        }
        // Ctrl+Tab and Ctrl+Shift+Tab step over the hidden pages, round the end. Qt's own stepping
        // stops on a hidden tab: in a liquid project Ctrl+Tab from Review went on to the hidden
        // Flight page, and on to Compare, and Ctrl+Shift+Tab from Motor CFD straight to Compare.
        QTabBar* bar = window->mainTabs->tabBar();
        goTo(*window, start);
        pressKey(bar, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(currentPage(*window), neighbour(c.shownPages, start, 1)) << "Ctrl+Tab from " << qPrintable(start);
        goTo(*window, start);
        pressKey(bar, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(currentPage(*window), neighbour(c.shownPages, start, -1))
            << "Ctrl+Shift+Tab from " << qPrintable(start);
    }

    // The View entries go grey while their page is hidden.
    QMenu* view = menuNamed(*window, "&View");
    ASSERT_NE(view, nullptr);
    emit view->aboutToShow();
    EXPECT_EQ(view->actions()[0]->isEnabled(), c.shownPages.contains("Home"));
    EXPECT_EQ(view->actions()[1]->isEnabled(), c.shownPages.contains("Review"));

    // Ctrl+Tab inside the Motor CFD page steps its own tabs, of which a liquid or hybrid project
    // hides the port's.
    if (c.shownPages.contains("Motor CFD")) {
        goTo(*window, "Motor CFD");
        for (int i = 0; i < 2 * window->cfdTabs->count(); ++i) {
            pressKey(window->cfdTabs->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_TRUE(tabIsShown(window->cfdTabs, window->cfdTabs->currentIndex()))
                << qPrintable(window->cfdTabs->tabText(window->cfdTabs->currentIndex()));
        }
    }

    // Solve ends on the page with the result.
    goTo(*window, c.shownPages.last());
    window->solveButton->click();
    EXPECT_TRUE(currentPageShown(*window)) << qPrintable(currentPage(*window));
    EXPECT_EQ(currentPage(*window), c.kind == MainWindow::VehicleFlight ? QStringLiteral("Flight") : QStringLiteral("Review"));

    // As the user meets it after a solve: View > Go to Results.
    triggerMenuEntry(*window, "&View", "Go to Results");
    EXPECT_TRUE(currentPageShown(*window)) << qPrintable(currentPage(*window));
    const QByteArray dir = qgetenv("THLM_CAPTURE_DIR");
    if (!dir.isEmpty())
        window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/go-to-results-") +
                            QString::fromLatin1(c.name) + QStringLiteral(".png"));
}

// Starting another project, or opening an example, from any page: the page in front is one the
// new project shows.
TEST_P(ShownPages, ANewProjectFromAnyPageShowsOneOfItsPages)
{
    const KindCase& c = GetParam();
    std::vector<Move> replacements;
    for (const KindCase& target : kKinds)
        replacements.push_back({target.name, [kind = target.kind](MainWindow& w) { startKind(w, kind); }});
    for (QAction* example : window->openExampleMenu->actions())
        replacements.push_back({example->text().toStdString(), [example](MainWindow&) { example->trigger(); }});
    for (const QString& start : c.shownPages) {
        for (const Move& replace : replacements) {
            SCOPED_TRACE(replace.name + " from " + start.toStdString());
            startKind(*window, c.kind);
            goTo(*window, start);
            replace.run(*window);
            window->projectModified = false;
            EXPECT_TRUE(currentPageShown(*window)) << qPrintable(currentPage(*window));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShownPages, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

} // namespace
