// The share of a running flowfield solve its progress bar shows: a steady solve by the decades its
// convergence measure has fallen toward the tolerance as well as by its iterations, a
// time-accurate one by the physical time reached as well as by its steps.
#include "flowfield/transient/flowfield_solve_worker.h"
#include "pages/flowfield/flowfield_progress_dialog.h"
#include "pages/flowfield/flowfield_progress_share.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FlowfieldProgressShare, SteadyByDecadesOrIterationsWhicheverIsFurther)
{
    const struct {
        const char* what;
        int iteration, cap;
        double first, measure, tolerance, share;
    } cases[] = {
        // From 1 to 1e-4, at 1e-2 half the decades are gone, whatever the cap says.
        {"half the decades", 3000, 200000, 1.0, 1e-2, 1e-4, 0.5},
        {"at the tolerance", 6000, 200000, 1.0, 1e-4, 1e-4, 1.0},
        {"below the tolerance", 6000, 200000, 1.0, 1e-6, 1e-4, 1.0},
        // A measure risen above its first value: only the iterations count.
        {"measure risen", 50000, 200000, 1e-2, 1.0, 1e-4, 0.25},
        {"iterations further", 150000, 200000, 1.0, 1e-1, 1e-4, 0.75},
        {"no measure yet", 10, 200000, kNaN, kNaN, 1e-4, 10.0 / 200000.0},
        {"no tolerance", 100, 1000, 1.0, 1e-3, 0.0, 0.1},
        {"started converged", 10, 1000, 1e-5, 1e-6, 1e-4, 0.01},
        {"no cap", 10, 0, 1.0, 1e-2, 1e-4, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(flowfieldSteadyProgressShare(c.iteration, c.cap, c.first, c.measure, c.tolerance), c.share, 1e-12)
            << c.what;
}

TEST(FlowfieldProgressShare, TransientByStepsOrTimeWhicheverIsFurther)
{
    // A run that stops at 2 ms whose first step estimate made 10,000 steps of it: after 500 larger
    // steps at 1.5 ms it is three quarters done.
    EXPECT_NEAR(flowfieldTransientProgressShare(500, 10000, 1.5e-3, 2e-3), 0.75, 1e-12);
    EXPECT_NEAR(flowfieldTransientProgressShare(600, 1200, 1e-4, 0.0), 0.5, 1e-12);  // a step count only
    EXPECT_EQ(flowfieldTransientProgressShare(0, 0, kNaN, 2e-3), 0.0);
    EXPECT_EQ(flowfieldTransientProgressShare(20, 10, 3e-3, 2e-3), 1.0);
}

// A long steady solve two decades into four by iteration 2,000 of 500,000 shows half, not 0 %, and
// a measure that rises again does not take the bar back.
TEST(FlowfieldProgressShare, TheDialogsBarShowsTheShare)
{
    FlowfieldProgressDialog dialog(QStringLiteral("run"), 500000, false, QString(), nullptr, 1e-4);
    FlowfieldSolveProgress s;
    s.iteration = 50;
    s.residual = 1.0;
    dialog.addSample(s);
    s.iteration = 2000;
    s.residual = 1e-2;
    dialog.addSample(s);
    EXPECT_EQ(dialog.progressValue(), 250000);
    s.iteration = 2050;
    s.residual = 1e-1;
    dialog.addSample(s);
    EXPECT_EQ(dialog.progressValue(), 250000);

    FlowfieldProgressDialog transient(QStringLiteral("run"), 10000, true, QString(), nullptr, 0.0);
    transient.setFinalTime(2e-3);
    FlowfieldSolveProgress t;
    t.transient = true;
    t.physicalStep = 500;
    t.physicalTime = 1e-3;
    t.dt = 2e-6;
    transient.addSample(t);
    EXPECT_EQ(transient.progressValue(), 5000);
}

}  // namespace
}  // namespace thlm
