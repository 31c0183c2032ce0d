#pragma once

#include "project/motor_file_data.h"
#include "project/motor_file_limits.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace thlm {

// Limits on what one motor file may hold; a file beyond them is refused or cut with a sentence.
// The points of one motor are capped at kMotorFileMaxPoints.
inline constexpr int kMotorFileMaxChars = 8 * 1024 * 1024;
inline constexpr int kMotorFileMaxMotors = 1000;
inline constexpr int kMotorFileMaxProblems = 100;

// Reads the text of a RASP (.eng) or RockSim (.rse) motor file. format "rse" reads RockSim XML, any
// other value RASP text. Every motor read becomes one record, in the file's order; each fault is one
// sentence appended to problems. The records are not checked: ask motorFileProblems before flying one.
std::vector<MotorFileData> readMotorFile(const QString& text, const QString& format, const QString& fileName,
                                         QStringList& problems);

}  // namespace thlm
