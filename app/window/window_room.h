#pragma once

// The first styling of a window (its theme applied, every widget polished) is where Qt loads the
// fonts the widgets draw in, and that loading does not survive an allocation that fails: it reads
// through the null pointer it was given. A window is therefore not styled where the memory left
// under the process's limits (ulimit -v, ulimit -d) is less than the styling needs; the window
// refuses to be built, as an allocation that failed.

namespace thlm {

// Throws std::bad_alloc when the room left under the tighter of the process's memory limits is
// less than styling a new window is given (window_room.cpp says how much, and why); does nothing
// without a limit.
void requireRoomToStyleAWindow();

} // namespace thlm
