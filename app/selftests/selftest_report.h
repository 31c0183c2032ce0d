#pragma once

#include <QString>

namespace thlm {

// The self-test check reporter: prints "  [PASS] label" or "  [FAIL] label" and clears `ok` on a
// failure.
void reportCheck(bool& ok, const QString& label, bool pass);

// The unbracketed check line of the oldest self-tests: "  PASS label" or "  FAIL label", then
// " — " and the detail when there is one; clears `ok` on a failure.
void reportCheckWithDetail(bool& ok, const char* label, bool pass, const QString& detail);

} // namespace thlm
