#pragma once

// A main window on its own database for the Flowfield Studio page's tests: the page's boxes are
// answered by the test, and a solve can be waited for with a bound.

#include "tests/pages/page_window_fixture.h"
#include "pages/flowfield/flowfield_pages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QThread>

namespace thlm::test {

class FlowfieldPageWindow : public PageWindowFixture {
protected:
    void SetUp() override
    {
        openWindow(QStringLiteral("flowfield.sqlite3"));
        window->flowfieldMessageBoxHook = [this](QMessageBox& box) {
            boxes << box.windowTitle();
            return static_cast<int>(QMessageBox::No);
        };
    }

    FlowfieldPages& page() { return *window->flowfieldPage; }

    // The default liquid engine solved, so that the page has its quasi-1D field.
    void solveDefaultEngine()
    {
        ProjectData p;
        show(p);
        window->applyDefaultProjectSettings();
        window->solveCase();
        QApplication::processEvents();
    }

    bool waitForSolve(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (page().solveRunning && clock.elapsed() < timeoutMs) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        QApplication::processEvents();
        return !page().solveRunning;
    }

    QString status() const { return window->testStatusText(); }

    QStringList boxes;
};

}  // namespace thlm::test
