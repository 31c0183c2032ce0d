#pragma once

#include "flowfield/flowfield_field.h"

namespace thlm {

struct FlowfieldFieldRow {
    const char* key;
    const char* label;
    const char* unit;
};

// One row per field, indexed by the enumeration value.
extern const FlowfieldFieldRow kFlowfieldFieldRows[kFlowfieldFieldCount];

}  // namespace thlm
