#pragma once

// A main window on its own database for the Flowfield Studio page's tests: the page's boxes are
// answered by the test, a finished run can be made as the worker makes it, and a solve can be
// waited for with a bound.

#include "tests/pages/page_window_fixture.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/transient/flowfield_solve_worker.h"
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

    // A finished steady run of the solved engine on `meshSettings`, `iterations` steps long, as the
    // worker hands it back.
    FlowfieldSolveOutput steadyRunOutput(const FlowfieldMeshSettings& meshSettings, int iterations)
    {
        FlowfieldPages& f = page();
        FlowfieldSolveOutput out;
        out.meshSettings = meshSettings;
        out.mesh = generateAxisymmetricMesh(window->solvedProject, window->lastResult, f.profile, out.meshSettings);
        out.solverSettings = eulerSettingsFromQuasi1D(f.solution);
        out.solverSettings.maxIterations = iterations;
        out.result = solveEuler(out.mesh, f.solution, out.solverSettings);
        out.solveKey = window->lastSolveKey;
        return out;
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
