#pragma once

#include "app/cli/support/cli_context.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace thlm {

struct CliMode {
    QString option;
    std::function<int(const CliContext&)> run;
    // Selected only when an argument follows the option (output-folder modes).
    bool needsFollowingArgument = false;
};

// Modes answered before the application font is set and the data directory exists.
const std::vector<CliMode>& earlyCliModes();
// Every other mode, in the order they are tested.
const std::vector<CliMode>& cliModes();

// The first mode of `modes` present in `arguments`, or nullptr.
const CliMode* findCliMode(const std::vector<CliMode>& modes, const QStringList& arguments);

// Identity modes.
int runVersionMode(const CliContext& context);
int runBuildInfoMode(const CliContext& context);

// JSON tools: a project body (from the file after --solve, else standard input) solved and printed
// as the result object; the automatic nozzle expansion ratio of a liquid project on standard
// input; hot-fire test data on standard input reduced to its calibration document. Exit 1 with an
// error object on standard error when the input is refused.
int runSolveMode(const CliContext& context);
int runAutoEpsMode(const CliContext& context);
int runReduceTestMode(const CliContext& context);

} // namespace thlm
