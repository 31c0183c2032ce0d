// The Flowfield Studio page's display functions: the detached full-screen viewer and presentation
// mode.
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/views/flowfield_view.h"
#include "flowfield/mesh/flowfield_colormap.h"
#include "flowfield/mesh/flowfield_colormaps.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_exports/flowfield_picture_sizes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

// The full-screen viewer's own picture export, through the page's export gate.
void exportFlowfieldFullscreenPng(MainWindow& w, QDialog& dialog, FlowfieldView& view)
{
    // The gate runs before the file dialog, so a refused export ends here without asking for a
    // path.
    if (!w.prepareFlowfieldExport(QStringLiteral("flowfield fullscreen PNG")))
        return;
    const QString folder = uiExportStartFolder(w.defaultExportDirectory);
    const QString caption = QStringLiteral("Export Fullscreen View as PNG");
    const QString proposed = folder + QStringLiteral("/flowfield_fullscreen.png");
    const QString filter = QStringLiteral("PNG Images (*.png)");
    // A hook, when set, stands in for the dialog and gets the same caption, proposed path and
    // filter; its answer is treated exactly like the user's. Otherwise Qt's own dialog is used,
    // parented to the viewer so that it opens over the full-screen window rather than behind it.
    const QString path = w.exportFileDialogHook
                             ? w.exportFileDialogHook(caption, proposed, filter)
                             : QFileDialog::getSaveFileName(&dialog, caption, proposed, filter, nullptr,
                                                            QFileDialog::DontUseNativeDialog);
    // An empty path means the choice was cancelled; nothing is written and the status line keeps
    // its text.
    if (path.isEmpty())
        return;
    // The picture size is derived from the view's size at this moment, not from the page's view.
    const QSize size = flowfieldFullscreenPngSize(view.width(), view.height());
    QString error;
    // The view may fail without filling in a reason, so an empty error falls back to a general
    // message.
    if (view.exportPng(path, error, size.width(), size.height(), false))
        w.setStatus(QStringLiteral("Fullscreen PNG saved."));
    else
        w.setStatus(error.isEmpty() ? QStringLiteral("Failed to save PNG.") : error);
}

}  // namespace

// Builds a separate dialog around a copy of the page's view. The controls act on that copy alone,
// so nothing changed here reaches the page. The function returns as soon as the dialog is shown,
// which is why the handlers capture their pointers by value. Each call makes a new dialog.
void MainWindow::openFlowfieldFullscreenViewer()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.view)
        return;
    auto* dialog = new QDialog(this);
    // No code here keeps or deletes the dialog, so closing it must free it, together with the view
    // and controls it owns by then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("flowfieldFullscreenViewer"));
    dialog->setWindowTitle(QStringLiteral("Flowfield Studio \u2014 Fullscreen Viewer (Esc to close)"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    // The bar and its controls are created without a parent; adding them to the layouts gives them
    // one, and with it an owner. A control left out of the rows below would belong to nobody.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("cardBody"));
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The copy owns its cells: it stays a snapshot however the page changes afterwards.
    auto* view = new FlowfieldView;
    // The copy must be filled before the controls are built, because the selectors and several
    // boxes read their starting values from it.
    view->copyStateFrom(*f.view);

    auto* mode = new QComboBox;
    mode->addItem(QStringLiteral("Quasi-1D mapped"), 0);
    mode->addItem(QStringLiteral("Mesh preview"), 1);
    mode->addItem(QStringLiteral("2D Euler / laminar"), 2);
    // findData gives -1 for a value that is not listed; the clamp to 0 then selects the first
    // entry instead of leaving the selector blank.
    mode->setCurrentIndex(std::max(0, mode->findData(static_cast<int>(view->currentViewMode()))));
    auto* field = new QComboBox;
    // This list sets the display order, while each entry carries the field's enum value as data.
    // The two differ: value 11 sits at index 5. Handlers must therefore read currentData, never
    // the index.
    for (const int value : {0, 1, 2, 3, 4, 11, 6, 10, 5, 7, 8, 9, 13, 14})
        field->addItem(flowfieldFieldLabel(static_cast<FlowfieldField>(value)), value);
    field->setCurrentIndex(std::max(0, field->findData(static_cast<int>(view->displayedField()))));
    auto* colormap = new QComboBox;
    // Relies on the colormap values running without gaps from 0 to the count minus one.
    for (int value = 0; value < kFlowfieldColormapCount; ++value)
        colormap->addItem(flowfieldColormapName(static_cast<FlowfieldColormap>(value)), value);
    colormap->setCurrentIndex(std::max(0, colormap->findData(static_cast<int>(view->currentColormap()))));
    const auto box = [](const QString& text, bool checked) {
        auto* check = new QCheckBox(text);
        check->setChecked(checked);
        return check;
    };
    // The page's picture keeps the plain colour scale, a compact display and no vectors or plume
    // guides (no page control changes them), so the copy starts from those; the legend follows
    // the page's box.
    auto* reverse = box(QStringLiteral("Reverse"), false);
    auto* log = box(QStringLiteral("Log"), false);
    // Without a legend box on the page, the legend counts as shown.
    auto* legend = box(QStringLiteral("Legend"), !f.legendCheck || f.legendCheck->isChecked());
    auto* details = box(QStringLiteral("Details HUD"), false);
    details->setToolTip(QStringLiteral("Show additional in-canvas labels and guide captions."));
    const auto ghost = [](const QString& text) {
        auto* button = new QPushButton(text);
        button->setObjectName(QStringLiteral("ghost"));
        return button;
    };
    auto* fit = ghost(QStringLiteral("Fit"));
    auto* exportPng = ghost(QStringLiteral("Export PNG\u2026"));
    auto* close = ghost(QStringLiteral("Close (Esc)"));
    // Each row lays out on its own, so the long selectors of one row do not widen the other's.
    const auto row = [grid](int index, const QList<QWidget*>& widgets, int stretchAfter) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        for (int k = 0; k < widgets.size(); ++k) {
            line->addWidget(widgets[k]);
            if (k == stretchAfter)
                line->addStretch(1);
        }
        grid->addLayout(line, index, 0);
    };
    // The selectors show their whole choice ("2D Euler / laminar", "Turbo (high-contrast)"): the
    // bar takes three rows rather than cut them at 1280 pixels.
    for (QComboBox* combo : {mode, field, colormap}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The size hint is taken after the entries are added and the policy is set, since it
        // depends on both.
        combo->setMinimumWidth(combo->sizeHint().width());
    }
    // Labels count as widgets too, so index 5 is the colormap selector, and Fit, Export and Close
    // end up on the right.
    row(0,
        {new QLabel(QStringLiteral("View")), mode, new QLabel(QStringLiteral("Field")), field,
         new QLabel(QStringLiteral("Map")), colormap, fit, exportPng, close},
        5);

    auto* mesh = box(QStringLiteral("Mesh"), view->meshLinesShown());
    // Mesh lines cannot be switched in the mesh preview, so the box is disabled there; the mode
    // handler below keeps to the same rule.
    mesh->setEnabled(view->currentViewMode() != FlowfieldViewMode::MeshPreview);
    auto* vectors = box(QStringLiteral("Vectors"), false);
    auto* streamlines = box(QStringLiteral("Streamlines"), view->streamlinesShown());
    // Selects the current value if it is listed, then the fallback, then the first entry. A seed
    // count of 30, for example, is not in the list, so 24 is selected. Data is stored as double
    // even for whole numbers, so the handlers for counts convert it back to int.
    const auto choice = [](const QList<double>& values, double current, double fallback, const auto& text) {
        auto* combo = new QComboBox;
        for (double v : values)
            combo->addItem(text(v), v);
        int index = combo->findData(current);
        if (index < 0)
            index = combo->findData(fallback);
        combo->setCurrentIndex(std::max(0, index));
        return combo;
    };
    auto* seeds = choice({6, 10, 16, 24, 40, 64, 96, 128}, view->currentStreamlineSeedCount(), 24,
                         [](double v) { return QStringLiteral("%1 seeds").arg(static_cast<int>(v)); });
    auto* guides = box(QStringLiteral("Plume guides"), false);
    auto* play = ghost(view->particleAnimationOn() ? QStringLiteral("Pause particles") : QStringLiteral("Play particles"));
    auto* resetParticles = ghost(QStringLiteral("Reset particles"));
    auto* speed = choice({0.5, 1, 2, 4, 8}, view->currentParticleSpeed(), 1,
                         [](double v) { return QStringLiteral("%1x").arg(QString::number(v, 'g', 2)); });
    auto* trail = choice({24, 40, 64, 96, 140}, view->currentParticleTrailLength(), 40,
                         [](double v) { return QStringLiteral("trail %1").arg(static_cast<int>(v)); });
    row(1, {reverse, log, legend, details, mesh, vectors, streamlines, guides}, 7);
    row(2, {seeds, play, resetParticles, speed, trail}, 4);
    layout->addWidget(bar);
    layout->addWidget(view, 1);

    // The connections are made only after all starting values are set, so filling the selectors
    // and boxes above calls no setter on the view.
    connect(mode, &QComboBox::currentIndexChanged, view, [view, mode, mesh]() {
        const int m = mode->currentData().toInt();
        view->setViewMode(static_cast<FlowfieldViewMode>(m));
        // The mode change may alter whether mesh lines are shown, so the box is read back from the
        // view. The blocker keeps that update from returning to the view as if the user had
        // clicked.
        const QSignalBlocker block(mesh);
        mesh->setChecked(view->meshLinesShown());
        mesh->setEnabled(m != 1);
    });
    connect(field, &QComboBox::currentIndexChanged, view,
            [view, field]() { view->setField(static_cast<FlowfieldField>(field->currentData().toInt())); });
    connect(colormap, &QComboBox::currentIndexChanged, view,
            [view, colormap]() { view->setColormap(static_cast<FlowfieldColormap>(colormap->currentData().toInt())); });
    connect(seeds, &QComboBox::currentIndexChanged, view,
            [view, seeds]() { view->setStreamlineSeedCount(static_cast<int>(seeds->currentData().toDouble())); });
    connect(speed, &QComboBox::currentIndexChanged, view,
            [view, speed]() { view->setParticleSpeed(speed->currentData().toDouble()); });
    connect(trail, &QComboBox::currentIndexChanged, view,
            [view, trail]() { view->setParticleTrailLength(static_cast<int>(trail->currentData().toDouble())); });
    connect(reverse, &QCheckBox::toggled, view, [view](bool on) { view->setReverseColormap(on); });
    connect(log, &QCheckBox::toggled, view, [view](bool on) { view->setLogScale(on); });
    connect(legend, &QCheckBox::toggled, view, [view](bool on) { view->setShowLegend(on); });
    // The box is the inverse of the setter: details on means compact off.
    connect(details, &QCheckBox::toggled, view, [view](bool on) { view->setCompactHud(!on); });
    connect(mesh, &QCheckBox::toggled, view, [view](bool on) { view->setShowMesh(on); });
    connect(vectors, &QCheckBox::toggled, view, [view](bool on) { view->setShowVectors(on); });
    connect(streamlines, &QCheckBox::toggled, view, [view](bool on) { view->setShowStreamlines(on); });
    connect(guides, &QCheckBox::toggled, view, [view](bool on) { view->setShowPlumeGuides(on); });
    connect(play, &QPushButton::clicked, view, [view, play]() {
        view->setParticleAnimationEnabled(!view->particleAnimationOn());
        // The caption comes from the view's state after the call, not from the state that was
        // asked for.
        play->setText(view->particleAnimationOn() ? QStringLiteral("Pause particles") : QStringLiteral("Play particles"));
    });
    connect(resetParticles, &QPushButton::clicked, view, [view]() { view->resetParticles(); });
    connect(fit, &QPushButton::clicked, view, [view]() { view->resetView(); });
    connect(exportPng, &QPushButton::clicked, view, [this, dialog, view]() { exportFlowfieldFullscreenPng(*this, *dialog, *view); });
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    // As a window shortcut, Escape closes the viewer whichever of its controls has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
    connect(escape, &QShortcut::activated, dialog, &QDialog::accept);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Sets the size the window has outside full screen; 1400 by 900 serves when no primary screen
    // is reported.
    dialog->resize(screen ? screen->availableGeometry().size() : QSize(1400, 900));
    dialog->showFullScreen();
}

// Entering saves the page's display state and then changes it; leaving puts the saved values back.
// The view is set first and the page's boxes are then matched to it with their signals blocked.
void MainWindow::setFlowfieldPresentationMode(bool on)
{
    FlowfieldPages& f = *flowfieldPage;
    // The check for an unchanged state protects the saved values: entering twice would otherwise
    // store the presentation's own settings as the ones to restore.
    if (f.presentationMode == on || !f.view)
        return;
    f.presentationMode = on;
    if (on) {
        // All four values must be saved before the view is touched. A missing control gets a
        // default: inspector hidden, legend shown, compact display on.
        f.presentationInspectorWas = f.inspectorCheck && f.inspectorCheck->isChecked();
        f.presentationMeshWas = f.view->meshLinesShown();
        f.presentationLegendWas = !f.legendCheck || f.legendCheck->isChecked();
        f.presentationCompactHudWas = !(f.detailsHudCheck && f.detailsHudCheck->isChecked());
        f.view->setCompactHud(true);
        f.view->setShowLegend(true);
        // In the mesh preview the mesh setting is left alone.
        if (f.view->currentViewMode() != FlowfieldViewMode::MeshPreview)
            f.view->setShowMesh(false);
        // Frames the plume when there is one, otherwise the whole domain. The leaving branch does
        // not undo this fit.
        if (f.view->hasPlumeExtent())
            f.view->fitPlume();
        else
            f.view->fitDomain();
    } else {
        f.view->setCompactHud(f.presentationCompactHudWas);
        f.view->setShowLegend(f.presentationLegendWas);
        f.view->setShowMesh(f.presentationMeshWas);
    }
    // The casts give the list a single element type, which the braces need. Any of these widgets
    // may be null.
    for (QWidget* w : {f.studioCard, static_cast<QWidget*>(f.inspectionTabs), static_cast<QWidget*>(f.diagnosticsTabs), f.cardsBox})
        if (w)
            w->setVisible(!on);
    if (f.inspectorCheck) {
        // With signals blocked, the box's handlers do not run, so the panel's visibility is set
        // directly below.
        const QSignalBlocker block(f.inspectorCheck);
        f.inspectorCheck->setChecked(on ? false : f.presentationInspectorWas);
    }
    if (f.inspectorPanel)
        f.inspectorPanel->setVisible(!on && f.presentationInspectorWas);
    if (f.legendCheck) {
        const QSignalBlocker block(f.legendCheck);
        f.legendCheck->setChecked(on ? true : f.presentationLegendWas);
    }
    if (f.meshCheck) {
        const QSignalBlocker block(f.meshCheck);
        // Read back from the view rather than derived from the mode switch, because the mesh
        // preview may keep its lines during a presentation.
        f.meshCheck->setChecked(f.view->meshLinesShown());
    }
    if (f.presentationButton) {
        // The button's checked state is also set when the switch came from elsewhere; blocking its
        // signals keeps this from requesting the switch again.
        const QSignalBlocker block(f.presentationButton);
        f.presentationButton->setChecked(on);
        f.presentationButton->setText(on ? QStringLiteral("Exit Presentation") : QStringLiteral("Presentation"));
    }
    // A loaded transient result has its current frame shown again, after all the view and control
    // changes above.
    if (f.transientResultLoaded)
        showTransientFrame(f.transientFrameIndex, false);
    setStatus(on ? QStringLiteral("Flowfield presentation mode enabled: setup and diagnostics hidden for capture.")
                 : QStringLiteral("Flowfield presentation mode disabled: engineering controls restored."));
}


}  // namespace thlm
