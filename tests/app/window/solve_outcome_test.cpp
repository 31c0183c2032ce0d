// Whether a driver step's solve gave a fresh result of the project it set up: the reason a step
// stops, its memory failure, and the window's account of a liquid solve after a motor's result.
#include "app/window/solve_outcome.h"

#include "app/window/main_window.h"
#include "tests/pages/hybrid/hybrid_window.h"

#include <QLabel>

#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

namespace thlm::test {
namespace {

TEST(StaleResultReason, AFreshResultGoesOnAnyOtherStopsAndMemoryEndsTheMode)
{
    EXPECT_EQ(staleResultReason({true, false, QStringLiteral("Solved")}, QStringLiteral("the solve")), QString());
    EXPECT_EQ(staleResultReason({false, false, QStringLiteral(" Solve blocked. ")}, QStringLiteral("the tracer run")),
              QStringLiteral("the tracer run gave no result of the project it was run on; the window said: Solve "
                             "blocked."));
    EXPECT_TRUE(staleResultReason({false, false, QString()}, QStringLiteral("the solve"))
                    .endsWith(QStringLiteral("the window said: nothing")));
    EXPECT_THROW(staleResultReason({false, true, QStringLiteral("Details: std::bad_alloc")}, QStringLiteral("the solve")),
                 std::bad_alloc);
}

class EngineSolveOutcome : public PageWindowFixture {
protected:
    void SetUp() override { openWindow(QStringLiteral("outcome.sqlite3")); }

    // The hybrid example solved, then the default liquid engine put on the pages as opening a file
    // puts it, which leaves the hybrid result in the window until a solve replaces it.
    quint64 liquidAfterAHybridResult()
    {
        show(HybridWindow::example());
        window->solveCase();
        EXPECT_TRUE(window->hasResult);
        show(ProjectData());
        return window->solveCount;
    }
};

TEST_F(EngineSolveOutcome, ALiquidSolveThatFailsLeavesTheMotorResultButNoFreshOne)
{
    struct Case {
        const char* name;
        std::function<void()> failure;  // null: the solve goes through
        bool fresh;
        bool outOfMemory;
    };
    const Case cases[] = {
        {"solved", nullptr, true, false},
        {"refused by the solver", [] { throw std::runtime_error("Injector inlet pressure must exceed chamber pressure."); },
         false, false},
        {"out of memory", [] { throw std::bad_alloc(); }, false, true},
        {"a thread that could not start",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }, false, true},
        {"another system failure",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur)); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 solves = liquidAfterAHybridResult();
        window->liquidSolveHook = c.failure;
        window->solveCase();
        window->liquidSolveHook = nullptr;
        EXPECT_TRUE(window->hasResult);
        const SolveOutcome outcome = window->engineSolveOutcome(solves);
        EXPECT_EQ(outcome.fresh, c.fresh) << outcome.said.toStdString();
        EXPECT_EQ(outcome.outOfMemory, c.outOfMemory);
        EXPECT_EQ(outcome.said, window->testStatusText());
        EXPECT_EQ(window->solveStatePill->text(), c.fresh ? QStringLiteral("Solved") : QStringLiteral("Solve incomplete"));
    }
}

TEST_F(EngineSolveOutcome, AResultIsFreshOnlyForTheInputsItWasSolvedFrom)
{
    const quint64 solves = liquidAfterAHybridResult();
    window->solveCase();
    ASSERT_TRUE(window->engineSolveOutcome(solves).fresh);
    // No solve since the mark.
    EXPECT_FALSE(window->engineSolveOutcome(window->solveCount).fresh);
    // Inputs changed after the solve.
    window->project.chamberPressurePa *= 1.1;
    EXPECT_FALSE(window->engineSolveOutcome(solves).fresh);
    // A memory failure of a solve before does not carry over to a result stored since.
    window->liquidSolveHook = [] { throw std::bad_alloc(); };
    window->solveCase();
    window->liquidSolveHook = nullptr;
    const quint64 beforeMotor = window->solveCount;
    show(HybridWindow::example());
    window->solveHybridCase();
    const SolveOutcome motor = window->engineSolveOutcome(beforeMotor);
    EXPECT_TRUE(motor.fresh);
    EXPECT_FALSE(motor.outOfMemory);
}

} // namespace
} // namespace thlm::test
