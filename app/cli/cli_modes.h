#pragma once

// The command-line mode chain: one table of every mode option in the order the modes are tested.
// The first mode whose option is present runs; with none, the program opens its window.

#include "app/modekit/cli_context.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace thlm {

using CliModeRun = std::function<int(const CliContext&)>;

struct CliMode {
    QString option;
    CliModeRun run;
    // Groups of the test order, 1 to 13; group 1 answers before the application font is set and
    // before the data directory exists.
    int group = 0;
    // Selected only when an argument follows the option (output-folder modes).
    bool needsFollowingArgument = false;
    // A JSON tool reports an escaped failure as an error object on standard error.
    bool jsonTool = false;
    // A mode whose report ends without a "RESULT:" line (the smoke test, the identity modes, the
    // two oldest self-tests) reports an escaped failure by its sentence alone, with exit 1.
    bool printsResultLine = true;
};

// Every mode option, in the order the modes are tested.
const std::vector<CliMode>& cliModeTable();
// Group 1 of the table.
const std::vector<CliMode>& earlyCliModes();
// Groups 2 to 13 of the table.
const std::vector<CliMode>& cliModes();

// The first mode of `modes` present in `arguments`, or nullptr.
const CliMode* findCliMode(const std::vector<CliMode>& modes, const QStringList& arguments);

// Runs the mode with `context.mode` set to its option. An exception that escapes the mode ends it
// (escaped_failure.h): a JSON tool prints {"ok":false,"error":"<what>"} on standard error and
// returns 1; a mode without a result line prints its sentence on standard error and returns 1; any
// other mode prints "RESULT: ERROR (<what>)", the sentence on standard error, and returns 2. Memory
// that ran out is said as such. Output that standard output refused (a full disk, a closed pipe)
// ends any mode with exit 1 and a sentence on standard error.
int runCliMode(const CliMode& mode, const CliContext& context);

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
