#include "export/reports/report_document.h"
#include "export/reports/report_page_kit.h"
#include "tests/export/reports/report_test_support.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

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

// One page on which `draw` draws from y = 200, rasterised by poppler at the page's own 144 dpi, so
// that its pixels are the report's; `origin` is where the painter's (0, 0) falls.
QImage renderedPage(const QString& path, const std::function<void(ReportPageContext&)>& draw, QPoint& origin)
{
    ReportDocument document;
    QString error;
    if (!openReportDocument(document, path, error))
        return {};
    origin = document.writer->pageLayout().paintRectPixels(144).topLeft();
    document.page.y = 200;
    draw(document.page);
    if (!closeReportDocument(document, error))
        return {};
    QProcess raster;
    const QString stem = path.chopped(4);
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), path, stem});
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0)
        return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The status box at y = 200 with the report's rows.
QImage statusBoxPage(const QString& path, const QString& headline, QPoint& origin)
{
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("Solve mode"), QStringLiteral("First-pass sizing")},
        {QStringLiteral("Convergence"), QStringLiteral("One-pass closed-form (Pc and O/F are fixed inputs)")},
        {QStringLiteral("Residuals"), QStringLiteral("n/a \u2014 no iteration in this mode")},
        {QStringLiteral("Thermochemistry"), QStringLiteral("Chemical equilibrium (NASA thermo)")},
        {QStringLiteral("Transport / species"), QStringLiteral("Transport available;  species available")}};
    return renderedPage(
        path, [&](ReportPageContext& page) { drawReportStatusBox(page, headline, reportcolor::green(), rows); }, origin);
}

// The rows [top, bottom] of the pixels between the box's borders (page x 96 to 1094 from
// `origin`) where `a` and `b` differ, or where `a` is not the box's fill when `b` is null;
// {-1, -1} when none.
std::pair<int, int> inkRows(const QImage& a, const QImage& b, QPoint origin, int from, int to)
{
    int top = -1, bottom = -1;
    for (int y = from; y <= to; ++y)
        for (int x = origin.x() + 96; x < origin.x() + 1094; ++x) {
            const bool ink = b.isNull() ? qGray(a.pixel(x, y)) < 200 : a.pixel(x, y) != b.pixel(x, y);
            if (ink) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return {top, bottom};
}

// The status headline ends above its rule, and below the label over it, with the faces that
// stand in for Helvetica Neue here. Centred in its rectangle the headline's baseline fell on the
// rule and its descenders below it.
TEST(ReportStatusBox, HeadlineGlyphsEndAboveTheRuleAndBelowTheLabel)
{
    for (const char* face : {"", "Liberation Sans", "DejaVu Sans"}) {
        SCOPED_TRACE(face);
        QFont::removeSubstitutions(QStringLiteral("Helvetica Neue"));
        if (*face)
            QFont::insertSubstitution(QStringLiteral("Helvetica Neue"), QString::fromLatin1(face));
        QTemporaryDir dir;
        QPoint origin;
        const QImage with = statusBoxPage(dir.filePath(QStringLiteral("with.pdf")),
                                          QStringLiteral("PRELIMINARY \u2014 chemical equilibrium"), origin);
        const QImage without = statusBoxPage(dir.filePath(QStringLiteral("without.pdf")), QString(), origin);
        ASSERT_FALSE(with.isNull());
        ASSERT_EQ(with.size(), without.size());
        const int boxTop = origin.y() + 200;
        const int rule = boxTop + 34;
        // The headline is what differs; none of it may touch the rule's row or lie below it.
        const auto [headlineTop, headlineBottom] = inkRows(with, without, origin, boxTop, boxTop + 60);
        ASSERT_GE(headlineTop, 0);
        EXPECT_LT(headlineBottom, rule) << "the headline reaches row " << headlineBottom - boxTop << " of the box";
        // The label "RESULT STATUS" (the box without its headline, above the rule) ends above it.
        const auto [labelTop, labelBottom] = inkRows(without, QImage(), origin, boxTop + 3, rule - 2);
        ASSERT_GE(labelTop, 0);
        EXPECT_LT(labelBottom, headlineTop);
        EXPECT_GT(labelTop, boxTop + 1);
        // The rule is still at y + 34, drawn across the box.
        EXPECT_LT(qGray(without.pixel(origin.x() + 600, rule)), 250);
    }
    QFont::removeSubstitutions(QStringLiteral("Helvetica Neue"));
}

// The verdict box keeps every glyph of its three lines: the verdict's descenders and the detail
// line's underscore and descenders are drawn whole, the verdict ends above the detail line's box at
// y + 34 and the label above the verdict, with each face that stands in for Helvetica Neue. Drawn
// in their own 14 px boxes, both lines lost their lowest pixels to the clip.
TEST(ReportVerdictBox, EveryLineIsDrawnWholeAndClearOfTheNext)
{
    const QString label = QStringLiteral("THERMAL FEASIBILITY STATUS");
    const QString verdict = QStringLiteral("PASS \u2014 coolant \u0394P within feed pressure budget");
    const QString detail = QStringLiteral("Coolant \u0394P: 75.65 psi  |  Available supply: 169.1 psi  |  Ratio \u0394P/P_supply: 0.45");
    for (const char* face : {"", "Liberation Sans", "DejaVu Sans"}) {
        SCOPED_TRACE(face);
        QFont::removeSubstitutions(QStringLiteral("Helvetica Neue"));
        if (*face)
            QFont::insertSubstitution(QStringLiteral("Helvetica Neue"), QString::fromLatin1(face));
        QTemporaryDir dir;
        QPoint origin;
        const auto box = [&](const QString& name, const QString& v, const QString& d) {
            return renderedPage(
                dir.filePath(name),
                [&](ReportPageContext& page) { drawReportVerdictBox(page, label, v, reportcolor::green(), d); }, origin);
        };
        const QImage all = box(QStringLiteral("all.pdf"), verdict, detail);
        const QImage noVerdict = box(QStringLiteral("no_verdict.pdf"), QString(), detail);
        const QImage noDetail = box(QStringLiteral("no_detail.pdf"), verdict, QString());
        // The two lines drawn free, far below the box, give each line's whole ink height.
        const QImage free = renderedPage(
            dir.filePath(QStringLiteral("free.pdf")),
            [&](ReportPageContext& page) {
                QPainter& p = *page.painter;
                p.setPen(reportcolor::body());
                p.setFont(reportSansFont(9, true));
                p.drawText(QPointF(100, 600), verdict);
                p.setFont(reportSansFont(8));
                p.drawText(QPointF(100, 700), detail);
            },
            origin);
        ASSERT_FALSE(all.isNull());
        ASSERT_FALSE(free.isNull());
        const int boxTop = origin.y() + 200;
        const auto [verdictTop, verdictBottom] = inkRows(all, noVerdict, origin, boxTop, boxTop + 60);
        const auto [detailTop, detailBottom] = inkRows(all, noDetail, origin, boxTop, boxTop + 60);
        const auto [freeVerdictTop, freeVerdictBottom] = inkRows(free, QImage(), origin, origin.y() + 560, origin.y() + 620);
        const auto [freeDetailTop, freeDetailBottom] = inkRows(free, QImage(), origin, origin.y() + 660, origin.y() + 720);
        ASSERT_GE(verdictTop, 0);
        ASSERT_GE(detailTop, 0);
        EXPECT_NEAR(verdictBottom - verdictTop, freeVerdictBottom - freeVerdictTop, 1);
        EXPECT_NEAR(detailBottom - detailTop, freeDetailBottom - freeDetailTop, 1);
        EXPECT_LT(verdictBottom, boxTop + 34);
        EXPECT_LT(detailBottom, boxTop + 53);
        const QImage labelOnly = box(QStringLiteral("label.pdf"), QString(), QString());
        const auto [labelTop, labelBottom] = inkRows(labelOnly, QImage(), origin, boxTop + 3, boxTop + 50);
        ASSERT_GE(labelTop, 0);
        EXPECT_LT(labelBottom, verdictTop);
        EXPECT_GT(labelTop, boxTop + 1);
    }
    QFont::removeSubstitutions(QStringLiteral("Helvetica Neue"));
}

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
