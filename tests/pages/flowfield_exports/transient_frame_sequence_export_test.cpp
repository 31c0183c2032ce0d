// The frame-sequence loop with a stand-in page: a cancel, a result replaced mid-export, a picture
// that cannot be saved, and the range and colour-scale rules.
#include "pages/flowfield_exports/transient_frame_sequence_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Frame k carries k as its index and step and k microseconds as its time, so the numbers in a
// result point back to the frame. savedFrameCount is kept equal to the size of the list.
TransientSolveResult framesAt(int count)
{
    TransientSolveResult r;
    r.valid = true;
    for (int k = 0; k < count; ++k) {
        TransientFrame f;
        f.frameIndex = k;
        f.physicalStep = k;
        f.physicalTimeS = 1e-6 * k;
        r.frames.push_back(f);
    }
    r.savedFrameCount = count;
    return r;
}

// A page whose generation counter a test can bump from inside the event processing.
struct FakePage {
    int generation = 1;
    int startedGeneration = 1;
    // Frame indices start at 0, so -1 never matches and leaves the event switched off.
    int cancelAt = -1;
    int bumpAt = -1;
    int failAt = -1;
    std::vector<int> shown;

    // The callbacks capture this, so the page must outlive the host made from it. They also share
    // state: the cancel poll can change the generation that resultStillCurrent compares, and
    // exportPng learns its frame from the last showFrame.
    TransientFrameSequenceHost host()
    {
        TransientFrameSequenceHost h;
        h.resultStillCurrent = [this] { return generation == startedGeneration; };
        h.cancelRequested = [this](int index) {
            if (index == bumpAt)
                ++generation;  // a solve finished while events ran
            return index == cancelAt;
        };
        h.showFrame = [this](int index) { shown.push_back(index); };
        h.exportPng = [this](const QString& path, QString& error, bool) {
            // The picture callback is not told the frame index, so it reads the last one shown.
            // The loop must therefore show a frame before saving it; on an empty list back() would
            // be undefined.
            if (static_cast<int>(shown.back()) == failAt) {
                // The error is left empty on purpose of the test: the export must still report a
                // failed save when the page gives no reason.
                error.clear();
                return false;
            }
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write("png") == 3;
        };
        return h;
    }
};

class FrameSequence : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TransientSolveResult result = framesAt(10);
    // Covers the whole ten-frame result, with zero-based indices and both ends included. Tests
    // that leave the stride alone get all ten frames planned.
    TransientFrameSequenceRequest request()
    {
        TransientFrameSequenceRequest q;
        q.folder = dir.path();
        q.firstIndex = 0;
        q.lastIndex = 9;
        q.fieldLabel = QStringLiteral("Mach number");
        return q;
    }
    QString manifest() const { return dir.filePath(QStringLiteral("flowfield_frame_sequence_metadata.txt")); }
};

TEST_F(FrameSequence, AllFramesWrittenWithTheirManifest)
{
    FakePage page;
    TransientFrameSequenceRequest q = request();
    q.stride = 4;
    const TransientFrameSequenceOutcome out = runTransientFrameSequenceExport(result, q, page.host());
    // From 0 in steps of 4 the loop reaches 0, 4 and 8; the next would be 12, beyond the last
    // index 9.
    EXPECT_EQ(out.written, (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(out.planned, 3);
    EXPECT_TRUE(out.manifestWritten);
    // File names count from one, so frame index 8 becomes 00009. The number follows the frame and
    // not its place among the written files.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("flowfield_frame_00009.png"))));
    EXPECT_TRUE(QFile::exists(manifest()));
    EXPECT_EQ(out.statusText, QStringLiteral("Exported 3 transient frame PNG(s) to %1.").arg(QDir(dir.path()).dirName()));
}

TEST_F(FrameSequence, CancelAfterThreeOfTenKeepsAManifestOfThoseThree)
{
    FakePage page;
    // The poll for index 3 comes before that frame is drawn, so frames 0, 1 and 2 are already on
    // disk when the loop ends.
    page.cancelAt = 3;
    const TransientFrameSequenceOutcome out = runTransientFrameSequenceExport(result, request(), page.host());
    EXPECT_TRUE(out.canceled);
    EXPECT_EQ(out.written.size(), 3u);
    EXPECT_TRUE(out.manifestWritten);
    EXPECT_FALSE(out.resultChanged);
    EXPECT_EQ(out.statusText, QStringLiteral("Transient frame export CANCELED after 3 of 10 frame(s); the metadata sidecar "
                                             "lists only the frames written."));
}

TEST_F(FrameSequence, AResultReplacedMidExportStopsWithoutAManifestOrRestore)
{
    FakePage page;
    // The generation changes during the poll for index 5, and that poll itself answers no. The
    // loop must check the result again after the poll, or it would draw frame 5 out of the new
    // result.
    page.bumpAt = 5;
    const TransientFrameSequenceOutcome out = runTransientFrameSequenceExport(result, request(), page.host());
    EXPECT_EQ(out.written.size(), 5u);
    EXPECT_EQ(page.shown.size(), 5u);  // the new result's frames are never drawn
    EXPECT_TRUE(out.resultChanged);
    EXPECT_FALSE(out.manifestWritten);
    EXPECT_FALSE(QFile::exists(manifest()));
    EXPECT_TRUE(out.statusText.startsWith(QStringLiteral(
        "Transient frame export stopped after 5 frame(s): the transient results changed during the export. WARNING:")));
}

TEST_F(FrameSequence, APictureThatCannotBeSavedStopsTheLoopButKeepsTheManifest)
{
    FakePage page;
    // Frames 0 and 1 are saved before index 2 fails. Unlike a replaced result, a failed save
    // leaves the earlier pictures valid, so they still get their manifest.
    page.failAt = 2;
    const TransientFrameSequenceOutcome out = runTransientFrameSequenceExport(result, request(), page.host());
    EXPECT_EQ(out.written.size(), 2u);
    EXPECT_TRUE(out.manifestWritten);
    EXPECT_TRUE(out.statusText.startsWith(QStringLiteral("Transient frame export stopped after 2 frame(s): could not save ")));
}

TEST(FrameSequenceRules, RangeSwapsAndClampsAndTheColourRangeNeedsTwoValues)
{
    int first = 0;
    int last = 0;
    // The inputs are one-based and may come in either order: 7 and 3 become 3 to 7, which is 2 to
    // 6 as zero-based indices.
    transientFrameSequenceRange(7, 3, 10, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 6);
    // With ten frames, 99 is limited to 10, giving the zero-based index 9.
    transientFrameSequenceRange(1, 99, 10, first, last);
    EXPECT_EQ(last, 9);
    // A stride longer than the range still yields the first frame, so the count is 1 and not 0.
    EXPECT_EQ(transientFrameSequencePlannedCount(2, 6, 50), 1);
    FixedColorRange one;
    // Two equal zeros are one distinct value and the NaN does not count as another, so there is no
    // span to fix a colour scale on.
    one.add({0.0, 0.0, std::nan("")});
    EXPECT_FALSE(one.inForce());
    FixedColorRange radial;
    radial.add({-2.0, 5.0});
    ASSERT_TRUE(radial.inForce());
    // The larger magnitude sets both ends: of 2 and 5 it is 5, so zero falls in the middle of the
    // scale.
    radial.makeSymmetric();
    EXPECT_DOUBLE_EQ(radial.minimum, -5.0);
    EXPECT_DOUBLE_EQ(radial.maximum, 5.0);
}

}  // namespace
}  // namespace thlm
