#include "app/liquid_page_texts.h"

namespace thlm {

QString sizingModeLabel(int sizingMode)
{
    switch (sizingMode) {
    case 1: return QStringLiteral("Total mass flow");
    case 2: return QStringLiteral("Injector geometry");
    case 3: return QStringLiteral("Throat diameter");
    case 4: return QStringLiteral("Feed tank pressure");
    default: return QStringLiteral("Target thrust");
    }
}

QString thermoSourceLabel(const QString& key)
{
    if (key.isEmpty())
        return QStringLiteral("Not solved yet");
    if (key == QLatin1String("tabulated_cea"))
        return QStringLiteral("Embedded CEA table");
    if (key == QLatin1String("fallback_correlation"))
        return QStringLiteral("Screening correlation");
    if (key == QLatin1String("chemical_equilibrium"))
        return QStringLiteral("Chemical equilibrium");
    return key;
}

QString thermoSelectionLabel(int selection)
{
    switch (selection) {
    case 1: return QStringLiteral("Tabulated CEA");
    case 2: return QStringLiteral("Enhanced fallback");
    case 3: return QStringLiteral("Chemical equilibrium");
    default: return QStringLiteral("Auto");
    }
}

} // namespace thlm
