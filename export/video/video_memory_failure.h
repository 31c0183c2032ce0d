#pragma once

// Telling the memory running out from the other ways FFmpeg fails. Under an address-space limit
// (ulimit -v) the loader cannot map a library's segments, and an encoder cannot map its pictures
// or the stacks of its threads; none of them says "memory" in a way a user would read as such.

#include <QString>

namespace thlm {

// Why dlopen refused a library, from the reason it gave.
enum class LibraryOpenFailure {
    NotFound,      // the library, or one it needs, is not on this system: installing it helps
    OutOfMemory,   // a segment could not be mapped or the loader could not allocate
    Other,         // a damaged or foreign file, a missing symbol: installing helps no more than before
};
LibraryOpenFailure libraryOpenFailureOf(const QString& reason);

// Whether a failed FFmpeg call ran out of memory: its error code, and the calling thread's errno
// as the call left it (cleared before the call). x264 fails its start and its frames with FFmpeg's
// generic external error, whether a buffer or a thread's stack could not be had; the system's
// ENOMEM behind it is what tells the memory running out from a refused setting.
bool ffmpegCallRanOutOfMemory(int code, int systemError);

} // namespace thlm
