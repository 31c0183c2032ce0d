// Every way a user moves the main page, in every kind of project, ends on a page the project
// shows: a hidden page holds texts that are false for the project in front.

#include "app/window/project_document.h"
#include "project/project_file.h"
#include "tests/app/window/kind_windows.h"
#include "tests/support/tab_input.h"
#include "ui/shown_tabs.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace thlm;
using namespace thlm::test;

namespace {

// The next shown page after `page` going by `step`, round the end, as Ctrl+Tab goes.
QString neighbour(const QStringList& shown, const QString& page, int step)
{
    const qsizetype n = shown.size();
    return shown[((shown.indexOf(page) + step) % n + n) % n];
}

// The next shown page going by `step`, or `page` itself at the end: the arrow keys and the wheel
// stop there.
QString neighbourUpToTheEnd(const QStringList& shown, const QString& page, int step)
{
    const qsizetype i = shown.indexOf(page) + step;
    return i >= 0 && i < shown.size() ? shown[i] : page;
}

} // namespace

class ShownPages : public KindWindowTest {};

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
        // The arrow keys and the wheel step over them too, but stop at the ends as Qt's own do:
        // in a vehicle-flight project Right on Compare went round to Define.
        const struct {
            const char* name;
            std::function<void()> run;
            int step;
        } bounded[] = {
            {"Right", [bar]() { pressKey(bar, Qt::Key_Right); }, 1},
            {"Left", [bar]() { pressKey(bar, Qt::Key_Left); }, -1},
            {"wheel down", [bar]() { turnWheel(bar, true); }, 1},
            {"wheel up", [bar]() { turnWheel(bar, false); }, -1},
        };
        for (const auto& move : bounded) {
            goTo(*window, start);
            move.run();
            EXPECT_EQ(currentPage(*window), neighbourUpToTheEnd(c.shownPages, start, move.step))
                << move.name << " from " << qPrintable(start);
        }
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
            ctrlTab(window->cfdTabs->currentWidget());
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
    for (const KindCase& target : projectKinds())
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

// A vehicle-flight project put into the window, as File > Open and the project switches do, from
// a page it hides lands on Flight, its own page; from a page it shows it stays there. Qt moved
// the page in front on to a shown neighbour as it hid it, so Home led to Define and Motor CFD
// to Compare.
TEST_P(ShownPages, AVehicleProjectPutInFromAPageItHidesLandsOnFlight)
{
    const KindCase& c = GetParam();
    const QStringList vehiclePages = projectKinds().back().shownPages;
    window->startVehicleProject();  // no motor needed to choose its pages
    const ProjectData vehicle = window->project;
    ASSERT_EQ(vehicle.projectPurpose, ProjectPurpose::VehicleFlight);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("vehicle.kvrproj"));
    QString error;
    ASSERT_TRUE(writeProjectFile(file, currentProjectDocument(vehicle, c.units, {}), QStringLiteral("test"), error))
        << qPrintable(error);

    const std::vector<Move> ways = {
        {"applyProjectToUi",
         [&vehicle](MainWindow& w) {
             w.project = vehicle;
             w.applyProjectToUi();
         }},
        {"File > Open", [&file](MainWindow& w) { w.openProjectFile(file); }},
    };
    for (const QString& start : c.shownPages) {
        for (const Move& way : ways) {
            SCOPED_TRACE(way.name + " from " + start.toStdString());
            startKind(*window, c.kind);
            goTo(*window, start);
            way.run(*window);
            window->projectModified = false;
            EXPECT_EQ(currentPage(*window), vehiclePages.contains(start) ? start : QStringLiteral("Flight"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShownPages, ::testing::ValuesIn(projectKinds()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });
