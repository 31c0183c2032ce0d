#pragma once

#include "app/modekit/cli_context.h"

#include <QString>

namespace thlm {

// --compare-selftest [dir]: keeps solved results on a real window and compares them on the Compare
// tab, one line per check; pictures at 1280 x 800 when a folder is given. Returns the exit code.
int runCompareSelftest(const QString& outputDirectory);
int runCompareSelftestMode(const CliContext& context);

}  // namespace thlm
