#pragma once

// A read-only table of texts filled row by row, as the Flight pages' result tables are.

#include <QList>
#include <QStringList>

class QTableWidget;

namespace thlm {

// One row per list (an empty list leaves its row empty), cells up to the column count, the
// columns after the first right-aligned and vertically centred; then the table's height is fitted
// to its rows.
void fillTextTable(QTableWidget* table, const QList<QStringList>& rows);

}  // namespace thlm
