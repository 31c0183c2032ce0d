#pragma once

#include <QString>

#include <functional>

namespace thlm {

// Draws small one-colour pictures, encodes them, reads the files back and reports each finding
// (text, passed). True when every check passed; true with one passing line when there is no
// encoder here. Writes only inside a temporary folder that it removes. Memory that runs out (the
// libraries there but not mapped, a picture, the encoder's buffers or threads) throws
// std::bad_alloc, once the folder is removed: it is neither a finding nor a missing encoder.
bool runVideoEncoderSelfTest(const std::function<void(const QString&, bool)>& report);

} // namespace thlm
