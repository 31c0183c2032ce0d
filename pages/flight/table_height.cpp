#include "pages/flight/table_height.h"

#include <QHeaderView>
#include <QTableWidget>

namespace thlm {

void fitTableHeight(QTableWidget* table)
{
    if (!table)
        return;
    int height = 2 * table->frameWidth() + 4;
    if (!table->horizontalHeader()->isHidden())
        height += table->horizontalHeader()->sizeHint().height();
    for (int i = 0; i < table->rowCount(); ++i)
        height += table->rowHeight(i);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFixedHeight(height);
}

}  // namespace thlm
