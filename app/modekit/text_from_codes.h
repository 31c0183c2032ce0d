#pragma once

#include <QString>

#include <cstdint>

namespace thlm {

// The text of `count` character codes, each taken as one UTF-16 unit (its low 16 bits). Lets a
// self-test name words it searches for without spelling them in the program.
QString qStringFromCodes(const std::int32_t* codes, int count);

} // namespace thlm
