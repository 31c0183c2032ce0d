#pragma once

// The problems of a grain segment as the grain table marks them on its row, where the segment is
// typed: the pages' own sentences for the sizes, in the pages' units, and the port shape's problems
// as the model words them.

#include "project/solid_inputs.h"

#include <QStringList>

namespace thlm {

// A core not below the outer diameter, sizes that are not positive, a count below 1, and the port
// shape's own problems. Empty when the segment can be burnt.
QStringList solidGrainRowProblems(const SolidGrainSegment& segment, int row);

} // namespace thlm
