#pragma once

// The twelve colormaps of every flow picture. The numbering is stable: settings and command-line
// options store the value. The colour function is in flowfield_colormaps.h.

#include <QtGlobal>

namespace thlm {

enum class FlowfieldColormap : qint32 {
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

inline constexpr int kFlowfieldColormapCount = 12;

}  // namespace thlm
