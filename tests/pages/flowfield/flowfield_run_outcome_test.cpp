// What a driver step is told of the Flowfield Studio run it started: fresh only where that run put
// a field of the solved engine on the page, and never for the field of a run before it that a
// later run left standing.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include <functional>

namespace thlm::test {
namespace {

using FlowfieldRunOutcome = FlowfieldPageWindow;

TEST_F(FlowfieldRunOutcome, OnlyARunThatPutItsOwnFieldOnThePageIsFresh)
{
    solveDefaultEngine();
    ASSERT_TRUE(page().solution.valid);
    FlowfieldMeshSettings coarse;
    coarse.axialCells = 30;
    coarse.radialCells = 8;
    const FlowfieldSolveOutput steady = steadyRunOutput(coarse, 5);
    ASSERT_TRUE(steady.result.valid && steady.result.marched) << steady.result.status.toStdString();

    // `fieldShown`: a marched steady field is on the page after it, which is all a step that only
    // looked at the page would have seen.
    struct Case {
        const char* name;
        std::function<void(FlowfieldSolveOutput&)> make;  // null: no run since the mark
        bool fresh;
        bool outOfMemory;
        bool fieldShown;
    };
    const Case cases[] = {
        {"a steady run", [](FlowfieldSolveOutput&) {}, true, false, true},
        {"no run since the mark", nullptr, false, false, true},
        {"a run of an engine solved since", [](FlowfieldSolveOutput& o) { o.solveKey += QStringLiteral("|other"); }, false,
         false, true},
        {"a clip blocked before it was launched",
         [](FlowfieldSolveOutput& o) {
             o.transient = true;
             o.transientResult.blockedBeforeLaunch = true;
             o.transientResult.failureReason = QStringLiteral("The time step is too small.");
         },
         false, false, true},
        {"a steady march whose memory ran out",
         [](FlowfieldSolveOutput& o) {
             o.result.valid = o.result.marched = false;
             o.result.outOfMemory = true;
         },
         false, true, false},
        {"a worker whose memory ran out in a clip",
         [](FlowfieldSolveOutput& o) {
             o.transient = true;
             o.result = EulerSolverResult();
             o.result.outOfMemory = true;
             o.result.status = QStringLiteral("Flowfield solve failed: std::bad_alloc");
         },
         false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run follows a steady field on the page, as the capture's runs follow its first.
        window->finishFlowfieldSolve(steady);
        ASSERT_TRUE(window->flowfieldRunOutcome(page().installedRun.count - 1).fresh);
        const quint64 runs = page().installedRun.count;
        if (c.make) {
            FlowfieldSolveOutput output = steady;
            c.make(output);
            window->finishFlowfieldSolve(output);
        }
        const SolveOutcome outcome = window->flowfieldRunOutcome(runs);
        EXPECT_EQ(outcome.fresh, c.fresh) << outcome.said.toStdString();
        EXPECT_EQ(outcome.outOfMemory, c.outOfMemory);
        EXPECT_EQ(outcome.said, status());
        EXPECT_EQ(page().result.valid && page().result.marched, c.fieldShown);
    }
}

} // namespace
} // namespace thlm::test
