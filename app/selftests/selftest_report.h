#pragma once

#include <QString>

namespace thlm {

// The self-test check reporter: prints "  [PASS] label" or "  [FAIL] label" and clears `ok` on a
// failure.
void reportCheck(bool& ok, const QString& label, bool pass);

} // namespace thlm
