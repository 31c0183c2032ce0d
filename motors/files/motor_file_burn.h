#pragma once

#include "project/burn_history.h"
#include "project/motor_file_data.h"

namespace thlm {

// The burn history a flight flies from a motor file: the curve resampled 32 times finer, with the
// propellant remaining from the mass column or, without one, from the impulse burnt so far. Invalid
// and empty when motorFileProblems reports anything.
BurnHistory motorFileBurn(const MotorFileData& file);

}  // namespace thlm
