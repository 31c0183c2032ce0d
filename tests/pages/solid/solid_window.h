#pragma once

// A main window on its own database for the solid pages' tests, on a solid project in SI units,
// with the pages' dialogs answered by the test instead of the user.

#include "tests/pages/motor_export_checks.h"
#include "tests/pages/page_window_fixture.h"
#include "pages/solid/solid_pages.h"
#include "project/units.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace thlm::test {

class SolidWindow : public PageWindowFixture {
protected:
    void SetUp() override
    {
        openWindow(QStringLiteral("solid.sqlite3"));
        SolidPageDialogs& d = pages().dialogs;
        d.openFile = [this](QWidget*, const QString& caption, const QString&, const QString&) {
            asked << caption;
            return answerFile;
        };
        answerSaveAndFolderDialogs(d, answerFile, suggestedFile, asked);
        d.messageBox = [this](QMessageBox& box) {
            boxes << box.windowTitle() + QStringLiteral(": ") + box.text() +
                         (box.informativeText().isEmpty() ? QString() : QStringLiteral(" | ") + box.informativeText());
        };
        ProjectData p;
        p.engineType = EngineType::Solid;
        p.projectName = QStringLiteral("Example solid motor");
        p.ambientPressurePa = 101325.0;
        p.solid = exampleSolidMotorInputs();
        show(p);
        window->show();
        QApplication::processEvents();
    }

    SolidPages& pages() { return *window->solidPages; }

    void solve()
    {
        window->readProjectFromUi();
        window->solveSolidCase();
        ASSERT_TRUE(window->hasResult);
    }

    QString answerFile;     // what the next file dialog answers; empty is Cancel
    QString suggestedFile;  // what the last save dialog suggested
    QStringList asked;      // captions of the file dialogs asked
    QStringList boxes;      // "title: text | informative text" of each message box shown
};

} // namespace thlm::test
