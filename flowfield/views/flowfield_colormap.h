#pragma once

// The colormaps of the flow pictures and the one colour function they all sample. Only the
// Blue-Orange stops are here so far; every other colormap samples them too until the picture
// widgets bring their own tables.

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

// The colour at t in [0, 1] (clamped; NaN gives the last stop), packed 0xRRGGBB.
int flowfieldColormapSampleRgb(FlowfieldColormap map, double t, bool reversed);

} // namespace thlm
