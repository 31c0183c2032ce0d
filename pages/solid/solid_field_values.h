#pragma once

// The number fields and table cells of the solid pages: values are written in the unit of their
// kind, and every reader takes the text as it stands, in the unit shown.

#include <QString>

class QLineEdit;
class QTableWidget;

namespace thlm {

// The quantity kinds of these fields: "length", "pressure" (as units.h converts them), "impulse"
// (N·s or lbf·s) and "mass" (kg or lb); any other text is a plain number.
double solidDisplayValue(double siValue, const QString& kind);
double solidSiValue(double displayValue, const QString& kind);

// Shows an SI value as cell text (numberCellText) in the unit of its kind.
void showSolidCellText(QLineEdit* edit, double siValue, const QString& kind);
// The same when the value is above 0; otherwise an empty field.
void showSolidPositiveCellText(QLineEdit* edit, double siValue, const QString& kind);
// A plain number in 'g' format with `digits` significant digits.
void showSolidGeneral(QLineEdit* edit, double value, int digits);

// The field's value: its trimmed text read as a finite number in the unit of its kind, else
// `fallback` (0 for the lenient zero rule, not-a-number for the lenient not-a-number rule). A
// missing field gives the fallback.
double solidFieldValue(const QLineEdit* edit, const QString& kind, double fallback);
// The edit's value by the lenient rules: unreadable or empty text gives 0, or not-a-number.
double editNumberOrZero(const QLineEdit* edit);
double editNumberOrNaN(const QLineEdit* edit);

// The cell's value in SI: its display text read as a number in the unit of `kind`; not-a-number
// when the cell has no item or the text does not read.
double solidTableCellNumber(const QTableWidget* table, int row, int column, const QString& kind);

} // namespace thlm
