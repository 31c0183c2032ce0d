#pragma once

// The derived texts of the solid Grain page: the summary under the segment table, and the end view
// and port text of the selected segment.

#include "project/solid_inputs.h"

#include <QString>

#include <vector>

namespace thlm {

// "%1 segment(s), total grain length %2[, propellant mass %3]." over the segments that can be
// counted (outer diameter and length above 0, core not negative, count at least 1); the mass only
// with a density above 0 and a propellant volume above 0; "No grain segments yet." with none.
QString solidGrainSummaryText(const std::vector<SolidGrainSegment>& segments, double densityKgM3);

// What the Port card shows for the table's current row.
struct SolidPortView {
    SolidGrainSegment segment;  // the default segment when no row is selected
    bool selected = false;
    bool valid = false;  // the end view can draw it
    QString text;        // the line under the end view
};
SolidPortView solidPortView(const std::vector<SolidGrainSegment>& segments, int currentRow);

// The tooltip of the port text.
QString solidPortTextToolTip();

} // namespace thlm
