#pragma once

// A picture saved as an output file is written as every output is (platform/atomic_file.h): a
// failed save leaves the earlier picture, never an empty or half-written one.

#include <QString>

class QImage;
class QPixmap;

namespace thlm {

// Saves `image` at `path` in `format` ("PNG", "JPG"; by default the one the path's suffix names,
// else PNG). False with a sentence naming the path when the picture is empty or cannot be written.
bool savePictureFile(const QImage& image, const QString& path, QString& error, const char* format = nullptr,
                     int quality = -1);
// The picture encoded in memory as `format` ("PNG", "JPG"), as savePictureFile writes it; empty
// when it could not be encoded (a null picture, a format without an encoder here, or, for a
// picture in hand and a format this build encodes, memory that ran out).
QByteArray encodedPicture(const QImage& image, const char* format, int quality = -1);

// The same where only success matters to the caller (a self-test's picture folder).
bool savePictureFile(const QImage& image, const QString& path, const char* format = nullptr, int quality = -1);
// A widget's grab, saved the same way.
bool savePictureFile(const QPixmap& picture, const QString& path, const char* format = nullptr, int quality = -1);

} // namespace thlm
