// The transient frame-sequence export of the Flowfield Studio page: its dialog, folder chooser and
// the re-checks around the render loop, which drives the page's own playback and puts the view
// back afterwards.
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_clip_color_range.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_transient_frame_scalars.h"
#include "pages/flowfield_exports/transient_frame_sequence_export.h"
#include "pages/flowfield_exports/transient_mp4_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace thlm {

namespace {

// Prefers the combo box so that the list, the page and the view stay in step, and sets the page
// and view directly when the combo cannot do it.
void selectField(FlowfieldPages& f, FlowfieldField field)
{
    const int index = f.fieldCombo ? f.fieldCombo->findData(static_cast<int>(field)) : -1;
    // findData gives -1 for a field that is not listed. Setting the index the combo already has
    // would emit no change signal, so that case also falls through to the direct assignment.
    if (index >= 0 && index != f.fieldCombo->currentIndex()) {
        f.fieldCombo->setCurrentIndex(index);  // its handler sets the page's field and the view's
        return;
    }
    f.currentField = static_cast<int>(field);
    if (f.view)
        f.view->setField(field);
}

}  // namespace

void MainWindow::exportFlowfieldTransientFrameSequence()
{
    if (!flowfieldPage)
        return;
    FlowfieldPages& f = *flowfieldPage;
    if (!f.transientResultLoaded || f.transientResult.frames.empty() || !f.view) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("No transient frames"),
                        QStringLiteral("Run a transient Flowfield solve before exporting frames."), QMessageBox::Ok, this);
        flowfieldMessageBox(box);
        return;
    }
    const int count = static_cast<int>(f.transientResult.frames.size());
    const std::int64_t generation = f.transientGeneration;
    // Tells whether the frames are still those the export began with. The count alone would miss a
    // new solve with equally many frames, so the generation is compared as well. The page pointer
    // is tested first because the other tests read through f.
    const auto stillCurrent = [this, &f, count, generation]() {
        return flowfieldPage && f.transientResultLoaded && f.view && f.transientGeneration == generation &&
               static_cast<int>(f.transientResult.frames.size()) == count;
    };

    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Export Transient Frame Sequence"));
    auto* form = new QFormLayout(&dialog);
    auto* scalar = new QComboBox;
    // The enum value travels as the item's integer data and is cast back after the dialog closes,
    // so the label text is free to change.
    for (const FlowfieldField field : transientFrameSequenceFields(f.transientResult))
        scalar->addItem(flowfieldFieldLabel(field), static_cast<int>(field));
    // When the displayed field is not among those offered, findData returns -1 and the first entry
    // is selected instead.
    scalar->setCurrentIndex(std::max(0, scalar->findData(static_cast<int>(f.view->displayedField()))));
    form->addRow(QStringLiteral("Scalar"), scalar);
    const auto spin = [&](const QString& label, int low, int high, int step, int value) {
        auto* box = new QSpinBox;
        box->setRange(low, high);
        box->setSingleStep(step);
        box->setValue(value);
        form->addRow(label, box);
        return box;
    };
    const QSize size = transientMp4PictureSize(f.view->width(), f.view->height());
    // Frames are numbered from 1 in the dialog: with 40 frames the two boxes open on 1 and 40,
    // while the frame indices run from 0 to 39.
    QSpinBox* first = spin(QStringLiteral("First frame"), 1, count, 1, 1);
    QSpinBox* last = spin(QStringLiteral("Last frame"), 1, count, 1, count);
    QSpinBox* stride = spin(QStringLiteral("Stride"), 1, std::max(count, 1), 1, 1);
    QSpinBox* width = spin(QStringLiteral("Width"), 320, 6000, 160, size.width());
    QSpinBox* height = spin(QStringLiteral("Height"), 240, 4000, 90, size.height());
    QSpinBox* fps = spin(QStringLiteral("FPS metadata"), 1, 120, 1, 24);
    auto* fixed = new QCheckBox(QStringLiteral("Fixed color scale over exported frames"));
    fixed->setChecked(true);
    fixed->setToolTip(QStringLiteral("Uses one scalar min/max for the selected frame range. Disable for per-frame auto range."));
    form->addRow(QString(), fixed);
    auto* fullDomain = new QCheckBox(QStringLiteral("Full domain"));
    form->addRow(QString(), fullDomain);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Choose Folder"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // A hook gets the finished dialog and may change its widgets; the values are read from the
    // widgets afterwards either way.
    const bool accepted = flowfieldFrameSequenceDialogHook ? flowfieldFrameSequenceDialogHook(dialog)
                                                           : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    const QString start = uiExportStartFolder(defaultExportDirectory);
    const QString folder = flowfieldExportFolder(QStringLiteral("Choose Frame Sequence Folder"), start);
    if (folder.isEmpty())
        return;
    // The folder is remembered as soon as it is chosen, so it stays the next default even if the
    // export stops at the check below.
    defaultExportDirectory = folder;
    // The dialog and the chooser ran event loops, during which another solve could have replaced
    // the frames. The frame count and the dialog's limits would then describe the wrong result.
    if (!stillCurrent()) {
        setStatus(transientFrameSequenceChangedBeforeText());
        return;
    }

    TransientFrameSequenceRequest q;
    q.folder = folder;
    transientFrameSequenceRange(first->value(), last->value(), count, q.firstIndex, q.lastIndex);
    q.stride = std::max(stride->value(), 1);
    q.width = width->value();
    q.height = height->value();
    q.fps = fps->value();
    const auto field = static_cast<FlowfieldField>(scalar->currentData().toInt());
    q.fieldLabel = flowfieldFieldLabel(field);
    q.fullDomain = fullDomain->isChecked();
    // The view's field, range mode and frame are noted before anything below changes them; the
    // restoring block at the end relies on these values.
    const FlowfieldField savedField = f.view->displayedField();
    const bool savedAuto = f.view->autoRangeOn();
    double savedMin = 0.0;
    double savedMax = 0.0;
    const bool savedManual = f.view->manualRange(savedMin, savedMax);
    const int savedIndex = f.transientFrameIndex;

    if (fixed->isChecked()) {
        // The range is asked for with the same first frame, last frame and stride as the export
        // itself, so it belongs to the pictures being written.
        const FixedColorRange range = flowfieldPageClipColorRange(f, lastResult, field, q.firstIndex, q.lastIndex, q.stride);
        if (range.inForce()) {
            q.fixedRange = true;
            q.rangeMin = range.minimum;
            q.rangeMax = range.maximum;
        }
    }
    selectField(f, field);
    // There are three cases: a range was found and is imposed, per-frame ranges were asked for and
    // auto range goes on, or a fixed scale was asked for but none is in force and the view keeps
    // its present setting.
    if (q.fixedRange)
        f.view->setManualRange(q.rangeMin, q.rangeMax);
    else if (!fixed->isChecked())
        f.view->setAutoRange(true);

    // The maximum lies one past the last index because a progress dialog resets itself on reaching
    // its maximum. For frames 0 to 9 it is 10, so reporting index 9 leaves the dialog open.
    auto progress = std::make_unique<QProgressDialog>(QStringLiteral("Exporting transient frames..."),
                                                      QStringLiteral("Cancel"), q.firstIndex, q.lastIndex + 1, this);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    TransientFrameSequenceHost host;
    host.resultStillCurrent = stillCurrent;
    // Called with a frame index, it moves the bar and then handles events, without which a click
    // on Cancel would not be noticed. The hook is asked before the dialog's state is combined, so
    // it sees the index even after a cancel.
    host.cancelRequested = [this, &progress](int index) {
        progress->setValue(index);
        QCoreApplication::processEvents();
        const bool hookCancels = flowfieldExportFrameHook && flowfieldExportFrameHook(index);
        return progress->wasCanceled() || hookCancels;
    };
    host.showFrame = [this](int index) { showTransientFrame(index, false); };
    host.exportPng = [&f, &q](const QString& path, QString& error, bool full) {
        // The view is tested again for each picture because events are handled between frames.
        return f.view && f.view->exportPng(path, error, q.width, q.height, full);
    };
    const TransientSolveResult& result = f.transientResult;
    const TransientFrameSequenceOutcome out = runTransientFrameSequenceExport(result, q, host);
    progress->setValue(q.lastIndex + 1);
    progress.reset();
    // The view is put back only if the same frames are still loaded; after a new solve the saved
    // frame and range would belong to something else. The field goes back before the range, the
    // order in which they were set. If the view had neither auto nor manual range, its range is
    // left as it is.
    if (!out.resultChanged && stillCurrent()) {
        if (savedField != field)
            selectField(f, savedField);
        if (savedAuto)
            f.view->setAutoRange(true);
        else if (savedManual)
            f.view->setManualRange(savedMin, savedMax);
        showTransientFrame(savedIndex, true);
    }
    setStatus(out.statusText);
}

}  // namespace thlm
