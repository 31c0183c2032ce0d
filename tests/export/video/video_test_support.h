#pragma once

// Frames for the video tests and independent readings of the files through ffprobe and ffmpeg.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace thlm::test {

// Saves one single-colour PNG per colour into `folder` as frame_00001.png, ...; returns the paths.
QList<QString> saveColourFrames(const QString& folder, int width, int height, const std::vector<QColor>& colours);

// ffprobe's JSON of the file: streams (with -count_frames), format and packets. Empty object when
// ffprobe failed or is missing (the failure is recorded as a test failure).
QJsonObject probeVideo(const QString& path);

// The colour at the centre of every decoded frame, by ffmpeg.
std::vector<std::array<int, 3>> decodedCentreColours(const QString& path, int width, int height);

// Reads a file whole (for checking that frame files are untouched).
QByteArray fileBytes(const QString& path);

inline const std::vector<QColor> kThreeColours = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};

} // namespace thlm::test
