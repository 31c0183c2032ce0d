#pragma once

// The part every page group's window test shares: a main window on its own database in a fresh
// folder, the unit system reset around each test, a project shown as opening a file shows it, and
// typing into a field as a user does.

#include "app/window/main_window.h"
#include "project/units.h"
#include "tests/support/qt_print.h"

#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace thlm::test {

class PageWindowFixture : public ::testing::Test {
protected:
    // The window on `database` in the test's folder, in SI units, not yet shown.
    void openWindow(const QString& database)
    {
        window = std::make_unique<MainWindow>(folder.filePath(database));
        useUnits(EngineeringUnitSystem::Si);
    }
    void TearDown() override
    {
        window->projectModified = false;
        window.reset();
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    }

    // Shows `project` on the pages, as opening a file does.
    void show(const ProjectData& project)
    {
        window->project = project;
        window->applyProjectToUi();
        window->projectModified = false;
    }
    void useUnits(EngineeringUnitSystem system)
    {
        window->engineeringUnitSystem = system;
        engineeringUnitSystemStorage() = system;
        window->refreshEngineeringUnitUi();
        window->applyProjectToUi();
    }
    // Types as a user does: through the field's validator, with textEdited.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        edit->del();
        edit->insert(text);
    }
    // The project as the pages hand it back.
    ProjectData readBack()
    {
        window->readProjectFromUi();
        return window->project;
    }

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
};

} // namespace thlm::test
