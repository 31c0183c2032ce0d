#pragma once

// What the two solve ladders read alike: the pass over their value options, finite numbers, the
// comma-separated cell counts and the backend words. Each ladder keeps its own option names,
// ranges and defaults.

#include "flowfield/euler/euler_enums.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace thlm {

// Calls `read(option, value)` for every argument that is one of `valueOptions`, in order, with the
// argument after it. Stops on the first message: a value option that is last ("option X requires a
// value"), one followed by a flag ("option X expects a value but got the flag 'Y'"), or what `read`
// returns. Empty when every option was read.
QString readLadderValueOptions(const QStringList& arguments, const QStringList& valueOptions,
                               const std::function<QString(const QString& option, const QString& value)>& read);

// The number in `text` (surrounding blanks allowed); false when it does not read or is not finite.
bool parseFiniteNumber(const QString& text, double& value);

// The counts of "--cells a,b,c", each 1000..2e8; the message names the first bad entry.
QString parseLadderCellCounts(const QString& value, std::vector<std::int64_t>& cells);

// "metal"/"gpu", "auto"/"fastest" and "cpu"/"serial" (lower case); false for any other word.
bool ladderBackendOfWord(const QString& word, EulerExecutionBackend& backend);

}  // namespace thlm
