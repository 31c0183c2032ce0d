#pragma once

// The line a successful hybrid sizing leaves under the targets.

#include "motors/hybrid/hybrid_sizing.h"

#include <QString>

namespace thlm {

// "Proposed in %1 burn solves: fuel grain … on average.[ feed sentence] Average thrust …, ignition
// pressure …, average O/F …." in the present unit system.
QString hybridSizingSummary(const HybridSizingResult& result);

} // namespace thlm
