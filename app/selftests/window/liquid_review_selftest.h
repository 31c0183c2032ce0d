#pragma once

#include "app/modekit/cli_context.h"

#include <QString>

namespace thlm {

// --liquid-review-selftest [folder]: the liquid Solve, Review, Studies and Calibration pages driven
// on a real window in SI units, one line per check; with a folder, pictures of the pages, the
// tables read as CSV, the contour map and the sweep chart exports; exit 0 when every check passed.
int runLiquidReviewSelftest(const QString& outputDirectory);
int runLiquidReviewSelftestMode(const CliContext& context);

} // namespace thlm
