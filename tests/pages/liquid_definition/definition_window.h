#pragma once

// A main window on its own database for the definition pages' tests, in SI units, with helpers
// that type into fields and answer the next modal dialog from a timer.

#include "app/main_window.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "project/units.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace thlm::test {

class DefinitionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(folder.filePath(QStringLiteral("definition.sqlite3")));
        useUnits(EngineeringUnitSystem::Si);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window->projectModified = false;
        window.reset();
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    }

    LiquidDefinitionPages& pages() { return *window->liquidDefinition; }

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
        edit->insert(text);
    }
    void solve()
    {
        window->solveCase();
        ASSERT_TRUE(window->hasResult) << window->testStatusText().toStdString();
    }

    // Runs `edit` on the next modal dialog, then lets `finish` close it (accept by default).
    static void answerNextDialog(const std::function<void(QDialog*)>& edit)
    {
        QTimer::singleShot(0, [edit]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            edit(dialog);
        });
    }
    // Presses a message box's button and keeps its text.
    static void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr)
    {
        answerNextDialog([button, text](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            if (text)
                *text = box->text();
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
        });
    }

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
};

} // namespace thlm::test
