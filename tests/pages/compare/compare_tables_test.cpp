#include "pages/compare/compare_tables.h"

#include "pages/compare/compare_rows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <memory>

namespace thlm {
namespace {

// Rows filled while the table was still narrow (before the page is laid out) are as tall as their
// texts at the table's real width once it has one, not a column of words: with the value columns
// held at their headers' widths, as the page holds them.
TEST(CompareTables, RowsFollowTheColumnsWidthOnceLaidOut)
{
    std::unique_ptr<QTableWidget> table(makeCompareTable({QStringLiteral("Outcome"), QStringLiteral("Baseline"),
                                                          QStringLiteral("Candidate"), QStringLiteral("Difference"),
                                                          QStringLiteral("%")}));
    table->resize(260, 400);
    QList<CompareRow> rows;
    for (const char* label : {"Total impulse at the project's ambient pressure (101.325 kPa)", "Burn time",
                              "Average thrust at the project's ambient pressure (101.325 kPa)"}) {
        CompareRow row;
        row.group = QStringLiteral("Motor");
        row.label = QString::fromLatin1(label);
        row.quantity = QStringLiteral("time");
        row.hasBaseline = row.hasCandidate = row.hasDifference = true;
        row.baseline = row.candidate = 1.941;
        row.difference = 0.0;
        rows.append(row);
    }
    keepDifferenceHeadersWhole(table.get());
    fillDifferenceTable(table.get(), rows);
    table->resize(1170, table->height());  // as on the page in a 1280 px window
    table->show();
    QApplication::processEvents();
    const int line = QFontMetrics(table->font()).lineSpacing();
    for (int r = 0; r < table->rowCount(); ++r)
        EXPECT_LE(table->rowHeight(r), 3 * line) << "row " << r;  // at most two lines of text
}

}  // namespace
}  // namespace thlm
