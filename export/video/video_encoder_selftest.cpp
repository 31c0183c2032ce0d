/*
 * Tests the platform's MP4 encoder by using it: coloured PNG frames are saved into a temporary
 * folder, encoded into a clip, and the clip is inspected for size, duration, sample count and box
 * layout. The same frames are then encoded with too few durations, which must be refused, and a
 * second, very wide set must come out as HEVC. Each finding goes to the report callback, and the
 * findings are joined into the return value. After each encode the out-of-memory flag is looked at
 * before its result is reported, so a memory shortage leaves as an exception and not as a failed
 * check.
 */
#include "export/video/video_encoder_selftest.h"

#include "export/video/mp4_inspection.h"
#include "export/video/video_encoder.h"
#include "platform/picture_file.h"
#include "platform/process_scratch.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <new>
#include <vector>

namespace thlm {

namespace {

const QColor kColours[] = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};

// Memory that ran out is no finding of the test: it passes to the caller, which ends in its memory
// failure, where a line would blame the encoder or count a missing one as a pass.
void throwWhereMemoryRanOut(bool outOfMemory)
{
    if (outOfMemory)
        throw std::bad_alloc();
}

// Saves one picture per colour as `pattern` filled with its 1-based number; empty on a failed save.
QList<QString> saveFrames(const QDir& folder, const QString& pattern, int width, int height, int count,
                          bool fiveDigits)
{
    QList<QString> paths;
    for (int i = 0; i < count; ++i) {
        QImage picture(width, height, QImage::Format_ARGB32);
        // QImage signals a failed pixel allocation by being null and does not throw, so this has
        // to be asked before the picture is filled and saved.
        throwWhereMemoryRanOut(picture.isNull());
        picture.fill(kColours[i % 3]);
        // The first picture gets "00001" with five digits and "1" without, giving frame_00001.png
        // and wide_1.png, so the encoder meets both padded and plain numbering.
        const QString number = fiveDigits ? QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'))
                                          : QString::number(i + 1);
        const QString path = folder.filePath(pattern.arg(number));
        if (!savePictureFile(picture, path, "PNG")) {
            // A picture in hand that does not encode is memory that ran out; else the disk refused it.
            throwWhereMemoryRanOut(encodedPicture(picture, "PNG").isEmpty());
            // The caller does not test for the empty list; it goes on to encodeMp4, where it no
            // longer matches the number of durations.
            return {};
        }
        paths.append(path);
    }
    return paths;
}

} // namespace

bool runVideoEncoderSelfTest(const std::function<void(const QString&, bool)>& report)
{
    QString reason;
    bool outOfMemory = false;
    if (!nativeVideoEncoderAvailable(&reason, &outOfMemory)) {
        // Libraries that are there but could not be mapped are no missing encoder.
        throwWhereMemoryRanOut(outOfMemory);
        report(QStringLiteral("video: no encoder on this platform (%1)").arg(reason), true);
        return true;
    }
    // The destructor removes the folder, so it goes on the early returns and also while
    // std::bad_alloc unwinds through this function.
    QTemporaryDir temporary{scratchFolderTemplate()};
    if (!temporary.isValid()) {
        report(QStringLiteral("video: temporary directory"), false);
        return false;
    }
    const QDir folder(temporary.path());
    bool allPassed = true;
    // A failed check is recorded without ending the run, so one run can report several failures;
    // allPassed cannot become true again once a check has failed.
    const auto check = [&](const QString& text, bool passed) {
        report(text, passed);
        allPassed = allPassed && passed;
    };

    // Both sides are odd on purpose: 321 x 181 must be padded to 322 x 182, which is checked in
    // the encoder's result and again in the file's track. The unequal durations 0.5, 0.25 and 1.0
    // add up to the 1.75 s expected below.
    const QList<QString> frames = saveFrames(folder, QStringLiteral("frame_%1.png"), 321, 181, 3, true);
    const QString clip = folder.filePath(QStringLiteral("test.mp4"));
    const Mp4EncodeResult encoded = encodeMp4(frames, {0.5, 0.25, 1.0}, clip);
    throwWhereMemoryRanOut(encoded.outOfMemory);
    const QString encoderName = encoded.encoderName.isEmpty() ? nativeVideoEncoderName() : encoded.encoderName;
    check(QStringLiteral("video: encoded with %1 (%2)").arg(encoderName, encoded.ok ? encoded.codec : encoded.error),
          encoded.ok);
    // Without this clip there is nothing to inspect, so the run ends here with the one failure
    // already reported.
    if (!encoded.ok)
        return false;

    check(QStringLiteral("video: odd size padded to even (%1 x %2)").arg(encoded.width).arg(encoded.height),
          encoded.width == 322 && encoded.height == 182);
    const Mp4Inspection read = inspectMp4(clip);
    check(QStringLiteral("video: index read back (%1)").arg(read.ok ? QStringLiteral("ok") : read.error), read.ok);
    // The tolerance accepts 1.73 to 1.77 s, leaving room for times rounded to the file's clock
    // ticks.
    check(QStringLiteral("video: duration %1 s for 1.75 s of frames").arg(QString::number(read.durationS, 'f', 3)),
          std::abs(read.durationS - 1.75) <= 0.02);
    check(QStringLiteral("video: %1 samples for 3 frames").arg(read.sampleCount), read.sampleCount == 3);
    check(QStringLiteral("video: track size %1 x %2").arg(read.width).arg(read.height),
          read.width == 322 && read.height == 182);
    check(QStringLiteral("video: boxes run end to end, first frame inside the media data"),
          read.boxesEndToEnd && read.firstChunkInMediaData);
    check(QStringLiteral("video: index at the front of the file"), read.indexAtFront);

    const QString bad = folder.filePath(QStringLiteral("bad.mp4"));
    // Three frames with two durations. Returning an error is not enough to pass: no file may be
    // left at the target path either.
    const Mp4EncodeResult refused = encodeMp4(frames, {0.5, 0.25}, bad);
    throwWhereMemoryRanOut(refused.outOfMemory);
    check(QStringLiteral("video: durations not matching the frames refused, no file left"),
          !refused.ok && !QFile::exists(bad));

    const QList<QString> wideFrames = saveFrames(folder, QStringLiteral("wide_%1.png"), 4400, 120, 2, false);
    const QString wide = folder.filePath(QStringLiteral("wide.mp4"));
    const Mp4EncodeResult wideEncoded = encodeMp4(wideFrames, {0.5, 0.5}, wide);
    throwWhereMemoryRanOut(wideEncoded.outOfMemory);
    // Stays at its defaults when the wide encode failed, so that the check below is still
    // reported, with the encoder's error in place of the codec and -1 for the values that were not
    // read.
    Mp4Inspection wideRead;
    if (wideEncoded.ok)
        wideRead = inspectMp4(wide);
    const bool wideSeen = wideEncoded.ok && wideRead.ok;
    check(QStringLiteral("video: 4400 px wide written as %1 (%2 samples, %3 s)")
              .arg(wideEncoded.ok ? wideEncoded.codec : wideEncoded.error)
              .arg(wideSeen ? wideRead.sampleCount : -1)
              .arg(QString::number(wideSeen ? wideRead.durationS : -1.0, 'f', 2)),
          wideEncoded.ok && wideEncoded.codec == QStringLiteral("HEVC") && wideRead.ok && wideRead.sampleCount == 2
              && std::abs(wideRead.durationS - 1.0) <= 0.02);
    return allPassed;
}

} // namespace thlm
