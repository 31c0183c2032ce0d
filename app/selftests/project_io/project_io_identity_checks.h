#pragma once

// The project I/O self-test's checks of which motor a solve flew and how the results and reports
// name it: one stage on a catalogue file, a motor-only report, two stages on two files or on the
// designed booster, and long motor names.

#include "app/selftests/project_io/project_io_flight_checks.h"

namespace thlm {

// `folder` takes the project files and PDFs the checks write when no evidence folder is set.
void runMotorIdentityChecks(MainWindow& window, const QString& folder, const FlightCheckReport& report);

} // namespace thlm
