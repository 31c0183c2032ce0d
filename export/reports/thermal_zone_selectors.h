#pragma once

// The four thermal-zone charts of the engine report and its PNG files: which value of a cooled zone
// each plots, in the unit system current at the call.

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace thlm {

struct ThermalZone;

using ThermalZoneSelector = std::function<double(const ThermalZone&)>;

// Heat flux in MW/m² in both unit systems.
double thermalZoneHeatFluxMW(const ThermalZone& zone);
// Coolant bulk outlet temperature in K, or degrees Rankine in US customary units.
double thermalZoneCoolantOutletTemperature(const ThermalZone& zone);
// Coolant pressure drop in MPa, or psi in US customary units.
double thermalZoneCoolantPressureDrop(const ThermalZone& zone);
// Hot-side wall temperature in K, or degrees Rankine in US customary units.
double thermalZoneWallTemperature(const ThermalZone& zone);

// One thermal-zone chart: its title, value axis title, selector and colour, the panel title of the
// PDF, and the file suffix and failure text of the PNG export.
struct ThermalZoneChartSpec {
    QString title;
    QString axisTitle;
    ThermalZoneSelector value;
    QColor color;
    QString panelTitle;
    QString fileSuffix;
    QString saveFailedText;
};

// The four charts in the order both reports draw them: heat flux, coolant temperature, coolant
// pressure drop, wall temperature. Axis titles follow the current unit system.
std::vector<ThermalZoneChartSpec> thermalZoneChartSpecs();

}  // namespace thlm
