// The share of a running flow solve its progress bar shows: a steady solve by the decades its
// convergence measure has fallen toward the tolerance as well as by its iterations, a
// time-accurate one by the physical time reached as well as by its steps.
#include "ui/solve_progress_share.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SolveProgressShare, SteadyByDecadesOrIterationsWhicheverIsFurther)
{
    const struct {
        const char* what;
        int iteration, cap;
        double first, measure, tolerance, share;
    } cases[] = {
        // From 1 to 1e-4, at 1e-2 half the decades are gone, whatever the cap says.
        {"half the decades", 3000, 200000, 1.0, 1e-2, 1e-4, 0.5},
        // Meeting the tolerance is not the end: a plume's mass-balance hold marches on, so the bar
        // stops short of 100 % until the solve ends or reaches its cap.
        {"at the tolerance", 6000, 200000, 1.0, 1e-4, 1e-4, 0.99},
        {"below the tolerance", 6000, 200000, 1.0, 1e-6, 1e-4, 0.99},
        {"at the cap", 200000, 200000, 1.0, 1e-6, 1e-4, 1.0},
        // A measure risen above its first value: only the iterations count.
        {"measure risen", 50000, 200000, 1e-2, 1.0, 1e-4, 0.25},
        {"iterations further", 150000, 200000, 1.0, 1e-1, 1e-4, 0.75},
        {"no measure yet", 10, 200000, kNaN, kNaN, 1e-4, 10.0 / 200000.0},
        {"no tolerance", 100, 1000, 1.0, 1e-3, 0.0, 0.1},
        {"started converged", 10, 1000, 1e-5, 1e-6, 1e-4, 0.01},
        {"no cap", 10, 0, 1.0, 1e-2, 1e-4, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(steadySolveProgressShare(c.iteration, c.cap, c.first, c.measure, c.tolerance), c.share, 1e-12)
            << c.what;
}

TEST(SolveProgressShare, TransientByStepsOrTimeWhicheverIsFurther)
{
    // A run that stops at 2 ms whose first step estimate made 10,000 steps of it: after 500 larger
    // steps at 1.5 ms it is three quarters done.
    EXPECT_NEAR(timeMarchProgressShare(500, 10000, 1.5e-3, 2e-3), 0.75, 1e-12);
    EXPECT_NEAR(timeMarchProgressShare(600, 1200, 1e-4, 0.0), 0.5, 1e-12);  // a step count only
    EXPECT_EQ(timeMarchProgressShare(0, 0, kNaN, 2e-3), 0.0);
    EXPECT_EQ(timeMarchProgressShare(20, 10, 3e-3, 2e-3), 1.0);
}

}  // namespace
}  // namespace thlm
