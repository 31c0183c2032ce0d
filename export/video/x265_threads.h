#pragma once

// How many threads x265 may start. x265 waits for ever, while it starts, on a frame thread that the
// system refused to start: it does not look whether the thread came up. Under a memory limit
// (ulimit -v, -d) it is therefore given only the threads that fit, where without one it takes a
// thread a core as it likes.

#include "platform/address_space_limit.h"

#include <QString>

#include <cstdint>

namespace thlm {

struct X265ThreadFit {
    bool fits = true;   // false: not even its one frame thread fits; the encoder is not to be started
    QString params;     // what to add to its parameters (":frame-threads=1:pools=3"); empty: its own
    QString failure;    // why it does not fit, a clause for the memory sentence
};

// The fit under `limit` (the tighter of the process's limits, with what it holds) on `processors`
// processors, each thread starting with a stack of `stackBytes`: one frame thread, and a pool of
// as many workers as fit beside it in half the room left, no more than a processor each; the other
// half is left to the encoder's pictures.
X265ThreadFit fitX265Threads(const AddressSpaceLimit& limit, unsigned processors, std::uint64_t stackBytes);

} // namespace thlm
