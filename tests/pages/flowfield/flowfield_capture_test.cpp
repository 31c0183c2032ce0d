// The Flowfield Studio capture run after the hybrid capture on the same window, where the default
// engine's solve fails: the capture stops, or ends in the memory failure where the memory ran out,
// and pictures and writes nothing, the hybrid motor's field least of all.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include <QDir>

#include <functional>
#include <new>
#include <stdexcept>

namespace thlm::test {
namespace {

using FlowfieldCapture = FlowfieldPageWindow;

TEST_F(FlowfieldCapture, AFailedEngineSolveStopsItBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::function<void()> failure;
        const char* status;  // the liquid pages' status line after it
        bool memory;
    };
    const Case cases[] = {
        {"the solver refuses", [] { throw std::runtime_error("Total mass flow solved to a non-physical value."); },
         "Solve could not be completed. Review inputs and try again. Details: Total mass flow solved to a non-physical "
         "value.",
         false},
        {"the memory runs out", [] { throw std::bad_alloc(); },
         "Solve could not be completed: the memory this process may use ran out.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->startHybridCaptureExample();
        window->solveHybridCase();
        ASSERT_TRUE(window->hasResult);
        ASSERT_TRUE(page().solution.valid) << "the hybrid motor's field stands on the page";
        window->liquidSolveHook = c.failure;
        const QString out = folder.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (c.memory)
            EXPECT_THROW(window->captureFlowfieldPages(out), std::bad_alloc);
        else
            EXPECT_FALSE(window->captureFlowfieldPages(out));
        window->liquidSolveHook = nullptr;
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        // The liquid pages say what the solve met, and show no result of the motor before.
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_EQ(window->project.engineType, EngineType::Liquid);
        EXPECT_FALSE(window->hasResult);
        EXPECT_FALSE(page().solution.valid);
        // The page's boxes are the test's own again.
        QMessageBox box;
        box.setWindowTitle(QStringLiteral("after"));
        boxes.clear();
        window->flowfieldMessageBoxHook(box);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("after")});
    }
}

} // namespace
} // namespace thlm::test
