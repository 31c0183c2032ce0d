#include "export/video/video_memory_failure.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <cstring>

namespace thlm {

LibraryOpenFailure libraryOpenFailureOf(const QString& reason)
{
    // The loader's own words (glibc's), and the system's for the error codes it appends.
    const QString noMemory = QString::fromLocal8Bit(std::strerror(ENOMEM));
    const QString noFile = QString::fromLocal8Bit(std::strerror(ENOENT));
    // A full static TLS block is a fixed table of the loader, not memory that a smaller run would leave.
    if (reason.contains(QLatin1String("static TLS"), Qt::CaseInsensitive))
        return LibraryOpenFailure::Other;
    if (reason.contains(QLatin1String("failed to map segment"), Qt::CaseInsensitive) ||
        reason.contains(QLatin1String("cannot map zero-fill pages"), Qt::CaseInsensitive) ||
        reason.contains(QLatin1String("cannot allocate"), Qt::CaseInsensitive) ||
        reason.contains(noMemory, Qt::CaseInsensitive))
        return LibraryOpenFailure::OutOfMemory;
    if (reason.contains(noFile, Qt::CaseInsensitive))
        return LibraryOpenFailure::NotFound;
    return LibraryOpenFailure::Other;
}

bool ffmpegCallRanOutOfMemory(int code, int systemError)
{
    if (code >= 0)
        return false;
    if (code == AVERROR(ENOMEM))
        return true;
    return code == AVERROR_EXTERNAL && systemError == ENOMEM;
}

} // namespace thlm
