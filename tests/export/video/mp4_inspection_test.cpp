// The structure check on hand-built box layouts, hostile sizes and random bytes.
#include "export/video/mp4_inspection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdint>

using namespace thlm;

namespace {

QByteArray be32(std::uint32_t v)
{
    QByteArray b;
    // Shifts of 24, 16, 8 and 0 put the highest byte first, as MP4 stores its numbers: 512 becomes
    // 00 00 02 00.
    for (int s = 24; s >= 0; s -= 8)
        b.append(char((v >> s) & 0xff));
    return b;
}

QByteArray be64(std::uint64_t v)
{
    return be32(std::uint32_t(v >> 32)) + be32(std::uint32_t(v));
}

// The size of a box counts its own 8 header bytes, so an empty payload gives 8. The type needs at
// least 4 characters, because exactly 4 are copied from it.
QByteArray box(const char* type, const QByteArray& payload)
{
    return be32(std::uint32_t(8 + payload.size())) + QByteArray(type, 4) + payload;
}

// The long form: a 32-bit size of 1 says that the real size follows the type as 64 bits, which
// makes the header 16 bytes and not 8.
QByteArray largeBox(const char* type, const QByteArray& payload)
{
    return be32(1) + QByteArray(type, 4) + be64(std::uint64_t(16 + payload.size())) + payload;
}

QByteArray movieHeader(std::uint32_t timeScale, std::uint32_t duration)
{
    // version 0: flags, creation, modification, time scale, duration, then the rest of the header
    return box("mvhd", QByteArray(1, '\0') + QByteArray(3, '\0') + be32(0) + be32(0) + be32(timeScale) + be32(duration)
                           + QByteArray(80, '\0'));
}

// In version 1 the two times and the duration take 8 bytes each while the time scale stays at 4,
// so the fields sit at other offsets than in version 0.
QByteArray movieHeaderV1(std::uint32_t timeScale, std::uint64_t duration)
{
    return box("mvhd", QByteArray(1, '\1') + QByteArray(3, '\0') + be64(0) + be64(0) + be32(timeScale) + be64(duration)
                           + QByteArray(80, '\0'));
}

// Sides must stay below 65536, since the shift into the integer half of a 16.16 number drops
// higher bits.
QByteArray trackHeader(int width, int height)
{
    // 76 bytes of version, times, matrix and so on, then 16.16 width and height.
    return box("tkhd", QByteArray(76, '\0') + be32(std::uint32_t(width) << 16) + be32(std::uint32_t(height) << 16));
}

QByteArray handler(const char* kind)
{
    return box("hdlr", be32(0) + be32(0) + QByteArray(kind, 4) + QByteArray(12, '\0'));
}

// Writes one entry at most, whatever count is claimed, so 0 and 1 are the counts whose table is
// whole.
QByteArray chunkOffsets(std::uint32_t entries, std::uint32_t first)
{
    QByteArray payload = be32(0) + be32(entries);
    if (entries)
        payload += be32(first);
    return box("stco", payload);
}

// The sample table states its count with a sample size of 0 and no list of sizes after it, so the
// count alone has to be enough for the inspection.
QByteArray track(const char* kind, int width, int height, std::uint32_t samples, const QByteArray& offsets)
{
    const QByteArray table = box("stbl", box("stsz", be32(0) + be32(0) + be32(samples)) + offsets);
    return box("trak", trackHeader(width, height) + box("mdia", handler(kind) + box("minf", table)));
}

// An index whose first chunk points `chunkShift` bytes into the media data that follows it.
struct Layout {
    QByteArray header = movieHeader(1000, 1750);
    QByteArray tracks;                 // when empty, one video track pointing into the media data
    QByteArray mediaPayload = QByteArray(100, 'x');
    bool mediaFirst = false;

    QByteArray bytes() const
    {
        const QByteArray ftyp = box("ftyp", QByteArray("isom") + be32(512) + QByteArray("isomiso2avc1mp41"));
        // The chunk offset depends on where the media data lands; build once to measure.
        const auto build = [&](std::uint32_t chunk) {
            // Tracks set by a test are used as they are, so their chunk offsets do not follow the
            // media data.
            const QByteArray trak = tracks.isEmpty() ? track("vide", 322, 182, 3, chunkOffsets(1, chunk)) : tracks;
            return box("moov", header + trak);
        };
        const QByteArray mdat = box("mdat", mediaPayload);
        // Measuring with offset 0 works because an offset takes 4 bytes whatever its value. With
        // the defaults ftyp is 32 bytes and moov 312, so the media payload starts at 32 + 312 + 8
        // = 352, or at 32 + 8 = 40 when the media comes first.
        const qsizetype moovSize = build(0).size();
        const std::uint32_t mdatPayload =
            std::uint32_t(mediaFirst ? ftyp.size() + 8 : ftyp.size() + moovSize + 8);
        const QByteArray moov = build(mdatPayload);
        return mediaFirst ? ftyp + mdat + moov : ftyp + moov + mdat;
    }
};

class Mp4Inspect : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Each call without a name replaces the same file, so inspect one before writing the next. The
    // bytes are flushed and the file closed when the QFile goes out of scope, before the caller
    // opens the path.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("t.mp4"))
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
};

TEST_F(Mp4Inspect, WellFormedFileWithTheIndexFirst)
{
    const Mp4Inspection read = inspectMp4(write(Layout().bytes()));
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_DOUBLE_EQ(read.durationS, 1.75);
    EXPECT_EQ(read.sampleCount, 3);
    EXPECT_EQ(read.width, 322);
    EXPECT_EQ(read.height, 182);
    EXPECT_TRUE(read.indexAtFront);
    EXPECT_TRUE(read.boxesEndToEnd);
    EXPECT_TRUE(read.firstChunkInMediaData);
    EXPECT_TRUE(read.error.isEmpty());
}

TEST_F(Mp4Inspect, LayoutFacts)
{
    Layout last;
    last.mediaFirst = true;
    const Mp4Inspection indexLast = inspectMp4(write(last.bytes()));
    EXPECT_TRUE(indexLast.ok);
    EXPECT_FALSE(indexLast.indexAtFront);
    EXPECT_TRUE(indexLast.firstChunkInMediaData);

    // Four bytes are too few for a box header, so the boxes no longer end where the file does.
    const Mp4Inspection stray = inspectMp4(write(Layout().bytes() + "junk"));
    EXPECT_TRUE(stray.ok);
    EXPECT_FALSE(stray.boxesEndToEnd);
    EXPECT_EQ(stray.sampleCount, 3);

    Layout pointsAway;
    pointsAway.tracks = track("vide", 10, 10, 3, chunkOffsets(1, 4));  // inside ftyp
    EXPECT_FALSE(inspectMp4(write(pointsAway.bytes())).firstChunkInMediaData);

    Layout noEntries;
    noEntries.tracks = track("vide", 10, 10, 3, chunkOffsets(0, 0));
    const Mp4Inspection empty = inspectMp4(write(noEntries.bytes()));
    EXPECT_TRUE(empty.ok);
    EXPECT_FALSE(empty.firstChunkInMediaData);
}

TEST_F(Mp4Inspect, SixtyFourBitFieldsReadCorrectly)
{
    Layout v1;
    // 2^33 does not fit in 32 bits and its low half is 0, so a reader that took 4 bytes would not
    // get the 95443.7 s expected here.
    v1.header = movieHeaderV1(90000, std::uint64_t(1) << 33);
    const Mp4Inspection read = inspectMp4(write(v1.bytes()));
    EXPECT_TRUE(read.ok);
    EXPECT_DOUBLE_EQ(read.durationS, double(std::uint64_t(1) << 33) / 90000.0);

    // A 64-bit chunk table, and a media-data box with a 64-bit size.
    const QByteArray ftyp = box("ftyp", QByteArray("isom"));
    const QByteArray mdat = largeBox("mdat", QByteArray(50, 'y'));
    const auto moovWith = [&](std::uint64_t chunk) {
        const QByteArray co64 = box("co64", be32(0) + be32(1) + be64(chunk));
        return box("moov", movieHeader(600, 600) + track("vide", 64, 48, 7, co64));
    };
    // The index is measured with a dummy offset, as in Layout; the 16 is the long header of the
    // media box. The chunk then points 10 bytes into its 50-byte payload.
    const std::uint64_t mdatPayload = std::uint64_t(ftyp.size() + moovWith(0).size() + 16);
    const Mp4Inspection wide = inspectMp4(write(ftyp + moovWith(mdatPayload + 10) + mdat));
    EXPECT_TRUE(wide.ok) << wide.error.toStdString();
    EXPECT_EQ(wide.sampleCount, 7);
    EXPECT_DOUBLE_EQ(wide.durationS, 1.0);
    EXPECT_TRUE(wide.firstChunkInMediaData);
    EXPECT_TRUE(wide.boxesEndToEnd);
}

TEST_F(Mp4Inspect, IndexErrors)
{
    Layout audio;
    audio.tracks = track("soun", 0, 0, 3, chunkOffsets(1, 0));
    EXPECT_EQ(inspectMp4(write(audio.bytes())).error, QStringLiteral("no video track in the index"));

    // A time scale of 0 would make the duration a division by zero, so it counts as no duration.
    Layout noScale;
    noScale.header = movieHeader(0, 1750);
    const Mp4Inspection zero = inspectMp4(write(noScale.bytes()));
    EXPECT_FALSE(zero.ok);
    EXPECT_EQ(zero.error, QStringLiteral("no movie duration in the index"));

    Layout shortHeader;
    shortHeader.header = box("mvhd", QByteArray(31, '\0'));
    EXPECT_EQ(inspectMp4(write(shortHeader.bytes())).error, QStringLiteral("no movie duration in the index"));

    // An audio track first, then the video track: the video track is found.
    Layout both;
    both.tracks = track("soun", 0, 0, 99, chunkOffsets(0, 0)) + track("vide", 640, 360, 5, chunkOffsets(0, 0));
    const Mp4Inspection second = inspectMp4(write(both.bytes()));
    EXPECT_EQ(second.sampleCount, 5);
    EXPECT_EQ(second.width, 640);
}

TEST_F(Mp4Inspect, FilesThatAreNotMovies)
{
    EXPECT_EQ(inspectMp4(write({})).error, QStringLiteral("no movie index (moov)"));
    EXPECT_EQ(inspectMp4(write(QByteArray(7, 'a'))).error, QStringLiteral("no movie index (moov)"));
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("missing.mp4"));
    EXPECT_EQ(inspectMp4(missing).error, QStringLiteral("cannot open %1").arg(missing));
    EXPECT_EQ(inspectMp4(dir.path()).error, QStringLiteral("cannot open %1").arg(dir.path()));

    // A box claiming more than the file holds ends the walk before the index.
    const QByteArray claim = be32(1000) + QByteArray("free") + QByteArray(8, '\0');
    const Mp4Inspection overrun = inspectMp4(write(claim + Layout().bytes()));
    EXPECT_EQ(overrun.error, QStringLiteral("no movie index (moov)"));
    EXPECT_FALSE(overrun.boxesEndToEnd);

    // Sizes below the header's own are malformed.
    EXPECT_EQ(inspectMp4(write(be32(4) + QByteArray("free") + Layout().bytes())).error,
              QStringLiteral("no movie index (moov)"));
}

TEST_F(Mp4Inspect, HostileSizesNeitherWrapNorAllocate)
{
    // 64-bit sizes near 2^64 at the top level and inside the index.
    for (std::uint64_t size : {~std::uint64_t(0), ~std::uint64_t(0) - 7, std::uint64_t(1) << 63, std::uint64_t(15)}) {
        // Adding a position of 8 or more to the first two sizes wraps past 2^64, 2^63 turns
        // negative as a signed number, and 15 is one below the 16-byte header.
        const QByteArray top = be32(1) + QByteArray("moov") + be64(size) + QByteArray(64, '\0');
        EXPECT_EQ(inspectMp4(write(top)).error, QStringLiteral("no movie index (moov)")) << size;
        const QByteArray child = be32(1) + QByteArray("trak") + be64(size);
        // The movie header is valid, so an error about the track shows that the walk got as far as
        // the child.
        const Mp4Inspection inner = inspectMp4(write(box("moov", movieHeader(10, 10) + child)));
        EXPECT_EQ(inner.error, QStringLiteral("no video track in the index")) << size;
    }

    // A child running past its parent is not read.
    const QByteArray fullTrack = track("vide", 8, 8, 3, chunkOffsets(0, 0));
    // The track claims 50 bytes too many, and the 60 zero bytes after the index keep that end
    // inside the file. So the parent's end has to stop it, not the file's.
    QByteArray overlong = fullTrack;
    overlong.replace(0, 4, be32(std::uint32_t(fullTrack.size() + 50)));
    EXPECT_EQ(inspectMp4(write(box("moov", movieHeader(10, 10) + overlong) + QByteArray(60, '\0'))).error,
              QStringLiteral("no video track in the index"));

    // A movie index larger than the file is never read.
    const QByteArray tooLong = be32(0x7fffffff) + QByteArray("moov") + QByteArray(100, '\0');
    EXPECT_EQ(inspectMp4(write(tooLong)).error, QStringLiteral("no movie index (moov)"));

    // A size-0 index runs to the end of the file.
    const QByteArray toEnd = be32(0) + QByteArray("moov") + movieHeader(1, 3) + track("vide", 2, 2, 1, chunkOffsets(0, 0));
    const Mp4Inspection runs = inspectMp4(write(toEnd));
    EXPECT_TRUE(runs.ok) << runs.error.toStdString();
    EXPECT_TRUE(runs.boxesEndToEnd);
}

TEST_F(Mp4Inspect, IndexOverTheCapIsRefusedUnread)
{
    // A sparse file: the index claims 64 MiB and one byte more, and the file really is that long.
    const std::uint64_t payload = 64ull * 1024 * 1024 + 1;
    // The file starts as a bare 8-byte header and is then resized to match the claim. Without that
    // the box would run past the end of the file and be answered as no movie index.
    const QString path = write(be32(std::uint32_t(8 + payload)) + QByteArray("moov"));
    QFile file(path);
    ASSERT_TRUE(file.resize(qint64(8 + payload)));
    EXPECT_EQ(inspectMp4(path).error, QStringLiteral("the movie index is larger than any this app writes"));
}

TEST_F(Mp4Inspect, RandomAndMutatedFilesNeverCrash)
{
    // A fixed seed gives the same 3000 files on each run, so a failure can be repeated.
    QRandomGenerator random(20240518);
    const QByteArray valid = Layout().bytes();
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        switch (round % 3) {
        case 0: {  // random bytes
            bytes.resize(random.bounded(0, 600));
            for (char& c : bytes)
                c = char(random.bounded(256));
            break;
        }
        case 1: {  // the valid file with a few bytes changed
            bytes = valid;
            // One to seven changes; two may hit the same place, and a new byte may equal the old.
            for (int k = random.bounded(1, 8); k > 0; --k)
                bytes[random.bounded(qsizetype(bytes.size()))] = char(random.bounded(256));
            break;
        }
        // The length kept runs from 0 to one less than the whole, so at least one byte is lost. A
        // cut inside the media data leaves the index whole.
        default:  // the valid file cut short
            bytes = valid.left(random.bounded(qsizetype(valid.size())));
        }
        const Mp4Inspection read = inspectMp4(write(bytes));
        // Either outcome is allowed; what is checked is that success comes with a positive
        // duration and failure with a sentence.
        if (read.ok) {
            EXPECT_GT(read.durationS, 0.0);
            EXPECT_GE(read.sampleCount, 0);
        } else {
            EXPECT_FALSE(read.error.isEmpty());
        }
    }
}

}  // namespace
