// What the page groups that are not in this build do for the shell: nothing where they only show
// something, the least that keeps the shell's paths whole where they compute something. A page
// group that lands deletes its section here and defines these methods in its own
// pages/<group>/main_window_*.cpp (the linker names any it forgot).
#include "app/window/main_window.h"

namespace thlm {

// ---- Flowfield Studio, diagnostics and the vehicle flow pages ---------------------------------

} // namespace thlm
