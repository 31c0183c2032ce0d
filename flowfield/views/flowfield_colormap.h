#pragma once

// The twelve colormaps a flowfield picture can use. The numbering is stable: settings, sidecars and
// command-line words store the value.

namespace thlm {

enum class FlowfieldColormap : int {
    Turbo = 0,
    Viridis = 1,
    Rainbow = 2,
    BlueRed = 3,
    Grayscale = 4,
    Blues = 5,
    PlumeFire = 6,
    ShockXRay = 7,
    AeroViridis = 8,
    BlueOrange = 9,
    VorticityNeon = 10,
    Rs25Plume = 11,
};

} // namespace thlm
