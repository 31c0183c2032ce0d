#include "ui/quantities_for_page.h"

#include "ui/motor_ui_texts.h"
#include "ui/page_building.h"
#include "project/units.h"

#include <QRegularExpression>

namespace thlm {

namespace {

QString shown(double value, const QString& unit)
{
    if (unit == QLatin1String("Pa")) return formatPressure(value);
    if (unit == QLatin1String("kPa")) return formatPressure(value * 1.0e3);
    if (unit == QLatin1String("MPa")) return formatPressure(value * 1.0e6);
    if (unit == QLatin1String("m")) return formatLengthWithUnits(value);
    if (unit == QLatin1String("mm")) return formatLengthWithUnits(value * 1.0e-3);
    if (unit == QLatin1String("cm")) return formatLengthWithUnits(value * 1.0e-2);
    if (unit == QLatin1String("m\u00b2")) return formatAreaWithUnits(value);
    if (unit == QLatin1String("K")) return formatTemperature(value);
    if (unit == QLatin1String("kg")) return massText(value);
    if (unit == QLatin1String("kg/s")) return formatMassFlow(value);
    if (unit == QLatin1String("g/s")) return formatMassFlow(value * 1.0e-3);
    if (unit == QLatin1String("m/s")) return formatVelocity(value);
    if (unit == QLatin1String("N")) return formatForce(value);
    if (unit == QLatin1String("kN")) return formatForce(value * 1.0e3);
    if (unit == QLatin1String("N\u00b7s")) return motorui::impulseText(value);
    return {};
}

} // namespace

QString quantitiesForPage(const QString& text)
{
    // Longer units first, and none followed by more of a unit ("kg/m³", "m³", "Pa·s" stay whole).
    static const QRegularExpression kQuantity(QStringLiteral(
        "(?<![\\w.])(-?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][-+]?\\d+)?) "
        "(kPa|MPa|Pa|kg/s|g/s|kg|mm|cm|m/s|m\u00b2|m|K|kN|N\u00b7s|N)(?![\\w/\u00b2\u00b3\u00b7^])"));
    QString out;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = kQuantity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString replaced = shown(m.captured(1).toDouble(), m.captured(2));
        out += text.mid(at, m.capturedStart() - at) + (replaced.isEmpty() ? m.captured(0) : replaced);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

} // namespace thlm
