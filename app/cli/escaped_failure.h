#pragma once

// A failure that escapes a mode (an exception no step of it caught, memory that ran out) is that
// mode's failure in its own form (CliFailureForm), never an abort, and each says why on standard
// error: a JSON tool's error object and exit 1; a mode whose report has no result line, and the
// validation suite, a sentence and exit 1; a window driver "RESULT: ERROR (<reason>)" and exit 1;
// a video tool its error line and "RESULT: ERROR", exit 2; any other mode "RESULT: ERROR
// (<reason>)" and exit 2.

#include <QString>
#include <QStringList>

namespace thlm {

struct CliMode;
enum class CliFailureForm;

// "<option> stopped: the memory this process may use ran out (an allocation failed)."
QString outOfMemorySentence(const QString& option);

// The exit code of a failure in this form: 2 for the result-line modes and the video tools, else 1.
int failureExitCode(CliFailureForm form);

// Reports a failure that escaped `mode`, run with `arguments` (`what` is the exception's text;
// memory that ran out when `outOfMemory`), and returns the mode's exit code.
int reportEscapedFailure(const CliMode& mode, const QStringList& arguments, bool outOfMemory, const QString& what);

// From here on, a failure that no handler can catch (thrown on a worker thread or in a library's
// start-up code, out of a destructor while unwinding, through a function that may not throw) ends
// the process as an escaped failure of the mode these arguments choose would end it, instead of
// aborting it; with no mode (the window), a sentence and exit 1. It allocates nothing, and so is
// armed before any library has started; so is the guard that an exit during the libraries'
// start-up where the address space has all but run out (a library that could not allocate what
// it starts with) ends as that mode's memory failure.
void armLastResortFailure(int argc, char* const argv[]);

// The libraries have started: an exit from here on is the program's own.
void markProgramStarted();

// Ends the process as memory that ran out ends the armed mode.
[[noreturn]] void endRunOutOfMemory();

// Whether the process runs under an address-space limit (ulimit -v) with less than `bytes` of it
// left: what a mapping that failed leaves. Uses system calls alone.
bool addressSpaceLeftBelow(unsigned long long bytes);

// A thread that Qt cannot start (the system refuses its stack at an address-space limit) ends the
// run the same way, as memory that ran out: whatever waits on that thread (Qt's image scaling, a
// worker's finish) would otherwise wait for ever. Every other message goes on to the handler in
// place before.
void endRunWhenAThreadCannotStart();

// A null pointer written or read, or an abort, where the address space or the private data (ulimit
// -v, ulimit -d) has all but run out is an allocation that failed inside a library which does not
// report it (Qt's array growth and font loading, GLib, an OpenCL driver that cannot start its
// threads): that run ends as memory that ran out too. Any other segmentation fault or abort ends
// the process as it always did.
void endRunOnANullAccessAtTheMemoryLimit();

} // namespace thlm
