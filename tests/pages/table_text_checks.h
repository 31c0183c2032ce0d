#pragma once

// What a user reads of a table on a shown window: every header and cell text whole (never elided,
// each word within its column, the header and each row tall enough for the lines the column breaks
// the text into), and the table itself not cut by the widgets around it.

#include "ui/table_headers.h"
#include "ui/word_wrap.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace thlm::test {

inline void expectTableTextsWhole(const QTableWidget& table, bool cells)
{
    const QHeaderView* header = table.horizontalHeader();
    const QFontMetricsF headerMetrics(header->font());
    const QFontMetricsF cellMetrics(table.font());
    for (int c = 0; c < table.columnCount(); ++c) {
        const int width = header->sectionSize(c);
        const QString title = table.horizontalHeaderItem(c) ? table.horizontalHeaderItem(c)->text() : QString();
        for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LE(headerMetrics.horizontalAdvance(word), width) << title.toStdString();
        const int headerLines = int(uiWrappedWords(title, headerMetrics, width - 8).size());
        EXPECT_GE(header->height(), int(headerLines * headerMetrics.lineSpacing())) << title.toStdString();
        // A text wider than its column reads whole only where the header breaks it onto those lines.
        if (headerLines > 1)
            EXPECT_TRUE(uiHeadersWrapped(&table)) << title.toStdString();
        if (!cells)
            continue;
        EXPECT_EQ(table.textElideMode(), Qt::ElideNone);
        for (int r = 0; r < table.rowCount(); ++r) {
            const QTableWidgetItem* item = table.item(r, c);
            if (!item)
                continue;
            const QFontMetricsF fm(item->font());
            for (const QString& word : item->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_LE(fm.horizontalAdvance(word), table.columnWidth(c)) << item->text().toStdString();
            // The row as tall as the text wrapped in the cell (less the item's side margins).
            const QRectF wrapped = fm.boundingRect(QRectF(0, 0, table.columnWidth(c) - 6, 1e6), Qt::TextWordWrap,
                                                   item->text());
            EXPECT_GE(table.rowHeight(r), int(wrapped.height())) << item->text().toStdString();
        }
    }
    // No neighbour or card edge cuts the table off at the side.
    EXPECT_EQ(table.visibleRegion().boundingRect().width(), table.width()) << table.objectName().toStdString();
}

} // namespace thlm::test
