#pragma once

class QTableView;

namespace thlm {

// Keeps every column header of a table whose columns stretch readable whole: a header text wider
// than its column wraps between words onto more lines (the header grows to hold them), and the
// table is never made narrower than its longest header words need, so the layout gives it room
// instead of the headers being cut at both ends. It follows later header changes (unit switches,
// new columns) by itself.
void uiKeepStretchedHeadersWhole(QTableView* table);

// Whether the table's column headers break their texts between words onto more lines, as
// uiKeepStretchedHeadersWhole makes them do; a plain header cuts a text wider than its column.
bool uiHeadersWrapped(const QTableView* table);

// The width the table needs to show every horizontal header whole (each wrapped between words).
int uiHeaderTextsWidth(const QTableView* table);

// Long cell texts wrap between words onto more lines, and the rows grow to hold them, instead of
// being cut with an ellipsis; the table is never made narrower than its longest word needs.
void uiWrapCellTexts(QTableView* table);

} // namespace thlm
