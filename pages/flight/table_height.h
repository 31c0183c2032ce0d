#pragma once

class QTableWidget;

namespace thlm {

// Sizes the table to show its header and every row without a scroll bar.
void fitTableHeight(QTableWidget* table);

}  // namespace thlm
