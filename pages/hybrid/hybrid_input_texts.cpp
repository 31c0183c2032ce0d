#include "pages/hybrid/hybrid_input_texts.h"

#include "pages/hybrid/hybrid_units.h"
#include "project/units.h"
#include "ui/motor_ui_texts.h"
#include "ui/quantities_for_page.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace thlm {

namespace {

enum class Scale { None, Percent, Length, Pressure, MassFlow, Seconds, Celsius, Volume, Mass };

struct HybridField {
    const char* key;
    const char* label;  // as the Motor page labels the row, without its unit
    Scale scale;
};

constexpr HybridField kFields[] = {
    {"feed.tankLiquidFraction", "Liquid fill", Scale::Percent},
    {"feed.tankTemperatureK", "Tank temperature", Scale::Celsius},
    {"feed.tankVolumeM3", "Tank volume", Scale::Volume},
    {"feed.supplyPressurePa", "Supply pressure", Scale::Pressure},
    {"feed.supplyTemperatureK", "Supply temperature", Scale::Celsius},
    {"feed.injectorDischargeCoefficient", "Injector discharge coefficient", Scale::None},
    {"feed.injectorOrificeDiameterM", "Injector orifice diameter", Scale::Length},
    {"feed.injectorOrificeCount", "Number of injector orifices", Scale::None},
    {"oxidizerMassFlowKgS", "Oxidizer mass flow", Scale::MassFlow},
    {"burnTimeS", "Burn time", Scale::Seconds},
    {"grainOuterDiameterM", "Grain outer diameter", Scale::Length},
    {"portDiameterM", "Port diameter before the burn", Scale::Length},
    {"grainLengthM", "Grain length", Scale::Length},
    {"throatDiameterM", "Throat diameter", Scale::Length},
    {"expansionRatio", "Expansion ratio", Scale::None},
    {"cStarEfficiency", "c* efficiency", Scale::None},
    {"nozzleEfficiency", "Nozzle efficiency", Scale::None},
    {"nozzleHalfAngleDeg", "Divergent half-angle", Scale::None},
    {"convergingAngleDeg", "Convergent half-angle", Scale::None},
    {"hardwareMassKg", "Hardware mass", Scale::Mass},
    {"prePostChamberVolumeM3", "Pre/post-chamber volume", Scale::Volume},
};

const HybridField* findField(const QString& key)
{
    for (const HybridField& f : kFields)
        if (key == QLatin1String(f.key))
            return &f;
    return nullptr;
}

QString plain(double v) { return QString::number(v, 'g', 6); }

// An SI value of the field as the page shows it, with its unit.
QString shownValue(Scale scale, double si)
{
    switch (scale) {
    case Scale::Percent: return plain(si * 100.0) + QStringLiteral(" %");
    case Scale::Length: return formatLengthWithUnits(si);
    case Scale::Pressure: return formatPressure(si);
    case Scale::MassFlow: return formatMassFlow(si);
    case Scale::Seconds: return motorui::secondsText(si);
    case Scale::Celsius: return plain(hybridTemperatureDisplay(si)) + QLatin1Char(' ') + hybridTemperatureUnit();
    case Scale::Volume: return plain(hybridVolumeDisplay(si)) + QLatin1Char(' ') + hybridVolumeUnit();
    case Scale::Mass: return plain(hybridMassDisplay(si)) + QLatin1Char(' ') + hybridMassUnit();
    case Scale::None: break;
    }
    return plain(si);
}

// Every "<number> <unit>" of the field's SI unit in the text, as the page shows it.
QString replaceQuantities(const QString& text, const QString& unitPattern, const std::function<QString(double)>& shown)
{
    const QRegularExpression quantity(QStringLiteral("(?<![\\w.])(-?\\d+(?:\\.\\d+)?(?:[eE][-+]?\\d+)?) (?:%1)(?![\\w/])")
                                          .arg(unitPattern));
    QString out;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = quantity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at) + shown(m.captured(1).toDouble());
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

QString restForPage(const HybridField& field, QString rest)
{
    static const QRegularExpression kGot(
        QStringLiteral("\\(got (-?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][-+]?\\d+)?|-?inf|nan)\\)"));
    const QRegularExpressionMatch got = kGot.match(rest);
    bool ok = false;
    const double value = got.hasMatch() ? got.captured(1).toDouble(&ok) : 0.0;
    const QString gotText = ok ? shownValue(field.scale, value) : got.captured(1);
    if (field.scale == Scale::Percent) {
        // The page reads per cent of the tank volume: the bounds and the value say so.
        return QStringLiteral("must be above 0 % and below 100 % of the tank volume%1")
            .arg(got.hasMatch() ? QStringLiteral(" (got %1)").arg(gotText) : QString());
    }
    if (field.scale == Scale::Celsius)
        rest = replaceQuantities(rest, QStringLiteral("K"), [&](double k) { return shownValue(Scale::Celsius, k); });
    else if (field.scale == Scale::Volume)
        rest = replaceQuantities(rest, QStringLiteral("m\u00b3"), [&](double m3) { return shownValue(Scale::Volume, m3); });
    else if (field.scale == Scale::Mass)
        rest = replaceQuantities(rest, QStringLiteral("kg"), [&](double kg) { return shownValue(Scale::Mass, kg); });
    else
        rest = quantitiesForPage(rest);
    if (got.hasMatch()) {
        const QRegularExpressionMatch again = kGot.match(rest);
        if (again.hasMatch())
            rest.replace(again.capturedStart(), again.capturedLength(), QStringLiteral("(got %1)").arg(gotText));
    }
    return rest;
}

} // namespace

QString hybridMessageForPage(const QString& message)
{
    // The path at the start of the message or after its "SOLVE ABORTED — ...: " heading.
    static const QRegularExpression kPath(QStringLiteral("(^|: )hybrid\\.((?:feed\\.)?\\w+):? "));
    const QRegularExpressionMatch m = kPath.match(message);
    const HybridField* field = m.hasMatch() ? findField(m.captured(2)) : nullptr;
    if (!field)
        return quantitiesForPage(message);
    return quantitiesForPage(message.left(m.capturedStart()) + m.captured(1)) + QString::fromUtf8(field->label) +
           QStringLiteral(": ") + restForPage(*field, message.mid(m.capturedEnd()));
}

} // namespace thlm
