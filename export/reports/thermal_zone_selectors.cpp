#include "export/reports/thermal_zone_selectors.h"

#include "project/liquid_result_blocks.h"
#include "project/units.h"

namespace thlm {

namespace {

bool si() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

QString temperatureAxisTitle()
{
    return QStringLiteral("Temperature (%1)").arg(si() ? QStringLiteral("K") : QStringLiteral("R"));
}

double displayTemperature(double kelvin) { return si() ? kelvin : kelvin * 1.8; }

}  // namespace

double thermalZoneHeatFluxMW(const ThermalZone& zone) { return zone.heatFluxWM2 / 1e6; }

double thermalZoneCoolantOutletTemperature(const ThermalZone& zone) { return displayTemperature(zone.coolantOutTempK); }

double thermalZoneCoolantPressureDrop(const ThermalZone& zone)
{
    return si() ? zone.pressureDropPa / 1e6 : zone.pressureDropPa * 0.00014503773773021683;
}

double thermalZoneWallTemperature(const ThermalZone& zone) { return displayTemperature(zone.hotWallTempK); }

std::vector<ThermalZoneChartSpec> thermalZoneChartSpecs()
{
    return {
        {QStringLiteral("Thermal Zone Heat Flux"), QStringLiteral("Heat flux (MW/m^2)"), thermalZoneHeatFluxMW,
         QColor(0x00, 0x6A, 0xD0), QStringLiteral("Heat Flux"), QStringLiteral("_thermal_heat_flux.png"),
         QStringLiteral("Failed to save thermal heat-flux PNG.")},
        {QStringLiteral("Coolant Bulk Outlet Temperature"), temperatureAxisTitle(), thermalZoneCoolantOutletTemperature,
         QColor(0xD0, 0x4F, 0x00), QStringLiteral("Coolant Temperature"), QStringLiteral("_coolant_temperature.png"),
         QStringLiteral("Failed to save coolant-temperature PNG.")},
        {QStringLiteral("Coolant Pressure Drop by Zone"), si() ? QStringLiteral("MPa") : QStringLiteral("psi"),
         thermalZoneCoolantPressureDrop, QColor(0x6E, 0x6E, 0x73), QStringLiteral("Coolant Pressure Drop"),
         QStringLiteral("_coolant_pressure_drop.png"), QStringLiteral("Failed to save coolant pressure-drop PNG.")},
        {QStringLiteral("Hot-Side Wall Temperature"), temperatureAxisTitle(), thermalZoneWallTemperature,
         QColor(0x11, 0x11, 0x11), QStringLiteral("Wall Temperature"), QStringLiteral("_wall_temperature.png"),
         QStringLiteral("Failed to save wall-temperature PNG.")},
    };
}

}  // namespace thlm
