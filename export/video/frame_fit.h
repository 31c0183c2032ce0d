#pragma once

#include <QImage>

namespace thlm {

// The picture as 32-bit ARGB of exactly width x height pixels. A smaller picture has its last column
// and row repeated into the padding; a larger one is cut at the right and bottom. A picture of the
// right size is only converted. Null when the picture is null or the size is not positive.
QImage fitVideoFrame(const QImage& picture, int width, int height);

} // namespace thlm
