#pragma once

#include "flowfield/mesh/flowfield_field.h"

namespace thlm {

struct FlowfieldFieldRow {
    const char* key;
    const char* label;
    const char* unit;
};

// One row per field, indexed by the enumeration value.
extern const FlowfieldFieldRow kFlowfieldFieldRows[kFlowfieldFieldCount];

}  // namespace thlm
