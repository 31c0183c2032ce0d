// The seven layers of the 1976 US Standard Atmosphere: base geopotential altitude (m), base
// temperature (K), lapse rate (K/m) and base pressure (Pa).
#include "flowfield/mesh/standard_atmosphere_data.h"

namespace thlm {

const StandardAtmosphereLayer kStandardAtmosphereLayers[kStandardAtmosphereLayerCount] = {
    {0.0, 288.15, -0.0065, 101325.0},
    {11000.0, 216.65, 0.0, 22632.06},
    {20000.0, 216.65, 0.001, 5474.889},
    {32000.0, 228.65, 0.0028, 868.0187},
    {47000.0, 270.65, 0.0, 110.9063},
    {51000.0, 270.65, -0.0028, 66.93887},
    {71000.0, 214.65, -0.002, 3.95642},
};

}  // namespace thlm
