/*
 * Carries numbers between SI values and the text of fields and table cells. Impulse and mass are
 * converted here, and other kinds go to fromSiValue and toSiValue. The two directions must stay
 * each other's inverse, because what one shows the other reads back. Both readers go through
 * parsed with not-a-number as its fallback, so unreadable text stays distinct from a typed 0.
 */
#include "pages/solid/solid_field_values.h"

#include "ui/number_field.h"
#include "ui/page_building.h"
#include "project/units.h"

#include <QLineEdit>
#include <QTableWidget>

#include <cmath>
#include <limits>

namespace thlm {

namespace {

constexpr double kLbfPerNewton = 0.2248089430997105;
constexpr double kPoundsPerKilogram = 2.2046226218487757;

// Asked anew at each call, so a text means what the current system says: "10" as an impulse is 10
// N·s or about 44.48 N·s.
bool usCustomary() { return engineeringUnitSystemStorage() != EngineeringUnitSystem::Si; }

double parsed(const QString& text, double fallback)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

} // namespace

double solidDisplayValue(double siValue, const QString& kind)
{
    if (kind == QLatin1String("impulse"))
        return usCustomary() ? siValue * kLbfPerNewton : siValue;
    if (kind == QLatin1String("mass"))
        return usCustomary() ? siValue * kPoundsPerKilogram : siValue;
    return fromSiValue(kind, siValue);
}

double solidSiValue(double displayValue, const QString& kind)
{
    // The reciprocal of kLbfPerNewton; change both together.
    if (kind == QLatin1String("impulse"))
        return usCustomary() ? displayValue * 4.4482216152605 : displayValue;
    if (kind == QLatin1String("mass"))
        return usCustomary() ? displayValue / kPoundsPerKilogram : displayValue;
    return toSiValue(kind, displayValue);
}

void showSolidCellText(QLineEdit* edit, double siValue, const QString& kind)
{
    uiShowText(edit, numberCellText(solidDisplayValue(siValue, kind)));
}

void showSolidPositiveCellText(QLineEdit* edit, double siValue, const QString& kind)
{
    // Not-a-number fails this test too and leaves the field empty.
    if (siValue > 0.0)
        showSolidCellText(edit, siValue, kind);
    else
        uiShowText(edit, QString());
}

void showSolidGeneral(QLineEdit* edit, double value, int digits)
{
    uiShowText(edit, QString::number(value, 'g', digits));
}

double solidFieldValue(const QLineEdit* edit, const QString& kind, double fallback)
{
    if (!edit)
        return fallback;
    // The fallback is kept out of parsed so that it is returned as given and never converted as if
    // it had been typed.
    const double v = parsed(edit->text(), std::numeric_limits<double>::quiet_NaN());
    return std::isfinite(v) ? solidSiValue(v, kind) : fallback;
}

double editNumberOrZero(const QLineEdit* edit) { return solidFieldValue(edit, QString(), 0.0); }

double editNumberOrNaN(const QLineEdit* edit)
{
    return solidFieldValue(edit, QString(), std::numeric_limits<double>::quiet_NaN());
}

double solidTableCellNumber(const QTableWidget* table, int row, int column, const QString& kind)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QTableWidgetItem* item = table ? table->item(row, column) : nullptr;
    if (!item)
        return nan;
    const double v = parsed(item->text(), nan);
    return std::isfinite(v) ? solidSiValue(v, kind) : nan;
}

} // namespace thlm
