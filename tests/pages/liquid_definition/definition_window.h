#pragma once

// A main window on its own database for the definition pages' tests, in SI units, with helpers
// that type into fields and answer the next modal dialog from a timer.

#include "tests/pages/page_window_fixture.h"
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

namespace thlm::test {

class DefinitionWindow : public PageWindowFixture {
protected:
    void SetUp() override
    {
        openWindow(QStringLiteral("definition.sqlite3"));
        window->show();
        QApplication::processEvents();
    }

    LiquidDefinitionPages& pages() { return *window->liquidDefinition; }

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
};

} // namespace thlm::test
