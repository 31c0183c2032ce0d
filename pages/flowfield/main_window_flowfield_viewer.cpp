// The Flowfield Studio page's display functions: the detached full-screen viewer and presentation
// mode.
#include "app/window/main_window.h"

#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace thlm {

void MainWindow::openFlowfieldFullscreenViewer()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.view)
        return;
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("flowfieldFullscreenViewer"));
    dialog->setWindowTitle(QStringLiteral("Flowfield Studio \u2014 Fullscreen Viewer (Esc to close)"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("cardBody"));
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The copy owns its cells: it stays a snapshot however the page changes afterwards.
    auto* view = new FlowfieldView;
    view->copyStateFrom(*f.view);

    auto* mode = new QComboBox;
    mode->addItem(QStringLiteral("Quasi-1D mapped"), 0);
    mode->addItem(QStringLiteral("Mesh preview"), 1);
    mode->addItem(QStringLiteral("2D Euler / laminar"), 2);
    mode->setCurrentIndex(std::max(0, mode->findData(static_cast<int>(view->currentViewMode()))));
    auto* field = new QComboBox;
    for (const int value : {0, 1, 2, 3, 4, 11, 6, 10, 5, 7, 8, 9, 13, 14})
        field->addItem(flowfieldFieldLabel(static_cast<FlowfieldField>(value)), value);
    field->setCurrentIndex(std::max(0, field->findData(static_cast<int>(view->displayedField()))));
    auto* legend = new QCheckBox(QStringLiteral("Legend"));
    legend->setChecked(true);
    auto* mesh = new QCheckBox(QStringLiteral("Mesh"));
    mesh->setChecked(view->meshLinesShown());
    mesh->setEnabled(view->currentViewMode() != FlowfieldViewMode::MeshPreview);
    auto* fit = new QPushButton(QStringLiteral("Fit"));
    fit->setObjectName(QStringLiteral("ghost"));
    auto* close = new QPushButton(QStringLiteral("Close (Esc)"));
    close->setObjectName(QStringLiteral("ghost"));
    grid->addWidget(new QLabel(QStringLiteral("View")), 0, 0);
    grid->addWidget(mode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Field")), 0, 2);
    grid->addWidget(field, 0, 3);
    grid->addWidget(legend, 0, 4);
    grid->addWidget(mesh, 0, 5);
    grid->setColumnStretch(6, 1);
    grid->addWidget(fit, 0, 7);
    grid->addWidget(close, 0, 8);
    layout->addWidget(bar);
    layout->addWidget(view, 1);

    connect(mode, &QComboBox::currentIndexChanged, view, [view, mode, mesh]() {
        const int m = mode->currentData().toInt();
        view->setViewMode(static_cast<FlowfieldViewMode>(m));
        const QSignalBlocker block(mesh);
        mesh->setChecked(view->meshLinesShown());
        mesh->setEnabled(m != 1);
    });
    connect(field, &QComboBox::currentIndexChanged, view,
            [view, field]() { view->setField(static_cast<FlowfieldField>(field->currentData().toInt())); });
    connect(legend, &QCheckBox::toggled, view, [view](bool on) { view->setShowLegend(on); });
    connect(mesh, &QCheckBox::toggled, view, [view](bool on) { view->setShowMesh(on); });
    connect(fit, &QPushButton::clicked, view, [view]() { view->resetView(); });
    connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
    connect(escape, &QShortcut::activated, dialog, &QDialog::close);
    if (QScreen* screen = this->screen())
        dialog->resize(screen->availableGeometry().size());
    dialog->showFullScreen();
}

void MainWindow::setFlowfieldPresentationMode(bool on)
{
    FlowfieldPages& f = *flowfieldPage;
    if (f.presentationMode == on || !f.view)
        return;
    f.presentationMode = on;
    if (on) {
        f.presentationInspectorWas = f.inspectorCheck && f.inspectorCheck->isChecked();
        f.presentationMeshWas = f.view->meshLinesShown();
        f.presentationLegendWas = !f.legendCheck || f.legendCheck->isChecked();
        f.presentationCompactHudWas = true;
        f.view->setCompactHud(true);
        f.view->setShowLegend(true);
        if (f.view->currentViewMode() != FlowfieldViewMode::MeshPreview)
            f.view->setShowMesh(false);
        if (f.view->hasPlumeExtent())
            f.view->fitPlume();
        else
            f.view->fitDomain();
    } else {
        f.view->setCompactHud(f.presentationCompactHudWas);
        f.view->setShowLegend(f.presentationLegendWas);
        f.view->setShowMesh(f.presentationMeshWas);
    }
    for (QWidget* w : {f.studioCard, static_cast<QWidget*>(f.inspectionTabs), static_cast<QWidget*>(f.diagnosticsTabs), f.cardsBox})
        if (w)
            w->setVisible(!on);
    if (f.inspectorCheck) {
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
        f.meshCheck->setChecked(f.view->meshLinesShown());
    }
    if (f.presentationButton) {
        const QSignalBlocker block(f.presentationButton);
        f.presentationButton->setChecked(on);
        f.presentationButton->setText(on ? QStringLiteral("Exit Presentation") : QStringLiteral("Presentation"));
    }
    if (f.transientResultLoaded)
        showTransientFrame(f.transientFrameIndex, false);
    setStatus(on ? QStringLiteral("Flowfield presentation mode enabled: setup and diagnostics hidden for capture.")
                 : QStringLiteral("Flowfield presentation mode disabled: engineering controls restored."));
}


}  // namespace thlm
