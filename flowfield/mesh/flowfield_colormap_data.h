#pragma once

#include "flowfield/mesh/flowfield_colormaps.h"

namespace thlm {

// The twelve stop tables, indexed by the colormap's value.
struct FlowfieldColormapTable {
    const FlowfieldColorStop* stops;
    int count;
};

extern const FlowfieldColormapTable kFlowfieldColormapTables[kFlowfieldColormapCount];

}  // namespace thlm
