#pragma once

#include <QString>

#include <functional>

namespace thlm {

// Draws small one-colour pictures, encodes them, reads the files back and reports each finding
// (text, passed). True when every check passed; true with one passing line when there is no
// encoder here. Writes only inside a temporary folder that it removes.
bool runVideoEncoderSelfTest(const std::function<void(const QString&, bool)>& report);

} // namespace thlm
