// The shared steps of the page captures: a capture's project set up, pictures of the window and
// of whole scroll pages.
#include "pages/solid/page_capture.h"

#include "app/window/main_window.h"
#include "platform/drawing_picture.h"
#include "platform/picture_file.h"
#include "ui/widget_picture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>

#include <new>

namespace thlm {

void MainWindow::startCaptureProject(const std::function<void(ProjectData&)>& setUp)
{
    // The result on hand belongs to the project before: the state chip, the state row and the
    // Solve button say "not solved" until this project's first solve, and the status and activity
    // lines no longer tell of that project's solve and import. Forgotten first, as forgetting reads
    // the pages into the project.
    resetSolveState();
    setUp(project);
    noteProjectReplaced();
    // The whole project is shown (the engine type among it), so the Home page names this project.
    applyProjectToUi();
    updateStateRow();
    if (headerStatusLabel)
        headerStatusLabel->clear();
    setStatus(QString());
}

void MainWindow::solveMotorForCapture()
{
    if (project.engineType == EngineType::Solid)
        solveSolidCase();
    else
        solveHybridCase();
    if (lastResult.outOfMemory)
        throw std::bad_alloc();
}

void PageCapture::count(bool passed, const QString& what)
{
    if (!passed) {
        ok = false;
        if (!quiet)
            qWarning("ui-capture: failed: %s", qUtf8Printable(what));
    }
}

void PageCapture::save(const QImage& image, const QString& file)
{
    // Every picture a capture saves was drawn for it: a null one is memory that ran out.
    count(savePictureFile(neededPicture(image), folder.filePath(file)), file);
}

void PageCapture::shot(const QString& section, int subPage, const QString& file)
{
    window.showMainSection(section, subPage);
    QApplication::processEvents();
    save(widgetPicture(window, window.rect()), file);
}

void PageCapture::fullPage(QStackedWidget* stack, const QString& file)
{
    if (auto* area = stack ? qobject_cast<QScrollArea*>(stack->currentWidget()) : nullptr)
        if (QWidget* content = area->widget()) {
            QApplication::processEvents();
            save(widgetPicture(*content), file);
        }
}

DxfExportOptions captureDxfOptions()
{
    DxfExportOptions options;
    options.entityMode = DxfEntityMode::CompatibilitySafe;
    options.units = DxfUnits::Millimetres;
    options.chordToleranceMm = 0.05;
    options.maxAngleStepDeg = 5.0;
    options.exportCenterline = true;
    options.halfProfile = false;
    options.exportConstructionPoints = false;
    return options;
}

} // namespace thlm
