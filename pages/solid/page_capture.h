#pragma once

// The steps the page captures of the command line share: a picture of the whole window at a main
// section, the full length of a scroll page, and a shared ok flag that each failed step clears.

#include "flowfield/mesh/dxf_export.h"

#include <QDir>
#include <QString>

class QImage;
class QStackedWidget;

namespace thlm {

class MainWindow;

struct PageCapture {
    MainWindow& window;
    bool ok = true;
    QDir folder;
    bool quiet = false;  // no log lines, not even for a failed step

    // Clears the flag, naming the step on the log, when `passed` is false.
    void count(bool passed, const QString& what);
    void save(const QImage& image, const QString& file);
    // The window at the main section (and Define sub-page when subPage >= 0).
    void shot(const QString& section, int subPage, const QString& file);
    // The whole content of the stack's current page when it is a scroll area; nothing otherwise.
    void fullPage(QStackedWidget* stack, const QString& file);
};

// The DXF export dialog's defaults, in millimetres.
DxfExportOptions captureDxfOptions();

} // namespace thlm
