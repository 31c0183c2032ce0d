#include "pages/hybrid/hybrid_field_io.h"

#include "ui/number_field.h"
#include "pages/hybrid/hybrid_units.h"
#include "pages/solid/solid_field_values.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

namespace thlm {

namespace {

double typedNumber(const QLineEdit* edit)
{
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

void showHybridShort(QLineEdit* edit, double siValue, const char* kind, bool emptyUnlessPositive)
{
    if (!edit)
        return;
    if (emptyUnlessPositive)
        showSolidPositiveCellText(edit, siValue, QString::fromLatin1(kind));
    else
        showSolidCellText(edit, siValue, QString::fromLatin1(kind));
}

void showHybridSixDigits(QLineEdit* edit, double value, double scale, bool emptyUnlessPositive)
{
    if (!edit)
        return;
    uiShowText(edit, emptyUnlessPositive && !(value > 0.0) ? QString() : QString::number(value * scale, 'g', 6));
}

void showHybridTemperature(QLineEdit* edit, double kelvin)
{
    if (!edit)
        return;
    uiShowText(edit, kelvin > 0.0 ? QString::number(hybridTemperatureDisplay(kelvin), 'g', 6) : QString());
}

void showHybridVolume(QLineEdit* edit, double cubicMetres)
{
    if (!edit)
        return;
    uiShowText(edit, cubicMetres > 0.0 ? QString::number(hybridVolumeDisplay(cubicMetres), 'g', 6) : QString());
}

double hybridTemperatureValue(const QLineEdit* edit, double fallback)
{
    if (!edit)
        return fallback;
    const double v = typedNumber(edit);
    return std::isfinite(v) ? hybridTemperatureFromDisplay(v) : fallback;
}

double hybridVolumeValue(const QLineEdit* edit, double fallback)
{
    if (!edit)
        return fallback;
    const double v = typedNumber(edit);
    return std::isfinite(v) ? hybridVolumeFromDisplay(v) : fallback;
}

double hybridScaledValue(const QLineEdit* edit, double scale, double fallback)
{
    if (!edit)
        return fallback;
    const double v = typedNumber(edit);
    return std::isfinite(v) ? v / scale : fallback;
}

bool hybridFieldEmpty(const QLineEdit* edit) { return !edit || edit->text().trimmed().isEmpty(); }

} // namespace thlm
