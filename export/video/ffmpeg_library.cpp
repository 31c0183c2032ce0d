#include "export/video/ffmpeg_library.h"

#include "export/video/video_memory_failure.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

#include <QFile>

#include <mutex>
#include <vector>

#include <dlfcn.h>

namespace thlm {

namespace {

FfmpegLibrary builtLibrary(const char* name, int major)
{
    const QString stem = QString::fromLatin1(name);
    return {QStringLiteral("lib%1.so.%2").arg(stem).arg(major), QStringLiteral("lib%1%2").arg(stem).arg(major)};
}

// The libraries a load has opened so far. A load that failed for want of memory lets go of them, so
// that it gives back the address space they hold and the next load maps each afresh. Any other load
// is kept for the life of the process, and so are its handles: a library that was found stays mapped,
// as it would have been linked, where closing it could leave behind what it had set up on opening.
struct OpenedHandles {
    std::vector<void*> handles;
    const FfmpegLoad& load;
    explicit OpenedHandles(const FfmpegLoad& forLoad) : load(forLoad) { handles.reserve(4); }
    OpenedHandles(const OpenedHandles&) = delete;
    OpenedHandles& operator=(const OpenedHandles&) = delete;
    ~OpenedHandles()
    {
        if (!load.outOfMemory)
            return;
        for (auto it = handles.rbegin(); it != handles.rend(); ++it)
            dlclose(*it);
    }
};

// Opens one library; on failure fills the sentence and returns null.
void* openLibrary(const FfmpegLibrary& library, FfmpegLoad& load, OpenedHandles& opened)
{
    void* handle = dlopen(QFile::encodeName(library.fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle) {
        opened.handles.push_back(handle);
    } else {
        const char* said = dlerror();
        const QString reason = said ? QString::fromLocal8Bit(said) : QStringLiteral("unknown error");
        switch (libraryOpenFailureOf(reason)) {
        case LibraryOpenFailure::NotFound:
            load.error = QStringLiteral("The video library %1 could not be loaded (%2). Install it with \"sudo apt-get "
                                        "install %3\".")
                             .arg(library.fileName, reason, library.package);
            break;
        case LibraryOpenFailure::OutOfMemory:
            load.outOfMemory = true;
            load.error = QStringLiteral("The video library %1 could not be loaded: the memory this process may use ran "
                                        "out (%2).")
                             .arg(library.fileName, reason);
            break;
        case LibraryOpenFailure::Other:
            load.error = QStringLiteral("The video library %1 could not be loaded (%2).").arg(library.fileName, reason);
            break;
        }
    }
    return handle;
}

// Looks up one function into its slot; on failure fills the sentence (the first missing one only).
template <typename Function>
void bindFunction(void* handle, const FfmpegLibrary& library, const char* name, Function& slot, QString& error)
{
    if (!error.isEmpty())
        return;
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        error = QStringLiteral("The video library %1 has no function %2, so it is not the one this program was built "
                               "for. Reinstall it with \"sudo apt-get install --reinstall %3\".")
                    .arg(library.fileName, QString::fromLatin1(name), library.package);
        return;
    }
    slot = reinterpret_cast<Function>(symbol);
}

} // namespace

FfmpegLibraries builtFfmpegLibraries()
{
    return {builtLibrary("avutil", LIBAVUTIL_VERSION_MAJOR), builtLibrary("swscale", LIBSWSCALE_VERSION_MAJOR),
            builtLibrary("avcodec", LIBAVCODEC_VERSION_MAJOR), builtLibrary("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

FfmpegLoad loadFfmpeg(const FfmpegLibraries& libraries)
{
    FfmpegLoad load;
    FfmpegApi api;
    QString& error = load.error;
    OpenedHandles opened(load);

    // The member and the looked-up name are written once, so they cannot drift apart.
#define THLM_FFMPEG_BIND(handle, library, function) bindFunction(handle, library, #function, api.function, error)

    void* avutil = openLibrary(libraries.avutil, load, opened);
    if (!avutil)
        return load;
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_strerror);
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_log_set_level);
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_frame_alloc);
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_frame_free);
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_frame_get_buffer);
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_frame_make_writable);
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_dict_set);
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_dict_free);
    THLM_FFMPEG_BIND(avutil, libraries.avutil, av_d2q);
    if (!error.isEmpty())
        return load;

    void* swscale = openLibrary(libraries.swscale, load, opened);
    if (!swscale)
        return load;
    THLM_FFMPEG_BIND(swscale, libraries.swscale, sws_getContext);
    THLM_FFMPEG_BIND(swscale, libraries.swscale, sws_freeContext);
    THLM_FFMPEG_BIND(swscale, libraries.swscale, sws_scale);
    THLM_FFMPEG_BIND(swscale, libraries.swscale, sws_getCoefficients);
    THLM_FFMPEG_BIND(swscale, libraries.swscale, sws_setColorspaceDetails);
    if (!error.isEmpty())
        return load;

    void* avcodec = openLibrary(libraries.avcodec, load, opened);
    if (!avcodec)
        return load;
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, avcodec_find_encoder);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, avcodec_find_encoder_by_name);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, avcodec_alloc_context3);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, avcodec_free_context);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, avcodec_open2);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, avcodec_parameters_from_context);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, avcodec_send_frame);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, avcodec_receive_packet);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, av_packet_alloc);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, av_packet_free);
    THLM_FFMPEG_BIND(avcodec, libraries.avcodec, av_packet_rescale_ts);
    if (!error.isEmpty())
        return load;

    void* avformat = openLibrary(libraries.avformat, load, opened);
    if (!avformat)
        return load;
    THLM_FFMPEG_BIND(avformat, libraries.avformat, avformat_alloc_output_context2);
    THLM_FFMPEG_BIND(avformat, libraries.avformat, avformat_free_context);
    THLM_FFMPEG_BIND(avformat, libraries.avformat, avformat_new_stream);
    THLM_FFMPEG_BIND(avformat, libraries.avformat, avformat_write_header);
    THLM_FFMPEG_BIND(avformat, libraries.avformat, av_interleaved_write_frame);
    THLM_FFMPEG_BIND(avformat, libraries.avformat, av_write_trailer);
    THLM_FFMPEG_BIND(avformat, libraries.avformat, avio_open);
    THLM_FFMPEG_BIND(avformat, libraries.avformat, avio_closep);
#undef THLM_FFMPEG_BIND

    if (error.isEmpty())
        load.api = api;
    return load;
}

FfmpegLoad ffmpeg()
{
    // A load that succeeded, or failed for a library that is missing or unusable, is kept for the
    // life of the process. One that failed for want of memory is not: the next video tries again
    // (the limit raised, memory given back), where a kept failure would refuse every later video
    // with a stale sentence. So the kept load can change after it is first made, and the mutex keeps
    // two threads from loading at once and any from copying it while another replaces it.
    static std::mutex guard;
    static FfmpegLoad kept;
    static bool settled = false;
    const std::lock_guard<std::mutex> lock(guard);
    if (!settled) {
        kept = loadFfmpeg(builtFfmpegLibraries());
        settled = !kept.outOfMemory;
        if (kept.ok())
            kept.api.av_log_set_level(AV_LOG_WARNING);
    }
    return kept;
}

} // namespace thlm
