#pragma once

namespace thlm {

// The whole life of the executable: application set-up, the command-line modes in their fixed
// order, and otherwise the main window and its event loop. Returns the process exit code.
int runApplication(int argc, char* argv[]);

} // namespace thlm
