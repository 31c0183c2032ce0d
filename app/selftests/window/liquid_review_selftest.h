#pragma once

#include "app/modekit/cli_context.h"
#include "engine/hotfire_reduction.h"

#include <QString>

namespace thlm {

// --liquid-review-selftest [folder]: the liquid Solve, Review, Studies and Calibration pages driven
// on a real window in SI units, one line per check; with a folder, pictures of the pages, the
// tables read as CSV, the contour map and the sweep chart exports; exit 0 when every check passed.
int runLiquidReviewSelftest(const QString& outputDirectory);
int runLiquidReviewSelftestMode(const CliContext& context);

// The calibration check's detail: each efficiency that was reduced, and for each one that was not
// the measurements it lacked (never its 0), the theory's reason where it gave none, the number of
// the page's five results shown available, and the window's status line.
QString calibrationCheckDetail(const CalibrationResult& calibration, int shownAvailable, const QString& status);

} // namespace thlm
