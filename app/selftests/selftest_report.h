#pragma once

#include <QString>

namespace thlm {

// The self-test check reporter: prints "  [PASS] label" or "  [FAIL] label" and clears `ok` on a
// failure. A failed check's line goes to standard error as well, where a script looks for failures,
// with `reason` (why a file was not written, in the writer's words) after " — " when there is one,
// as a sentence; standard output keeps the line alone.
void reportCheck(bool& ok, const QString& label, bool pass, const QString& reason = QString());

// The unbracketed check line of the oldest self-tests: "  PASS label" or "  FAIL label", then
// " — " and the detail when there is one; clears `ok` on a failure.
void reportCheckWithDetail(bool& ok, const char* label, bool pass, const QString& detail);

} // namespace thlm
