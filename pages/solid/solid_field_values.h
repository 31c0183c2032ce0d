#pragma once

// The number fields and table cells of the solid pages. Every writer here remembers the value it
// shows with the text it put in, so a field or cell whose text nobody changed reads back the exact
// value shown, not its rounding; typed text is read as typed, in the unit shown.

#include <QString>

class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace thlm {

// The quantity kinds of these fields: "length", "pressure" (as units.h converts them), "impulse"
// (N·s or lbf·s) and "mass" (kg or lb); any other text is a plain number.
double solidDisplayValue(double siValue, const QString& kind);
double solidSiValue(double displayValue, const QString& kind);

// Shows an SI value in the unit of its kind with four significant digits (uiSignificantText); a
// plain number (no kind) as cell text (numberCellText).
void showSolidCellText(QLineEdit* edit, double siValue, const QString& kind);
// The same when the value is above 0; otherwise an empty field that reads back 0.
void showSolidPositiveCellText(QLineEdit* edit, double siValue, const QString& kind);
// A plain number in 'g' format with `digits` significant digits.
void showSolidGeneral(QLineEdit* edit, double value, int digits);

// The field's value: the value shown while its text is unchanged, else its trimmed text read as a
// finite number in the unit of its kind, else `fallback` (0 for the lenient zero rule, not-a-number
// for the lenient not-a-number rule). A missing field gives the fallback.
double solidFieldValue(const QLineEdit* edit, const QString& kind, double fallback);
// The edit's value by the lenient rules: unreadable or empty text gives 0, or not-a-number.
double editNumberOrZero(const QLineEdit* edit);
double editNumberOrNaN(const QLineEdit* edit);

// A table item showing `text` for the SI value `siValue`.
void setSolidCellNumber(QTableWidgetItem* item, const QString& text, double siValue);
// The cell's value in SI: the value shown while its text is unchanged, else its display text read
// as a number in the unit of `kind`; not-a-number when the cell has no item or the text does not
// read.
double solidTableCellNumber(const QTableWidget* table, int row, int column, const QString& kind);

} // namespace thlm
