#pragma once

// The one mapping between SI flight inputs and the texts of the Flight tab: the quantity kinds
// with their shown units, the two text forms, the C-locale readers of fields and table cells,
// and the wind-layer cells with their sentinels.

#include <QList>
#include <QString>

class QLineEdit;
class QTableWidget;

namespace thlm {

struct WindAloftLayer;

enum class FlightUnitKind {
    Plain,         // degrees, seconds, drag coefficients, percentages
    LongLength,    // m or ft
    ShortLength,   // mm or in
    Mass,          // kg or lb
    Speed,         // m/s or ft/s
    Roughness,     // µm in both systems
    ShearModulus,  // GPa in both systems
};

// The unit shown for a kind in the current system; empty for a plain number.
QString flightUnitText(FlightUnitKind kind);
// A value read in the shown unit converted to SI (0 stays 0), and back.
double flightToSi(FlightUnitKind kind, double shown);
double flightFromSi(FlightUnitKind kind, double si);

// Cell form: the shortest of 4 to 7 significant digits that reads back within 5e-6.
QString flightCellText(double shown);
// Six-digit form: general notation with six significant digits.
QString flightSixDigitText(double shown);
// Either form of an SI value in the shown unit; empty for 0 when `emptyAtZero`.
QString flightFieldText(double si, FlightUnitKind kind, bool sixDigits, bool emptyAtZero);

// The trimmed text as a finite C-locale number (a point, an exponent, no group separators);
// false for an empty or unreadable text, "nan", "inf" and values beyond the double range.
bool flightNumberFromText(const QString& text, double& value);

// While set (only inside the page read), every field that `readFlightNumber` cannot read is
// appended here, once per read.
QList<QLineEdit*>*& unreadableFieldCollector();

// An empty or unreadable field gives 0; an unreadable non-empty one is collected.
double readFlightNumber(QLineEdit* edit);
// An empty field gives `fallback`, an unreadable one not-a-number; nothing is collected.
double readFlightNumberOr(QLineEdit* edit, double fallback);
// A missing cell, an empty or an unreadable text give 0.
double tableCellNumber(QTableWidget* table, int row, int column);

// The three cells of a wind-aloft row (height and speed in the shown units, bearing in degrees).
// False when the height is empty: no layer. An unreadable height or speed is not-a-number, an
// empty bearing not-a-number (the surface wind's), an unreadable bearing 1e9, so that the
// flight's own checks refuse the layer with their messages.
bool windLayerFromCells(const QString& height, const QString& speed, const QString& bearing, WindAloftLayer& layer);
// The shown texts of a layer: height in cell form, speed in six-digit form, bearing in six-digit
// form or empty when it takes the surface wind's.
QList<QString> windLayerCells(const WindAloftLayer& layer);

// The field shows flightFieldText of `si` (empty for a value that is not a number).
void showFlightField(QLineEdit* edit, double si, FlightUnitKind kind, bool sixDigits, bool emptyAtZero);
// readFlightNumber in SI.
double readFlightSi(QLineEdit* edit, FlightUnitKind kind);
// tableCellNumber in SI.
double tableCellSi(QTableWidget* table, int row, int column, FlightUnitKind kind);
// A wind-aloft row written from a layer (windLayerCells), and read back into one as
// windLayerFromCells reads its texts; false when the row is no layer.
void setWindLayerRow(QTableWidget* table, int row, const WindAloftLayer& layer);
bool windLayerFromRow(QTableWidget* table, int row, WindAloftLayer& layer);

}  // namespace thlm
