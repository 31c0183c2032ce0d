#pragma once

// Scratch a run makes and removes itself (the temporary file of an output being written, an
// encoder's ".part" file, the runtime folder, a self-test's working folder) carries its owner's
// marker in its name: "thlm-<process id>-<start time>". A run that is killed cannot remove its
// scratch; a later run that looks in the same folder removes what belongs to a process that is no
// longer running, and never what a running one holds (a process id used again by a later process
// has another start time).

#include <QString>

#include <cstdint>
#include <optional>

namespace thlm {

struct ScratchOwner {
    std::int64_t processId = 0;
    // The process's start time in clock ticks since boot (/proc/<pid>/stat), 0 where unknown.
    std::uint64_t startTicks = 0;
};

// This process: "thlm-<pid>-<start>".
QString processScratchMarker();
QString scratchMarkerOf(const ScratchOwner& owner);

// The owner named in a scratch name: a hidden file ".<name>.thlm-P-S.XXXXXX.part" (or ".tmp"), or
// a folder "thrustloom-<purpose>.thlm-P-S.XXXXXX". Nothing for any other name.
std::optional<ScratchOwner> scratchOwnerOfName(const QString& fileName);

// Whether the process is still running: its id is in use by a process with the same start time.
// A process that cannot be looked at counts as running.
bool scratchOwnerRunning(const ScratchOwner& owner);

// Removes, in `folder`, the scratch of processes no longer running (files and whole folders);
// returns how many entries went. Scratch of running processes and every other name are left.
int removeDeadScratch(const QString& folder);

// A QTemporaryDir template for a working folder of this run under the temporary folder:
// "<temp>/thrustloom-<purpose>.thlm-P-S.XXXXXX".
QString scratchFolderTemplate(const QString& purpose = QStringLiteral("scratch"));

// The scratch under the temporary folder that killed runs left (their runtime and working folders).
int removeDeadScratchInTemporaryFolder();

} // namespace thlm
