#pragma once

// A main window on its own database for the Flight tab's tests, on the solid example in SI units,
// with the tab's dialogs answered by the test.

#include "app/main_window.h"
#include "pages/flight/flight_pages.h"
#include "project/project_json.h"
#include "project/units.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace thlm::test {

inline ProjectData exampleProject(const char* name)
{
    QFile file(QStringLiteral(":/examples/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData();
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

class FlightWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(folder.filePath(QStringLiteral("flight.sqlite3")));
        window->exportFileDialogHook = [this](const QString& caption, const QString& suggested, const QString&) {
            asked << caption;
            suggestedFile = suggested;
            return answerFile;
        };
        window->importFileDialogHook = [this](const QString& caption, const QString&, const QString&) {
            asked << caption;
            return answerFile;
        };
        window->flightWarningHook = [this](const QString& caption, const QString& text) {
            boxes << caption + QStringLiteral(": ") + text;
        };
        useUnits(EngineeringUnitSystem::Si);
        show(exampleProject("solid_rocket_knsb.json"));
    }
    void TearDown() override
    {
        window->projectModified = false;
        window.reset();
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    }

    FlightPages& pages() { return *window->flightPages; }

    void show(const ProjectData& project)
    {
        window->project = project;
        ++window->projectGeneration;
        window->applyProjectToUi();
        window->projectModified = false;
        window->resultsStale = false;
    }
    void useUnits(EngineeringUnitSystem system)
    {
        window->engineeringUnitSystem = system;
        engineeringUnitSystemStorage() = system;
        window->refreshEngineeringUnitUi();
        window->applyProjectToUi();
    }
    // Types as a user does, with textEdited.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        edit->del();
        edit->insert(text);
    }
    // The project as the tab hands it back after a read of the pages.
    ProjectData readBack()
    {
        window->readProjectFromUi();
        return window->project;
    }

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
    QString answerFile;
    QString suggestedFile;
    QStringList asked;
    QStringList boxes;
};

} // namespace thlm::test
