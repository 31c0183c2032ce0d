#pragma once

// FFmpeg's functions that the video encoder calls, found in the shared libraries when the first video
// needs them rather than by the loader at every program start (the libraries bring about a hundred
// others with them). Internal to the video library: it names FFmpeg types.

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace thlm {

// One pointer per function, named and typed as FFmpeg's own headers declare it, so a call reads as
// the library's and the compiler checks its arguments.
struct FfmpegApi {
    // libavutil
    decltype(&::av_strerror) av_strerror = nullptr;
    decltype(&::av_log_set_level) av_log_set_level = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_frame_get_buffer) av_frame_get_buffer = nullptr;
    decltype(&::av_frame_make_writable) av_frame_make_writable = nullptr;
    decltype(&::av_dict_set) av_dict_set = nullptr;
    decltype(&::av_dict_free) av_dict_free = nullptr;
    decltype(&::av_d2q) av_d2q = nullptr;
    // libswscale
    decltype(&::sws_getContext) sws_getContext = nullptr;
    decltype(&::sws_freeContext) sws_freeContext = nullptr;
    decltype(&::sws_scale) sws_scale = nullptr;
    decltype(&::sws_getCoefficients) sws_getCoefficients = nullptr;
    decltype(&::sws_setColorspaceDetails) sws_setColorspaceDetails = nullptr;
    // libavcodec
    decltype(&::avcodec_find_encoder) avcodec_find_encoder = nullptr;
    decltype(&::avcodec_find_encoder_by_name) avcodec_find_encoder_by_name = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_parameters_from_context) avcodec_parameters_from_context = nullptr;
    decltype(&::avcodec_send_frame) avcodec_send_frame = nullptr;
    decltype(&::avcodec_receive_packet) avcodec_receive_packet = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_packet_rescale_ts) av_packet_rescale_ts = nullptr;
    // libavformat
    decltype(&::avformat_alloc_output_context2) avformat_alloc_output_context2 = nullptr;
    decltype(&::avformat_free_context) avformat_free_context = nullptr;
    decltype(&::avformat_new_stream) avformat_new_stream = nullptr;
    decltype(&::avformat_write_header) avformat_write_header = nullptr;
    decltype(&::av_interleaved_write_frame) av_interleaved_write_frame = nullptr;
    decltype(&::av_write_trailer) av_write_trailer = nullptr;
    decltype(&::avio_open) avio_open = nullptr;
    decltype(&::avio_closep) avio_closep = nullptr;
};

// A library to open: its file name and the Debian package that installs it.
struct FfmpegLibrary {
    QString fileName;   // "libavcodec.so.59"
    QString package;    // "libavcodec59"
};

// The four libraries in the order they are opened (each after those it needs).
struct FfmpegLibraries {
    FfmpegLibrary avutil;
    FfmpegLibrary swscale;
    FfmpegLibrary avcodec;
    FfmpegLibrary avformat;
};

// The versions whose headers this program was built with, so that every structure it reads has the
// layout the opened library gives it.
FfmpegLibraries builtFfmpegLibraries();

// The table, or why it could not be filled.
struct FfmpegLoad {
    FfmpegApi api;
    // One sentence naming the library and why it did not open: how to install it where it is not
    // found, the memory where that ran out; empty when loaded.
    QString error;
    bool outOfMemory = false;   // the library was found, but the memory to map it ran out
    bool ok() const { return error.isEmpty(); }
};

// Opens the libraries and looks up every function of the table. A library that does not open or
// lacks a function gives the sentence, the table stays empty and the libraries opened on the way
// are closed again. A complete table's libraries stay loaded for the life of the process, as
// linked ones would.
FfmpegLoad loadFfmpeg(const FfmpegLibraries& libraries);

// The process's load of the built-with libraries (a copy; threads may call it at once). The first
// call loads them, and its load is kept, unless it failed for want of memory: then the next call
// loads again. FFmpeg's own log is held to warnings from the load that succeeded on.
FfmpegLoad ffmpeg();

} // namespace thlm
