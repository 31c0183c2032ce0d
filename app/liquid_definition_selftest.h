#pragma once

#include "app/cli_modes.h"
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

// A CSV field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break, with
// its quotes doubled.
QString csvField(const QString& text);

} // namespace thlm
