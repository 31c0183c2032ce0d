#pragma once

#include "app/modekit/cli_context.h"

#include <QString>

namespace thlm {

// --ui-capture <folder>: the solid and hybrid motor pages captured as pictures, reports and
// drawings into the folder, by a window on a database in a fresh temporary folder. Prints one line
// per half; 0 when both succeeded, else 1 (also when no temporary folder can be made).
int runUiCapture(const QString& folder);
int runUiCaptureMode(const CliContext& context);

} // namespace thlm
