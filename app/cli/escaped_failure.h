#pragma once

// A failure that escapes a mode (an exception no step of it caught, memory that ran out) is that
// mode's failure in its own kind, never an abort: a JSON tool's error object and exit 1; a mode
// whose report has no result line (the smoke test, the identity modes) a sentence and exit 1; any
// other mode "RESULT: ERROR (<reason>)" and exit 2. Each says why on standard error.

#include <QString>

namespace thlm {

struct CliMode;

// "<option> stopped: the memory this process may use ran out (an allocation failed)."
QString outOfMemorySentence(const QString& option);

// Reports a failure that escaped `mode` (`what` is the exception's text; memory that ran out when
// `outOfMemory`) and returns the mode's exit code.
int reportEscapedFailure(const CliMode& mode, bool outOfMemory, const QString& what);

// From here on, a failure that no handler can catch (thrown on a worker thread, out of a
// destructor while unwinding, through a function that may not throw) ends the process as an
// escaped failure of `mode` would end it, instead of aborting it. With no mode (the window):
// a sentence and exit 1. The texts are made here, so that reporting needs no memory.
void armLastResortFailure(const CliMode* mode);

// A thread that Qt cannot start (the system refuses its stack at an address-space limit) ends the
// run the same way, as memory that ran out: whatever waits on that thread (Qt's image scaling, a
// worker's finish) would otherwise wait for ever. Every other message goes on to the handler in
// place before.
void endRunWhenAThreadCannotStart();

// A null pointer written or read, or an abort, where the address space has all but run out is an
// allocation that failed inside a library which does not report it (Qt's array growth, GLib, an
// OpenCL driver that cannot start its threads): that run ends as memory that ran out too. Any
// other segmentation fault or abort ends the process as it always did.
void endRunOnANullAccessAtTheMemoryLimit();

} // namespace thlm
