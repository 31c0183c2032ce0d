// The encoder's files read back by ffprobe and decoded by ffmpeg, and its refusals.
#include "export/video/video_encoder.h"
#include "export/video/x265_threads.h"

#include "tests/export/video/video_test_support.h"
#include "tests/support/memory_limits.h"
#include "tests/support/write_failures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

using namespace thlm;
using namespace thlm::test;

namespace {

class VideoEncoder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

// Without a stream this gives an empty object rather than a failure, so the checks that follow
// compare against empty values.
QJsonObject firstStream(const QJsonObject& probe)
{
    return probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
}

// ffprobe writes times as JSON strings, hence the step through text. A missing field reads as 0.0.
double number(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString().toDouble();
}

// The checksum that ends each PNG chunk, worked out bit by bit. The subtraction in the inner loop
// gives a mask of all ones when the lowest bit is set and 0 otherwise, so the constant is mixed in
// just for set bits.
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// Both have to be right, since a PNG reader may reject a chunk whose checksum is wrong before
// looking at its contents.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    const auto put32 = [&chunk](quint32 v) {
        for (int s = 24; s >= 0; s -= 8)
            chunk.append(char((v >> s) & 0xff));
    };
    put32(quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    chunk += body;
    put32(crc32Of(body));
    return chunk;
}

// A PNG whose header claims the size but whose pixels are never there: decoding it would need
// gigabytes, reading its header needs nothing.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray header;
    for (quint32 v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            header.append(char((v >> s) & 0xff));
    // With the two 4-byte sizes this makes the 13 bytes of an IHDR chunk. The explicit length is
    // needed because the bytes contain zeros.
    header += QByteArray("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray(16, '\0'))
           + pngChunk("IEND", {});
}

// The ASSERT leaves this helper only, not the calling test. An existing file is replaced.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// In a child process: encodes with files held below `limitBytes`, exits 0 when the encoding failed
// as unfinished and left no file.
[[noreturn]] void encodeUnderFileSizeLimit(const QList<QString>& frames, const QString& out, qint64 limitBytes)
{
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // fails with an error that the encoder can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
    // The hard limit is lowered too and cannot be raised again by an ordinary process, which is
    // why this runs in a child.
    setrlimit(RLIMIT_FSIZE, &limit);
    const Mp4EncodeResult result = encodeMp4(frames, {0.5, 0.5, 0.5}, out);
    const bool finishedFailed =
        !result.ok && result.error.startsWith(QStringLiteral("The video file could not be finished: "));
    // The death test matches its pattern against this output, so the sentence has to be printed.
    std::fprintf(stderr, "%s\n", result.error.toUtf8().constData());
    // Exit code 0 needs both the sentence and no file at the path. _Exit ends the child without
    // running exit handlers or static destructors.
    std::_Exit(finishedFailed && !QFileInfo::exists(out) ? 0 : 1);
}

TEST_F(VideoEncoder, OddFramesBecomeAnEvenH264HighClipWithExactTimes)
{
    // Both sides are odd and get one more pixel: 321 x 181 becomes 322 x 182.
    const QList<QString> frames = saveColourFrames(dir.path(), 321, 181, kThreeColours);
    const QString out = path(QStringLiteral("clip.mp4"));
    const Mp4EncodeResult result = encodeMp4(frames, {0.5, 0.25, 1.0}, out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.codec, QStringLiteral("H.264"));
    EXPECT_EQ(result.width, 322);
    EXPECT_EQ(result.height, 182);
    EXPECT_EQ(result.encoderName, QStringLiteral("FFmpeg libavcodec (libx264)"));
    EXPECT_TRUE(result.error.isEmpty());

    const QJsonObject probe = probeVideo(out);
    const QJsonObject stream = firstStream(probe);
    EXPECT_EQ(probe.value(QStringLiteral("streams")).toArray().size(), 1);
    EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(stream.value(QStringLiteral("profile")).toString(), QStringLiteral("High"));
    EXPECT_EQ(stream.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
    EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 322);
    EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), 182);
    // Without B-frames the packets come in the order they are shown, which lets packet i be
    // compared with frame i below.
    EXPECT_EQ(stream.value(QStringLiteral("has_b_frames")).toInt(), 0);
    EXPECT_EQ(stream.value(QStringLiteral("nb_read_frames")).toString(), QStringLiteral("3"));
    EXPECT_NEAR(number(probe.value(QStringLiteral("format")).toObject(), "duration"), 1.75, 1e-3);

    const QJsonArray packets = probe.value(QStringLiteral("packets")).toArray();
    ASSERT_EQ(packets.size(), 3);
    // Each start is the sum of the durations before it: 0, then 0.5, then 0.5 + 0.25.
    const double pts[] = {0.0, 0.5, 0.75};
    // The last duration has no following frame to be derived from, so the file must state it for
    // the full second to show.
    const double durations[] = {0.5, 0.25, 1.0};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject packet = packets.at(i).toObject();
        EXPECT_NEAR(number(packet, "pts_time"), pts[i], 1e-6) << i;
        EXPECT_NEAR(number(packet, "duration_time"), durations[i], 1e-6) << i;
    }

    const auto colours = decodedCentreColours(out, 322, 182);
    ASSERT_EQ(colours.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const QColor expected = kThreeColours[i];
        // Lossy coding and the way through YUV shift the colours a little, hence the margin of 8
        // levels.
        EXPECT_NEAR(colours[i][0], expected.red(), 8) << i;
        EXPECT_NEAR(colours[i][1], expected.green(), 8) << i;
        EXPECT_NEAR(colours[i][2], expected.blue(), 8) << i;
    }
}

TEST_F(VideoEncoder, WideFramesGoToHevcTaggedForPlayers)
{
    const QList<QString> frames = saveColourFrames(dir.path(), 4400, 120, {kThreeColours[0], kThreeColours[1]});
    const QString out = path(QStringLiteral("wide.mp4"));
    const Mp4EncodeResult result = encodeMp4(frames, {0.5, 0.5}, out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.codec, QStringLiteral("HEVC"));
    EXPECT_EQ(result.encoderName, QStringLiteral("FFmpeg libavcodec (libx265)"));
    const QJsonObject probe = probeVideo(out);
    const QJsonObject stream = firstStream(probe);
    EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("hevc"));
    // MP4 allows HEVC under hev1 as well, but some players open only hvc1.
    EXPECT_EQ(stream.value(QStringLiteral("codec_tag_string")).toString(), QStringLiteral("hvc1"));
    EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 4400);
    EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), 120);
    EXPECT_EQ(stream.value(QStringLiteral("has_b_frames")).toInt(), 0);
    EXPECT_EQ(stream.value(QStringLiteral("nb_read_frames")).toString(), QStringLiteral("2"));
    EXPECT_NEAR(number(probe.value(QStringLiteral("format")).toObject(), "duration"), 1.0, 1e-3);
    const auto colours = decodedCentreColours(out, 4400, 120);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_NEAR(colours[1][1], 200, 8);
    EXPECT_NEAR(colours[1][0], 30, 8);
}

TEST_F(VideoEncoder, SizeLimitsOfEachCodec)
{
    // The largest H.264 picture, one frame.
    const QString big = path(QStringLiteral("big.mp4"));
    const Mp4EncodeResult largest =
        encodeMp4(saveColourFrames(dir.path(), 4096, 4096, {kThreeColours[2]}), {0.1}, big);
    ASSERT_TRUE(largest.ok) << largest.error.toStdString();
    EXPECT_EQ(largest.codec, QStringLiteral("H.264"));
    EXPECT_EQ(firstStream(probeVideo(big)).value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));

    // Two pixels high is HEVC by its width, and smaller than x265 takes.
    const QString thin = path(QStringLiteral("thin.mp4"));
    // The codec is chosen before the size is refused, so the result names HEVC though no file was
    // made.
    const Mp4EncodeResult refused = encodeMp4(saveColourFrames(dir.path(), 4098, 2, {kThreeColours[0]}), {0.1}, thin);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.codec, QStringLiteral("HEVC"));
    EXPECT_EQ(refused.error, QStringLiteral("The HEVC encoder does not take 4098 x 2 frames."));
    EXPECT_FALSE(QFileInfo::exists(thin));

    // Tiny pictures still encode.
    const Mp4EncodeResult tiny = encodeMp4(saveColourFrames(dir.path(), 2, 2, {kThreeColours[0]}), {0.5},
                                           path(QStringLiteral("tiny.mp4")));
    EXPECT_TRUE(tiny.ok) << tiny.error.toStdString();
}

TEST_F(VideoEncoder, OversizedFirstFrameIsRefusedFromItsHeader)
{
    // Two pixels past the limit of 8192 and already even, so the sentence gives the size
    // unchanged.
    QImage wide(8194, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QString widePath = path(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(widePath));
    const QString out = path(QStringLiteral("out.mp4"));
    writeFile(out, "an earlier file");
    const Mp4EncodeResult result = encodeMp4({widePath}, {1.0}, out);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Frames of 8194 x 100 pixels are larger than the video encoder takes (8192)."));
    EXPECT_EQ(result.codec, QStringLiteral("HEVC"));
    EXPECT_EQ(fileBytes(out), QByteArray("an earlier file"));  // refused before the output is touched

    // A header claiming 100,000 px a side would need 40 GB to decode; it is refused unread.
    const QString forged = path(QStringLiteral("forged.png"));
    writeFile(forged, pngHeaderOnly(100001, 100000));
    const Mp4EncodeResult huge = encodeMp4({forged}, {1.0}, out);
    // The sentence gives the padded size: the odd 100001 is shown as 100002, while 100000 stays.
    EXPECT_EQ(huge.error,
              QStringLiteral("Frames of 100002 x 100000 pixels are larger than the video encoder takes (8192)."));
}

TEST_F(VideoEncoder, RefusalsBeforeWritingLeaveThePathAlone)
{
    const QList<QString> frames = saveColourFrames(dir.path(), 64, 64, kThreeColours);
    const QString out = path(QStringLiteral("out.mp4"));
    writeFile(out, "keep");
    EXPECT_EQ(encodeMp4(frames, {0.5, 0.25}, out).error, QStringLiteral("The frames and their durations do not match."));
    // Two empty lists do match in length, yet a clip without frames gets the same refusal.
    EXPECT_EQ(encodeMp4({}, {}, out).error, QStringLiteral("The frames and their durations do not match."));
    const QString missing = path(QStringLiteral("missing.png"));
    EXPECT_EQ(encodeMp4({missing}, {1.0}, out).error,
              QStringLiteral("The first frame could not be read (%1).").arg(missing));
    EXPECT_EQ(fileBytes(out), QByteArray("keep"));
}

TEST_F(VideoEncoder, FailuresDuringTheClipKeepTheEarlierFile)
{
    const QList<QString> frames = saveColourFrames(dir.path(), 64, 64, kThreeColours);
    // Kept for two uses: half of it makes the corrupt frame, and the whole shows later that the
    // source file was not changed.
    const QByteArray secondFrame = fileBytes(frames[1]);
    const QString out = path(QStringLiteral("out.mp4"));
    struct Case { std::vector<double> durations; QString error; };
    // An ordered comparison with NaN is false, so a check for d <= 0 alone would let it through.
    const double nan = std::nan("");
    // One frame of 1e6 s is 9e10 ticks of 1/90000 s, more than the 32 bits MP4 has for a sample's
    // duration. Where several durations are bad, the first such frame is named.
    const Case cases[] = {
        {{0.0, 0.0, 0.0}, QStringLiteral("Frame 1 has no positive duration.")},
        {{0.5, 0.0, 0.5}, QStringLiteral("Frame 2 has no positive duration.")},
        {{0.5, -1.0, 0.5}, QStringLiteral("Frame 2 has no positive duration.")},
        {{0.5, 0.5, nan}, QStringLiteral("Frame 3 has no positive duration.")},
        {{0.5, HUGE_VAL, 0.5}, QStringLiteral("Frame 2 would be shown for longer than a video frame can last.")},
        {{0.5, 1e6, 0.5}, QStringLiteral("Frame 2 would be shown for longer than a video frame can last.")},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so damage done by one case cannot carry over into the next.
        writeFile(out, "an earlier video");
        const Mp4EncodeResult result = encodeMp4(frames, c.durations, out);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        // The clip is made beside the earlier video, which it would replace only when whole.
        EXPECT_EQ(fileBytes(out), QByteArray("an earlier video")) << c.error.toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".part")).isEmpty());
    }

    // A corrupt frame in the middle of the clip.
    const QString corrupt = path(QStringLiteral("corrupt.png"));
    writeFile(corrupt, secondFrame.left(secondFrame.size() / 2));
    // The broken frame goes second, after a good one, so the failure comes with the clip under
    // way.
    const Mp4EncodeResult broken = encodeMp4({frames[0], corrupt, frames[2]}, {0.5, 0.5, 0.5}, out);
    EXPECT_EQ(broken.error, QStringLiteral("Frame 2 could not be read (%1).").arg(corrupt));
    EXPECT_EQ(fileBytes(out), QByteArray("an earlier video"));
    EXPECT_EQ(fileBytes(frames[1]), secondFrame);  // frame files are only read
}

TEST_F(VideoEncoder, FolderAtTheOutputPathIsRefusedAndKept)
{
    const QList<QString> frames = saveColourFrames(dir.path(), 64, 64, {kThreeColours[0]});
    const QString out = path(QStringLiteral("out.mp4"));
    ASSERT_TRUE(QDir().mkpath(out));
    // A file inside shows that the folder is neither emptied nor replaced.
    writeFile(out + QStringLiteral("/inside.txt"), "user data");
    const Mp4EncodeResult result = encodeMp4(frames, {1.0}, out);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("The video file could not be started: "))) << result.error.toStdString();
    EXPECT_EQ(fileBytes(out + QStringLiteral("/inside.txt")), QByteArray("user data"));

    const QString nowhere = path(QStringLiteral("no/such/folder/out.mp4"));
    const Mp4EncodeResult unopened = encodeMp4(frames, {1.0}, nowhere);
    EXPECT_TRUE(unopened.error.startsWith(QStringLiteral("The video file could not be started: "))) << unopened.error.toStdString();

    // A name FFmpeg would read as another protocol is still a plain file name.
    const QString odd = path(QStringLiteral("pipe:1"));
    const Mp4EncodeResult plain = encodeMp4(frames, {1.0}, odd);
    EXPECT_TRUE(plain.ok) << plain.error.toStdString();
    // A regular file must be there; output sent to a pipe would leave none.
    EXPECT_TRUE(QFileInfo(odd).isFile());
}

TEST_F(VideoEncoder, FullDiskWhileFinishingRemovesTheFile)
{
    // In this style the child starts the program again and repeats this test up to EXPECT_EXIT, so
    // it encodes and measures a reference of its own. It avoids going on in a plain fork of a
    // process in which other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QList<QString> frames = saveColourFrames(dir.path(), 64, 64, kThreeColours);
    const QString reference = path(QStringLiteral("reference.mp4"));
    ASSERT_TRUE(encodeMp4(frames, {0.5, 0.5, 0.5}, reference).ok);
    // The limit is taken from a real clip of the same frames, since the final size depends on the
    // encoder; the two encodes must come out equally long.
    const qint64 finalBytes = QFileInfo(reference).size();
    const QString out = path(QStringLiteral("full.mp4"));
    // The file may grow to one byte short of its final size: the last write of the index fails.
    EXPECT_EXIT(encodeUnderFileSizeLimit(frames, out, finalBytes - 1), ::testing::ExitedWithCode(0),
                "could not be finished");
}

// Pictures of noise, which compress badly: a clip of a few tens of kilobytes.
Mp4FrameSource noiseFrames()
{
    return [](int index, QString&) {
        QImage picture(160, 120, QImage::Format_RGB32);
        // The seed depends on the index alone, so a given frame is the same picture in each clip.
        // The arithmetic here and in the step below is unsigned, so overflow wraps around and is
        // well defined.
        quint32 seed = 2654435761u * quint32(index + 1);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The shift drops the lowest bits, the least random of such a generator, and
                // leaves 24 bits for red, green and blue.
                picture.setPixel(x, y, seed >> 8);
            }
        return picture;
    };
}

// Ten frames against the two of the earlier clip, so a replaced file would differ in its bytes.
const std::vector<double> kTenFrames(10, 0.1);

class VideoEncoderWriteFailure : public ::testing::TestWithParam<thlm::test::WriteFailure> {};

// A full disk, a read-only folder or a file-size limit: the encode fails with its sentence, the
// earlier video stays as it was and no part file is left.
TEST_P(VideoEncoderWriteFailure, KeepsTheEarlierVideo)
{
    thlm::test::FailingFolder folder(GetParam());
    // A folder that gives a reason skips the case instead of failing it.
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const QString out = folder.path(QStringLiteral("clip.mp4"));
    // Has to come before arm(), because this first encode must succeed.
    const Mp4EncodeResult earlier = encodeMp4Frames(noiseFrames(), {0.1, 0.1}, out);
    ASSERT_TRUE(earlier.ok) << earlier.error.toStdString();
    const QByteArray earlierBytes = fileBytes(out);
    folder.arm();
    const Mp4EncodeResult later = encodeMp4Frames(noiseFrames(), kTenFrames, out);
    // Disarmed before the checks, so that reading the folder back is not hit by the failure.
    folder.disarm();
    EXPECT_FALSE(later.ok);
    // Just the start is compared, because the kinds of failure can strike at different stages,
    // each with its own sentence.
    EXPECT_TRUE(later.error.startsWith(QStringLiteral("The video "))) << later.error.toStdString();
    EXPECT_EQ(fileBytes(out), earlierBytes);
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("clip.mp4")});
}

// Makes one test for each kind of write failure, named after it.
INSTANTIATE_TEST_SUITE_P(VideoEncoder, VideoEncoderWriteFailure, ::testing::ValuesIn(thlm::test::kAllWriteFailures),
                         [](const auto& info) { return thlm::test::writeFailureTestName(info.param); });

TEST_F(VideoEncoder, AnEncodeKilledPartWayKeepsTheEarlierVideo)
{
    const QString out = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(encodeMp4Frames(noiseFrames(), {0.1, 0.1}, out).ok);
    const QByteArray earlier = fileBytes(out);
    // A false answer ends the test here: an encode that ran to its end would rightly have replaced
    // the file, and the comparison below would mean nothing.
    ASSERT_TRUE(thlm::test::killedPartWay([&] { encodeMp4Frames(noiseFrames(), kTenFrames, out); }, 8192));
    EXPECT_EQ(fileBytes(out), earlier);
}

TEST_F(VideoEncoder, PicturesHandedOverInMemoryMakeTheSameClipAsTheirFiles)
{
    std::vector<QImage> pictures;
    for (const QColor& colour : kThreeColours) {
        QImage picture(321, 181, QImage::Format_RGB32);
        picture.fill(colour);
        pictures.push_back(picture);
    }
    // Filled by the source as the encoder calls it, which shows the order and number of the
    // requests.
    std::vector<int> asked;
    // It captures by reference, so pictures and asked have to outlive the encode.
    const Mp4FrameSource source = [&](int index, QString&) {
        asked.push_back(index);
        return pictures[size_t(index)];
    };
    const QString out = path(QStringLiteral("memory.mp4"));
    const Mp4EncodeResult result = encodeMp4Frames(source, {0.5, 0.25, 1.0}, out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));  // each once, in order
    EXPECT_EQ(result.width, 322);
    EXPECT_EQ(result.height, 182);
    const QJsonObject probe = probeVideo(out);
    EXPECT_EQ(firstStream(probe).value(QStringLiteral("nb_read_frames")).toString(), QStringLiteral("3"));
    EXPECT_NEAR(number(probe.value(QStringLiteral("format")).toObject(), "duration"), 1.75, 1e-3);
    const auto colours = decodedCentreColours(out, 322, 182);
    ASSERT_EQ(colours.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(colours[i][0], kThreeColours[i].red(), 8) << i;
        EXPECT_NEAR(colours[i][1], kThreeColours[i].green(), 8) << i;
        EXPECT_NEAR(colours[i][2], kThreeColours[i].blue(), 8) << i;
    }
    // Nothing of the write is left beside the video.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("memory.mp4")});
}

TEST_F(VideoEncoder, AClipStoppedOnTheWayLeavesTheEarlierFile)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString out = path(QStringLiteral("out.mp4"));
    // Stopping at 0, 1 and 2 covers the first, the middle and the last frame of three.
    const struct {
        int stopAt;
        const char* sentence;
    } cases[] = {{0, "Stopped."}, {1, "A frame could not be saved."}, {2, "Stopped."}};
    for (const auto& c : cases) {
        writeFile(out, "an earlier video");
        // A source stops the clip by returning a null image and setting the error text, which the
        // result then carries unchanged.
        const Mp4FrameSource source = [&](int index, QString& error) {
            if (index < c.stopAt)
                return picture;
            error = QString::fromLatin1(c.sentence);
            return QImage();
        };
        const Mp4EncodeResult result = encodeMp4Frames(source, {0.5, 0.5, 0.5}, out);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, QString::fromLatin1(c.sentence)) << c.stopAt;
        EXPECT_EQ(fileBytes(out), QByteArray("an earlier video")) << c.stopAt;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.mp4")})
            << c.stopAt;
    }
    // A whole clip replaces the earlier file.
    const Mp4EncodeResult whole = encodeMp4Frames([&](int, QString&) { return picture; }, {0.5, 0.5}, out);
    ASSERT_TRUE(whole.ok) << whole.error.toStdString();
    EXPECT_EQ(firstStream(probeVideo(out)).value(QStringLiteral("nb_read_frames")).toString(), QStringLiteral("2"));

    // An unwritable folder and a folder at the path are refused before any picture is asked for.
    int asked = 0;
    // Counts the calls, to show that the path is tried before a picture is made.
    const Mp4FrameSource counting = [&](int, QString&) {
        ++asked;
        return picture;
    };
    const QString folderPath = path(QStringLiteral("folder.mp4"));
    ASSERT_TRUE(QDir().mkpath(folderPath));
    EXPECT_TRUE(encodeMp4Frames(counting, {0.5}, folderPath).error.startsWith(
        QStringLiteral("The video file could not be started: ")));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(QFileInfo(folderPath).isDir());
}

// Under an address-space limit that leaves the encoder too little room for its pictures and the
// stacks of its threads (x264 fails those with a generic external error), the clip fails as
// memory that ran out and leaves nothing beside the output. In a process of its own: the limit
// holds for the whole process.
TEST(VideoEncoderDeathTest, AnEncoderOutOfMemorySaysSoAndLeavesNoFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                    "address-space limit leaves room for";
#endif
    // The child starts the program afresh, so threads and memory of earlier tests do not count
    // against its limit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!nativeVideoEncoderAvailable())
        GTEST_SKIP() << "no H.264 encoder";
    const auto check = [] {
        QTemporaryDir dir;
        QImage picture(1280, 720, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // One picture made before the limit is handed out 30 times; QImage shares its pixel data
        // on copying, so the source itself needs hardly any room under the limit.
        const Mp4FrameSource source = [&picture](int, QString&) { return picture; };
        const QString out = QDir(dir.path()).filePath(QStringLiteral("out.mp4"));
        // Asked before the limit is set, with an exit code 2 of its own, so an unavailable encoder
        // is told apart from a wrong result.
        if (!nativeVideoEncoderAvailable())
            std::exit(2);
        // Declared out here so that it outlives the limited call.
        Mp4EncodeResult result;
        // Room for the clip's own buffers, not for x264's lookahead pictures at this size.
        test::withRoomUnderLimit(test::kAddressSpaceLimit, 24 << 20, [&] {
            result = encodeMp4Frames(source, std::vector<double>(30, 1.0 / 30.0), out);
        });
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        std::fprintf(stderr, "%s | %d | %s\n", qPrintable(result.error), int(result.outOfMemory),
                     qPrintable(left.join(QLatin1Char(' '))));
        // The failure, the flag and the sentence must all be there; a failure alone could have
        // another cause.
        const bool said = !result.ok && result.outOfMemory &&
                          result.error.contains(QStringLiteral("the memory this process may use ran out"));
        std::exit(said && left.isEmpty() ? 0 : 1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "the memory this process may use ran out");
}

// The threads x265 is given under a memory limit: one frame thread and a worker a processor, as
// many as fit in half the room; none beyond its own choice without a limit.
TEST(X265Threads, OnlyTheThreadsThatFitInHalfTheRoom)
{
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const std::uint64_t stack = 8 * kMiB;  // and 8 MiB beside each stack: 16 MiB a thread
    struct Case {
        const char* what;
        AddressSpaceLimit limit;
        unsigned processors;
        bool fits;
        const char* params;
    };
    // Each limit is written as the total, then what is already held. 300 - 270 leaves 30 MiB and
    // half is 15, below one thread's 16; with 268 held the half is 16, exactly one. 1000 - 900
    // gives 50, room for three: the frame thread and two workers. 4000 - 1000 has room for 93
    // threads, but 3 processors cap the pool. In the last case 300 - 400 would wrap around in
    // unsigned arithmetic and look like plenty of room.
    const Case cases[] = {
        {"no limit", {}, 16, true, ""},
        {"half the room is below one thread", {300 * kMiB, 270 * kMiB}, 16, false, ""},
        {"one thread: no pool", {300 * kMiB, 268 * kMiB}, 16, true, ":frame-threads=1:pools=none:wpp=0:lookahead-slices=0"},
        {"three threads: two workers", {1000 * kMiB, 900 * kMiB}, 16, true, ":frame-threads=1:pools=2"},
        {"no more workers than processors", {4000 * kMiB, 1000 * kMiB}, 3, true, ":frame-threads=1:pools=3"},
        {"held past the limit", {300 * kMiB, 400 * kMiB}, 16, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const X265ThreadFit fit = fitX265Threads(c.limit, c.processors, stack);
        EXPECT_EQ(fit.fits, c.fits);
        EXPECT_EQ(fit.params, QString::fromLatin1(c.params));
        // The params are empty both without a limit and when nothing fits, so fits has to be read
        // first; a failure text comes exactly when it is false.
        EXPECT_EQ(fit.failure.isEmpty(), c.fits) << fit.failure.toStdString();
    }
}

TEST(VideoEncoderAvailability, NamesTheEncoderAndTheSizesItTakes)
{
    // A marker text shows that an available encoder leaves the caller's string alone.
    QString reason = QStringLiteral("untouched");
    EXPECT_TRUE(nativeVideoEncoderAvailable(&reason));
    EXPECT_EQ(reason, QStringLiteral("untouched"));
    EXPECT_EQ(nativeVideoEncoderName(), QStringLiteral("FFmpeg libavcodec (libx264)"));
    struct Case { int width, height; bool takes; };
    // Width and height are limited alike, so portrait sizes pass like landscape ones. 8193 pads to
    // 8194 and is over 8192, zero and negative sides are refused, and 4098 x 2 goes to HEVC, which
    // does not take so low a picture.
    const Case cases[] = {
        {1920, 1080, true}, {1080, 1920, true}, {3840, 2160, true}, {2160, 3840, true}, {4400, 120, true},
        {8192, 8192, true}, {8193, 100, false}, {0, 100, false},    {100, -1, false},   {4098, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nativeVideoEncoderTakes(QSize(c.width, c.height)), c.takes) << c.width << " x " << c.height;
}

}  // namespace
