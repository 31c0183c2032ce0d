#pragma once

class QTableWidget;

namespace thlm {

// Sizes the table to show its header and every row without a scroll bar.
void fitTableHeight(QTableWidget* table);

// Keeps every header whole however narrow the card: the last column takes the width of its
// header or widest cell, the others share the rest equally, and the table is never made narrower
// than the widest of those shares needs. Call it again once the rows are filled.
void keepTableHeadersWhole(QTableWidget* table);

}  // namespace thlm
