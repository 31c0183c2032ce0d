// The Results Viewer's display controls on the Flowfield Studio page: overlays, particles,
// colormap, colour range and side panels. Each forwards its value to the picture; a shown
// transient frame is drawn again so that it takes the new look.
#include "app/window/main_window.h"

#include "flowfield/mesh/flowfield_colormaps.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_page_builders.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cmath>

namespace thlm {

namespace {

QPushButton* ghostButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("ghost"));
    return button;
}

QComboBox* sizedCombo(int minimumWidth)
{
    auto* combo = new QComboBox;
    combo->setMinimumWidth(minimumWidth);
    return combo;
}

// Draws the shown transient frame again, so that a display change reaches it.
void refreshFrame(MainWindow& w)
{
    const FlowfieldPages& f = *w.flowfieldPage;
    if (f.transientResultLoaded && !f.transientResult.frames.empty())
        w.showTransientFrame(f.transientFrameIndex, false);
}

QString rangeNumber(double value) { return QString::number(value, 'g', 6); }

}  // namespace

void buildFlowfieldDisplayControls(MainWindow& w, FlowfieldPageBuilder& b)
{
    FlowfieldPages& f = *w.flowfieldPage;

    b.addSectionHeader(QStringLiteral("Overlays"));
    QHBoxLayout* show = b.addLabeledRow(QStringLiteral("Show"));
    f.streamlinesCheck = new QCheckBox(QStringLiteral("Streamlines"));
    f.streamlinesCheck->setToolTip(QStringLiteral("Overlay steady inviscid Euler streamlines when an Euler field is available; "
                                                  "quasi-1D modes show guide lines only."));
    f.streamlinesCheck->setEnabled(false);
    f.vectorsCheck = new QCheckBox(QStringLiteral("Vectors"));
    f.vectorsCheck->setToolTip(QStringLiteral("Overlay velocity vector arrows from the steady solved Euler/laminar velocity "
                                              "field (Euler mode only)."));
    f.vectorsCheck->setEnabled(false);
    f.meshCheck = new QCheckBox(QStringLiteral("Mesh"));
    f.meshCheck->setToolTip(QStringLiteral("Overlay the computational mesh on the field."));
    show->addWidget(f.streamlinesCheck, 0);
    show->addWidget(f.vectorsCheck, 0);
    show->addWidget(f.meshCheck, 0);
    show->addStretch(1);

    f.seedCountCombo = sizedCombo(98);
    for (const int seeds : {6, 10, 16, 24, 40, 64, 96, 128})
        f.seedCountCombo->addItem(QStringLiteral("%1 seeds").arg(seeds), seeds);
    f.seedCountCombo->setCurrentIndex(3);
    f.seedCountCombo->setToolTip(QStringLiteral("Seed count for steady streamlines and particle trace injection."));
    f.seedCountCombo->setEnabled(false);
    b.addLabeledRow(QStringLiteral("Seeds"))->addWidget(f.seedCountCombo, 1);

    QHBoxLayout* particles = b.addLabeledRow(QStringLiteral("Particles"));
    f.playParticlesButton = ghostButton(QStringLiteral("Play particles"));
    f.playParticlesButton->setToolTip(
        QStringLiteral("Particle trace animation from the steady Euler velocity field; not transient CFD."));
    f.playParticlesButton->setEnabled(false);
    f.resetParticlesButton = ghostButton(QStringLiteral("Reset particles"));
    f.resetParticlesButton->setEnabled(false);
    particles->addWidget(f.playParticlesButton, 1);
    particles->addWidget(f.resetParticlesButton, 1);

    QHBoxLayout* trail = b.addLabeledRow(QStringLiteral("Trail"));
    f.particleSpeedCombo = sizedCombo(64);
    for (const double speed : {0.5, 1.0, 2.0, 4.0, 8.0})
        f.particleSpeedCombo->addItem(QStringLiteral("%1x").arg(speed, 0, 'g', 2), speed);
    f.particleSpeedCombo->setCurrentIndex(1);
    f.particleSpeedCombo->setEnabled(false);
    f.trailCombo = sizedCombo(84);
    for (const int samples : {24, 40, 64, 96, 140})
        f.trailCombo->addItem(QStringLiteral("trail %1").arg(samples), samples);
    f.trailCombo->setCurrentIndex(1);
    f.trailCombo->setToolTip(QStringLiteral("Number of samples retained in each fading particle trace."));
    f.trailCombo->setEnabled(false);
    trail->addWidget(f.particleSpeedCombo, 0);
    trail->addWidget(f.trailCombo, 1);

    b.addSectionHeader(QStringLiteral("Color"));
    f.colormapCombo = new QComboBox;
    for (int map = 0; map < kFlowfieldColormapCount; ++map)
        f.colormapCombo->addItem(flowfieldColormapName(static_cast<FlowfieldColormap>(map)), map);
    b.addLabeledRow(QStringLiteral("Colormap"))->addWidget(f.colormapCombo, 1);

    QHBoxLayout* scale = b.addLabeledRow(QStringLiteral("Scale options"));
    f.reverseCheck = new QCheckBox(QStringLiteral("Reverse"));
    f.logCheck = new QCheckBox(QStringLiteral("Log"));
    f.legendCheck = new QCheckBox(QStringLiteral("Legend"));
    f.legendCheck->setChecked(true);
    f.legendCheck->setToolTip(QStringLiteral("Show the colorbar legend and min/max labels."));
    scale->addWidget(f.reverseCheck, 0);
    scale->addWidget(f.logCheck, 0);
    scale->addWidget(f.legendCheck, 0);
    scale->addStretch(1);

    QHBoxLayout* range = b.addLabeledRow(QStringLiteral("Range"));
    f.autoRangeCheck = new QCheckBox(QStringLiteral("Auto range"));
    f.autoRangeCheck->setChecked(true);
    const auto rangeEdit = [](const QString& placeholder) {
        auto* edit = new QLineEdit;
        edit->setPlaceholderText(placeholder);
        edit->setMaximumWidth(90);
        edit->setEnabled(false);
        return edit;
    };
    f.rangeMinEdit = rangeEdit(QStringLiteral("min"));
    f.rangeMaxEdit = rangeEdit(QStringLiteral("max"));
    f.rangeResetButton = ghostButton(QStringLiteral("Reset"));
    f.rangeClipCombo = new QComboBox;
    f.rangeClipCombo->addItem(QStringLiteral("No clip"), 0.0);
    f.rangeClipCombo->addItem(QStringLiteral("Clip 1-99%"), 1.0);
    f.rangeClipCombo->addItem(QStringLiteral("Clip 2-98%"), 2.0);
    f.rangeClipCombo->addItem(QStringLiteral("Clip 5-95%"), 5.0);
    f.rangeClipCombo->setToolTip(QStringLiteral(
        "Percentile clip (auto range only): rescale the colormap to the central band so outliers (e.g. shock spikes in "
        "density gradient / numerical schlieren) do not crush the contrast. Display only \u2014 the true data min/max is "
        "still recorded and restored by Reset."));
    QObject::connect(f.rangeClipCombo, &QComboBox::currentIndexChanged, &w, [&f]() {
        if (f.view)
            f.view->setRangeClipPercent(f.rangeClipCombo->currentData().toDouble());
    });
    range->addWidget(f.autoRangeCheck, 0);
    range->addWidget(f.rangeMinEdit, 1);
    range->addWidget(f.rangeMaxEdit, 1);
    range->addWidget(f.rangeResetButton, 0);
    // The clip choice takes a second line under the same caption: the five controls need about
    // 350 pixels side by side, more than the setup column's 300-odd at its starting width, and the
    // column does not scroll sideways.
    auto* clipRow = new QHBoxLayout;
    clipRow->setSpacing(6);
    b.current->addLayout(clipRow);
    clipRow->addWidget(f.rangeClipCombo, 0);
    clipRow->addStretch(1);

    QHBoxLayout* panels = b.addLabeledRow(QStringLiteral("Panels"));
    f.inspectorCheck = new QCheckBox(QStringLiteral("Inspector"));
    f.inspectorCheck->setToolTip(QStringLiteral("Show the side inspector: convergence-residual and centerline-profile plots "
                                                "for the current solve."));
    f.detailsHudCheck = new QCheckBox(QStringLiteral("Details HUD"));
    f.detailsHudCheck->setToolTip(QStringLiteral("Show additional in-canvas labels and guide captions. Off keeps the viewer "
                                                 "compact for heavy result inspection."));
    panels->addWidget(f.inspectorCheck, 0);
    panels->addWidget(f.detailsHudCheck, 0);
    panels->addStretch(1);
}

void connectFlowfieldDisplayControls(MainWindow& w)
{
    FlowfieldPages& f = *w.flowfieldPage;
    if (!f.streamlinesCheck)
        return;
    // The view starts from the controls' values, not from its own defaults.
    if (f.view) {
        f.view->setStreamlineSeedCount(f.seedCountCombo->currentData().toInt());
        f.view->setParticleSpeed(f.particleSpeedCombo->currentData().toDouble());
        f.view->setParticleTrailLength(f.trailCombo->currentData().toInt());
    }
    const auto onView = [&f](auto action) {
        return [&f, action](auto value) {
            if (f.view)
                action(*f.view, value);
        };
    };
    const auto andRefresh = [&w, &f](auto action) {
        return [&w, &f, action](auto value) {
            if (!f.view)
                return;
            action(*f.view, value);
            refreshFrame(w);
        };
    };
    QObject::connect(f.streamlinesCheck, &QCheckBox::toggled, &w, onView([](FlowfieldView& v, bool on) { v.setShowStreamlines(on); }));
    QObject::connect(f.vectorsCheck, &QCheckBox::toggled, &w, onView([](FlowfieldView& v, bool on) { v.setShowVectors(on); }));
    QObject::connect(f.meshCheck, &QCheckBox::toggled, &w, andRefresh([](FlowfieldView& v, bool on) { v.setShowMesh(on); }));
    QObject::connect(f.seedCountCombo, &QComboBox::currentIndexChanged, &w, onView([&f](FlowfieldView& v, int) {
                         v.setStreamlineSeedCount(f.seedCountCombo->currentData().toInt());
                     }));
    QObject::connect(f.particleSpeedCombo, &QComboBox::currentIndexChanged, &w, onView([&f](FlowfieldView& v, int) {
                         v.setParticleSpeed(f.particleSpeedCombo->currentData().toDouble());
                     }));
    QObject::connect(f.trailCombo, &QComboBox::currentIndexChanged, &w, onView([&f](FlowfieldView& v, int) {
                         v.setParticleTrailLength(f.trailCombo->currentData().toInt());
                     }));
    QObject::connect(f.playParticlesButton, &QPushButton::clicked, &w, [&f]() {
        if (!f.view)
            return;
        // The view refuses to animate outside the 2-D field, so the label follows its answer.
        f.view->setParticleAnimationEnabled(!f.view->particleAnimationOn());
        f.playParticlesButton->setText(f.view->particleAnimationOn() ? QStringLiteral("Pause particles")
                                                                     : QStringLiteral("Play particles"));
    });
    QObject::connect(f.resetParticlesButton, &QPushButton::clicked, &w, [&f]() {
        if (f.view)
            f.view->resetParticles();
    });
    QObject::connect(f.colormapCombo, &QComboBox::currentIndexChanged, &w, andRefresh([&f](FlowfieldView& v, int) {
                         v.setColormap(static_cast<FlowfieldColormap>(f.colormapCombo->currentData().toInt()));
                     }));
    QObject::connect(f.reverseCheck, &QCheckBox::toggled, &w, andRefresh([](FlowfieldView& v, bool on) { v.setReverseColormap(on); }));
    QObject::connect(f.logCheck, &QCheckBox::toggled, &w, andRefresh([](FlowfieldView& v, bool on) { v.setLogScale(on); }));
    QObject::connect(f.legendCheck, &QCheckBox::toggled, &w, andRefresh([](FlowfieldView& v, bool on) { v.setShowLegend(on); }));
    QObject::connect(f.detailsHudCheck, &QCheckBox::toggled, &w, andRefresh([](FlowfieldView& v, bool on) { v.setCompactHud(!on); }));
    QObject::connect(f.autoRangeCheck, &QCheckBox::toggled, &w, [&w, &f](bool on) {
        f.rangeMinEdit->setEnabled(!on);
        f.rangeMaxEdit->setEnabled(!on);
        if (!f.view)
            return;
        if (on)
            f.view->setAutoRange(true);
        else
            w.applyFlowfieldManualRange();
        refreshFrame(w);
    });
    for (QLineEdit* edit : {f.rangeMinEdit, f.rangeMaxEdit})
        QObject::connect(edit, &QLineEdit::editingFinished, &w, [&w]() { w.applyFlowfieldManualRange(); });
    QObject::connect(f.rangeResetButton, &QPushButton::clicked, &w, [&w, &f]() {
        if (!f.view)
            return;
        if (f.rangeClipCombo->currentIndex() != 0)
            f.rangeClipCombo->setCurrentIndex(0);
        double min = 0.0;
        double max = 0.0;
        if (!f.view->currentDataRange(min, max))
            return;
        f.rangeMinEdit->setText(rangeNumber(min));
        f.rangeMaxEdit->setText(rangeNumber(max));
        if (f.autoRangeCheck->isChecked())
            w.setStatus(QStringLiteral("Field data range: %1 .. %2").arg(rangeNumber(min), rangeNumber(max)));
        else
            f.view->setManualRange(min, max);
        refreshFrame(w);
    });
    QObject::connect(f.inspectorCheck, &QCheckBox::toggled, &w, [&w, &f](bool on) {
        if (f.inspectorPanel)
            f.inspectorPanel->setVisible(on);
        if (on)
            w.updateFlowfieldInspectorPlots();
    });
}

void updateFlowfieldOverlayControls(MainWindow& w)
{
    FlowfieldPages& f = *w.flowfieldPage;
    if (!f.playParticlesButton)
        return;
    const bool allowed = f.view && f.view->currentViewMode() == FlowfieldViewMode::Field2D && f.result.valid &&
                         f.result.marched && !f.resultStale;
    if (!allowed && f.view && f.view->particleAnimationOn())
        f.view->setParticleAnimationEnabled(false);
    f.playParticlesButton->setEnabled(allowed);
    f.playParticlesButton->setText(allowed && f.view->particleAnimationOn() ? QStringLiteral("Pause particles")
                                                                            : QStringLiteral("Play particles"));
    for (QWidget* control : {static_cast<QWidget*>(f.resetParticlesButton), static_cast<QWidget*>(f.particleSpeedCombo),
                             static_cast<QWidget*>(f.trailCombo), static_cast<QWidget*>(f.streamlinesCheck),
                             static_cast<QWidget*>(f.seedCountCombo), static_cast<QWidget*>(f.vectorsCheck)})
        control->setEnabled(allowed);
    if (!allowed) {
        f.streamlinesCheck->setChecked(false);
        f.vectorsCheck->setChecked(false);
    }
    // The streamline, seed and particle controls need an engine solve at all.
    if (!w.hasResult)
        for (QWidget* control : {static_cast<QWidget*>(f.streamlinesCheck), static_cast<QWidget*>(f.seedCountCombo),
                                 static_cast<QWidget*>(f.playParticlesButton), static_cast<QWidget*>(f.resetParticlesButton)})
            control->setEnabled(false);
}

void MainWindow::applyFlowfieldManualRange()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.view || !f.rangeMinEdit || !f.rangeMaxEdit)
        return;
    if (f.autoRangeCheck && f.autoRangeCheck->isChecked())
        return;
    bool minOk = false;
    bool maxOk = false;
    const double min = f.rangeMinEdit->text().trimmed().toDouble(&minOk);
    const double max = f.rangeMaxEdit->text().trimmed().toDouble(&maxOk);
    if (!minOk || !maxOk || !std::isfinite(min) || !std::isfinite(max) || !(min < max)) {
        setStatus(QStringLiteral("Enter a finite manual colormap range (max must exceed min)."));
        return;
    }
    f.view->setManualRange(min, max);
    refreshFrame(*this);
}

}  // namespace thlm
