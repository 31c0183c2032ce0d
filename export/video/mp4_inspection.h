#pragma once

#include <QString>

#include <cstdint>

namespace thlm {

// What a written MP4 file's own index says about it.
struct Mp4Inspection {
    bool ok = false;                    // an index with a positive duration and a video sample count
    double durationS = -1.0;            // movie duration from the movie header
    std::int64_t sampleCount = -1;      // samples of the first video track
    int width = 0;                      // integer parts of the video track header's size
    int height = 0;
    bool indexAtFront = false;          // the index came before every media-data box
    bool boxesEndToEnd = false;         // top-level boxes cover the file without gap or overrun
    bool firstChunkInMediaData = false; // the video's first chunk lies inside a media-data payload
    QString error;                      // a short lower-case phrase on failure
};

// Reads the file's top-level boxes and its movie index; decodes no video and never changes the
// file. Reads only box headers outside the index and at most 64 MiB of index.
Mp4Inspection inspectMp4(const QString& path);

} // namespace thlm
