#pragma once

namespace thlm {

// "Helvetica Neue" and "Menlo" are not Linux fonts: pin the metric-compatible families that the
// install script provides, so that pages, captures and reports look the same on every machine.
// Safe to call more than once.
void installFontFallbacks();

// The font every window of the application draws in: the fallbacks above, then 12-point
// "Helvetica Neue". The application calls it at start-up and the window tests before their first
// widget, so that a test measures the widths a user sees.
void installApplicationFont();

} // namespace thlm
