/*
 * Replaces a table's cells with plain texts and then fits its height, which has to come last
 * because it sums the rows just set.
 */
#include "pages/flight/text_table.h"

#include "pages/flight/table_height.h"

#include <QTableWidget>

namespace thlm {

void fillTextTable(QTableWidget* table, const QList<QStringList>& rows)
{
    if (!table)
        return;
    table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& cells = rows[i];
        if (cells.isEmpty() || table->columnCount() < 1)
            continue;
        // The table owns its items and deletes the one it replaces, so refilling does not leak.
        table->setItem(i, 0, new QTableWidgetItem(cells[0]));
        for (int j = 1; j < cells.size() && j < table->columnCount(); ++j) {
            auto* item = new QTableWidgetItem(cells[j]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(i, j, item);
        }
    }
    fitTableHeight(table);
}

}  // namespace thlm
