#pragma once

// Telling a thread the system would not start for want of memory from one refused for another
// reason. The C library reports a stack it could not map and a limit on the user's threads
// (ulimit -u) alike, as EAGAIN, so the error code alone does not tell them apart.

#include <system_error>

namespace thlm {

// Whether the stack of one more thread, of the size a thread started without one of its own
// reserves, could be mapped now: false where an address-space or data limit (ulimit -v, -d), or
// a machine out of memory, leaves no room for it. Asked right after a thread failed to start,
// before the threads started beside it are let go (which makes room again), it tells whether
// that thread was refused its stack. It allocates nothing beyond the probe's own mapping, which
// it gives back at once.
bool threadStackFitsNow();

// Whether `failure` is a thread the system would not start: std::thread's EAGAIN, or the
// not_enough_memory a worker group raises for a thread it found refused its stack. Far from the
// start, where the stack can no longer be probed, that is memory that ran out, as a failed
// allocation is. A file operation's failure (std::filesystem::filesystem_error) is never one.
bool threadCouldNotStart(const std::system_error& failure);

} // namespace thlm
