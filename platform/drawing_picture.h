#pragma once

// Pictures made to draw on. Qt answers a picture whose pixels it could not have (the memory ran
// out, or a size past what it allocates) with a null picture, never an exception, and a write
// through one (its bits, its scan lines) faults. Every picture made to be drawn on is had here and
// asked before it is written through: a null one is memory that ran out.

#include <QImage>

class QColor;
class QString;

namespace thlm {

// A picture of `size` in `format` with every pixel `background`; null where its pixels could not
// be had (and for a size without pixels).
QImage drawingPicture(QSize size, QImage::Format format, const QColor& background);
// The same for a picture whose every pixel the caller writes.
QImage drawingPicture(QSize size, QImage::Format format);

// For drawing whose memory path is the allocation's own failure (a report, a mode's capture or
// check), never a window's event handler: the picture, asked for at a size with pixels, or
// std::bad_alloc where it came back null, as any other allocation there throws.
QImage neededPicture(QImage picture);

// "<what> could not be drawn: the memory this process may use ran out."
QString pictureMemorySentence(const QString& what);

} // namespace thlm
