// The MP4 export's rules and its render loop with a stand-in page: sizes, pacing defaults, the
// test hook, a cancel, frames cleared mid-export, the sidecar pairs and the outcome texts.
#include "pages/flowfield_exports/transient_mp4_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(TransientMp4Export, PictureSizeAndTimeScaleProposal)
{
    // The three cases agree with doubling each side and then limiting it separately. 400 by 300
    // gives 800 by 600, and only the width is raised, to 960.
    EXPECT_EQ(transientMp4PictureSize(400, 300), QSize(960, 600));
    // Doubling would give 4000 by 3000, so both sides stop at their upper limits.
    EXPECT_EQ(transientMp4PictureSize(2000, 1500), QSize(3200, 2200));
    // Doubling gives 958 by 538, just under the smallest size, so both sides are raised by two
    // pixels.
    EXPECT_EQ(transientMp4PictureSize(479, 269), QSize(960, 540));
    EXPECT_DOUBLE_EQ(transientMp4DefaultTimeScale(30.0), 1.0);
    // A run of 2e-4 s at 2e-5 physical seconds per video second plays for ten seconds. The same
    // rule would give 3.0 for the 30 s run above, where the scale stops at 1.0.
    EXPECT_DOUBLE_EQ(transientMp4DefaultTimeScale(2e-4), 2e-5);
    // A run of no length still gets a small positive scale, since a zero would leave nothing to
    // divide by.
    EXPECT_DOUBLE_EQ(transientMp4DefaultTimeScale(0.0), 1e-9);
    FlowfieldMp4Settings presentation;
    presentation.playbackFps = 24;
    // At a fixed 24 frames per second, 48 frames last two seconds; no frame times are needed for
    // that.
    EXPECT_EQ(QString::number(flowfieldMp4ExpectedDurationSeconds(48, {}, presentation), 'f', 2), QStringLiteral("2.00"));
}

TEST(TransientMp4Export, TheTestHookNeverWritesIntoAFolder)
{
    QTemporaryDir dir;
    QString refusal;
    qputenv("THLM_TEST_MP4_OUT", dir.path().toUtf8());
    // An empty path has two meanings, told apart by the refusal text: filled when the variable
    // names something unusable, and empty when the variable is not set, as at the end of this
    // test.
    EXPECT_TRUE(transientMp4TestOutputPath(refusal).isEmpty());
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("MP4 export could not be completed: ")));
    const QString file = dir.filePath(QStringLiteral("v.mp4"));
    qputenv("THLM_TEST_MP4_OUT", file.toUtf8());
    EXPECT_EQ(transientMp4TestOutputPath(refusal), file);
    // The same string still held the refusal from the folder case, so a successful call has to
    // clear it.
    EXPECT_TRUE(refusal.isEmpty());
    // The environment belongs to the whole process, so the variable is removed again before other
    // tests run.
    qunsetenv("THLM_TEST_MP4_OUT");
    EXPECT_TRUE(transientMp4TestOutputPath(refusal).isEmpty());
    EXPECT_TRUE(refusal.isEmpty());
}

// Stands in for the playback page. The frame count is read through the host at each call, so a
// change made during a cancel poll is visible to the loop at once, and shown records every draw
// with its refresh flag.
struct FakePlayback {
    int frames = 10;
    int cancelAt = -1;
    int clearAt = -1;
    std::vector<std::pair<int, bool>> shown;

    TransientMp4RenderHost host()
    {
        TransientMp4RenderHost h;
        h.savedFrameCount = [this] { return frames; };
        h.cancelRequested = [this](int i) {
            // The frames vanish inside the poll, which is where the real loop would let other
            // events run. The poll then answers no, so the loop must find out from the frame
            // count.
            if (i == clearAt)
                frames = 0;  // a steady solve finished and replaced the transient result
            return i == cancelAt;
        };
        h.showFrame = [this](int i, bool refresh) { shown.emplace_back(i, refresh); };
        h.exportPng = [](const QString& path, QString&) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write("png") == 3;
        };
        h.frameTimeS = [](int i) { return 1e-5 * i; };
        return h;
    }
};

TEST(TransientMp4Export, CancelAfterThreeOfTenFramesPutsTheShownFrameBack)
{
    QTemporaryDir dir;
    FakePlayback page;
    page.cancelAt = 3;
    // The 7 is the frame on screen before the export starts, and it has to be drawn again once the
    // loop has moved the view.
    const TransientMp4RenderOutcome out = renderTransientMp4Frames(dir.path(), 7, page.host());
    EXPECT_TRUE(out.canceled);
    EXPECT_EQ(out.statusText, QStringLiteral("MP4 export canceled after 3 of 10 frame(s); no video was written."));
    // The last draw is the restore: frame 7 again, this time with the refresh flag set.
    EXPECT_EQ(page.shown.back(), (std::pair<int, bool>{7, true}));
}

TEST(TransientMp4Export, FramesClearedMidExportStopAtOnce)
{
    QTemporaryDir dir;
    FakePlayback page;
    page.clearAt = 4;
    const TransientMp4RenderOutcome out = renderTransientMp4Frames(dir.path(), 7, page.host());
    EXPECT_TRUE(out.framesCleared);
    // Frames 0 to 3 were rendered before the poll for index 4 emptied the result.
    EXPECT_EQ(out.rendered, 4);
    EXPECT_TRUE(out.statusText.contains(QStringLiteral("no video was written")));
    // Frame 7 no longer exists once the frames are cleared, so the view is sent to index 0 instead
    // of back to where it was.
    EXPECT_EQ(page.shown.back(), (std::pair<int, bool>{0, true}));
    // The times collected so far are dropped, so a caller cannot pair them with the pictures of an
    // unfinished run.
    EXPECT_TRUE(out.frameTimesS.empty());
}

TEST(TransientMp4Export, AllFramesRenderedWithTheirTimes)
{
    QTemporaryDir dir;
    FakePlayback page;
    const TransientMp4RenderOutcome out = renderTransientMp4Frames(dir.path(), 2, page.host());
    EXPECT_EQ(out.rendered, 10);
    ASSERT_EQ(out.frameTimesS.size(), 10u);
    // Times are taken by zero-based index, so the tenth frame has 9 * 1e-5 s, while its file name
    // below counts from one.
    EXPECT_DOUBLE_EQ(out.frameTimesS.back(), 9e-5);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("frame_00010.png"))));
    EXPECT_TRUE(out.statusText.isEmpty());
}

TEST(TransientMp4Export, SidecarPairsAndOutcomeTexts)
{
    TransientSolveResult r;
    r.diverged = true;
    r.firstBadStep = 1200;
    r.finalPhysicalTimeS = 2e-4;
    TransientFrame f;
    // The cell count in the sidecar is the size of the frame's state, here 480.
    f.state.resize(480);
    r.frames = {f};
    const FlowfieldMp4Metadata m = transientMp4ExportMetadata(r, {QStringLiteral("Demo"), 0.841e6, 45.6});
    QStringList keys;
    for (const auto& p : m)
        keys << p.first;
    EXPECT_EQ(keys, (QStringList{"engine", "model", "cells", "solver_mode", "time_integration", "initial_condition",
                                 "backend_requested", "backend_used", "final_physical_time_s", "run_status",
                                 "validation_status"}));
    // The chamber pressure is given in pascals and printed in bar with one decimal: 0.841e6 Pa is
    // 8.41 bar, shown as 8.4.
    EXPECT_EQ(m[0].second, QStringLiteral("Demo Pc=8.4bar eps=45.6"));
    EXPECT_EQ(m[2].second, QStringLiteral("480"));
    EXPECT_EQ(m[9].second, QStringLiteral("DIVERGED at step 1200"));
    r.gpuLastFailure = QStringLiteral("device lost");
    // A recorded GPU failure adds one pair to the eleven above; without a failure the pair is left
    // out and not written empty.
    EXPECT_EQ(transientMp4ExportMetadata(r, {}).size(), 12);

    FlowfieldMp4Settings s;
    s.playbackFps = 24;
    FlowfieldMp4Result ok;
    ok.ok = true;
    ok.metadataWritten = true;
    ok.expectedDurationS = 2.0;
    // Only the file name appears in the text, not the folder in front of it.
    EXPECT_EQ(transientMp4OutcomeText(ok, s, QStringLiteral("/x/v.mp4")),
              QStringLiteral("Transient MP4 saved to v.mp4 (2.00 s video, presentation 24 fps; sidecar .metadata.txt written)."));
    s.pacing = FlowfieldMp4Pacing::TimeCalibrated;
    s.timeScale = 2.5e-5;
    // A lost sidecar does not turn the export into a failure: the video is still reported as
    // saved, with a warning at the end.
    ok.metadataWritten = false;
    EXPECT_EQ(transientMp4OutcomeText(ok, s, QStringLiteral("v.mp4")),
              QStringLiteral("Transient MP4 saved to v.mp4 (TIME-CALIBRATED, 2.00 s video; 2.500e-05 s physical per video "
                             "second; WARNING: the provenance sidecar could not be written)."));
    FlowfieldMp4Result bad;
    bad.error = QStringLiteral("No frames to encode.");
    EXPECT_EQ(transientMp4OutcomeText(bad, s, QString()), QStringLiteral("MP4 export could not be completed: No frames to encode."));
}

TEST(TransientMp4Export, EncodingOffTheCallingThreadReturnsTheEncodersAnswer)
{
    QTemporaryDir dir;
    // With a frame count of zero there is nothing to encode, so the call must fail. The test is
    // that the failure and its reason come back from the other thread to the caller.
    const FlowfieldMp4Result r =
        encodeTransientMp4OffThread(dir.path(), 0, {}, FlowfieldMp4Settings{}, dir.filePath(QStringLiteral("v.mp4")), {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

}  // namespace
}  // namespace thlm
