#pragma once

// The rules of the Port card: which rows a port kind shows, and what a segment becomes when the
// form is written back into it, a change of kind giving the new kind starting values derived from
// the segment.

#include "project/solid_inputs.h"

#include <QString>

namespace thlm {

// What the Port form holds.
struct PortForm {
    SolidPortKind kind = SolidPortKind::Circular;
    int points = 1;
    double tipDiameterM = 0.0;
    double finWidthM = 0.0;
    double boreOffsetM = 0.0;
    bool slotsThrough = false;
};

struct PortEditorRows {
    bool points = false;
    bool tipDiameter = false;
    bool slotsThrough = false;
    bool finWidth = false;
    bool boreOffset = false;
    bool importOutline = false;  // the import button and its note
};

PortEditorRows portEditorRows(const SolidGrainSegment& segment);
// "Slots", "Fins" or "Points".
QString portPointsLabel(const SolidGrainSegment& segment);

// The segment `old` with the form written into it.
SolidGrainSegment segmentWithPortForm(const SolidGrainSegment& old, const PortForm& form);

} // namespace thlm
