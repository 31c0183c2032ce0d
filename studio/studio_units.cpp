#include "studio/studio_units.h"

#include "project/units.h"

#include <QHash>

#include <cmath>
#include <utility>
#include <vector>

namespace thlm::studio {

namespace {

bool usCustomary()
{
    return engineeringUnitSystemStorage() != EngineeringUnitSystem::Si;
}

}  // namespace

double toDisplay(PropertyKind kind, double si)
{
    switch (kind) {
    case PropertyKind::Length:
        return usCustomary() ? si * 39.37007874015748 : si * 1000.0;
    case PropertyKind::Mass:
        return usCustomary() ? si * 2.2046226218487757 : si;
    case PropertyKind::Modulus:
        return si / 1e9;
    default:
        return si;
    }
}

double fromDisplay(PropertyKind kind, double shown)
{
    switch (kind) {
    case PropertyKind::Length:
        return usCustomary() ? shown * 0.0254 : shown / 1000.0;
    case PropertyKind::Mass:
        return usCustomary() ? shown * 0.45359237 : shown;
    case PropertyKind::Modulus:
        return shown * 1e9;
    default:
        return shown;
    }
}

QString unitLabel(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Length:
        return usCustomary() ? QStringLiteral("in") : QStringLiteral("mm");
    case PropertyKind::Mass:
        return usCustomary() ? QStringLiteral("lb") : QStringLiteral("kg");
    case PropertyKind::Modulus:
        return QStringLiteral("GPa");
    default:
        return {};
    }
}

QString formatNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("--");
    if (value == 0.0)
        return QStringLiteral("0");
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = e > 3 ? 0 : std::min(3 - e, 4);
    return QString::number(value, 'f', decimals);
}

QString formatValue(PropertyKind kind, double si)
{
    const QString number = formatNumber(toDisplay(kind, si));
    const QString unit = unitLabel(kind);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

QString formatArea(double squareMetres)
{
    if (usCustomary())
        return formatNumber(squareMetres / 6.4516e-4) + QStringLiteral(" in²");
    return formatNumber(squareMetres * 10000.0) + QStringLiteral(" cm²");
}

QString partKey(const PartId& id)
{
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::Vehicle:
        return QStringLiteral("vehicle");
    case PartKind::Nose:
        return QStringLiteral("nose");
    case PartKind::BodySection:
        return QStringLiteral("body:%1").arg(id.index);
    case PartKind::FinSet:
        return QStringLiteral("fins:%1").arg(id.index);
    case PartKind::Mass:
        return QStringLiteral("mass:%1").arg(id.index);
    case PartKind::Motor:
        return QStringLiteral("motor");
    case PartKind::LaunchGuides:
        return QStringLiteral("guides");
    }
    return {};
}

bool partFromKey(const QString& key, PartId& id)
{
    static const QHash<QString, PartKind> kWhole = {{QStringLiteral("vehicle"), PartKind::Vehicle},
                                                    {QStringLiteral("nose"), PartKind::Nose},
                                                    {QStringLiteral("motor"), PartKind::Motor},
                                                    {QStringLiteral("guides"), PartKind::LaunchGuides}};
    static const std::vector<std::pair<QString, PartKind>> kListed = {
        {QStringLiteral("body:"), PartKind::BodySection},
        {QStringLiteral("fins:"), PartKind::FinSet},
        {QStringLiteral("mass:"), PartKind::Mass}};
    const auto whole = kWhole.constFind(key);
    if (whole != kWhole.constEnd()) {
        id = {static_cast<qint32>(*whole), -1};
        return true;
    }
    for (const auto& [prefix, kind] : kListed) {
        if (!key.startsWith(prefix))
            continue;
        bool ok = false;
        const int index = key.mid(prefix.size()).toInt(&ok, 10);
        if (!ok || index < 0)
            return false;
        id = {static_cast<qint32>(kind), index};
        return true;
    }
    return false;
}

}  // namespace thlm::studio
