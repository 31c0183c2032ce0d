#pragma once

// The scratch files this run holds beside its outputs (an output's temporary file, an encoder's
// ".part" file), listed so that a run that ends where nothing unwinds can still remove them: memory
// that ran out on a worker thread, in a destructor or in a library that faults, which the last
// resort turns into the mode's failure and an immediate exit. The list is fixed storage and
// removing what it holds takes only system calls, so that a signal handler may do it and no
// memory is needed for it.

#include <QString>

namespace thlm {

// Lists a scratch file this process has just made. Where the list is full (many writes at once)
// or the path is too long for it, the file is not listed: a later run removes it as dead scratch.
void holdScratchFile(const QString& path);

// Takes the file off the list: it was removed, or it took its output's name.
void releaseScratchFile(const QString& path);

// Removes every listed file and empties the list. Async-signal-safe; for the endings that skip
// the destructors that would have removed them.
void removeHeldScratchFiles() noexcept;

// How many files are listed now.
int heldScratchFileCount() noexcept;

// From here on, removeHeldScratchFiles() also removes this run's scratch folders under the
// temporary folder (the runtime folder, a video's frames), found by the run's marker in their
// names. Their own owners remove them on every ending that unwinds; this is for the others.
void holdScratchFoldersOfThisRun();

} // namespace thlm
