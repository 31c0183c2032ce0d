#pragma once

#include <QString>

namespace thlm::test {

// The temporary folder that stands in for the user's home, settings and data folders during a
// test run. Made before the application object, removed when the run ends.
QString isolatedHome();

// Points HOME and the XDG folders at a fresh temporary directory so no test touches the real
// user's settings or data. Call before the application object is made.
void isolateUserFolders();

} // namespace thlm::test
