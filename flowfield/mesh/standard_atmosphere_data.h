/*
 * Declares the layer table that the pressure code searches.
 */
#pragma once

namespace thlm {

struct StandardAtmosphereLayer {
    double baseGeopotentialM;
    double baseTemperatureK;
    double lapseRateKPerM;
    double basePressurePa;
};

inline constexpr int kStandardAtmosphereLayerCount = 7;
// Rows must ascend by base altitude for that search.
extern const StandardAtmosphereLayer kStandardAtmosphereLayers[kStandardAtmosphereLayerCount];

}  // namespace thlm
