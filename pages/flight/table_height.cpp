/*
 * Computes fixed sizes for a table from its frame, headers and contents. Both functions measure
 * the table as it is now, so they belong after the filling.
 */
#include "pages/flight/table_height.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace thlm {

void fitTableHeight(QTableWidget* table)
{
    if (!table)
        return;
    // A frame of 1, a header of 24 and three rows of 30 give 2 + 4 + 24 + 90 = 120 pixels.
    int height = 2 * table->frameWidth() + 4;
    if (!table->horizontalHeader()->isHidden())
        height += table->horizontalHeader()->sizeHint().height();
    for (int i = 0; i < table->rowCount(); ++i)
        height += table->rowHeight(i);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFixedHeight(height);
}

void keepTableHeadersWhole(QTableWidget* table)
{
    if (!table || table->columnCount() < 1)
        return;
    QHeaderView* header = table->horizontalHeader();
    const int last = table->columnCount() - 1;
    // sizeHintForColumn is public in the base class but protected in QTableView, so the call goes
    // through a base pointer.
    const QAbstractItemView* view = table;
    int share = 0;
    for (int i = 0; i < last; ++i) {
        header->setSectionResizeMode(i, QHeaderView::Stretch);
        share = std::max({share, header->sectionSizeHint(i), view->sizeHintForColumn(i)});
    }
    header->setSectionResizeMode(last, QHeaderView::ResizeToContents);
    const int lastWidth = std::max(header->sectionSizeHint(last), view->sizeHintForColumn(last));
    const int frame = 2 * table->frameWidth() + (table->verticalHeader()->isHidden() ? 0 : table->verticalHeader()->width());
    // Stretched columns are equally wide, so each needs the widest one's share.
    table->setMinimumWidth(last * share + lastWidth + frame);
}

}  // namespace thlm
