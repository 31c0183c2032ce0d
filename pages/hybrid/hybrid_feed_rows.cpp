#include "pages/hybrid/hybrid_feed_rows.h"

#include "pages/hybrid/hybrid_units.h"
#include "project/units.h"

namespace thlm {

HybridFeedRows hybridFeedRows(HybridFeedMode mode, const QString& oxidizer)
{
    const bool n2o = oxidizer.compare(QLatin1String("N2O"), Qt::CaseInsensitive) == 0;
    const bool gox = oxidizer.compare(QLatin1String("GOX"), Qt::CaseInsensitive) == 0;
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    HybridFeedRows rows;
    switch (mode) {
    case HybridFeedMode::NitrousBlowdown:
        rows.tank = rows.tankTemperature = rows.injector = true;
        rows.note = n2o ? QStringLiteral("A self-pressurizing tank: the nitrous oxide is at its vapour pressure, which "
                                         "falls as the tank empties and cools, and thrust falls with it. Leave the tank "
                                         "volume and orifice diameter empty to have Size from targets propose them.")
                        : QStringLiteral("The tank model is for nitrous oxide. This project's oxidizer is %1: choose "
                                         "nitrous oxide in Propellants, or a constant oxidizer flow here.")
                              .arg(oxidizer);
        break;
    case HybridFeedMode::PressurizedLiquid:
        rows.tank = rows.tankTemperature = rows.supplyPressure = rows.injector = true;
        rows.note = n2o ? QStringLiteral("Liquid nitrous oxide held above its vapour pressure by a regulated pressurant: "
                                         "the tank pressure and the oxidizer flow stay steady until the liquid is used. "
                                         "Leave the tank volume and orifice diameter empty to have Size from targets "
                                         "propose them.")
                        : QStringLiteral("The pressurized tank is modelled for nitrous oxide. This project's oxidizer is "
                                         "%1: choose nitrous oxide in Propellants.")
                              .arg(oxidizer);
        break;
    case HybridFeedMode::RegulatedGas:
        rows.supplyPressure = rows.supplyTemperature = rows.injector = true;
        rows.note = gox ? QStringLiteral("Gaseous oxygen held at one pressure by a regulator, through the injector "
                                         "orifice, as a real gas. Below about half the supply pressure in the chamber "
                                         "the orifice is choked and the flow is fixed; above it the flow falls with the "
                                         "chamber pressure. Leave the orifice diameter empty to have Size from targets "
                                         "propose it.")
                        : QStringLiteral("The regulated supply is modelled for gaseous oxygen. This project's oxidizer "
                                         "is %1: choose gaseous oxygen in Propellants.")
                              .arg(oxidizer);
        break;
    default:
        mode = HybridFeedMode::PrescribedFlow;
        rows.oxidizerMassFlow = true;
        rows.tankTemperature = n2o;
        rows.note = n2o ? QStringLiteral("The oxidizer flow is held constant for the burn time: no tank or injector is "
                                         "modelled. The nitrous oxide enters as liquid at its temperature, which sets "
                                         "the thermochemistry.")
                        : QStringLiteral("The oxidizer flow is held constant for the burn time: no tank or injector is "
                                         "modelled.");
        break;
    }
    const bool thermochemistryOnly = mode == HybridFeedMode::PrescribedFlow && n2o;
    rows.tankTemperatureLabel = (thermochemistryOnly ? QStringLiteral("Nitrous oxide temperature (%1)")
                                                     : QStringLiteral("Tank temperature (%1)"))
                                    .arg(hybridTemperatureUnit());
    if (thermochemistryOnly)
        rows.tankTemperaturePlaceholder = si ? QStringLiteral("empty = 20 \u00b0C") : QStringLiteral("empty = 68 \u00b0F");
    const bool tankPressure = mode == HybridFeedMode::PressurizedLiquid;
    rows.supplyPressureBaseLabel = tankPressure ? QStringLiteral("Tank pressure") : QStringLiteral("Supply pressure");
    rows.supplyPressureToolTip =
        tankPressure ? QStringLiteral("The pressure the regulated pressurant holds in the tank, above nitrous oxide's "
                                      "vapour pressure at the liquid's temperature. Up to 20 MPa.")
                     : QStringLiteral("Held by the regulator through the burn. Up to 20 MPa.");
    return rows;
}

} // namespace thlm
