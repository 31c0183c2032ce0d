#pragma once

#include "export/video/flowfield_mp4.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace thlm {

// The sidecar's path: the video's full path with ".metadata.txt" appended.
QString flowfieldMp4SidecarPath(const QString& videoPath);

// The sidecar's lines for a video that passed its checks, each ended by a line feed.
QByteArray flowfieldMp4SidecarText(const FlowfieldMp4Result& result, const FlowfieldMp4Settings& settings,
                                   qint64 videoBytes, const std::vector<double>& physicalTimesS,
                                   const FlowfieldMp4Metadata& extraMetadata);

// Writes the bytes as the whole file at `path`, replacing an earlier one. On any failure nothing is
// left at the path: neither a partial file nor the earlier one (a folder there is left alone).
bool writeSidecarFile(const QString& path, const QByteArray& bytes);

} // namespace thlm
