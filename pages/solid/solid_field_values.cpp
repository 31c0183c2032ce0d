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
constexpr int kShownTextRole = Qt::UserRole + 100;
constexpr int kShownValueRole = Qt::UserRole + 101;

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
    if (kind == QLatin1String("impulse"))
        return usCustomary() ? displayValue * 4.4482216152605 : displayValue;
    if (kind == QLatin1String("mass"))
        return usCustomary() ? displayValue / kPoundsPerKilogram : displayValue;
    return toSiValue(kind, displayValue);
}

void showSolidCellText(QLineEdit* edit, double siValue, const QString& kind)
{
    // A quantity with a unit as the liquid pages write it; a plain number (a ratio, a time) as typed.
    const double shown = solidDisplayValue(siValue, kind);
    uiShowValueAs(edit, kind.isEmpty() ? numberCellText(shown) : uiSignificantText(shown), siValue);
}

void showSolidPositiveCellText(QLineEdit* edit, double siValue, const QString& kind)
{
    if (siValue > 0.0)
        showSolidCellText(edit, siValue, kind);
    else
        uiShowValueAs(edit, QString(), 0.0);
}

void showSolidGeneral(QLineEdit* edit, double value, int digits)
{
    uiShowValueAs(edit, QString::number(value, 'g', digits), value);
}

double solidFieldValue(const QLineEdit* edit, const QString& kind, double fallback)
{
    if (!edit)
        return fallback;
    if (const std::optional<double> shown = uiShownValue(edit))
        return *shown;
    const double v = parsed(edit->text(), std::numeric_limits<double>::quiet_NaN());
    return std::isfinite(v) ? solidSiValue(v, kind) : fallback;
}

double editNumberOrZero(const QLineEdit* edit) { return solidFieldValue(edit, QString(), 0.0); }

double editNumberOrNaN(const QLineEdit* edit)
{
    return solidFieldValue(edit, QString(), std::numeric_limits<double>::quiet_NaN());
}

void setSolidCellNumber(QTableWidgetItem* item, const QString& text, double siValue)
{
    if (!item)
        return;
    item->setText(text);
    item->setData(kShownTextRole, text);
    item->setData(kShownValueRole, siValue);
}

double solidTableCellNumber(const QTableWidget* table, int row, int column, const QString& kind)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QTableWidgetItem* item = table ? table->item(row, column) : nullptr;
    if (!item)
        return nan;
    const QVariant shownText = item->data(kShownTextRole);
    const QVariant shownValue = item->data(kShownValueRole);
    if (shownText.isValid() && shownValue.isValid() && shownText.toString() == item->text())
        return shownValue.toDouble();
    const double v = parsed(item->text(), nan);
    return std::isfinite(v) ? solidSiValue(v, kind) : nan;
}

} // namespace thlm
