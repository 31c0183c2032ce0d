// Which controls of the Flowfield Studio page a user can reach, and what they say: the steady and
// transient controls by solve mode, the warm start, the transient summary note, the Run button,
// the fields a result can show, and the one status refresh every change of state goes through.
#include "app/window/main_window.h"

#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/transient/transient_eligibility.h"
#include "flowfield/transient/transient_frame_storage.h"
#include "flowfield/transient/transient_settings.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_status/euler_status_line.h"
#include "ui/field_reading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>
#include <climits>

namespace thlm {

namespace {

// Page controls are held as pointers that may be null when a page is built without them, so the
// callers below can pass every control without a test of their own.
void enable(QWidget* widget, bool on)
{
    if (widget)
        widget->setEnabled(on);
}

// Selects the item with data 0 without running the selector's handlers.
void selectZeroDataQuietly(QComboBox* combo)
{
    // Leaves the selection alone when there is no combo, when no item carries data 0, or when that
    // item is already current. The last case makes repeated refreshes harmless.
    if (!combo)
        return;
    const int index = combo->findData(0);
    if (index < 0 || index == combo->currentIndex())
        return;
    // The blocker holds back the index-changed signal until the function returns, so handlers
    // connected to the selector do not take this forced choice for one made by the user.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

// Greys out or restores one entry of a selector through its item model, since QComboBox has no
// call for a single item. The combo itself must not be null. An unsuitable model or an index with
// no item leaves everything as it was.
void setItemState(QComboBox* combo, int index, bool enabled, const QString& toolTip)
{
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    QStandardItem* item = model ? model->item(index) : nullptr;
    if (!item)
        return;
    const Qt::ItemFlags both = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Both flags are set or cleared together and the item's other flags are kept. Clearing them
    // stops the user from picking the entry but does not move a selection already on it; callers
    // have to do that themselves.
    item->setFlags(enabled ? (item->flags() | both) : (item->flags() & ~both));
    item->setToolTip(toolTip);
}

// A style sheet rule that selects by object name is matched when the widget is polished. After
// setObjectName the old look would stay until the style is taken off and applied again, which is
// what this does. The widget must not be null.
void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// A valid flag alone is not enough: the station list must also hold something, because the 2D
// solve and its mesh start from the quasi-1D solution.
bool quasi1DReady(const FlowfieldPages& f) { return f.solution.valid && !f.solution.stations.empty(); }

// A fresh steady result with a state for every cell of the mesh the run will build from the mesh
// settings the controls write, as the launch checks it against the mesh it generates (the size
// estimate is that mesh's own count); not against the preview mesh, which keeps the page's
// opening settings.
bool warmStartPossible(const FlowfieldPages& f)
{
    // The cell count is the last gate, since a restart needs one stored state per cell. If the
    // settings now give 6000 cells and the result holds 4000 states, the warm start is refused
    // although the result is valid, marched and fresh.
    return f.result.valid && f.result.marched && !f.resultStale && f.previewMesh.valid &&
           estimateAxisymmetricMeshSize(f.meshSettings).cellCount == static_cast<qint64>(f.result.cellStates.size());
}

// Wording for the transient note, keyed by the data value of the turbulence selector: 2 and 3 have
// their own transported models, and any other value is described as inviscid.
QString transientPhysicsText(int turbulence)
{
    if (turbulence == 2)
        return QStringLiteral("First-order, transported Spalart-Allmaras (SA-noft2) RANS \u2014 mu_t coupled into the viscous "
                              "flux; explicit forward Euler");
    if (turbulence == 3)
        return QStringLiteral("First-order, transported k-omega SST RANS \u2014 k and omega advanced in physical time "
                              "(point-implicit destruction), mu_t recomputed and coupled into the viscous flux; explicit "
                              "forward Euler for the mean flow");
    return QStringLiteral("First-order inviscid, explicit forward Euler");
}

// Tells the user which processor a transient run would use for the chosen backend. It only
// describes the choice; nothing is switched here, and the parallel CPU and missing-device cases
// say so rather than name a substitute.
QString transientExecutionText(const QComboBox* backendCombo, bool deviceAvailable)
{
    if (!backendCombo)
        return QStringLiteral("Serial CPU");
    switch (comboData(backendCombo, 1)) {
    case 0:
        return QStringLiteral("Serial CPU (Auto uses the CPU reference for transient; choose Metal GPU to run the transient "
                              "on the GPU)");
    case 2:
        return QStringLiteral("Parallel CPU transient is not supported \u2014 select Serial CPU or Auto (no silent backend "
                              "downgrade)");
    case 3:
        return deviceAvailable
                   ? QStringLiteral("Metal GPU, chosen explicitly (a step that goes non-physical is repeated in smaller "
                                    "sub-steps; the run stops with a reason only if that fails; Serial CPU remains the "
                                    "reference)")
                   : QStringLiteral("Metal chosen, but there is NO Metal device: the transient run will be refused, not "
                                    "moved to the CPU");
    // Data 1 and any value without a case of its own end up here, with the same text as a page
    // that has no backend selector.
    default:
        return QStringLiteral("Serial CPU");
    }
}

}  // namespace

// Sets the enabled state of the steady and transient controls from three facts: the solve mode,
// whether a solve is running, and whether there is a field and mesh to solve on. It needs an
// existing flowfieldPage, which it dereferences at once, and does nothing if the solve-mode
// selector was not built. The full refresh in updateFlowfieldEulerStatus calls it.
void MainWindow::updateFlowfieldSolveModeUi()
{
    FlowfieldPages& f = *flowfieldPage;
    FlowfieldTransientControls& t = f.transient;
    if (!t.solveModeCombo)
        return;
    const bool transient = comboData(t.solveModeCombo, 0) == 1;
    const bool running = f.solveRunning;
    // Nothing can be solved before there is a field and a mesh to solve it on.
    const bool ready = quasi1DReady(f) && f.previewMesh.valid;
    // Data 0 of the step selector means a fixed time step. It decides below which of the step
    // field and the target CFL field can be edited; the two are not enabled together.
    const bool fixedDt = comboData(t.dtModeCombo, 0) == 0;
    t.settingsBox->setVisible(transient);
    if (transient) {
        // A time-accurate run is first order; the steady choices wait, unchanged, for the next steady run.
        selectZeroDataQuietly(f.accuracyCombo);
        // The limiter goes back to data 0 along with the accuracy, as it belongs to the
        // higher-order scheme that a first-order transient run does not use.
        selectZeroDataQuietly(f.limiterCombo);
    }
    // This group depends on the mode and on readiness but not on a running solve, so these four
    // stay reachable during a steady run. The group after it is locked while a solve is running.
    for (QWidget* steadyOnly : {static_cast<QWidget*>(f.maxItersCombo), static_cast<QWidget*>(f.strategyCombo),
                                static_cast<QWidget*>(f.accuracyCombo), static_cast<QWidget*>(f.residualPointsCombo)})
        enable(steadyOnly, ready && !transient);
    for (QWidget* steadyIdle :
         {static_cast<QWidget*>(f.convergenceMetricCombo), static_cast<QWidget*>(f.cflCapEdit),
          static_cast<QWidget*>(f.adaptiveCflCombo), static_cast<QWidget*>(f.residualToleranceEdit),
          static_cast<QWidget*>(f.stagnationPolicyCombo), static_cast<QWidget*>(f.stagnationWindowEdit),
          static_cast<QWidget*>(f.stagnationFactorEdit)})
        enable(steadyIdle, ready && !transient && !running);
    // In steady mode the limiter follows its own rule in updateFlowfieldLimiterEnabled. In
    // transient mode that rule is bypassed, because the accuracy was just forced to data 0.
    if (transient)
        enable(f.limiterCombo, false);
    else
        updateFlowfieldLimiterEnabled();
    // Must come after the limiter's own rule, which may have enabled it: without a field and a
    // mesh the limiter is off whatever that rule decided.
    if (f.limiterCombo && !ready)
        f.limiterCombo->setEnabled(false);
    // The backend is the one solver choice here that serves both modes, so the mode is left out of
    // its condition.
    enable(f.backendCombo, ready && !running);
    if (t.stopByCombo) {
        // A transient run ends either after a number of steps or at a physical time. Data 1 means
        // by time, and exactly one of the two fields is open, so the user sees which limit counts.
        const bool byTime = comboData(t.stopByCombo, 0) == 1;
        enable(t.stepsEdit, !byTime);
        enable(t.finalTimeEdit, byTime);
    }
    enable(t.dtModeCombo, transient && !running);
    // The step field and the suggest button share one condition, since a suggested step is of use
    // only where a fixed step can be typed.
    enable(t.dtEdit, transient && fixedDt && !running);
    enable(t.suggestButton, transient && fixedDt && !running);
    enable(t.targetCflEdit, transient && !fixedDt && !running);
    enable(t.initialConditionCombo, transient && !running);

    if (QComboBox* ic = t.initialConditionCombo) {
        // Worked out once before the loop, because the same answer sets the item's state and then
        // decides whether the current selection may stay.
        const bool warm = warmStartPossible(f);
        for (int i = 0; i < ic->count(); ++i) {
            const int data = ic->itemData(i).toInt();
            // The data values, not the positions, decide the state, so the entries can be
            // reordered without touching this loop. Data 1 is disabled in every case, data 2
            // follows the warm-start test, and the rest are open.
            if (data == 1)
                setItemState(ic, i, false, QStringLiteral("Planned but not available in this release."));
            else if (data == 2)
                setItemState(ic, i, warm,
                             warm ? QString() : QStringLiteral("Requires a fresh previous steady Euler result on the current "
                                                               "mesh."));
            else
                setItemState(ic, i, true, QString());
        }
        const int current = comboData(ic, 0);
        // Disabling an item leaves it selected. If a changed mesh setting has just made the warm
        // start impossible, the selector would still name it, so the choice falls back to data 0.
        if (current == 1 || (current == 2 && !warm))
            selectZeroDataQuietly(ic);
    }

    // The note is rebuilt from the present control values on each pass. It is skipped in steady
    // mode and when there is no valid preview mesh, and then keeps its last text.
    if (transient && t.noteLabel && f.previewMesh.valid) {
        TransientSolveSettings settings;
        buildTransientSolveSettings(settings);
        const int turbulence = comboData(f.turbulenceCombo, 0);
        // The storage of the mesh the run will build, not of the preview.
        const qint64 cells = estimateAxisymmetricMeshSize(f.meshSettings).cellCount;
        // The count is capped before it is narrowed to int. An estimate of 3,000,000,000 cells is
        // passed as 2,147,483,647 rather than wrapping to a negative number and giving a
        // meaningless storage figure.
        const double storageMb = estimateTransientFrameMemoryMB(static_cast<int>(std::min<qint64>(cells, INT_MAX)), settings,
                                                                static_cast<FlowfieldTurbulenceModel>(turbulence));
        const bool device = flowfieldMetalBackendInfo().available;
        // The markers are matched by number, not by their place in the text: %7, the execution
        // path, stands before %6, the Metal state. Passing all values in one arg call fills them
        // in a single pass, so a percent sign inside an inserted text is not taken for a marker.
        t.noteLabel->setText(
            QStringLiteral("%1. %2. %3. Estimated frame storage ~ %4 MB (ceiling ~ %5 MB, scaled to this machine's RAM). "
                           "Execution path: %7. Parallel CPU transient and time-varying boundary profiles are not available "
                           "in this release. Metal: %6. For engineering review only; not validated unsteady CFD.")
                .arg(transientInitialConditionModeName(settings.initialConditionMode),
                     transientTimeStepModeName(settings.timeStepMode), transientPhysicsText(turbulence),
                     QString::number(storageMb, 'f', 1), QString::number(transientFrameStorageCeilingMB(), 'f', 0),
                     device ? QStringLiteral("available") : QStringLiteral("unavailable"),
                     transientExecutionText(f.backendCombo, device)));
    }

    // While a solve is running the button is the stop button, set up by
    // updateFlowfieldEulerStatus, and must not be relabelled here. In a full refresh this block
    // runs after that setup, so the idle tooltip written here is the one that stays. Whether the
    // button is enabled is not touched.
    if (!running && f.runButton) {
        f.runButton->setObjectName(QStringLiteral("ghost"));
        f.runButton->setText(transient ? QStringLiteral("Run transient") : QStringLiteral("Run 2D solve"));
        f.runButton->setToolTip(QStringLiteral("Run the preliminary 2D axisymmetric inviscid Euler solve on the mesh. "
                                               "First-order analysis; not validated CFD."));
        repolish(f.runButton);
    }
}

// Matches the entries of the field selector to what the shown data holds. Stored transient frames
// take precedence over the steady result. After the entries are set, a selection that has lost its
// data is moved to Mach, so the view is not left on a field that cannot be drawn.
void MainWindow::updateFlowfieldFieldAvailability()
{
    FlowfieldPages& f = *flowfieldPage;
    QComboBox* combo = f.fieldCombo;
    auto* model = combo ? qobject_cast<QStandardItemModel*>(combo->model()) : nullptr;
    if (!model)
        return;
    const bool frames = f.transientAvailable && !f.transientResult.frames.empty();
    bool eddy = false;
    bool transientKOmega = false;
    bool steadyKOmega = false;
    bool frameEddy = false;
    if (frames) {
        // The stored index may lie outside the present list of frames, so it is clamped first:
        // with 10 frames an index of 12 reads frame 9, and a negative one reads frame 0. The list
        // is known not to be empty here, which the clamp needs.
        const TransientFrame& frame = f.transientResult.frames[static_cast<std::size_t>(
            std::clamp(f.transientFrameIndex, 0, static_cast<int>(f.transientResult.frames.size()) - 1))];
        eddy = frameEddy = !frame.muT.empty();
        transientKOmega = !frame.k.empty() && !frame.omega.empty();
    } else {
        const EulerSolverResult& r = f.result;
        eddy = r.turbulencePreviewAvailable && !f.resultStale;
        // Both arrays must hold one value per cell state. The test for an empty k field is needed
        // as well, since with no cells at all the sizes would agree at zero.
        steadyKOmega = r.sstRan && !r.kField.empty() && r.kField.size() == r.cellStates.size() &&
                       r.omegaField.size() == r.cellStates.size() && !f.resultStale;
    }
    // The tracer belongs to the steady result, so it counts as missing whenever transient frames
    // are shown, even if the steady solve did carry it.
    const bool tracerMissing = frames || !f.result.passiveScalarAvailable || f.resultStale;
    const bool kOmega = transientKOmega || steadyKOmega;
    const QString kOmegaTip =
        transientKOmega ? QStringLiteral("Transported k-omega SST variable from the stored physical-time frame (preliminary, "
                                         "not validated CFD).")
        : steadyKOmega  ? QStringLiteral("Transported k-omega SST variable from the steady solve (preliminary, not validated "
                                         "CFD).")
                        : QStringLiteral("Available on a k-omega SST run (steady solve, or per-frame on a transient run). "
                                         "Not produced by other turbulence models.");
    QString eddyTip;
    // The order of the tests matters: unavailable first, then a transient frame, and only then the
    // steady model. While frames are shown, the steady result's model must not decide the wording.
    if (!eddy)
        eddyTip = QStringLiteral("Requires the algebraic preview, Spalart-Allmaras (steady), or a transient SA/SST run.");
    else if (frameEddy)
        eddyTip = QStringLiteral("Transported eddy viscosity from the stored physical-time frame (SA-noft2 or k-omega SST); "
                                 "preliminary, not validated CFD.");
    else if (f.result.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras)
        eddyTip = QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) turbulent/effective viscosity field; preliminary, not "
                                 "validated CFD.");
    else
        eddyTip = QStringLiteral("Algebraic eddy-viscosity preview field (visualization-only; not validated RANS).");

    for (int i = 0; i < combo->count(); ++i) {
        switch (static_cast<FlowfieldField>(combo->itemData(i).toInt())) {
        case FlowfieldField::EddyViscosity:
        case FlowfieldField::TurbViscosityRatio:
        case FlowfieldField::EffectiveViscosity:
            setItemState(combo, i, eddy, eddyTip);
            break;
        case FlowfieldField::TurbulentKineticEnergy:
        case FlowfieldField::SpecificDissipationRate:
            setItemState(combo, i, kOmega, kOmegaTip);
            break;
        case FlowfieldField::ExhaustFraction:
            setItemState(combo, i, !tracerMissing,
                         tracerMissing ? QStringLiteral("Enable 'Transport passive exhaust/air fraction' before solving to "
                                                        "produce this field.")
                                       : QStringLiteral("Passive exhaust/air tracer (0 = ambient, 1 = exhaust), advected by "
                                                        "the solved velocity. Preliminary entrainment/mixing indicator \u2014 "
                                                        "not chemistry/species. The transport backend (CPU reference or Metal "
                                                        "GPU) is shown in the field note."));
            break;
        // The other fields are not touched, so they keep the state they were built with.
        default:
            break;
        }
    }
    const int current = comboData(combo, 0);
    if (current < 0)
        return;
    const auto field = static_cast<FlowfieldField>(current);
    const bool viscosity = field == FlowfieldField::EddyViscosity || field == FlowfieldField::TurbViscosityRatio ||
                           field == FlowfieldField::EffectiveViscosity;
    const bool turbulence = field == FlowfieldField::TurbulentKineticEnergy || field == FlowfieldField::SpecificDissipationRate;
    // Each group is checked against the same flag that set its entries above, so an entry that is
    // greyed out is also not left selected.
    if ((viscosity && !eddy) || (turbulence && !kOmega) || (field == FlowfieldField::ExhaustFraction && tracerMissing)) {
        // With signals blocked the selector's handler does not run, so the page's stored field and
        // the view are set by hand below. Leaving out either one would let the selector, the page
        // and the picture disagree.
        const QSignalBlocker block(combo);
        // findData gives -1 when Mach is not in the list, and an index of -1 would clear the
        // selector; the lower bound of 0 picks the first entry instead.
        combo->setCurrentIndex(std::max(0, combo->findData(static_cast<int>(FlowfieldField::Mach))));
        f.currentField = static_cast<int>(FlowfieldField::Mach);
        if (f.view)
            f.view->setField(FlowfieldField::Mach);
    }
}

// The common refresh after a change of state: estimate and host panels first, then the run button,
// the mesh and physics controls, the solve-mode rules, the probes and traces, and last the status
// line and run strip. It reads the page's state as it stands, so callers must update flags such as
// solveRunning, stopRequested and resultStale before calling it. A page without a run button is
// left alone.
void MainWindow::updateFlowfieldEulerStatus()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.runButton)
        return;
    const bool quasiReady = quasi1DReady(f);
    const bool meshReady = f.previewMesh.valid;
    const bool transient = comboData(f.transient.solveModeCombo, 0) == 1;
    // Ready and not solving. This is handed to the physics controls, which must not change under a
    // running solve.
    const bool idleReady = quasiReady && meshReady && !f.solveRunning;

    // The panels and cards, and the preflight of the settings as they now stand.
    updateFlowfieldMeshEstimate();
    // The hook may be empty. When the diagnostics hosts are installed, it refreshes the trust
    // cards and the verification, boundary and capability panels.
    if (f.hosts.refreshStatus)
        f.hosts.refreshStatus(*this);

    if (f.solveRunning) {
        f.runButton->setObjectName(QStringLiteral("danger"));
        f.runButton->setText(f.stopRequested ? QStringLiteral("Stopping...") : QStringLiteral("Stop Solver"));
        // A first click asks the solver to stop, and the button is then disabled until the solve
        // ends, so the request cannot be sent twice.
        f.runButton->setEnabled(!f.stopRequested);
        f.runButton->setToolTip(f.stopRequested
                                    ? QStringLiteral("Cancel requested. Waiting for the current solver iteration to stop.")
                                    : QStringLiteral("Stop the background Flowfield solve and keep the previous displayed "
                                                     "result if one exists."));
    } else {
        f.runButton->setObjectName(QStringLiteral("ghost"));
        f.runButton->setText(transient ? QStringLiteral("Run transient") : QStringLiteral("Run 2D solve"));
        // Besides the field and the mesh, a view is required, as the result would otherwise have
        // nowhere to be shown.
        f.runButton->setEnabled(quasiReady && meshReady && f.view);
        f.runButton->setToolTip(QStringLiteral("Run the preliminary 2D axisymmetric inviscid Euler solve on the mesh "
                                               "(first-order, not validated CFD)."));
    }
    // Both branches may have changed the object name, on which the button's style depends.
    repolish(f.runButton);

    // The mesh is edited only between solves.
    for (QWidget* control :
         {static_cast<QWidget*>(f.axialCellsSpin), static_cast<QWidget*>(f.radialCellsSpin),
          static_cast<QWidget*>(f.throatRefinementSpin), static_cast<QWidget*>(f.wallRefinementSpin),
          static_cast<QWidget*>(f.exitRefinementSpin), static_cast<QWidget*>(f.plumeAxialCellsSpin),
          static_cast<QWidget*>(f.plumeLengthSpin), static_cast<QWidget*>(f.farfieldRadiusSpin),
          static_cast<QWidget*>(f.upstreamOffsetSpin), static_cast<QWidget*>(f.lipClearanceSpin),
          static_cast<QWidget*>(f.moveAmbientBoundaryCheck)})
        enable(control, !f.solveRunning);
    // These calls follow the loop on purpose: it opens or locks all mesh controls alike, and a
    // narrower rule applied before it would be overwritten.
    updateFlowfieldPlumeDomainControls(*this);
    updateFlowfieldPhysicsControls(*this, idleReady, !transient);
    updateFlowfieldOverlayControls(*this);
    updateFlowfieldSolveModeUi();
    // A new or cleared field changes what the probes read and whether traces can run.
    refreshFlowfieldProbeTable();
    refreshFlowfieldTraces();

    if (f.eulerStatusLabel) {
        // The inputs carry pointers into the page rather than copies. They serve this one call and
        // must not be kept beyond it.
        FlowfieldEulerStatusInputs in;
        in.solution = &f.solution;
        in.meshPreview = &f.previewMesh;
        in.result = &f.result;
        in.stale = f.resultStale;
        in.eulerView = f.view && f.view->currentViewMode() == FlowfieldViewMode::Field2D;
        in.solveRunning = f.solveRunning;
        in.stopRequested = f.stopRequested;
        // A null pointer tells the status line that there is no transient result to report, so the
        // frame index beside it has no meaning then.
        in.transient = f.transientAvailable ? &f.transientResult : nullptr;
        in.transientFrameIndex = f.transientFrameIndex;
        in.maxIterations = f.maxIterations;
        const FlowfieldEulerStatusLine line = flowfieldEulerStatusLine(in);
        f.eulerStatusLabel->setText(line.text);
        f.eulerStatusLabel->setStyleSheet(line.style);
        // The label and its box are hidden together when there is nothing to say, so no empty
        // frame is left on the page.
        f.eulerStatusLabel->setVisible(!line.text.isEmpty());
        if (f.eulerStatusBox)
            f.eulerStatusBox->setVisible(!line.text.isEmpty());
    }
    updateFlowfieldRunStrip();
}

}  // namespace thlm
