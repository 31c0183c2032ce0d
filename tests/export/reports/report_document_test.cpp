/*
 * Takes report PDFs through their open, draw and close steps and checks what the caller is told
 * and what is left on disk when a step goes wrong. Opening and closing each return a success flag
 * and fill an error text, so a failure can show at either end. The replacement tests write a
 * complete report first, disturb a second write to the same path, and then compare the file byte
 * for byte with the first one. The last tests cover the completeness check those comparisons rely
 * on and the form of the generation time.
 */
#include "export/reports/report_document.h"

#include "tests/support/write_failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(ReportDocument, UnusableDestinationsAreRefusedAndLeaveNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fixed sentence, then the system's own reason where there is one.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {dir.path(), QStringLiteral(" The system's reason: it is a folder, not a file.")},
        {dir.filePath(QStringLiteral("no/such/parent/a.pdf")), QStringLiteral(" The system's reason: No such file or directory.")},
        {QStringLiteral("/proc/version/report.pdf"), QStringLiteral(" The system's reason: Not a directory.")},
    };
    // A fresh document and error text for each case keep one refusal from carrying over into the
    // next.
    for (const auto& [path, reason] : cases) {
        ReportDocument document;
        QString error;
        EXPECT_FALSE(openReportDocument(document, path, error)) << path.toStdString();
        EXPECT_EQ(error, QStringLiteral("Unable to start PDF export. Check the destination path and permissions.") + reason);
        // The empty path names nothing and the folder itself must still exist, so only the other
        // two paths can be tested for absence.
        if (!path.isEmpty() && path != dir.path())
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    // Looks at the whole folder, so a leftover under another name, or a created parent such as
    // "no", also fails the test.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A device that accepts the file but not its bytes: the report must not call that a success.
TEST(ReportDocument, AWriteErrorAfterTheStartIsReportedAndTheDeviceLeftAlone)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this system";
    ReportDocument document;
    QString error;
    // Opening has to succeed here: the device takes the open and refuses the bytes, so the failure
    // can only be told at close.
    ASSERT_TRUE(openReportDocument(document, QStringLiteral("/dev/full"), error));
    drawReportHeading(document.page, QStringLiteral("Heading"));
    EXPECT_FALSE(closeReportDocument(document, error));
    EXPECT_EQ(error, QStringLiteral("The PDF could not be written completely to /dev/full. No space left on device."));
    // Cleaning up after a failed write must not remove the destination when it is a device and not
    // a regular file.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
}

// One page with a heading, the smallest whole report.
bool writeReport(const QString& path, const QString& heading, QString& error)
{
    // The document lives only inside this call, so it is gone on both return paths before the
    // caller looks at the file.
    ReportDocument document;
    if (!openReportDocument(document, path, error))
        return false;
    drawReportHeading(document.page, heading);
    return closeReportDocument(document, error);
}

class ReportDocumentWriteFailure : public ::testing::TestWithParam<test::WriteFailure> {};

// A report that cannot be written whole (full disk, read-only folder, file-size limit) says so and
// keeps the complete report that was there; no temporary file is left beside it.
TEST_P(ReportDocumentWriteFailure, KeepsTheEarlierReport)
{
    test::FailingFolder folder(GetParam());
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const QString path = folder.path(QStringLiteral("engine_report.pdf"));
    QString error;
    // Written while the folder still works, so that the failing write has a complete report to
    // endanger.
    ASSERT_TRUE(writeReport(path, QStringLiteral("Earlier"), error)) << error.toStdString();
    const QByteArray earlier = test::fileBytesOf(path);
    folder.arm();
    // The result is kept and judged after disarm(), so the checks and the reading back run with
    // the failure switched off.
    const bool written = writeReport(path, QStringLiteral("Later"), error);
    folder.disarm();
    EXPECT_FALSE(written);
    // The failure may strike at the start or at the end, so either sentence will do. Both prefixes
    // end in a space, so the bare sentence without a reason after it does not match.
    EXPECT_TRUE(error.startsWith(QStringLiteral("The PDF could not be written completely to %1. ").arg(path)) ||
                error.startsWith(QStringLiteral("Unable to start PDF export. Check the destination path and permissions. ")))
        << error.toStdString();
    EXPECT_EQ(test::fileBytesOf(path), earlier);
    EXPECT_TRUE(reportPdfFileComplete(path));
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("engine_report.pdf")});
}

INSTANTIATE_TEST_SUITE_P(ReportDocument, ReportDocumentWriteFailure, ::testing::ValuesIn(test::kAllWriteFailures),
                         [](const auto& info) { return test::writeFailureTestName(info.param); });

TEST(ReportDocument, AKillPartWayKeepsTheEarlierReport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("engine_report.pdf"));
    QString error;
    ASSERT_TRUE(writeReport(path, QStringLiteral("Earlier"), error)) << error.toStdString();
    const QByteArray earlier = test::fileBytesOf(path);
    // The message goes unread because the write is meant to be cut off; what counts is the file at
    // the destination afterwards.
    ASSERT_TRUE(test::killedPartWay([&] {
        QString ignored;
        writeReport(path, QStringLiteral("Later"), ignored);
    }));
    EXPECT_EQ(test::fileBytesOf(path), earlier);
    EXPECT_TRUE(reportPdfFileComplete(path));
}

TEST(ReportDocument, CompleteFileCheckNeedsTheEndMarker)
{
    QTemporaryDir dir;
    const QString complete = dir.filePath(QStringLiteral("complete.pdf"));
    {
        // Nothing is drawn, so a blank page must count as complete too. The block ends the
        // document before the file is cut below.
        ReportDocument document;
        QString error;
        ASSERT_TRUE(openReportDocument(document, complete, error));
        ASSERT_TRUE(closeReportDocument(document, error)) << error.toStdString();
    }
    EXPECT_TRUE(reportPdfFileComplete(complete));

    QFile file(complete);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A PDF carries its end marker in its last bytes, so keeping only the first half loses it
    // while the start of the file stays intact.
    file.resize(file.size() / 2);
    file.close();
    EXPECT_FALSE(reportPdfFileComplete(complete));

    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    // Opening for writing creates a file of zero bytes, and the temporary QFile closes it at the
    // end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_FALSE(reportPdfFileComplete(empty));
    EXPECT_FALSE(reportPdfFileComplete(dir.filePath(QStringLiteral("missing.pdf"))));
}

TEST(ReportDocument, GenerationTimeIsEnglishWithTwoSpacesBeforeTheTime)
{
    const QString text = reportGenerationTimeText();
    // The pattern is anchored at both ends, so a one-digit day, a single space before the time or
    // added seconds would fail.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d [A-Z][a-z]{2} \\d{4}  \\d\\d:\\d\\d$")).match(text).hasMatch())
        << text.toStdString();
}

}  // namespace
}  // namespace thlm
