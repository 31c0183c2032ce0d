// The Solve section of the Flowfield Studio page: solve mode and the transient box, iteration cap,
// strategy, execution backend and the advanced numerics behind their disclosure button.
#include "app/window/main_window.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/transient/transient_settings.h"
#include "pages/flowfield/flowfield_page_builders.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_playback_clock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Builds a combo whose items carry a number as data. The rest of the page finds and compares items
// by that number, so captions can be reworded freely but the numbers cannot. Qt makes the first
// item added the current one, so the head of the list is the default unless the caller selects
// another.
QComboBox* itemsCombo(const QList<QPair<QString, int>>& items, int minimumWidth)
{
    auto* combo = new QComboBox;
    for (const auto& [text, data] : items)
        combo->addItem(text, data);
    combo->setMinimumWidth(minimumWidth);
    return combo;
}

void compact(QComboBox* combo)
{
    // The combo asks for room for about ten characters instead of its longest item, so a long
    // caption cannot widen the setup column.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
}

// Greys out one item while leaving it visible, with a tooltip giving the reason. The index is the
// position in the list, not the item data. This only stops the user: setCurrentIndex can still
// select a disabled item, which is why buildBackendCombo tests the flags itself.
void disableItem(QComboBox* combo, int index, const QString& toolTip)
{
    // A plain QComboBox uses a QStandardItemModel, so the cast succeeds for the combos built here.
    // With another kind of model, or an index outside the list, nothing happens.
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
        if (QStandardItem* item = model->item(index)) {
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            item->setToolTip(toolTip);
        }
}

// A caption beside its control, as the transient box's rows stand. A selector's long items are
// cut in the narrow setup column rather than widening it.
QHBoxLayout* besideRow(QVBoxLayout* box, const QString& caption, QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(10);
    }
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption);
    // The common minimum width lines the controls up under each other, as long as the captions are
    // short enough to fit in it.
    label->setMinimumWidth(74);
    row->addWidget(label);
    // The stretch of 1 gives the control the spare width. The returned row lets a caller add more
    // beside it, as the dt row does with its Suggest button at stretch 0.
    row->addWidget(control, 1);
    // Adding the row to the box is what gives the label and the control their parent widget, and
    // with it their owner.
    box->addLayout(row);
    return row;
}

QLineEdit* edit(const QString& text, const QString& toolTip)
{
    auto* e = new QLineEdit(text);
    e->setToolTip(toolTip);
    return e;
}

// Creates the transient controls, stores them in the page's transient struct and connects them to
// the window. The signals are connected last on purpose: adding the first item to an empty combo
// already emits currentIndexChanged, which would otherwise reach the window while later fields are
// still null.
void buildTransientBox(MainWindow& w, FlowfieldPages& f, QVBoxLayout* section)
{
    FlowfieldTransientControls& t = f.transient;
    t.settingsBox = new QWidget;
    auto* box = new QVBoxLayout(t.settingsBox);
    box->setContentsMargins(0, 4, 0, 0);
    box->setSpacing(6);
    // In place before it is filled, so that its controls take their style once.
    t.settingsBox->hide();
    section->addWidget(t.settingsBox);
    t.initialConditionCombo = new QComboBox;
    // The enum value is stored as item data, so the choice can be read back without relying on the
    // order of the list.
    for (const auto mode : {TransientInitialConditionMode::ColdStartAmbient, TransientInitialConditionMode::ChamberInletInitialized,
                            TransientInitialConditionMode::WarmStartPreviousSteady})
        t.initialConditionCombo->addItem(transientInitialConditionModeName(mode), static_cast<int>(mode));
    // The 1 is the position of the chamber-inlet entry in the loop above. If the modes are
    // reordered, this index has to follow.
    disableItem(t.initialConditionCombo, 1, QStringLiteral("Not available in this release."));
    t.initialConditionCombo->setToolTip(QStringLiteral("Cold start initializes frame 0 to ambient gas at rest. Warm start "
                                                       "uses the previous compatible steady result explicitly and is not an "
                                                       "engine startup transient."));
    besideRow(box, QStringLiteral("IC"), t.initialConditionCombo);
    t.dtModeCombo = new QComboBox;
    // Fixed dt is listed first and is therefore the default, which makes the dt field below the
    // one that counts until the user or a preset picks the CFL-limited mode.
    for (const auto mode : {TransientTimeStepMode::FixedDt, TransientTimeStepMode::CflLimited})
        t.dtModeCombo->addItem(transientTimeStepModeName(mode), static_cast<int>(mode));
    t.dtModeCombo->setToolTip(QStringLiteral("Fixed dt uses the entered physical time step. CFL-limited recomputes a global "
                                             "stable dt from the current field every physical step."));
    besideRow(box, QStringLiteral("dt mode"), t.dtModeCombo);
    // With the starting values, 2000 steps of 1e-9 s cover only 2e-6 s of physical time. A longer
    // run needs a larger dt, more steps or one of the presets.
    t.dtEdit = edit(QStringLiteral("1e-9"),
                    QStringLiteral("Fixed physical time step dt (seconds), > 0. Use Suggest for a mesh/flowfield CFL "
                                   "estimate. Values above CFL ~ 1 are blocked; use more steps or a longer final time to "
                                   "march farther physically."));
    QHBoxLayout* dtRow = besideRow(box, QStringLiteral("dt (s)"), t.dtEdit);
    t.suggestButton = new QPushButton(QStringLiteral("Suggest"));
    t.suggestButton->setObjectName(QStringLiteral("ghost"));
    t.suggestButton->setToolTip(QStringLiteral("Estimate a stable fixed dt (CFL ~ 0.4) from the current initialized field. "
                                               "Advisory only \u2014 you still enter the dt used."));
    dtRow->addWidget(t.suggestButton, 0);
    t.targetCflEdit = edit(QStringLiteral("0.4"),
                           QStringLiteral("Target global CFL for CFL-limited transient stepping, 0 < CFL <= 1. The solver "
                                          "recomputes dt from the current spectral radius each physical step."));
    besideRow(box, QStringLiteral("Target CFL"), t.targetCflEdit);
    // The data 1 to 5 select the rows of the setup table in applyFlowfieldTransientPreset, and 0
    // stands for settings typed by hand. Adding or moving a preset means changing this list, that
    // table and the range test there together.
    t.presetCombo = itemsCombo({{QStringLiteral("Custom (manual settings)"), 0},
                                {QStringLiteral("Quick look (fast preview)"), 1},
                                {QStringLiteral("Engineering transient"), 2},
                                {QStringLiteral("8 ms physical-time capture"), 3},
                                {QStringLiteral("MP4-ready capture (~150 frames)"), 4},
                                {QStringLiteral("Stability diagnostic (fixed dt)"), 5}},
                               0);
    t.presetCombo->setObjectName(QStringLiteral("flowfieldTransientPresetCombo"));
    // The times and frame counts quoted in this text are repeated from that setup table and have
    // to be updated with it.
    t.presetCombo->setToolTip(QStringLiteral(
        "One-click transient setups (you can then tweak any field):\n\u2022 Quick look: final time 5e-4 s, physical-time "
        "cadence for ~60 frames \u2014 fast preview.\n\u2022 Engineering transient: final time 2e-3 s, ~100 frames, "
        "CFL-limited.\n\u2022 8 ms physical-time capture: final time 8.0e-3 s, physical-time cadence for ~120 frames "
        "\u2014 the full-picture run a review usually wants.\n\u2022 MP4-ready capture: final time 8.0e-3 s sized for "
        "~150 frames \u2014 a smooth video without storage blow-up.\n\u2022 Stability diagnostic: fixed-dt overshoot "
        "probe (tests the rollback controller)."));
    besideRow(box, QStringLiteral("Preset"), t.presetCombo);
    // Data 0 stops by step count and 1 by final time; the transient presets select by these
    // numbers. Stopping at a time can mean many steps: 5e-4 s at a fixed dt of 1e-9 s is about
    // 500,000.
    t.stopByCombo = itemsCombo({{QStringLiteral("Stop after N steps"), 0}, {QStringLiteral("Stop at final time"), 1}}, 0);
    t.stopByCombo->setToolTip(QStringLiteral("Choose the stop condition for the physical-time march: a fixed number of "
                                             "steps, or a final physical time (steps = ceil(final/dt))."));
    besideRow(box, QStringLiteral("Stop by"), t.stopByCombo);
    t.stepsEdit = edit(QStringLiteral("2000"), QStringLiteral("Maximum number of physical time steps to march."));
    besideRow(box, QStringLiteral("Steps"), t.stepsEdit);
    // Starts empty because the default stop condition is the step count, which does not need a
    // final time.
    t.finalTimeEdit = edit(QString(), QStringLiteral("Final physical time (seconds) to march to."));
    t.finalTimeEdit->setPlaceholderText(QStringLiteral("e.g. 5e-4"));
    besideRow(box, QStringLiteral("Final t (s)"), t.finalTimeEdit);
    // The starting values fit together: 2000 steps saved every 10 make about 200 frames, which is
    // also the starting cap on stored frames.
    t.saveEveryEdit = edit(QStringLiteral("10"),
                           QStringLiteral("Save a playback frame every N physical steps (>= 1). Larger N stores fewer frames "
                                          "and uses less memory. Ignored when a physical-time frame interval is set below."));
    besideRow(box, QStringLiteral("Save every"), t.saveEveryEdit);
    // Blank and filled have different meanings here: blank selects the step cadence, while a
    // number overrides "Save every". The fixed-dt preset therefore clears the field instead of
    // writing a zero.
    t.frameIntervalEdit = edit(
        QString(),
        QStringLiteral("Physical-time frame cadence (seconds). When set, a frame is stored on the first ACCEPTED step "
                       "at/after each interval boundary (a large step that crosses several boundaries stores one frame; the "
                       "final state is also captured) \u2014 the right way to bound the frame count over a long run (e.g. "
                       "6.7e-5 s over 8 ms \u2248 120 frames). Blank uses the step cadence above. An invalid entry blocks the "
                       "launch; it never silently falls back."));
    t.frameIntervalEdit->setObjectName(QStringLiteral("flowfieldTransientFrameIntervalEdit"));
    t.frameIntervalEdit->setPlaceholderText(QStringLiteral("blank = step cadence; e.g. 6.7e-5"));
    besideRow(box, QStringLiteral("Frame \u0394t (s)"), t.frameIntervalEdit);
    // The 200 matches the fallback in maxFramesBudget, so emptying this field leaves the storage
    // estimate where it started.
    t.maxFramesEdit = edit(QStringLiteral("200"), QStringLiteral("Hard cap on stored playback frames. The solve is refused "
                                                                 "before launch if the estimated frame storage is excessive."));
    besideRow(box, QStringLiteral("Max frames"), t.maxFramesEdit);
    t.noteLabel = new QLabel(QStringLiteral("First-order inviscid, explicit forward Euler. For engineering review only; not "
                                            "validated unsteady CFD."));
    t.noteLabel->setWordWrap(true);
    t.noteLabel->setStyleSheet(QStringLiteral("color:#6e6e73; font-size:12px;"));
    box->addWidget(t.noteLabel);

    // This choice, the dt mode and the stop condition each change how the other fields are used,
    // so the solve-mode interface is refreshed before the old transient result is dropped.
    QObject::connect(t.initialConditionCombo, &QComboBox::currentIndexChanged, &w, [&w]() {
        w.updateFlowfieldSolveModeUi();
        w.markFlowfieldTransientSettingsChanged();
    });
    QObject::connect(t.dtModeCombo, &QComboBox::currentIndexChanged, &w, [&w]() {
        w.updateFlowfieldSolveModeUi();
        w.markFlowfieldTransientSettingsChanged();
    });
    QObject::connect(t.stopByCombo, &QComboBox::currentIndexChanged, &w, [&w]() {
        w.updateFlowfieldSolveModeUi();
        w.markFlowfieldTransientSettingsChanged();
    });
    // textEdited fires only when the user types, not on setText. A preset can therefore fill these
    // fields without dropping the transient once per field, and calls the change method itself at
    // the end.
    for (QLineEdit* e : {t.dtEdit, t.targetCflEdit, t.stepsEdit, t.finalTimeEdit, t.saveEveryEdit, t.maxFramesEdit})
        QObject::connect(e, &QLineEdit::textEdited, &w, [&w]() { w.markFlowfieldTransientSettingsChanged(); });
    // The window is the connection's context object, so the link ends when the window is
    // destroyed. The combo pointer is captured by value because the lambda outlives this function.
    QObject::connect(t.presetCombo, &QComboBox::currentIndexChanged, &w, [&w, combo = t.presetCombo]() {
        const int data = combo->currentData().toInt();
        // Choosing the custom entry leaves the fields as they are, so the user can start from the
        // last preset and adjust it.
        if (data != 0)
            w.applyFlowfieldTransientPreset(data);
    });
    QObject::connect(t.suggestButton, &QPushButton::clicked, &w, [&w]() { w.suggestFlowfieldTransientDt(); });
}

// Builds the backend selector, restores the stored choice if this machine can run it, and from
// then on saves each change. Values 0 to 3 serve as enum value, item position and tooltip index at
// once, so the three orders have to stay the same.
QComboBox* buildBackendCombo(MainWindow& w)
{
    auto* combo = new QComboBox;
    // One text per backend value, in order: automatic, serial CPU, multi-threaded CPU, Metal GPU.
    // A text moved here would show up on the wrong item.
    const QStringList tips = {
        QStringLiteral("Picks the fastest path checked against the CPU solver. On the GPU: steady inviscid and laminar solves "
                       "(first or second order, the same reconstruction and gradients as the CPU) and steady SA-noft2 and "
                       "k-omega SST at first order. On the CPU: second-order RANS, viscous algebraic eddy-viscosity models, "
                       "and transient solves (the GPU transient can be chosen explicitly). Every GPU run is checked against "
                       "the CPU at its start."),
        QStringLiteral("Reference Serial CPU execution path."),
        QStringLiteral("Multi-threaded CPU solve across all available cores \u2014 the fastest path for supported steady "
                       "solves on this machine."),
        flowfieldMetalBackendInfo().description,
    };
    // Adding the items strictly in order is what makes position and value equal. That lets
    // disableItem below be given the value as its index. A new backend needs a higher limit here
    // and a further tip.
    for (int value = 0; value <= 3; ++value) {
        const auto backend = static_cast<EulerExecutionBackend>(value);
        const bool available = eulerExecutionBackendAvailable(backend);
        // Availability is asked once, while the page is built, so the "(unavailable)" suffix and
        // the disabled state stay fixed for the life of this combo.
        combo->addItem(eulerExecutionBackendName(backend) + (available ? QString() : QStringLiteral(" (unavailable)")), value);
        combo->setItemData(value, tips.value(value), Qt::ToolTipRole);
        if (!available) {
            // Visible but not choosable: a stored or preset GPU choice on a machine without a
            // device falls back to Auto below; the launch maps an unavailable backend to Serial CPU
            // as a last safety net.
            disableItem(combo, value,
                        tips.value(value) + QStringLiteral(" Not available on this machine: no GPU device was found, so "
                                                           "Auto (CPU) is used instead."));
        }
    }
    const int stored = flowfieldStoredExecutionBackend(QSettings().value(QStringLiteral("flowfield/executionBackend")));
    // The search goes by item data, so a stored number that matches no item gives -1 and falls
    // back to position 0 just below.
    int index = combo->findData(stored);
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    // findData also finds disabled items, hence the extra look at the flags. The index test comes
    // first, so item(index) is reached only with a position that exists. If a stored GPU choice is
    // disabled here, the combo shows Auto.
    if (index < 0 || (model && !(model->item(index)->flags() & Qt::ItemIsEnabled)))
        index = 0;
    combo->setCurrentIndex(index);
    combo->setMinimumWidth(110);
    compact(combo);
    combo->setToolTip(QStringLiteral(
        "Where the solve runs. Auto: on the GPU for steady inviscid and laminar solves (first or second order) and steady "
        "SA-noft2 and k-omega SST (first order); on the CPU for second-order RANS, viscous algebraic eddy-viscosity models "
        "and transient solves. With the normalized-update measure the convergence test is evaluated on the CPU from the GPU "
        "state (for k-omega SST on the GPU's raw residual). Serial CPU is the reference."));
    // Connected only now, so building the page never writes the setting.
    QObject::connect(combo, &QComboBox::currentIndexChanged, &w, [&w, combo]() {
        // Runs for changes made by code as well as by the user, so a solver preset that moves the
        // combo to Auto also overwrites the stored choice. The fallback above happens before this
        // connection and leaves the stored value alone.
        QSettings().setValue(QStringLiteral("flowfield/executionBackend"), combo->currentData().toInt());
        w.markFlowfieldEulerSettingsChanged();
    });
    return combo;
}

// Builds the collapsible block of numerics controls and points the builder at the block's own
// layout. It leaves b.current there, so the caller has to set it back before adding anything to
// the section. Folding the block only hides it; the values inside still apply to a solve.
void buildAdvancedControls(MainWindow& w, FlowfieldPages& f, FlowfieldPageBuilder& b, QVBoxLayout* section)
{
    auto* toggle = new QToolButton;
    toggle->setText(QStringLiteral("Show Advanced Solver Controls"));
    toggle->setCheckable(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setAutoRaise(true);
    toggle->setStyleSheet(QStringLiteral("QToolButton{color:%1;font-weight:700;padding:6px 0;background:transparent;}"
                                         "QToolButton:hover{color:%2;}")
                              .arg(b.colour(3), b.colour(7)));
    section->addWidget(toggle);
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Hidden to match the toggle, which starts unchecked with a right arrow. The toggled signal
    // fires only on a change, so this first state has to be set by hand.
    box->hide();
    section->addWidget(box);
    // One handler updates visibility, arrow and caption from the same flag, so they cannot
    // disagree. The box is the context object, which ends the connection if the box goes before
    // the button does.
    QObject::connect(toggle, &QToolButton::toggled, box, [toggle, box](bool on) {
        box->setVisible(on);
        toggle->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        toggle->setText(on ? QStringLiteral("Hide Advanced Solver Controls") : QStringLiteral("Show Advanced Solver Controls"));
    });
    // From here on the builder's headers and rows land inside the folding box instead of the
    // section around it.
    b.current = layout;
    auto* warning = new QLabel(QStringLiteral("Advanced settings can reduce stability or change convergence behavior."));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color:#bf4800; font-size:12px; font-weight:600;"));
    layout->addWidget(warning);
    b.addSectionHeader(QStringLiteral("Numerics"));
    // The member is taken as a reference to the pointer, so the new combo is stored straight into
    // the page's struct. No change signal is connected here; that waits until all the combos
    // exist, because the accuracy handler also touches the limiter.
    const auto comboRow = [&](const QString& caption, QComboBox*& member, const QList<QPair<QString, int>>& items,
                              bool compacted, const QString& toolTip) {
        member = itemsCombo(items, 120);
        if (compacted)
            compact(member);
        member->setToolTip(toolTip);
        b.addLabeledRow(caption)->addWidget(member, 1);
    };
    // Makes an optional override: an empty field shows "Auto" and leaves the value to the solve
    // strategy, which is how a solver preset resets it.
    const auto editRow = [&](const QString& caption, QLineEdit*& member, const QString& toolTip) {
        member = new QLineEdit;
        member->setPlaceholderText(QStringLiteral("Auto"));
        member->setMinimumWidth(120);
        member->setToolTip(toolTip);
        b.addLabeledRow(caption)->addWidget(member, 1);
        // editingFinished fires on Enter or when the field loses focus, not on each key, so a
        // half-typed number does not mark the steady result stale. Connecting at once does no
        // harm, since creating an empty field does not emit it.
        QObject::connect(member, &QLineEdit::editingFinished, &w, [&w]() { w.markFlowfieldEulerSettingsChanged(); });
    };
    // First order comes first and is the default. The data 1 for second order is what the limiter
    // state, the mesh estimate and the shock-cell rule in applyFlowfieldMeshControls compare
    // against.
    comboRow(QStringLiteral("Accuracy"), f.accuracyCombo,
             {{QStringLiteral("First-order robust"), 0}, {QStringLiteral("Second-order limited"), 1}}, true,
             QStringLiteral("Spatial accuracy. First-order HLL is the robust default. Second-order uses distance-aware MUSCL "
                            "reconstruction (limited one-sided gradients on the physical centroid spacing, extrapolated to "
                            "the face midpoint \u2014 correct on stretched/clustered radial meshes) with a slope limiter, "
                            "falling back locally to first-order on shocks, non-physical face states, or degenerate "
                            "geometry. Second-order inviscid and laminar solves run on the GPU when there is one (the same "
                            "reconstruction and gradients as the CPU). The RANS models run on the GPU at first order only, "
                            "so a second-order SA-noft2 or k-omega SST solve runs on the CPU, as does a viscous algebraic "
                            "eddy-viscosity solve. Second order may level off above the tolerance; it is then reported as "
                            "not converged."));
    // This tooltip holds only until updateFlowfieldLimiterEnabled first runs. That method then
    // swaps in a text for the running, second-order or first-order case and sets the enabled
    // state, which is not done here.
    comboRow(QStringLiteral("Limiter"), f.limiterCombo,
             {{QStringLiteral("Minmod (robust)"), 0}, {QStringLiteral("Van Albada (smoother)"), 1},
              {QStringLiteral("Van Leer (smoother)"), 2}},
             true,
             QStringLiteral("Second-order slope limiter. Minmod is the most dissipative and most robust (it usually gives "
                            "the lowest residual plateau here). Van Albada / van Leer are smoother and less dissipative "
                            "\u2014 they keep sharper gradients and may plateau higher, not lower. All three stay TVD and "
                            "drop to first-order at extrema. Applies to second-order only."));
    // The recommended metric is listed first to make it the default although its data is 1, so
    // position and data are reversed here. Code must read this combo by data; taking the index
    // would select the other metric.
    comboRow(QStringLiteral("Convergence metric"), f.convergenceMetricCombo,
             {{QStringLiteral("Normalized update (recommended)"), 1}, {QStringLiteral("Raw RHS ratio (mesh-dependent)"), 0}},
             true,
             QStringLiteral("Which residual the convergence test compares against the tolerance.\n\nNormalized update "
                            "(dimensionless): RMS fractional state change per pseudo-time step at CFL 1, max over the "
                            "continuity/momentum/energy equations. It carries no cell-volume/clustering weighting, so it is "
                            "far less mesh-sensitive than the raw RHS ratio (it still depends on the scheme, limiter, "
                            "boundary treatment, and mesh quality). 1e-5 is a sound engineering bar; 1e-7 and below "
                            "approaches a numerically stationary field.\n\nRaw RHS ratio: raw finite-volume RHS L2 "
                            "normalized by the first sample. Mesh- and clustering-dependent \u2014 on dense plume meshes it "
                            "can sit orders of magnitude above the update metric for the same physical state. Kept for "
                            "comparison with earlier runs; it remains recorded as a diagnostic either way.\n\nWith either "
                            "measure the "
                            "boundary mass balance is checked too: a run that meets the tolerance but fails the mass "
                            "balance is not reported converged."));
    editRow(QStringLiteral("CFL cap"), f.cflCapEdit,
            QStringLiteral("Optional CFL cap override for the steady pseudo-time march (blank uses the strategy preset, "
                           "0.45-0.6). The explicit scheme is stable for CFL below ~1; accepted range 0.01-1.0. With adaptive "
                           "CFL on, this is the controller's maximum; with it off, the fixed (or ramp-target) value. "
                           "Higher is faster but less robust near shocks/open boundaries."));
    // Adaptive CFL has three states: -1 leaves the choice to the strategy, while 1 and 0 force it
    // on or off. The -1 entry must stay first, because applyFlowfieldSolverPreset resets this
    // combo by position 0.
    comboRow(QStringLiteral("Adaptive CFL"), f.adaptiveCflCombo,
             {{QStringLiteral("Use strategy preset"), -1}, {QStringLiteral("Adaptive on"), 1},
              {QStringLiteral("Adaptive off (fixed/ramped)"), 0}},
             false,
             QStringLiteral("Adaptive CFL drives the effective CFL from the smoothed residual trend: it grows toward the cap "
                            "while the residual drops and backs off on spikes. It never changes the convergence test. Plume "
                            "presets disable it by default because the open farfield boundary can limit-cycle the "
                            "controller; forcing it on for a plume run is allowed but noted in the solver strategy "
                            "label."));
    editRow(QStringLiteral("Residual tolerance"), f.residualToleranceEdit,
            QStringLiteral("Optional convergence tolerance for the steady Flowfield solve, applied to the selected "
                           "convergence metric. Blank uses the selected strategy/preset.\nNormalized update metric: 1e-4 "
                           "preview, 1e-5 engineering, 1e-7 strict.\nLegacy raw-RHS metric: 1e-2 ... 3e-6 (mesh-dependent "
                           "meaning).\nThis changes when the solve is considered converged; "
                           "it never hides non-convergence."));
    // Here too the strategy entry has to stay first for the preset reset. Data 0 is a real choice,
    // stopping early, so it must not be read as "not set"; -1 has that meaning.
    comboRow(QStringLiteral("Stagnation behavior"), f.stagnationPolicyCombo,
             {{QStringLiteral("Use strategy preset"), -1}, {QStringLiteral("Stop early"), 0},
              {QStringLiteral("Warn and continue"), 1}, {QStringLiteral("Disabled"), 2}},
             false,
             QStringLiteral("Controls what happens when the density residual stops improving before it reaches the "
                            "selected tolerance. This does not make a plateaued solve converged."));
    editRow(QStringLiteral("Stagnation window"), f.stagnationWindowEdit,
            QStringLiteral("Optional iteration window for residual-stagnation detection. Blank uses the selected strategy "
                           "preset. Larger windows allow longer plateaus before stopping."));
    // The factor multiplies the best residual so far. With 0.999 and a best of 1.000e-3, a new
    // value has to reach 9.99e-4 to count as progress; a factor nearer 1 accepts smaller gains and
    // so stops later.
    editRow(QStringLiteral("Improvement factor"), f.stagnationFactorEdit,
            QStringLiteral("Optional minimum improvement factor for a new best density residual. Example: 0.999 means the "
                           "residual must improve by at least 0.1% to reset the stagnation window. Blank uses the selected "
                           "strategy preset."));
    // The data is the number of samples kept, except that 0 stands for the full history and not
    // for an empty one. Code using it as a limit has to treat 0 separately.
    comboRow(QStringLiteral("Residual points"), f.residualPointsCombo,
             {{QStringLiteral("1,000 retained points"), 1000}, {QStringLiteral("5,000 retained points"), 5000},
              {QStringLiteral("20,000 retained points"), 20000}, {QStringLiteral("Full history"), 0}},
             false,
             QStringLiteral("Maximum residual samples retained for the plot and residual CSV after a solve. This does not "
                            "change the residual convergence test; first and final iterations are always kept."));
    // Position 1 is the 5,000-point entry; without this line the first item, 1,000 points, would
    // be the default.
    f.residualPointsCombo->setCurrentIndex(1);
    auto* note = new QLabel(QStringLiteral(
        "Blank residual tolerance, stagnation window, and improvement factor use the selected strategy preset. Residual "
        "tolerance changes the convergence criterion; stagnation settings only control early plateau handling. Residual "
        "points only caps retained plot/export samples."));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#6e6e73; font-size:12px;"));
    layout->addWidget(note);

    // Accuracy has its own handler because it also decides whether the limiter can be used. The
    // limiter is brought up to date first, then the result is marked as belonging to other
    // settings.
    QObject::connect(f.accuracyCombo, &QComboBox::currentIndexChanged, &w, [&w]() {
        w.updateFlowfieldLimiterEnabled();
        w.markFlowfieldEulerSettingsChanged();
    });
    // The residual-points combo is left out: it limits how many samples are kept for the plot and
    // export and does not change the solved field, so no result becomes stale through it.
    for (QComboBox* combo : {f.limiterCombo, f.convergenceMetricCombo, f.adaptiveCflCombo, f.stagnationPolicyCombo})
        QObject::connect(combo, &QComboBox::currentIndexChanged, &w, [&w]() { w.markFlowfieldEulerSettingsChanged(); });
}

}  // namespace

// Adds the Solve section to the layout the builder currently points at, from the mode down to the
// folded numerics, and stores each control in the page's struct. That struct must exist already.
// Where a starting selection is set by code, the change handler is connected afterwards, so
// building the page does not count as a change of settings.
void buildFlowfieldSolveControls(MainWindow& w, FlowfieldPageBuilder& b)
{
    FlowfieldPages& f = *w.flowfieldPage;
    // Remembered because buildAdvancedControls moves b.current into its own box; the last line of
    // this function puts it back.
    QVBoxLayout* section = b.current;
    b.addSectionHeader(QStringLiteral("Solve"));
    // Steady is first and so the default. The mesh estimate and the run strip treat data 1 as
    // transient.
    f.transient.solveModeCombo = itemsCombo({{flowfieldSolveModeName(FlowfieldSolveMode::Steady), 0},
                                             {flowfieldSolveModeName(FlowfieldSolveMode::Transient), 1}},
                                            120);
    compact(f.transient.solveModeCombo);
    f.transient.solveModeCombo->setToolTip(QStringLiteral(
        "Steady: pseudo-time marching to a converged steady field. Transient: physical time with a fixed or CFL-limited "
        "global time step, frames stored for playback. Transient supports first-order inviscid flow and the "
        "Spalart-Allmaras (SA-noft2) and k-omega SST RANS models (on the CPU or the GPU); other turbulence models and "
        "second order are refused before the run. Preliminary, not validated CFD."));
    b.addLabeledRow(QStringLiteral("Mode"))->addWidget(f.transient.solveModeCombo, 1);
    // The mode decides the Run button, the steady-only controls and the physics a run can use: the
    // whole status refresh follows it (it runs the mode's own refresh).
    QObject::connect(f.transient.solveModeCombo, &QComboBox::currentIndexChanged, &w, [&w]() { w.updateFlowfieldEulerStatus(); });
    // Placed directly after the mode row, so the transient settings open right under the choice
    // that concerns them.
    buildTransientBox(w, f, section);

    // The data is the iteration cap itself. A solver preset selects its cap by exact match, so a
    // preset asking for 100000 would find no item, leave this combo alone and be reported as
    // partly applied under "Max iters".
    f.maxItersCombo = itemsCombo({{QStringLiteral("20k iters"), 20000},
                                  {QStringLiteral("40k iters"), 40000},
                                  {QStringLiteral("80k iters"), 80000},
                                  {QStringLiteral("150k iters"), 150000},
                                  {QStringLiteral("300k iters"), 300000},
                                  {QStringLiteral("500k iters"), 500000},
                                  {QStringLiteral("1M iters"), 1000000},
                                  {QStringLiteral("2M iters"), 2000000},
                                  {QStringLiteral("5M iters"), 5000000}},
                                 112);
    // Position 3 is 150,000 iterations. Inserting a smaller cap above it would quietly shift this
    // default.
    f.maxItersCombo->setCurrentIndex(3);
    f.maxItersCombo->setToolTip(QStringLiteral("Maximum pseudo-time iterations for the preliminary steady 2D solve. Higher "
                                               "values improve convergence opportunity but take longer."));
    b.addLabeledRow(QStringLiteral("Max iters"))->addWidget(f.maxItersCombo, 1);
    // The numbers are used elsewhere: 2, the extended solve, feeds the mesh report and, together
    // with second order, the 32-cell shock spacing rule. A new strategy should take a new number
    // instead of renumbering these.
    f.strategyCombo = itemsCombo({{QStringLiteral("Engineering solve"), 0},
                                  {QStringLiteral("Preview solve"), 1},
                                  {QStringLiteral("Extended offline"), 2},
                                  {QStringLiteral("Continue from current"), 3}},
                                 110);
    compact(f.strategyCombo);
    f.strategyCombo->setToolTip(QStringLiteral(
        "Solve strategy. The tolerances below are for the normalized-update convergence measure (the default); the raw-RHS "
        "measure uses its own recalibrated tolerances.\n\u2022 Engineering solve (default): tolerance 1e-4, adaptive CFL "
        "0.15\u21920.5, damped second-order slopes, stagnation stop-early with a mesh-aware window. Converges "
        "155k\u20135M-cell meshes.\n\u2022 Preview solve: tolerance 3e-4, CFL 0.6, iteration cap 40,000, stop-early window "
        "5,000. A fast coarse look for setup iteration \u2014 not an engineering result unless reported converged.\n\u2022 "
        "Extended offline: tolerance 1e-5 (deep; reachable in float32), adaptive CFL 0.10\u21920.45, iteration cap "
        "\u2265300,000, warn-and-continue on stagnation.\n\u2022 Continue from current: tolerance 1e-4, warm-start from the "
        "previous compatible result, stop-early window 20,000.\nWith SA / k-omega SST, convergence additionally requires "
        "the turbulence residual at tolerance (with twice the iteration budget); a lagging turbulence field is reported as "
        "\"Mean flow converged; turbulence not converged\". The strategy is recorded with the result, and a result that has "
        "not converged is always shown as such."));
    b.addLabeledRow(QStringLiteral("Strategy"))->addWidget(f.strategyCombo, 1);
    // Only these two are connected here. The backend combo connects itself in buildBackendCombo,
    // because its handler also has to store the choice.
    for (QComboBox* combo : {f.maxItersCombo, f.strategyCombo})
        QObject::connect(combo, &QComboBox::currentIndexChanged, &w, [&w]() { w.markFlowfieldEulerSettingsChanged(); });
    f.backendCombo = buildBackendCombo(w);
    b.addLabeledRow(QStringLiteral("Execution"))->addWidget(f.backendCombo, 1);
    auto* offline = new QLabel(QStringLiteral("Extended offline solves run in the background while the workspace remains "
                                              "responsive."));
    offline->setWordWrap(true);
    offline->setStyleSheet(QStringLiteral("color:#6e6e73; font-size:12px;"));
    section->addWidget(offline);
    // Comes last, since it redirects the builder; a row added through the builder after it and
    // before the reset would end up inside the folded box.
    buildAdvancedControls(w, f, b, section);
    // Points the builder back at the section, so whatever is built next is not placed in the
    // advanced box.
    b.current = section;
}

}  // namespace thlm
