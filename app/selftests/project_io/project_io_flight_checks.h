#pragma once

// The project I/O self-test's checks of motor files on the window's pages: the catalogue motor
// chosen on the Flight page (checks 14 to 18), a flight on a motor file with no grain, the
// parachute sized on a motor file, and the commercial motor cards of Define, the motor pages and
// Flight (checks 22 to 34).

#include "project/motor_file_data.h"

#include <QString>

#include <functional>

namespace thlm {

class MainWindow;

using FlightCheckReport = std::function<void(const QString& label, bool passed)>;

// `chosen` is the Estes C6 the catalogue checks chose (empty when they failed); `folder` takes
// the project files the checks save.
void runFlightMotorChoiceChecks(MainWindow& window, const MotorFileData& chosen, const QString& folder,
                                const FlightCheckReport& report);
void runMotorFilePageChecks(MainWindow& window, const MotorFileData& chosen, const QString& folder,
                            const FlightCheckReport& report);

// The main canopy for a mass after the burn at the launch altitude: √(8 m g / (π ρ C_D v²)).
double parachuteDiameterFor(double massKg, double altitudeM, double dragCoefficient, double descentRateMS);

} // namespace thlm
