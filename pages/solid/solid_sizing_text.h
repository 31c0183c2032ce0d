#pragma once

#include "motors/solid/solid_sizing.h"

#include <QString>

namespace thlm {

// The one-paragraph account of a sizing: "Proposed in %1 burn solves: ...", with the note on a
// design made below the pressure limit.
QString solidSizingSummary(const SolidSizingResult& result);
// Four significant digits in fixed notation; "0" for zero, "--" when not finite.
QString fourSignificantText(double value);

} // namespace thlm
