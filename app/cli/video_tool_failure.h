#pragma once

#include <QString>

namespace thlm {

// What the launch and burn video tools say of a video that failed: the export's own sentence, or,
// where the memory ran out (loading the video libraries, drawing a frame, running the encoder),
// the mode's memory sentence, as memory that runs out anywhere else in the mode is said; after
// "Encoding failed: " where the encoder's failure is passed on.
QString videoToolFailureText(const QString& error, bool outOfMemory, const QString& mode);

} // namespace thlm
