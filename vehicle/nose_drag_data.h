#pragma once

// Measured pressure drag of noses of fineness ratio 3 against Mach number, for the shapes that
// have such data.

#include <span>

namespace thlm {

struct NoseDragRow {
    double mach;
    double pressureCd;
};

std::span<const NoseDragRow> parabolicNoseDrag();
std::span<const NoseDragRow> vonKarmanNoseDrag();
std::span<const NoseDragRow> ellipticalNoseDrag();

}  // namespace thlm
