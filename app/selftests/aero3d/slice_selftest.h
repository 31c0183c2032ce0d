#pragma once

// The 3-D flow viewer's slice proof on real solved flows over the example solid-motor vehicle:
// two fixture solves (the pitch plane between fins, and a fin in it), then the slice checks. It
// prints one line per check and ends "RESULT: PASS" or "RESULT: FAIL"; the return value is the
// exit code.

#include "app/modekit/cli_context.h"

#include <QString>

namespace thlm {

// --slice-selftest [folder]: the folder is the next argument unless it starts with "--".
int runSliceSelftest(const QString& pictureFolder);
int runSliceSelftestMode(const CliContext& context);

}  // namespace thlm
