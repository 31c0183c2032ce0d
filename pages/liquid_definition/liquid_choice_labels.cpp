/*
 * Turns the stored values of the liquid choices into the words shown to the user. Two functions
 * switch on a number and send unlisted values, 0 among them, to a default label, so they return a
 * text for whatever they get; the third matches text keys.
 */
#include "pages/liquid_definition/liquid_choice_labels.h"

namespace thlm {

QString sizingModeLabel(int sizingMode)
{
    switch (sizingMode) {
    case 1: return QStringLiteral("Known total mass flow");
    case 2: return QStringLiteral("Known injector geometry");
    case 3: return QStringLiteral("Known throat diameter");
    case 4: return QStringLiteral("Known feed or tank pressure");
    default: return QStringLiteral("Target vacuum thrust");
    }
}

QString thermoSelectionLabel(int selection)
{
    switch (selection) {
    case 1: return QStringLiteral("Tabulated CEA");
    case 2: return QStringLiteral("Screening fallback");
    case 3: return QStringLiteral("Chemical equilibrium");
    default: return QStringLiteral("Auto");
    }
}

QString thermoSourceLabel(const QString& key)
{
    // "fallback_correlation" is the result's key; the selection key "enhanced_fallback" is not one.
    if (key == QLatin1String("tabulated_cea"))
        return QStringLiteral("Tabulated CEA");
    if (key == QLatin1String("fallback_correlation"))
        return QStringLiteral("Screening fallback");
    if (key == QLatin1String("chemical_equilibrium"))
        return QStringLiteral("Chemical equilibrium");
    // An unknown key is shown raw, so a new source stays visible before it has a label.
    return key;
}

} // namespace thlm
