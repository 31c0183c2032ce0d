#pragma once

// A window holding a new project of each of the four kinds, and the ways a user moves its pages:
// shared by the tests of what each kind shows.

#include "app/window/main_window.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QMenu;

namespace thlm::test {

struct KindCase {
    const char* name;
    MainWindow::NewProjectKind kind;
    EngineeringUnitSystem units;
    QStringList shownPages;  // the main tabs the kind shows, in order
};

// Liquid, solid, hybrid and vehicle flight, in both unit systems between them.
const std::vector<KindCase>& projectKinds();

void PrintTo(const KindCase& c, std::ostream* os);

// A new project of the kind, with nothing unsaved; a vehicle flies a catalogue motor, as the
// motor chooser would give it one.
void startKind(MainWindow& window, MainWindow::NewProjectKind kind);

QString currentPage(const MainWindow& window);
bool currentPageShown(const MainWindow& window);
// Puts the page in front by its tab, as a click on a shown tab does.
void goTo(MainWindow& window, const QString& page);

QMenu* menuNamed(MainWindow& window, const QString& title);
// Opens the menu's entries as the user would see them, then triggers the entry whatever it shows.
void triggerMenuEntry(MainWindow& window, const QString& menu, const QString& entry);

struct Move {
    std::string name;
    std::function<void(MainWindow&)> run;
};

// Every menu entry, chip and button that puts a page in front by name, and the keys and the
// wheel on the main tab bar.
const std::vector<Move>& pageMoves();

// A shown window of 1280 x 800 in the kind's unit system, whose recovery copy goes with it.
class KindWindowTest : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<MainWindow> window;

private:
    std::unique_ptr<UnitSystemScope> units_;
};

} // namespace thlm::test
