#pragma once

#include "app/modekit/cli_context.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "project/project_data.h"

#include <QString>

namespace thlm {

// --liquid-definition-selftest [folder]: the liquid definition pages driven on a real window in
// SI units, one line per check, pictures and the CSV files of the mass budget check when a folder
// is given; exit 0 when every check passed.
int runLiquidDefinitionSelftest(const QString& outputDirectory);
int runLiquidDefinitionSelftestMode(const CliContext& context);

// A liquid project in which every input of the definition pages differs from the reference case,
// with values that a short display would round.
ProjectData everyLiquidInputChanged();

} // namespace thlm
