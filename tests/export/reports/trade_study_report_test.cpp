/*
 * Checks the trade study PDF: the arithmetic that places table columns, a table long enough to run
 * over several pages, and the sentence printed when there is no table. The geometry functions are
 * called directly, while the rest is judged from text read back out of the exported file. Cell
 * texts carry their own row and column, so finding one proves that particular cell was drawn.
 */
#include "export/reports/trade_study_report.h"
#include "project/project_data.h"
#include "tests/export/reports/report_test_support.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Names cells by position from zero: row 149, column 6 gives "r149c6", the last cell of the long
// table below.
QList<QString> row(int i, int columns)
{
    QList<QString> texts;
    for (int c = 0; c < columns; ++c)
        texts.append(QStringLiteral("r%1c%2").arg(i).arg(c));
    return texts;
}

// With seven columns the last starts at 6 * 144 = 864 plus an offset of 91, which is 955.
// QRect::right() is left + width - 1, so 1092 means a width of 138, six less than the pitch. Zero
// columns must give 0 and not divide.
TEST(TradeStudyReport, ColumnGeometry)
{
    EXPECT_EQ(tradeStudyColumnPitch(7), 144);
    const QRect last = tradeStudyCellRect(6, 7, 100);
    EXPECT_EQ(last.left(), 955);
    EXPECT_EQ(last.right(), 1092);
    EXPECT_EQ(tradeStudyColumnPitch(0), 0);
}

TEST(TradeStudyReport, LongTableContinuesOnFollowingPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QString> header;
    for (int c = 0; c < 7; ++c)
        header.append(QStringLiteral("Col%1").arg(c));
    std::vector<QList<QString>> rows;
    for (int i = 0; i < 150; ++i)
        rows.push_back(row(i, 7));
    // Uneven rows must not break the table: this one has an eighth cell for seven columns, the
    // next has a single cell.
    rows[3].append(QStringLiteral("dropped-extra-text"));
    rows[4] = {QStringLiteral("short")};
    QImage chart(800, 400, QImage::Format_ARGB32);
    chart.fill(Qt::white);
    ProjectData project;
    // An empty project name is printed as "Unnamed".
    project.projectName.clear();
    const QString path = dir.filePath(QStringLiteral("study.pdf"));
    QString error;
    ASSERT_TRUE(exportTradeStudyPdf(path, project, header, rows, chart, QString(), error)) << error.toStdString();
    const QString text = test::spacedText(test::pdfText(path));
    EXPECT_TRUE(text.contains(QStringLiteral("Parametric Trade Study")));
    EXPECT_TRUE(text.contains(QStringLiteral("Unnamed")));
    EXPECT_TRUE(text.contains(QStringLiteral("PERFORMANCE CHART")));
    EXPECT_TRUE(text.contains(QStringLiteral("r149c6")));
    EXPECT_FALSE(text.contains(QStringLiteral("dropped-extra-text")));
    EXPECT_EQ(test::occurrences(text, QStringLiteral("Col6")), 1);  // no repeated header line
    const int pages = test::pdfPageCount(path);
    EXPECT_GE(pages, 3);
    // The highest page number in the text must agree with the number of pages in the file.
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(pages)));
}

// No columns or no rows: a sentence, and never a pitch worked out from zero columns.
TEST(TradeStudyReport, EmptyTableAndNoChart)
{
    QTemporaryDir dir;
    const struct {
        QList<QString> header;
        // The cases are rows without a header, a header without rows, and neither. All three must
        // still export successfully.
        std::vector<QList<QString>> rows;
    } cases[] = {{{}, {row(0, 3)}}, {{QStringLiteral("A")}, {}}, {{}, {}}};
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("empty%1.pdf").arg(++n));
        QString error;
        ASSERT_TRUE(exportTradeStudyPdf(path, ProjectData{}, c.header, c.rows, QImage(), QString(), error));
        const QString text = test::spacedText(test::pdfText(path));
        EXPECT_TRUE(text.contains(QStringLiteral("No sweep data available.")));
        EXPECT_FALSE(text.contains(QStringLiteral("PERFORMANCE CHART")));
        EXPECT_TRUE(text.contains(QStringLiteral("SWEEP RESULTS")));
    }
    QString error;
    EXPECT_FALSE(exportTradeStudyPdf(dir.path(), ProjectData{}, {}, {}, QImage(), QString(), error));
    EXPECT_EQ(error, QStringLiteral("Unable to start PDF export. Check the destination path and permissions. The system's "
                                    "reason: it is a folder, not a file."));
}

}  // namespace
}  // namespace thlm
