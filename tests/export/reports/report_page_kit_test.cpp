#include "export/reports/report_document.h"
#include "export/reports/report_page_kit.h"
#include "tests/export/reports/report_test_support.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

class ReportPageKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(openReportDocument(document, path(), error)) << error.toStdString();
    }
    QString path() const { return dir.filePath(QStringLiteral("kit.pdf")); }
    QString finish()
    {
        QString error;
        EXPECT_TRUE(closeReportDocument(document, error)) << error.toStdString();
        return test::pdfText(path());
    }
    ReportPageContext& page() { return document.page; }

    QTemporaryDir dir;
    ReportDocument document;
};

TEST_F(ReportPageKit, PageIsA4At144DpiWithTheWritersMargins)
{
    EXPECT_EQ(page().pageHeight, 1644);
    EXPECT_EQ(document.writer->width(), 1150);
    EXPECT_EQ(page().y, 60);
    EXPECT_EQ(page().pageNumber, 1);
    EXPECT_EQ(page().generatedAt.size(), QStringLiteral("17 Dec 2026  02:08").size());
}

// The bottom reserve ends at pageHeight - 60 = 1584: an element that fits exactly stays, one more
// pixel of need moves it to a fresh page at y = 60.
TEST_F(ReportPageKit, BreaksExactlyWhenTheNeedPassesTheBottomReserve)
{
    struct Case {
        const char* element;
        int startY;
        bool breaks;
    };
    // A 2 px rule needs 10; a heading needs 80.
    const Case cases[] = {{"rule", 1574, false}, {"rule", 1575, true}, {"heading", 1504, false}, {"heading", 1505, true}};
    for (const Case& c : cases) {
        page().y = c.startY;
        const int pageBefore = page().pageNumber;
        if (QString::fromLatin1(c.element) == QLatin1String("rule"))
            drawReportRule(page(), 2, reportcolor::ink());
        else
            drawReportHeading(page(), QStringLiteral("Heading"));
        EXPECT_EQ(page().pageNumber, pageBefore + (c.breaks ? 1 : 0)) << c.element << " at " << c.startY;
        if (c.breaks && QString::fromLatin1(c.element) == QLatin1String("rule"))
            EXPECT_EQ(page().y, 66);
    }
    const QString text = finish();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 3")));
    EXPECT_EQ(test::pdfPageCount(path()), 3);
}

TEST_F(ReportPageKit, ChartFrameTestsItsHeightAfterItsHeading)
{
    QImage chart(200, 100, QImage::Format_ARGB32_Premultiplied);
    chart.fill(Qt::red);
    page().y = 60;
    drawReportHeading(page(), QStringLiteral("probe"));
    const int headingAdvance = page().y - 60;
    // The frame of height 300 needs 322 once its heading is drawn.
    page().y = 1584 - 322 - headingAdvance;
    drawReportChartFrame(page(), QStringLiteral("Fits"), chart, 300);
    EXPECT_EQ(page().pageNumber, 1);
    EXPECT_EQ(page().y, 1584 - 322 + 310);
    page().y = 1584 - 321 - headingAdvance;
    drawReportChartFrame(page(), QStringLiteral("Moves"), chart, 300);
    EXPECT_EQ(page().pageNumber, 2);
    EXPECT_EQ(page().y, 60 + 310);
    finish();
}

TEST_F(ReportPageKit, EmptyNotesBoxIsTwentyEightHighAndTilesNeverBreak)
{
    page().y = 200;
    drawReportNotesBox(page(), QStringLiteral("Title only"), QString(), reportcolor::green());
    EXPECT_EQ(page().y, 200 + 28 + 8);

    page().y = 1600;  // already inside the bottom reserve
    for (int x : kReportTileX)
        drawReportMetricTile(page(), x, QStringLiteral("1.0"), QStringLiteral("caption"));
    EXPECT_EQ(page().y, 1600);
    EXPECT_EQ(page().pageNumber, 1);
    EXPECT_EQ(kReportTileX[1] - kReportTileX[0], 253);
    EXPECT_EQ(kReportTileX[3], 847);
    finish();
}

// A note whose title is longer than the line wraps instead of running out of the box.
TEST_F(ReportPageKit, LongNotesTitleGrowsItsBox)
{
    page().y = 200;
    drawReportNotesBox(page(), QString(QStringLiteral("word ")).repeated(80), QString(), reportcolor::green());
    EXPECT_GT(page().y, 200 + 36);
    finish();
}

TEST_F(ReportPageKit, BlockTallerThanAPageIsDrawnWholeFromTheTopOfAFreshPage)
{
    page().y = 400;
    drawReportParagraph(page(), QString(QStringLiteral("A long paragraph line that wraps. ")).repeated(3000));
    EXPECT_EQ(page().pageNumber, 2);
    EXPECT_GT(page().y, page().pageHeight);
    finish();
}

TEST_F(ReportPageKit, RowsKeepTheirSmallestHeights)
{
    page().y = 100;
    drawReportKeyValue(page(), QString(), QString());
    EXPECT_GE(page().y - 100, 16 + 4);
    const int before = page().y;
    drawReportValidityRow(page(), QString(), QString(), reportcolor::green(), QString());
    EXPECT_GE(page().y - before, 14 + 7);
    const int one = page().y;
    drawReportKeyValue(page(), QStringLiteral("label"), QString(QStringLiteral("wrapping value ")).repeated(30));
    const int wrapped = page().y - one;
    const int single = one - before;
    EXPECT_GT(wrapped, 2 * 16);
    EXPECT_GT(wrapped, single);
    finish();
}

TEST_F(ReportPageKit, TitleBlockAdvancesByItsHeightWithOrWithoutALogo)
{
    const QString notAnImage = dir.filePath(QStringLiteral("logo.png"));
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a picture");
    file.close();
    QImage wide(20000, 1, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    const QString widePath = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(widePath));

    for (const QString& logo : {QString(), notAnImage, widePath, dir.filePath(QStringLiteral("missing.png"))}) {
        page().y = 60;
        drawReportPageHeader(page(), logo, QStringLiteral("Title"));
        EXPECT_EQ(page().y, 60 + 102) << logo.toStdString();
    }
    const QString text = test::spacedText(finish());
    EXPECT_TRUE(text.contains(QStringLiteral("KVR Thrustloom v2.1.1 · Kavrel LLC")));
    EXPECT_TRUE(text.contains(QStringLiteral("Generated by KVR Thrustloom v2.1.1 · Kavrel LLC")));
}

}  // namespace
}  // namespace thlm
