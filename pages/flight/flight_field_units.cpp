/*
 * Carries flight inputs between SI values and the texts of fields and table cells. Writing goes
 * from SI through flightFromSi into one of two text forms; reading goes through
 * flightNumberFromText and then flightToSi. The unit system is looked up at each conversion, so a
 * text has to be read under the system it was written in: "100" written as metres would read as
 * 30.48 m after a switch to feet. The collector pointer is shared state too: readFlightNumber adds
 * to its list while a page read has it set.
 */
#include "pages/flight/flight_field_units.h"

#include "ui/number_field.h"
#include "ui/page_building.h"
#include "project/flight_inputs.h"
#include "project/units.h"

#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>

#include <cmath>
#include <limits>

namespace thlm {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool si()
{
    return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
}

}  // namespace

QString flightUnitText(FlightUnitKind kind)
{
    switch (kind) {
    case FlightUnitKind::LongLength:
        return si() ? QStringLiteral("m") : QStringLiteral("ft");
    case FlightUnitKind::ShortLength:
        return si() ? QStringLiteral("mm") : QStringLiteral("in");
    case FlightUnitKind::Mass:
        return si() ? QStringLiteral("kg") : QStringLiteral("lb");
    case FlightUnitKind::Speed:
        return si() ? QStringLiteral("m/s") : QStringLiteral("ft/s");
    case FlightUnitKind::Roughness:
        return QStringLiteral("µm");
    case FlightUnitKind::ShearModulus:
        return QStringLiteral("GPa");
    case FlightUnitKind::Plain:
        break;
    }
    return {};
}

double flightToSi(FlightUnitKind kind, double shown)
{
    // Negative zero also compares equal to 0, so "-0" comes out as plain zero and no sign reaches
    // the inputs.
    if (shown == 0.0)
        return 0.0;
    // The read conversions use the exact definitions of the units.
    switch (kind) {
    // Length and speed share a factor because the second is the same in both systems: 10 ft gives
    // 3.048 m and 10 ft/s gives 3.048 m/s.
    case FlightUnitKind::LongLength:
    case FlightUnitKind::Speed:
        return si() ? shown : shown * 0.3048;
    case FlightUnitKind::ShortLength:
        return si() ? shown / 1000.0 : shown * 0.0254;
    case FlightUnitKind::Mass:
        return si() ? shown : shown / 2.2046226218487757;
    case FlightUnitKind::Roughness:
        // Divided by the power of ten, which is exact: its reciprocal is not, and 20 µm times
        // 1e-6 would read back as 1.9999999999999998e-05 m, a change nobody made.
        return shown / 1e6;
    case FlightUnitKind::ShearModulus:
        return shown * 1e9;
    case FlightUnitKind::Plain:
        break;
    }
    return shown;
}

double flightFromSi(FlightUnitKind kind, double siValue)
{
    // The inverse of flightToSi, case by case; a new kind needs its factor in both switches and
    // its name in flightUnitText. The US factors are rounded doubles, so a value that goes out and
    // back can differ in its last bits and should not be compared for exact equality.
    switch (kind) {
    case FlightUnitKind::LongLength:
    case FlightUnitKind::Speed:
        return si() ? siValue : siValue * 3.280839895013123;
    case FlightUnitKind::ShortLength:
        return si() ? siValue * 1000.0 : siValue * 39.37007874015748;
    case FlightUnitKind::Mass:
        return si() ? siValue : siValue * 2.2046226218487757;
    case FlightUnitKind::Roughness:
        return siValue * 1e6;
    case FlightUnitKind::ShearModulus:
        // Divided by the power of ten, which is exact where its reciprocal is not.
        return siValue / 1e9;
    case FlightUnitKind::Plain:
        break;
    }
    return siValue;
}

QString flightCellText(double shown)
{
    return numberCellText(shown);
}

QString flightSixDigitText(double shown)
{
    return QString::number(shown, 'g', 6);
}

QString flightFieldText(double siValue, FlightUnitKind kind, bool sixDigits, bool emptyAtZero)
{
    // Tested on the SI value before conversion, so a tiny nonzero input still shows as a number.
    if (emptyAtZero && siValue == 0.0)
        return {};
    const double shown = flightFromSi(kind, siValue);
    return sixDigits ? flightSixDigitText(shown) : flightCellText(shown);
}

bool flightNumberFromText(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // "1,5" and "1,500" are refused rather than read as 15 or 1500.
    static const QLocale c = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    const double read = c.toDouble(trimmed, &ok);
    // The C locale reads "inf" and "nan" as numbers, so a successful conversion is not enough.
    // `value` is written only on success, and callers count on that: they preset 0 and use it
    // after a failure.
    if (!ok || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// Returns a reference to the pointer itself so that a page read can set its own list and put null
// back afterwards. The list is not owned here; one destroyed while still set would be written to
// by the next unreadable field.
QList<QLineEdit*>*& unreadableFieldCollector()
{
    static QList<QLineEdit*>* collector = nullptr;
    return collector;
}

double readFlightNumber(QLineEdit* edit)
{
    if (!edit)
        return 0.0;
    double value = 0.0;
    if (flightNumberFromText(edit->text(), value))
        return value;
    QList<QLineEdit*>* collector = unreadableFieldCollector();
    // Blank fields are left out because they legitimately mean 0. The contains check keeps a field
    // that is read twice in one pass from being listed twice.
    if (collector && !edit->text().trimmed().isEmpty() && !collector->contains(edit))
        collector->append(edit);
    return 0.0;
}

double readFlightNumberOr(QLineEdit* edit, double fallback)
{
    if (!edit || edit->text().trimmed().isEmpty())
        return fallback;
    double value = 0.0;
    // Unlike readFlightNumber, this keeps bad text apart from a real 0: with a fallback of 5,
    // blank gives 5, "0" gives 0 and "abc" gives not-a-number.
    return flightNumberFromText(edit->text(), value) ? value : kNaN;
}

double tableCellNumber(QTableWidget* table, int row, int column)
{
    if (!table)
        return 0.0;
    const QTableWidgetItem* item = table->item(row, column);
    double value = 0.0;
    // A cell that was never filled has no item, so the pointer is tested before its text is read.
    return item && flightNumberFromText(item->text(), value) ? value : 0.0;
}

bool windLayerFromCells(const QString& height, const QString& speed, const QString& bearing, WindAloftLayer& layer)
{
    // The height decides whether the row counts, and `layer` is untouched when it is blank,
    // whatever the other two cells hold.
    if (height.trimmed().isEmpty())
        return false;
    double value = 0.0;
    // In US units "1000", "15" and a blank bearing give 304.8 m, 4.572 m/s and not-a-number.
    layer.altitudeM = flightNumberFromText(height, value) ? flightToSi(FlightUnitKind::LongLength, value) : kNaN;
    if (speed.trimmed().isEmpty())
        layer.speedMS = 0.0;
    else
        layer.speedMS = flightNumberFromText(speed, value) ? flightToSi(FlightUnitKind::Speed, value) : kNaN;
    // Not-a-number already means "take the surface wind's bearing", so bad text needs a different
    // marker; sharing one would turn a typing error into a valid layer.
    if (bearing.trimmed().isEmpty())
        layer.directionDeg = kNaN;
    else
        layer.directionDeg = flightNumberFromText(bearing, value) ? value : 1e9;
    return true;
}

QList<QString> windLayerCells(const WindAloftLayer& layer)
{
    // The blank bearing reads back as not-a-number, so a layer that follows the surface wind
    // survives being shown and read again.
    return {flightCellText(flightFromSi(FlightUnitKind::LongLength, layer.altitudeM)),
            flightSixDigitText(flightFromSi(FlightUnitKind::Speed, layer.speedMS)),
            std::isnan(layer.directionDeg) ? QString() : flightSixDigitText(layer.directionDeg)};
}

void showFlightField(QLineEdit* edit, double si, FlightUnitKind kind, bool sixDigits, bool emptyAtZero)
{
    uiShowText(edit, flightFieldText(si, kind, sixDigits, emptyAtZero));
}

double readFlightSi(QLineEdit* edit, FlightUnitKind kind) { return flightToSi(kind, readFlightNumber(edit)); }

double tableCellSi(QTableWidget* table, int row, int column, FlightUnitKind kind)
{
    return flightToSi(kind, tableCellNumber(table, row, column));
}

void setWindLayerRow(QTableWidget* table, int row, const WindAloftLayer& layer)
{
    const QList<QString> cells = windLayerCells(layer);
    // The table takes ownership of the new items and deletes those they replace. setItem adds no
    // rows, so the row must exist before the call.
    for (int c = 0; c < 3 && c < cells.size(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells[c]));
}

bool windLayerFromRow(QTableWidget* table, int row, WindAloftLayer& layer)
{
    const auto text = [&](int column) {
        // A cell nobody has typed in has no item and counts as blank; a row without a height item
        // is therefore no layer.
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    };
    return windLayerFromCells(text(0), text(1), text(2), layer);
}

}  // namespace thlm
