#pragma once

// A main window on its own database for the hybrid pages' tests, on the example hybrid project in
// SI units.

#include "app/main_window.h"
#include "pages/hybrid/hybrid_pages.h"
#include "project/hybrid_inputs.h"
#include "project/units.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace thlm::test {

class HybridWindow : public ::testing::Test {
public:
    static ProjectData example()
    {
        ProjectData p;
        p.engineType = EngineType::Hybrid;
        p.projectName = QStringLiteral("Example hybrid motor");
        p.ambientPressurePa = 101325.0;
        p.hybrid = exampleHybridMotorInputs();
        return p;
    }

protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(folder.filePath(QStringLiteral("hybrid.sqlite3")));
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
        window->engineeringUnitSystem = EngineeringUnitSystem::Si;
        show(example());
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window->projectModified = false;
        window.reset();
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    }

    HybridPages& pages() { return *window->hybridPages; }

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
    // Types as a user does, with textEdited.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        edit->del();
        edit->insert(text);
    }
    ProjectData readBack()
    {
        window->readProjectFromUi();
        return window->project;
    }
    static QByteArray json(const HybridMotorInputs& in)
    {
        return QJsonDocument(hybridMotorInputsToJson(in)).toJson(QJsonDocument::Compact);
    }

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
};

} // namespace thlm::test
