#pragma once

#include "project/motor_file_data.h"

#include <QString>

namespace thlm {

// The one-line label of a motor file on the Flight tab: its summary, then for a catalogue motor
// " — <maker> <designation> from <provider>, <licence>", else " (<file name>)" when it has one.
QString motorFileLabelText(const MotorFileData& file);

// A motor file counts as chosen once it has thrust-curve points.
QString motorFileLabelOrNone(const MotorFileData& file, bool sustainer);

}  // namespace thlm
