/*
 * Checks the text and the colour that flowfieldEulerStatusLine returns as one input after another
 * changes. The tests start from the defaults that Page::inputs fills in, alter a few fields and
 * ask for the line again. The inputs keep pointers to the Page and to the result or transient run,
 * so those objects have to outlive them.
 */
#include "pages/flowfield_status/euler_status_line.h"

#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

struct Page {
    FlowfieldSolution solution;
    FlowfieldMesh preview;
    Page()
    {
        solution.valid = true;
        solution.stations.resize(2);
        preview.valid = true;
    }
    // Takes the result by pointer because nullptr means that no Euler solve has been run. The
    // returned struct points into this Page, so it must not be used after the Page is gone.
    FlowfieldEulerStatusInputs inputs(const EulerSolverResult* result) const
    {
        FlowfieldEulerStatusInputs in;
        in.solution = &solution;
        in.meshPreview = &preview;
        in.result = result;
        in.eulerView = true;
        return in;
    }
};

TEST(FlowfieldEulerStatusLine, CasesInOrderWithTheirColours)
{
    const Page page;
    FlowfieldEulerStatusInputs in = page.inputs(nullptr);
    in.solution = nullptr;
    FlowfieldEulerStatusLine line = flowfieldEulerStatusLine(in);
    EXPECT_EQ(line.text, QStringLiteral("Euler solve unavailable until a valid quasi-1D flowfield exists."));
    EXPECT_EQ(line.style, QStringLiteral("color:#8a6a11;"));
    // The solution is still null here, so this shows that a requested stop is reported ahead of
    // the missing flowfield.
    in.solveRunning = true;
    in.stopRequested = true;
    EXPECT_TRUE(flowfieldEulerStatusLine(in).text.startsWith(QLatin1String("Stopping the background Flowfield solve.")));

    in = page.inputs(nullptr);
    EXPECT_EQ(flowfieldEulerStatusLine(in).text, QStringLiteral("Run the preliminary inviscid Euler solve to populate the 2D field."));
    in.eulerView = false;
    EXPECT_TRUE(flowfieldEulerStatusLine(in).text.isEmpty());

    const EulerSolverResult good = test::goodResult();
    line = flowfieldEulerStatusLine(page.inputs(&good));
    EXPECT_EQ(line.style, QStringLiteral("color:#6e6e73;"));
    EXPECT_TRUE(line.text.endsWith(QLatin1String("Particle trace animation, when enabled, is from the steady velocity field; not transient CFD.")));
    EulerSolverResult open = good;
    // The colour follows severity: grey for the good result, amber once it is not converged, and
    // red when the mass balance fails too, so the failed balance outranks the missing convergence.
    open.converged = false;
    EXPECT_EQ(flowfieldEulerStatusLine(page.inputs(&open)).style, QStringLiteral("color:#8a6a11;"));
    open.massBalanceFailed = true;
    EXPECT_EQ(flowfieldEulerStatusLine(page.inputs(&open)).style, QStringLiteral("color:#9b1c1c;"));
    in = page.inputs(&good);
    in.stale = true;
    EXPECT_TRUE(flowfieldEulerStatusLine(in).text.startsWith(QLatin1String("STALE - re-run Euler. Euler ")));
}

TEST(FlowfieldEulerStatusLine, FourWarningsThenACount)
{
    const Page page;
    EulerSolverResult r = test::goodResult();
    // Only w2 is blocking, so the prefix has to be chosen for the single entry. Six warnings less
    // the four listed leave the "2 more" of the last line.
    for (int i = 1; i <= 6; ++i)
        r.warnings.push_back({QStringLiteral("w%1").arg(i), i == 2});
    const QString text = flowfieldEulerStatusLine(page.inputs(&r)).text;
    EXPECT_TRUE(text.contains(QLatin1String("\nWarning: w1\nBLOCKING: w2\nWarning: w3\nWarning: w4\n")));
    EXPECT_FALSE(text.contains(QLatin1String("w5")));
    EXPECT_TRUE(text.contains(QLatin1String("... 2 more warning(s) in Verification & result status.")));
}

TEST(FlowfieldEulerStatusLine, TransientFrameLineClampsTheIndex)
{
    const Page page;
    TransientSolveResult t;
    t.frames.resize(3);
    t.frames[2].physicalStep = 30;
    t.status = QStringLiteral("Transient complete.");
    FlowfieldEulerStatusInputs in = page.inputs(nullptr);
    in.transient = &t;
    // Index 8 is past the end of three frames and is clamped to 2, which is shown counted from one
    // as "frame 3 / 3". Only frames[2] has step 30, so the step proves which frame was read.
    in.transientFrameIndex = 8;
    const QString text = flowfieldEulerStatusLine(in).text;
    EXPECT_TRUE(text.startsWith(QLatin1String("Transient frame active: frame 3 / 3 at t = 0.0000e+00 s (physical step 30). Transient complete.")));
    EXPECT_TRUE(text.contains(QLatin1String("\nExecution path: requested Serial CPU, actual Serial CPU.")));
    // Divergence turns the line red although the status text still says the run is complete.
    t.diverged = true;
    EXPECT_EQ(flowfieldEulerStatusLine(in).style, QStringLiteral("color:#9b1c1c;"));
}

}  // namespace
}  // namespace thlm
