// The picture exports of the Flowfield Studio page: the current view, the whole domain and one
// cycle of the particle-trace animation.
#include "app/window/main_window.h"

#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_exports/flowfield_export_paths.h"
#include "pages/flowfield_exports/flowfield_picture_sizes.h"
#include "platform/drawing_picture.h"
#include "project/units.h"
#include "platform/picture_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>

namespace thlm {

namespace {

// All six members are plain strings and the callers fill them by position, so a swapped pair would
// still compile and show the wrong text. The two prefixes are joined directly to a time or a file
// name and must therefore end in a space.
struct PngExportTexts {
    QString what;
    QString caption;
    QString suffix;
    QString headerPrefix;
    QString savedPrefix;
    QString failure;
};

// Shared body of the two still-picture exports: pass the gate, ask for a path, look the page up
// again, choose the size, then let the view draw and save. Refusal at the gate or an empty path
// ends it without a status message from here.
void exportPicture(MainWindow& w, const PngExportTexts& t, bool fullDomain)
{
    if (!w.prepareFlowfieldExport(t.what))
        return;
    const QString path = w.flowfieldExportPath(t.caption, t.suffix, QStringLiteral("PNG Images (*.png)"));
    if (path.isEmpty())
        return;
    FlowfieldPages* f = w.flowfieldPage.get();
    // The save dialog ran an event loop: the picture or the flowfield may be gone.
    if (!f || !f->view || !f->solution.valid)
        return;
    // The full-domain picture has a fixed size, while the current view derives its size from the
    // widget, so its proportions depend on the window at the moment of saving.
    const QSize size = fullDomain ? QSize(kFlowfieldFullDomainPngWidth, kFlowfieldFullDomainPngHeight)
                                  : flowfieldCurrentViewPngSize(f->view->width(), f->view->height());
    QString error;
    if (f->view->exportPng(path, error, size.width(), size.height(), fullDomain)) {
        if (w.headerStatusLabel)
            w.headerStatusLabel->setText(t.headerPrefix + clockStamp());
        w.setStatus(t.savedPrefix + QFileInfo(path).fileName());
    } else {
        // A message from the view is preferred because it can be specific; the fixed sentence
        // keeps the status line from going blank when the view leaves the error empty.
        w.setStatus(error.isEmpty() ? t.failure : error);
    }
}

}  // namespace

void MainWindow::exportFlowfieldPng()
{
    exportPicture(*this,
                  {QStringLiteral("flowfield current-view PNG"), QStringLiteral("Export Current Flowfield View as PNG"),
                   QStringLiteral("flowfield_current.png"), QStringLiteral("Flowfield PNG exported at "),
                   QStringLiteral("Flowfield saved to "), QStringLiteral("Could not save flowfield PNG.")},
                  false);
}

void MainWindow::exportFlowfieldFullDomainPng()
{
    exportPicture(*this,
                  {QStringLiteral("flowfield full-domain PNG"), QStringLiteral("Export Full-Domain Flowfield as PNG"),
                   QStringLiteral("flowfield_full_domain.png"), QStringLiteral("Flowfield full-domain PNG exported at "),
                   QStringLiteral("Full-domain flowfield saved to "),
                   QStringLiteral("Could not save full-domain flowfield PNG.")},
                  true);
}

// Writes numbered pictures into a new subfolder of the chosen folder. A frame that cannot be drawn
// does not end the loop, so the later frames are still attempted.
void MainWindow::exportFlowfieldTraceFrames()
{
    FlowfieldPages* f = flowfieldPage.get();
    if (!f || !f->view)
        return;
    if (!f->view->traceFieldAvailable() || f->view->traceSeedCount() == 0) {
        setStatus(QStringLiteral("Add trace seeds on a 2D Euler result before exporting frames."));
        return;
    }
    const QString parent = flowfieldExportFolder(QStringLiteral("Choose a folder for the trace animation frames"),
                                                 flowfieldExportStartFolder(defaultExportDirectory));
    if (parent.isEmpty() || !f->view)
        return;
    // The time stamp goes down to the second, which keeps repeated exports in separate folders
    // unless two start within the same second.
    const QString name =
        QStringLiteral("flowfield_trace_frames_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QDir dir(parent);
    if (!dir.mkpath(name)) {
        setStatus(QStringLiteral("Could not create the frame folder."));
        return;
    }
    // From here dir is the new subfolder, so the file paths in the loop and the path in the status
    // text both point inside it.
    dir.cd(name);
    int saved = 0;
    int undrawn = 0;  // frames whose picture could not have its memory
    // The phase runs from 0 to just below 1: with 4 frames it would be 0, 0.25, 0.5 and 0.75.
    // Phase 1 is left out because it closes the cycle. The cast must come before the division, or
    // integer division would make every phase 0.
    for (int i = 0; i < kFlowfieldTraceFrameCount; ++i) {
        const QImage frame = f->view->renderTraceFrame(static_cast<double>(i) / kFlowfieldTraceFrameCount,
                                                       kFlowfieldTraceFrameWidth, kFlowfieldTraceFrameHeight);
        if (frame.isNull())
            ++undrawn;
        else if (savePictureFile(frame, dir.filePath(flowfieldTraceFrameFileName(i))))
            ++saved;
    }
    QString status = QStringLiteral("Exported %1 trace frame(s) to %2.").arg(saved).arg(dir.absolutePath());
    if (undrawn > 0)
        status += QLatin1Char(' ') + pictureMemorySentence(QStringLiteral("%1 frame(s)").arg(undrawn));
    setStatus(status);
}

}  // namespace thlm
