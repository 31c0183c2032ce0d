// A text table filled from rows: one row a list, the values after the first right-aligned, cells
// past the columns dropped, an empty list an empty row, and no scroll bar over the rows.
#include "pages/flight/text_table.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(TextTable, RowsFillTheColumnsTheyHaveWithTheValuesRightAligned)
{
    QTableWidget table(5, 3);
    fillTextTable(&table, {{QStringLiteral("Body"), QStringLiteral("12 N"), QStringLiteral("3 N"), QStringLiteral("extra")},
                           {},
                           {QStringLiteral("Vehicle"), QStringLiteral("15 N")}});
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("Body"));
    EXPECT_EQ(table.item(0, 0)->textAlignment(), QTableWidgetItem().textAlignment());
    EXPECT_EQ(table.item(0, 2)->text(), QStringLiteral("3 N"));
    EXPECT_EQ(table.item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(table.item(1, 0), nullptr);
    EXPECT_EQ(table.item(2, 1)->text(), QStringLiteral("15 N"));
    EXPECT_EQ(table.item(2, 2), nullptr);
    // Every row shows: the height holds the header and the three rows.
    int rows = table.horizontalHeader()->sizeHint().height();
    for (int i = 0; i < table.rowCount(); ++i)
        rows += table.rowHeight(i);
    EXPECT_GE(table.height(), rows);
    EXPECT_EQ(table.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

}  // namespace
}  // namespace thlm
