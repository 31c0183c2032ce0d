// The flowfield solve's progress bar shows the share of the run done, not only its iterations or
// steps against their cap.
#include "flowfield/transient/flowfield_solve_worker.h"
#include "pages/flowfield/flowfield_progress_dialog.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// A long steady solve two decades into four by iteration 2,000 of 500,000 shows half, not 0 %, and
// a measure that rises again does not take the bar back.
TEST(FlowfieldProgressDialog, TheBarShowsTheShareOfTheRunDone)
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
