#pragma once

namespace thlm {

// Asks the platform to hide the menu bar until the pointer reaches it. Only the macOS menu bar
// does this; on Linux the menu bar belongs to the window and the call does nothing.
void setMacAutoHideMenuBar();

} // namespace thlm
