#pragma once

// A new vehicle project flying a motor of the built-in catalogue, laid out around it, as the motor
// chooser would leave it, with no dialog.

#include "app/window/example_catalogue_motor.h"
#include "app/window/main_window.h"
#include "project/motor_file_data.h"

#include <gtest/gtest.h>

namespace thlm::test {

inline void startVehicleOnCatalogueMotor(MainWindow& window)
{
    window.startVehicleProject();
    MotorFileData motor;
    QString note;
    bool outsideClass = false;
    ASSERT_TRUE(exampleCatalogueMotor(motor, note, outsideClass));
    window.testUseMotorFileAndLayOut(motor);
}

}  // namespace thlm::test
