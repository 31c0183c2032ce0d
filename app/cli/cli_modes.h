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

// How a failure that escapes a mode (an exception no step of it caught, memory that ran out) is
// reported: in the form of the mode's own failures, with the exit code its own failures use.
enum class CliFailureForm {
    // "RESULT: ERROR (<reason>)" on standard output, exit 2: the self-tests, studies and ladders.
    ResultLine,
    // The same line with exit 1: the window drivers, whose every failure is 1.
    DriverResultLine,
    // The sentence alone, exit 1: the modes whose report has no result line (the smoke test, the
    // identity modes, the two oldest self-tests, the two captures) and the validation suite, for
    // which 2 means that the suite ran and found failures.
    Sentence,
    // {"ok":false,"error":"<sentence>"} on standard error, exit 1: the JSON tools.
    JsonError,
    // "[launch-video] ERROR: <sentence>" (or "[burn-video] ...") and "RESULT: ERROR", exit 2: the
    // video tools; the flowfield video without either switch as ResultLine.
    VideoTool,
};

struct CliMode {
    QString option;
    CliModeRun run;
    // Groups of the test order, 1 to 13; group 1 answers before the application font is set and
    // before the data directory exists.
    int group = 0;
    // Selected only when an argument follows the option (output-folder modes).
    bool needsFollowingArgument = false;
    CliFailureForm failureForm = CliFailureForm::ResultLine;
};

// One row of the mode table in plain data, so that the mode of a command line can be found before
// any library has started (and without memory): the last-resort failure is armed with it.
struct CliModeEntry {
    const char* option;
    int (*run)(const CliContext&);
    int group;
    bool needsFollowingArgument;
    CliFailureForm failureForm;
};

// The mode `findCliMode(cliModeTable(), ...)` would choose for these arguments (argv[0] the
// program), or nullptr; it allocates nothing.
const CliModeEntry* cliModeEntryIn(int argc, char* const argv[]);

// Every mode option, in the order the modes are tested.
const std::vector<CliMode>& cliModeTable();
// Group 1 of the table.
const std::vector<CliMode>& earlyCliModes();
// Groups 2 to 13 of the table.
const std::vector<CliMode>& cliModes();

// The first mode of `modes` present in `arguments`, or nullptr.
const CliMode* findCliMode(const std::vector<CliMode>& modes, const QStringList& arguments);

// Runs the mode with `context.mode` set to its option. An exception that escapes the mode ends it
// in the form its failureForm names (escaped_failure.h); memory that ran out is said as such.
// Output that standard output refused (a full disk, a closed pipe) ends any mode with exit 1 and a
// sentence on standard error. A box that waits for an answer while the mode runs is closed and
// fails the check that was running, or the mode (unanswered_box_guard.h).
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
