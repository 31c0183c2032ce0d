#pragma once

// A widget drawn as an SVG file, written as every output is (platform/atomic_file.h).

#include <QString>

class QWidget;

namespace thlm {

// Renders `widget` (its background and children) into an SVG at `path` with the title and
// description given. False with a sentence when the picture could not be drawn or the file not
// written whole (a document without its closing "</svg>" counts as not whole); the earlier file is
// then kept.
bool writeWidgetSvg(QWidget& widget, const QString& path, const QString& title, const QString& description,
                    QString& error);

} // namespace thlm
