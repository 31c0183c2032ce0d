#pragma once

// The project I/O self-test's checks of a two-stage flight's recovery on each stage, the boattail
// section, and the stage motor files through save and reopen.

#include "app/selftests/project_io/project_io_flight_checks.h"

namespace thlm {

// `folder` takes the project files and PDFs the checks write when no evidence folder is set.
void runStageRecoveryChecks(MainWindow& window, const QString& folder, const FlightCheckReport& report);

} // namespace thlm
