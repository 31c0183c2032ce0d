#pragma once

namespace thlm {

// "Helvetica Neue" and "Menlo" are not Linux fonts: pin the metric-compatible families that the
// install script provides, so that pages, captures and reports look the same on every machine.
// Safe to call more than once.
void installFontFallbacks();

} // namespace thlm
