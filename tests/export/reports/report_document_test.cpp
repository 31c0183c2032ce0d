#include "export/reports/report_document.h"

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
    const QString cases[] = {
        QString(),
        dir.path(),                                           // a directory
        dir.filePath(QStringLiteral("no/such/parent/a.pdf")),  // a missing parent folder
        QStringLiteral("/proc/version/report.pdf"),           // below a file nothing can write into
    };
    for (const QString& path : cases) {
        ReportDocument document;
        QString error;
        EXPECT_FALSE(openReportDocument(document, path, error)) << path.toStdString();
        EXPECT_EQ(error, QStringLiteral("Unable to start PDF export. Check the destination path and permissions."));
        if (!path.isEmpty() && path != dir.path())
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A device that accepts the file but not its bytes: the report must not call that a success.
TEST(ReportDocument, AWriteErrorAfterTheStartIsReportedAndTheDeviceLeftAlone)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this system";
    ReportDocument document;
    QString error;
    ASSERT_TRUE(openReportDocument(document, QStringLiteral("/dev/full"), error));
    drawReportHeading(document.page, QStringLiteral("Heading"));
    EXPECT_FALSE(closeReportDocument(document, error));
    EXPECT_EQ(error, QStringLiteral("The PDF could not be written completely to /dev/full."));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
}

TEST(ReportDocument, CompleteFileCheckNeedsTheEndMarker)
{
    QTemporaryDir dir;
    const QString complete = dir.filePath(QStringLiteral("complete.pdf"));
    {
        ReportDocument document;
        QString error;
        ASSERT_TRUE(openReportDocument(document, complete, error));
        ASSERT_TRUE(closeReportDocument(document, error)) << error.toStdString();
    }
    EXPECT_TRUE(reportPdfFileComplete(complete));

    QFile file(complete);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() / 2);
    file.close();
    EXPECT_FALSE(reportPdfFileComplete(complete));

    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_FALSE(reportPdfFileComplete(empty));
    EXPECT_FALSE(reportPdfFileComplete(dir.filePath(QStringLiteral("missing.pdf"))));
}

TEST(ReportDocument, GenerationTimeIsEnglishWithTwoSpacesBeforeTheTime)
{
    const QString text = reportGenerationTimeText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d [A-Z][a-z]{2} \\d{4}  \\d\\d:\\d\\d$")).match(text).hasMatch())
        << text.toStdString();
}

}  // namespace
}  // namespace thlm
