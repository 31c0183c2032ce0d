/*
 * Runs the encoder's own self-test inside a private temporary folder and checks its verdict, the
 * wording of some passed checks and that the folder ends up empty.
 */
#include "export/video/video_encoder_selftest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

using namespace thlm;

TEST(VideoEncoderSelfTest, EveryCheckPassesAndNothingIsLeftBehind)
{
    // A temporary folder of the test's own, so that other programs' files do not count.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    QStringList passed;
    QStringList failed;
    const bool ok = runVideoEncoderSelfTest([&](const QString& text, bool pass) { (pass ? passed : failed) << text; });
    // Hidden entries count too, so a hidden leftover is noticed.
    const QStringList left = QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Set back before the checks, because a failed ASSERT leaves the function at once.
    qputenv("TMPDIR", previous);

    EXPECT_TRUE(ok);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char('\n')).toStdString();
    // Must be an ASSERT: the lookups by position below need the entries to exist.
    ASSERT_EQ(passed.size(), 10);
    EXPECT_EQ(passed.front(), QStringLiteral("video: encoded with FFmpeg libavcodec (libx264) (H.264)"));
    EXPECT_EQ(passed.at(1), QStringLiteral("video: odd size padded to even (322 x 182)"));
    EXPECT_EQ(passed.at(3), QStringLiteral("video: duration 1.750 s for 1.75 s of frames"));
    EXPECT_EQ(passed.back(), QStringLiteral("video: 4400 px wide written as HEVC (2 samples, 1.00 s)"));
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}
