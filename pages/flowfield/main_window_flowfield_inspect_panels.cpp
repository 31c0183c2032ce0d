// The probe and trace panels under the Flowfield Studio picture, and the probe callout chooser.
// The panels hold no data of their own: they edit the view's probes and seeds and mirror them
// through the view's change callbacks.
#include "app/window/main_window.h"

#include "flowfield/views/flowfield_view.h"
#include "flowfield/views/flowfield_view_types.h"
#include "flowfield/views/flowfield_view_vocabulary.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_status/probe_trace_panels.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Builds the Probes and Traces tabs, wires their controls to the flow view and shows the view's
// state in them. buildFlowfieldInspectTabs creates the tab widget, fills both tabs, then sets the
// view's callbacks, so that a change in the view comes back through the two refresh methods. The
// table's handlers raise probeTableUpdating while they write to the view, and the table refresh is
// handed the same flag. Trace settings travel from the controls to the view as one whole style.
// The callout chooser works on the selected probe through a modal dialog.
const char* const kHintStyle = "color:#6e6e73; font-size:12px;";

// The button is returned without a parent; it gets one when its layout belongs to a widget.
QPushButton* ghostButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("ghost"));
    return button;
}

QLabel* hintLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QString::fromLatin1(kHintStyle));
    return label;
}

// The trace controls that make up the view's trace style.
struct TraceControls {
    // The item data of this box and the next hold the enum's integer value, which applyTraceStyle
    // casts back.
    QComboBox* colorMode = nullptr;
    QComboBox* direction = nullptr;
    QDoubleSpinBox* thickness = nullptr;
    QCheckBox* scalarThickness = nullptr;
    QDoubleSpinBox* opacity = nullptr;
    QSpinBox* steps = nullptr;
    QDoubleSpinBox* stepFactor = nullptr;
    QDoubleSpinBox* markerSize = nullptr;
    QCheckBox* scalarMarkers = nullptr;
};

// Sends all the trace controls to the view at once, whichever of them changed. It starts from the
// view's current style, so fields without a control here keep their values.
void applyTraceStyle(FlowfieldPages& f, const TraceControls& c)
{
    if (!f.view)
        return;
    FlowfieldTraceStyle style = f.view->currentTraceStyle();  // keeps the phase stagger
    style.colorMode = static_cast<FlowfieldTraceColorMode>(c.colorMode->currentData().toInt());
    style.direction = static_cast<FlowfieldTraceDirection>(c.direction->currentData().toInt());
    // The one picked colour serves both lines and markers; it is kept on the page because no
    // control holds it.
    style.fixedColor = f.traceColor;
    style.markerColor = f.traceColor;
    style.lineWidth = c.thickness->value();
    style.scalarThickness = c.scalarThickness->isChecked();
    style.opacity = c.opacity->value();
    style.maxSteps = c.steps->value();
    style.stepFactor = c.stepFactor->value();
    style.markerSize = c.markerSize->value();
    style.scalarColoredMarkers = c.scalarMarkers->isChecked();
    f.view->setTraceStyle(style);
}

// Range and decimals are set before the value, because the spin box clamps and rounds a value to
// the limits it has at that moment.
QDoubleSpinBox* realSpin(double lo, double hi, double step, double value, int decimals)
{
    auto* spin = new QDoubleSpinBox;
    spin->setRange(lo, hi);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    spin->setValue(value);
    return spin;
}

// The handlers look up f.view at the time of the signal, so the tab can be built while there is no
// view. They hold the page by reference, so the page must outlive the controls' signals.
void buildProbesTab(MainWindow& w, FlowfieldPages& f)
{
    auto* page = new QWidget;
    f.inspectionTabs->addTab(page, QStringLiteral("Probes"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    // The hint has a line of its own: beside the count and the buttons it is cut at 1280 pixels.
    QLabel* hint = hintLabel(QStringLiteral("Probe tool: click the field to place a probe; drag a callout to move it; "
                                            "right-click a probe to delete."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    f.probeCountLabel = hintLabel(QStringLiteral("0 probes"));
    header->addWidget(f.probeCountLabel);
    header->addStretch(1);
    QPushButton* fields = ghostButton(QStringLiteral("Fields\u2026"));
    QPushButton* copy = ghostButton(QStringLiteral("Copy values"));
    QPushButton* remove = ghostButton(QStringLiteral("Delete"));
    QPushButton* clear = ghostButton(QStringLiteral("Clear all"));
    for (QPushButton* button : {fields, copy, remove, clear})
        header->addWidget(button);
    // The header row had no parent widget until now; joining the page's layout makes the page the
    // parent of its label and buttons.
    layout->addLayout(header);

    // Column 0 is the name, and the rename handler and the edit lock in the refresh both rely on
    // that position.
    f.probeTable = new QTableWidget(0, 6);
    f.probeTable->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("x (m)"), QStringLiteral("r (m)"),
                                             QStringLiteral("Mach"), QStringLiteral("p (Pa)"), QStringLiteral("T (K)")});
    f.probeTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    f.probeTable->verticalHeader()->setVisible(false);
    f.probeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    f.probeTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click opens an editor only on items that carry the editable flag, which the refresh
    // removes from columns 1 to 5.
    f.probeTable->setEditTriggers(QAbstractItemView::DoubleClicked);
    layout->addWidget(f.probeTable, 1);

    QObject::connect(fields, &QPushButton::clicked, &w, [&w]() { w.chooseFlowfieldProbeFields(); });
    QObject::connect(copy, &QPushButton::clicked, &w, [&w, &f]() {
        if (!f.view)
            return;
        const QString text = f.view->probeValuesText(f.view->selectedProbeIndex());
        // With no text to copy, the clipboard and the status line keep what they had.
        if (text.isEmpty())
            return;
        QApplication::clipboard()->setText(text);
        w.setStatus(QStringLiteral("Probe values copied to clipboard."));
    });
    QObject::connect(remove, &QPushButton::clicked, &w, [&f]() {
        if (f.view)
            f.view->removeProbe(f.view->selectedProbeIndex());
    });
    QObject::connect(clear, &QPushButton::clicked, &w, [&f]() {
        if (f.view)
            f.view->clearProbes();
    });
    // The flag is raised around the call into the view, so a selection signal that comes back
    // during it returns at once instead of selecting again.
    QObject::connect(f.probeTable, &QTableWidget::itemSelectionChanged, &w, [&f]() {
        if (f.probeTableUpdating || !f.view)
            return;
        f.probeTableUpdating = true;
        f.view->setSelectedProbe(f.probeTable->currentRow());
        f.probeTableUpdating = false;
    });
    // A table row number is used directly as the probe index, so rows must stay in the view's
    // probe order. The flag separates a user's rename from changes made while the table or the
    // view is being updated.
    QObject::connect(f.probeTable, &QTableWidget::itemChanged, &w, [&f](QTableWidgetItem* item) {
        if (f.probeTableUpdating || !f.view || !item || item->column() != 0)
            return;
        f.probeTableUpdating = true;
        f.view->setProbeName(item->row(), item->text());
        f.probeTableUpdating = false;
    });
}

// Every starting value is set before any signal is connected, so building the tab sends no style
// to the view. The first later change of a style control sends them all, for example the width of
// 1.6 along with a new opacity.
void buildTracesTab(MainWindow& w, FlowfieldPages& f)
{
    auto* page = new QWidget;
    f.inspectionTabs->addTab(page, QStringLiteral("Traces"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    QLabel* hint = hintLabel(QStringLiteral("Traces tool: click the field to drop streamline seeds (right-click a seed to "
                                            "delete). Steady streamline visualization \u2014 not a transient simulation."));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    // Each member must be set before the apply lambda below copies this bundle.
    TraceControls c;
    // Each row joins the page's layout while still empty, so widgets added to it get the page as
    // their parent straight away.
    const auto row = [&]() {
        auto* r = new QHBoxLayout;
        r->setSpacing(6);
        layout->addLayout(r);
        return r;
    };
    QHBoxLayout* row1 = row();
    row1->addWidget(new QLabel(QStringLiteral("Color")));
    c.colorMode = new QComboBox;
    // The mode number is stored as item data, so reading the choice back does not depend on its
    // position in the list. A mode numbered above 5 would need a higher bound to be offered.
    for (int mode = 0; mode <= 5; ++mode)
        c.colorMode->addItem(flowfieldTraceColorModeName(static_cast<FlowfieldTraceColorMode>(mode)), mode);
    // Index 1 is mode 1, because the loop adds the modes in order from 0.
    c.colorMode->setCurrentIndex(1);
    row1->addWidget(c.colorMode);
    QPushButton* pickColor = ghostButton(QStringLiteral("Fixed color\u2026"));
    row1->addWidget(pickColor);
    row1->addWidget(new QLabel(QStringLiteral("Dir")));
    c.direction = new QComboBox;
    for (int direction = 0; direction <= 2; ++direction)
        c.direction->addItem(flowfieldTraceDirectionName(static_cast<FlowfieldTraceDirection>(direction)), direction);
    row1->addWidget(c.direction);
    row1->addStretch(1);

    QHBoxLayout* row2 = row();
    row2->addWidget(new QLabel(QStringLiteral("Thickness")));
    c.thickness = realSpin(0.5, 8.0, 0.2, 1.6, 1);
    row2->addWidget(c.thickness);
    c.scalarThickness = new QCheckBox(QStringLiteral("Scalar thickness"));
    row2->addWidget(c.scalarThickness);
    row2->addWidget(new QLabel(QStringLiteral("Opacity")));
    c.opacity = realSpin(0.1, 1.0, 0.1, 0.9, 1);
    row2->addWidget(c.opacity);
    row2->addWidget(new QLabel(QStringLiteral("Steps")));
    c.steps = new QSpinBox;
    // The range must come first: a new QSpinBox ends at 99, so setting 600 before this line would
    // leave 99.
    c.steps->setRange(10, 4000);
    c.steps->setSingleStep(50);
    c.steps->setValue(600);
    row2->addWidget(c.steps);
    row2->addWidget(new QLabel(QStringLiteral("Step\u00d7")));
    c.stepFactor = realSpin(0.1, 8.0, 0.1, 1.0, 1);
    row2->addWidget(c.stepFactor);
    row2->addStretch(1);

    QHBoxLayout* row3 = row();
    // This box is not part of TraceControls: its handler switches the streamlines on the view
    // directly and sends no style.
    auto* staticLines = new QCheckBox(QStringLiteral("Static streamlines (fill field)"));
    staticLines->setToolTip(QStringLiteral("Show field-filling steady streamlines styled like the traces (uses the "
                                           "color/thickness/opacity above). Static \u2014 no animation markers."));
    row3->addWidget(staticLines);
    row3->addStretch(1);
    row3->addWidget(new QLabel(QStringLiteral("Marker size")));
    c.markerSize = realSpin(1.5, 14.0, 0.5, 4.5, 1);
    row3->addWidget(c.markerSize);
    c.scalarMarkers = new QCheckBox(QStringLiteral("Scalar-colored markers"));
    c.scalarMarkers->setChecked(true);
    row3->addWidget(c.scalarMarkers);

    QHBoxLayout* row4 = row();
    f.traceSeedLabel = hintLabel(QStringLiteral("0 seeds"));
    row4->addWidget(f.traceSeedLabel);
    QPushButton* autoSeed = ghostButton(QStringLiteral("Auto-seed"));
    QPushButton* remove = ghostButton(QStringLiteral("Delete"));
    QPushButton* clear = ghostButton(QStringLiteral("Clear all"));
    for (QPushButton* button : {autoSeed, remove, clear})
        row4->addWidget(button);
    row4->addStretch(1);
    // Kept on the page, like the seed label, because refreshFlowfieldTraces passes both on to be
    // updated.
    f.tracePlayButton = ghostButton(QStringLiteral("Play"));
    row4->addWidget(f.tracePlayButton);
    QPushButton* reset = ghostButton(QStringLiteral("Reset"));
    row4->addWidget(reset);
    row4->addWidget(new QLabel(QStringLiteral("Speed")));
    auto* speed = new QComboBox;
    // The 'g' format drops trailing zeros, so 0.5 reads "0.5x" and 1.0 reads "1x". The number
    // itself goes in as item data for the speed handler.
    for (const double s : {0.5, 1.0, 2.0, 4.0})
        speed->addItem(QStringLiteral("%1x").arg(s, 0, 'g', 2), s);
    speed->setCurrentIndex(1);
    row4->addWidget(speed);
    QPushButton* exportFrames = ghostButton(QStringLiteral("Export frames\u2026"));
    exportFrames->setToolTip(QStringLiteral("Save one cycle of the particle-trace animation as 60 PNG frames in a new "
                                            "time-stamped folder."));
    row4->addWidget(exportFrames);

    auto* note = new QLabel(QStringLiteral("The trace animation exports as a PNG frame sequence."));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#6e6e73; font-size:11px;"));
    layout->addWidget(note);
    layout->addStretch(1);

    // Captures the bundle by value, since the local c is gone by the time a signal arrives; the
    // widgets it points to belong to the page.
    const auto apply = [&f, c]() { applyTraceStyle(f, c); };
    // One callable serves the int, double and bool signals below, because Qt drops signal
    // arguments that a callable does not take.
    QObject::connect(c.colorMode, &QComboBox::currentIndexChanged, &w, apply);
    QObject::connect(c.direction, &QComboBox::currentIndexChanged, &w, apply);
    for (QDoubleSpinBox* spin : {c.thickness, c.opacity, c.stepFactor, c.markerSize})
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, &w, apply);
    QObject::connect(c.steps, &QSpinBox::valueChanged, &w, apply);
    QObject::connect(c.scalarThickness, &QCheckBox::toggled, &w, apply);
    QObject::connect(c.scalarMarkers, &QCheckBox::toggled, &w, apply);
    QObject::connect(pickColor, &QPushButton::clicked, &w, [&w, &f, apply]() {
        const QColor chosen = QColorDialog::getColor(f.traceColor, &w, QStringLiteral("Trace color"));
        // getColor returns an invalid colour when the user cancels, and the old colour then stays.
        if (!chosen.isValid())
            return;
        // Must be stored before apply runs, because applyTraceStyle takes the colour from the
        // page.
        f.traceColor = chosen;
        apply();
    });
    QObject::connect(staticLines, &QCheckBox::toggled, &w, [&f](bool on) {
        if (f.view)
            f.view->setShowStreamlines(on);
    });
    QObject::connect(autoSeed, &QPushButton::clicked, &w, [&f]() {
        if (f.view)
            f.view->autoSeedTraces(12);
    });
    QObject::connect(remove, &QPushButton::clicked, &w, [&f]() {
        if (f.view)
            f.view->removeTraceSeed(f.view->selectedTraceSeedIndex());
    });
    QObject::connect(clear, &QPushButton::clicked, &w, [&f]() {
        if (f.view)
            f.view->clearTraces();
    });
    QObject::connect(f.tracePlayButton, &QPushButton::clicked, &w, [&f]() {
        // The new state is derived from the view on each click, so the button keeps no play state
        // that could drift from it.
        if (f.view)
            f.view->setTraceAnimationEnabled(!f.view->traceAnimationOn());
    });
    QObject::connect(reset, &QPushButton::clicked, &w, [&f]() {
        if (f.view)
            f.view->resetTraceAnimation();
    });
    QObject::connect(speed, &QComboBox::currentIndexChanged, &w, [&f, speed]() {
        if (f.view)
            f.view->setTraceAnimationSpeed(speed->currentData().toDouble());
    });
    // The host callback is looked up at the click, so it can be installed after the tab is built,
    // but it must be set before the button is used.
    QObject::connect(exportFrames, &QPushButton::clicked, &w, [&w, &f]() { f.hosts.exportTraceFrames(w); });
}

}  // namespace

// Needs w.flowfieldPage to be set. The view and the tool group are tested once, here: either of
// them created later would not be connected by this function.
void buildFlowfieldInspectTabs(MainWindow& w, QVBoxLayout* body)
{
    FlowfieldPages& f = *w.flowfieldPage;
    f.inspectionTabs = new QTabWidget;
    f.inspectionTabs->setMinimumHeight(190);
    f.inspectionTabs->setMaximumHeight(300);
    body->addWidget(f.inspectionTabs);  // in place before it is filled, so that its controls take their style once
    // The order of these two calls fixes the tab numbers, Probes 0 and Traces 1, on which the tool
    // buttons' handler relies.
    buildProbesTab(w, f);
    buildTracesTab(w, f);
    if (f.view) {
        f.view->probesChanged = [&w]() { w.refreshFlowfieldProbeTable(); };
        f.view->tracesChanged = [&w]() { w.refreshFlowfieldTraces(); };
    }
    // Probe and Traces pick their tab, even when it is already shown; Pan/Zoom leaves the tabs.
    if (f.toolGroup)
        QObject::connect(f.toolGroup, &QButtonGroup::buttonClicked, &w, [&f](QAbstractButton* button) {
            // Tool mode 1 gives tab 0 and mode 2 gives tab 1. A button without the property reads
            // as 0 and leaves the current tab alone.
            const int mode = button->property("toolMode").toInt();
            if (mode == 1 || mode == 2)
                f.inspectionTabs->setCurrentIndex(mode - 1);
        });
    // The callbacks report only later changes, so both panels are filled once by hand with what
    // the view already holds.
    w.refreshFlowfieldProbeTable();
    w.refreshFlowfieldTraces();
}

// Has the table filled, then locks the value columns again on every refresh, because a new
// QTableWidgetItem is editable by default.
void MainWindow::refreshFlowfieldProbeTable()
{
    FlowfieldPages& f = *flowfieldPage;
    // The qualifier is required: inside the class the plain name finds this method and hides the
    // free function.
    thlm::refreshFlowfieldProbeTable({f.probeTable, f.probeCountLabel}, f.view, f.probeTableUpdating);
    if (!f.probeTable)
        return;
    // Only the names are edited in the table; the values belong to the field.
    const bool wasBlocked = f.probeTable->blockSignals(true);
    // setFlags makes the table emit itemChanged, which the rename handler listens to, so signals
    // stay blocked for the whole loop. A cell without an item is skipped.
    for (int row = 0; row < f.probeTable->rowCount(); ++row)
        for (int column = 1; column < f.probeTable->columnCount(); ++column)
            if (QTableWidgetItem* item = f.probeTable->item(row, column))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // Restores the earlier state instead of simply unblocking, so a caller that had already
    // blocked the table finds it still blocked.
    f.probeTable->blockSignals(wasBlocked);
}

void MainWindow::refreshFlowfieldTraces()
{
    FlowfieldPages& f = *flowfieldPage;
    thlm::refreshFlowfieldTraces({f.traceSeedLabel, f.tracePlayButton}, f.view);
}

// Offers one check box per quantity for the selected probe and writes the ticked ones back to the
// view. Without a view, without a selected probe or on cancel, the probe's fields stay unchanged.
void MainWindow::chooseFlowfieldProbeFields()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.view)
        return;
    const int index = f.view->selectedProbeIndex();
    const FlowfieldView::PinnedProbe* probe = f.view->probe(index);
    if (index < 0 || !probe) {
        setStatus(QStringLiteral("Select a probe to choose its callout fields."));
        return;
    }
    // This is a copy, so nothing below reads through the probe pointer once the dialog is running.
    // An empty list stands for the default values, whose boxes then start ticked.
    const QList<FlowfieldProbeValue> current = probe->values.isEmpty() ? flowfieldProbeDefaultValues() : probe->values;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Probe callout fields"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(QStringLiteral("Choose which values appear in this probe's callout."));
    intro->setStyleSheet(QStringLiteral("color:#6e6e73;"));
    layout->addWidget(intro);
    QList<QPair<FlowfieldProbeValue, QCheckBox*>> boxes;
    for (const FlowfieldProbeValue value : flowfieldProbeOfferedValues()) {
        auto* box = new QCheckBox(flowfieldProbeValueLabel(value));
        // A value the probe holds but the list does not offer gets no box, so accepting the dialog
        // drops it.
        box->setChecked(current.contains(value));
        layout->addWidget(box);
        boxes.append({value, box});
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // A hook, when set, receives the finished dialog in place of the modal loop, and its return
    // value decides whether the choice is accepted.
    const bool accepted = flowfieldProbeFieldsDialogHook ? flowfieldProbeFieldsDialogHook(dialog)
                                                         : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    // Collected in the order of the boxes, not of the clicks: ticking Temperature and then Mach
    // still gives Mach first.
    QList<FlowfieldProbeValue> chosen;
    for (const auto& [value, box] : boxes)
        if (box->isChecked())
            chosen.append(value);
    // With nothing ticked the probe gets the defaults, so a callout cannot be emptied from this
    // dialog.
    f.view->setProbeValues(index, chosen.isEmpty() ? flowfieldProbeDefaultValues() : chosen);
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order is also the order of the dialog's boxes.
const QList<FlowfieldProbeValue>& flowfieldProbeOfferedValues()
{
    // Every quantity but the exhaust fraction, in the callout's order.
    static const QList<FlowfieldProbeValue> values = {
        FlowfieldProbeValue::X,
        FlowfieldProbeValue::R,
        FlowfieldProbeValue::Mach,
        FlowfieldProbeValue::Pressure,
        FlowfieldProbeValue::Temperature,
        FlowfieldProbeValue::Density,
        FlowfieldProbeValue::VelocityMagnitude,
        FlowfieldProbeValue::AxialVelocity,
        FlowfieldProbeValue::RadialVelocity,
        FlowfieldProbeValue::DensityGradient,
        FlowfieldProbeValue::Vorticity,
        FlowfieldProbeValue::EffectiveViscosity,
        FlowfieldProbeValue::TurbulentViscosity,
        FlowfieldProbeValue::NuTilde,
    };
    return values;
}

}  // namespace thlm
