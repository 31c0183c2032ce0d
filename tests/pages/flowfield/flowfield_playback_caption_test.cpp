#include "pages/flowfield/flowfield_playback_caption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// n frames evenly over `spanS`, frame i at step 10*i.
TransientSolveResult clip(int n, double spanS)
{
    TransientSolveResult r;
    r.initialConditionKey = QStringLiteral("cold_start_ambient");
    for (int i = 0; i < n; ++i) {
        TransientFrame frame;
        frame.frameIndex = i;
        frame.physicalStep = 10 * i;
        frame.physicalTimeS = n > 1 ? spanS * i / (n - 1) : 0.0;
        r.frames.push_back(frame);
    }
    return r;
}

TEST(FlowfieldPlaybackCaption, ReadsFramePositionTimeStepAndInitialCondition)
{
    EXPECT_EQ(flowfieldPlaybackCaption(TransientSolveResult(), 0, -8, false), QStringLiteral("No transient frames."));
    const TransientSolveResult r = clip(121, 0.008);
    EXPECT_EQ(flowfieldPlaybackCaption(r, 60, -8, false),
              QStringLiteral("Frame 61/121 | t = 4.0000e-03 s | step 600 | cold_start_ambient | plays in ~8.0 s"));
    EXPECT_EQ(flowfieldPlaybackCaption(r, 60, -8, true),
              QStringLiteral("Frame 61/121 | t = 4.0000e-03 s | step 600 | cold_start_ambient | plays in ~8.0 s | playing"));
    // The index is clamped to the frames.
    EXPECT_TRUE(flowfieldPlaybackCaption(r, -5, -8, false).startsWith(QStringLiteral("Frame 1/121 | t = 0.0000e+00 s | step 0 |")));
    EXPECT_TRUE(flowfieldPlaybackCaption(r, 900, -8, false).startsWith(QStringLiteral("Frame 121/121 | t = 8.0000e-03 s |")));
    // Without a key the initial condition's label stands in.
    TransientSolveResult labelled = clip(1, 0.0);
    labelled.initialConditionKey.clear();
    labelled.initialConditionLabel = QStringLiteral("Warm start");
    EXPECT_EQ(flowfieldPlaybackCaption(labelled, 0, -8, false), QStringLiteral("Frame 1/1 | t = 0.0000e+00 s | step 0 | Warm start"));
}

struct PlaysInRow {
    double span;
    int code;
    const char* text;
};

// Real time on an 8 ms clip is 8 ms of wall time: the millisecond form says so.
TEST(FlowfieldPlaybackCaption, PlayingTimeFollowsThePace)
{
    const PlaysInRow rows[] = {
        {0.008, 1000, " | plays in ~8.00 ms (real-time is nearly instant; use slow motion or Fit clip)"},
        {0.3, 500, " | plays in ~600 ms (real-time is nearly instant; use slow motion or Fit clip)"},
        {0.008, -12, " | plays in ~12.0 s"},
        {1e-6, -12, " | plays in ~12.0 s"},
        {10.0, 100, " | plays in ~100.0 s"},
        {0.008, 1, " | plays in ~8.0 s"},
        {0.0, -8, ""},
    };
    for (const PlaysInRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "span " << row.span << " code " << row.code);
        const TransientSolveResult r = clip(5, row.span);
        EXPECT_TRUE(flowfieldPlaybackCaption(r, 0, row.code, false).endsWith(QStringLiteral("cold_start_ambient") + QString::fromUtf8(row.text)));
    }
    // One frame plays no time at all.
    EXPECT_FALSE(flowfieldPlaybackCaption(clip(1, 0.0), 0, 1000, false).contains(QStringLiteral("plays in")));
    EXPECT_TRUE(flowfieldPlaybackPlaysInText(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_TRUE(flowfieldPlaybackPlaysInText(-1.0).isEmpty());
}

TEST(FlowfieldPlaybackCaption, BoundaryWarningsReflectionFirst)
{
    TransientSolveResult r = clip(3, 0.001);
    r.boundaryReflection.boundaryGradientWarning = true;
    EXPECT_TRUE(flowfieldPlaybackCaption(r, 0, -2, true).endsWith(QStringLiteral(" | plays in ~2.0 s | boundary gradient warning | playing")));
    r.boundaryReflection.reflectedGradientWarning = true;
    EXPECT_TRUE(flowfieldPlaybackCaption(r, 0, -2, false).endsWith(QStringLiteral(" | plays in ~2.0 s | boundary reflection heuristic")));
}

TEST(TransientFrameCaption, NamesModelBackendAndInitialCondition)
{
    TransientSolveResult r = clip(2, 1e-4);
    const TransientFrame& last = r.frames.back();
    EXPECT_EQ(transientFrameCaption(r, last), QStringLiteral("First-order inviscid transient frame; IC cold_start_ambient; t=1.0000e-04 s"));
    r.actualTurbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    EXPECT_EQ(transientFrameCaption(r, last),
              QStringLiteral("First-order Spalart-Allmaras-based RANS (SA-noft2) transient frame [Serial CPU]; IC "
                             "cold_start_ambient; t=1.0000e-04 s"));
    r.actualTurbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    r.gpuResidentMarchUsed = true;
    r.initialConditionKey.clear();
    r.initialConditionLabel = QStringLiteral("Quasi-1D warm start");
    EXPECT_EQ(transientFrameCaption(r, last),
              QStringLiteral("First-order k-omega SST RANS transient frame [Metal GPU]; IC Quasi-1D warm start; t=1.0000e-04 s"));
    // An inviscid march resident on the device says so too.
    r.actualTurbulenceModel = FlowfieldTurbulenceModel::None;
    EXPECT_TRUE(transientFrameCaption(r, last).startsWith(QStringLiteral("First-order inviscid transient frame [Metal GPU];")));
}

TEST(TransientFrameCaption, ValidationNoteSaysWhatARunLeftOut)
{
    TransientSolveResult r;
    EXPECT_EQ(transientFrameValidationNote(r), QStringLiteral("not validated unsteady CFD"));
    r.canceled = true;
    EXPECT_EQ(transientFrameValidationNote(r), QStringLiteral("not validated unsteady CFD; run canceled before its stop condition"));
    // A run that diverged is reported as such even when it was canceled afterwards.
    r.diverged = true;
    r.firstBadStep = 42;
    EXPECT_EQ(transientFrameValidationNote(r),
              QStringLiteral("not validated unsteady CFD; run DIVERGED \u2014 frames after step 42 were discarded"));
}

}  // namespace
}  // namespace thlm
