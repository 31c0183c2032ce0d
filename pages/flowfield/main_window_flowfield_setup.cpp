// The Flowfield Studio page's setup side: presets, the reference field after an engine solve, the
// mesh controls and their preflight, the solve-mode states and the change tracking.
#include "app/window/main_window.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_preflight.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "flowfield/transient/transient_settings.h"
#include "flowfield/views/flowfield_plots.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_inspector_profiles.h"
#include "pages/flowfield/flowfield_mesh_report.h"
#include "pages/flowfield/flowfield_page_parts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_plume_domain_tools.h"
#include "pages/flowfield/flowfield_solver_presets.h"
#include "pages/flowfield/flowfield_source_summary.h"
#include "pages/flowfield_status/euler_status_line.h"
#include "pages/flowfield_status/html_view_update.h"
#include "pages/flowfield_status/run_strip.h"
#include "pages/flowfield_status/setup_checks.h"
#include "ui/field_reading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>

#include <cmath>

namespace thlm {

namespace {

// Selects the item carrying `data`; false when there is none.
bool selectData(QComboBox* combo, int data)
{
    // A control the page does not have counts as matched, so a preset is not reported as partly
    // applied because of it. Only a combo that exists and lacks the value gives false.
    if (!combo)
        return true;
    const int index = combo->findData(data);
    if (index < 0)
        return false;
    // When the index really changes, this fires currentIndexChanged, so the handlers connected to
    // the combo run in the middle of whatever preset is being applied.
    combo->setCurrentIndex(index);
    return true;
}

// Reads the frame cap as a whole decimal number. Blank text, "abc", "1e3", "0" and "-5" all give
// 200, the same number the field starts with, so the storage estimate has a positive count to work
// with.
int maxFramesBudget(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit ? edit->text().trimmed().toInt(&ok, 10) : 0;
    return ok && value > 0 ? value : 200;
}

// A shown transient result goes: the view lets go of the frames before they are freed, and the
// steady field (or none) returns.
void dropShownTransient(MainWindow& w)
{
    FlowfieldPages& f = *w.flowfieldPage;
    if (f.transientAvailable || f.transientResultLoaded) {
        // Playback stops first, so no further frame is asked for while the view and the stored
        // frames are taken apart below.
        w.setTransientPlaying(false);
        if (f.view) {
            f.view->clearTransientFrameContext();
            // Only a steady result that is both valid and marched goes back on screen; otherwise
            // an empty result clears the view. This comes before transientResult is overwritten,
            // because the view may still be showing one of its frames.
            f.view->setEulerField(f.result.valid && f.result.marched ? f.result : EulerSolverResult(), f.mesh);
        }
        f.transientAvailable = false;
        f.transientResultLoaded = false;
        f.transientResult = TransientSolveResult();
        // The cached scalars were computed from the frames just freed, so they must go with them
        // or a later transient could be coloured with old values.
        f.frameScalarCache.clear();
        if (f.playbackBar)
            f.playbackBar->hide();
    }
}

}  // namespace

QList<FlowfieldSolverPreset> MainWindow::flowfieldSolverPresets() { return flowfieldSolverPresetCatalogue(); }

void MainWindow::showFlowfieldPresetDescription(int index)
{
    QLabel* label = flowfieldPage->presetDescriptionLabel;
    if (!label)
        return;
    const QList<FlowfieldSolverPreset> presets = flowfieldSolverPresets();
    // An index of -1, which a combo gives when nothing is selected, ends here too and leaves the
    // label blank.
    if (index < 0 || index >= presets.size()) {
        label->clear();
        return;
    }
    label->setText(flowfieldPresetDescriptionText(presets[index]));
}

// Derives the limiter's enabled state and tooltip from the accuracy choice and the running flag.
// It keeps no state of its own, so it has to be called again whenever either of those changes.
void MainWindow::updateFlowfieldLimiterEnabled()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.limiterCombo)
        return;
    // Accuracy is compared by item data, where 1 is second order. Without an accuracy combo the
    // solve counts as first order and the limiter stays disabled.
    const bool secondOrder = f.accuracyCombo && comboData(f.accuracyCombo, 0) == 1;
    f.limiterCombo->setEnabled(secondOrder && !f.solveRunning);
    if (f.solveRunning)
        f.limiterCombo->setToolTip(QStringLiteral("Solver settings are locked while the background solve is running."));
    else if (secondOrder)
        f.limiterCombo->setToolTip(QStringLiteral(
            "Second-order slope limiter. Minmod is the most dissipative and most robust (it usually gives the lowest residual "
            "plateau here). Van Albada / van Leer are smoother and less dissipative \u2014 they keep sharper gradients and "
            "may plateau higher, not lower. All three stay TVD and drop to first-order at extrema."));
    else
        f.limiterCombo->setToolTip(QStringLiteral("Slope limiter applies to second-order reconstruction only. Select "
                                                  "\"Second-order limited\" accuracy to enable it."));
}

// Writes one catalogue entry into the page's controls, clears the advanced overrides that would
// outrank it, then refreshes what depends on them. The controls are the source of truth: mesh
// settings are read back from them afterwards, not taken from the preset directly.
void MainWindow::applyFlowfieldSolverPreset(int index)
{
    FlowfieldPages& f = *flowfieldPage;
    // Refused during a solve, so the controls keep describing the run in progress.
    if (f.solveRunning) {
        setStatus(QStringLiteral("Solver presets are locked while a Flowfield solve is running."));
        return;
    }
    const QList<FlowfieldSolverPreset> presets = flowfieldSolverPresets();
    if (index < 0 || index >= presets.size())
        return;
    const FlowfieldSolverPreset& p = presets[index];
    // Collects the captions of combos with no item for the preset's value. Those combos keep their
    // old selection, and the status message at the end names them.
    QStringList missing;
    if (!selectData(f.strategyCombo, p.strategy))
        missing << QStringLiteral("Strategy");
    if (!selectData(f.accuracyCombo, p.secondOrder ? 1 : 0))
        missing << QStringLiteral("Accuracy");
    if (!selectData(f.maxItersCombo, p.maxIterations))
        missing << QStringLiteral("Max iters");
    // These are the same for every preset: the normalized-update metric is item data 1 and the
    // automatic backend is data 0. If the backend selection changes here, its own handler also
    // stores the new choice in the application settings.
    selectData(f.convergenceMetricCombo, 1);
    selectData(f.backendCombo, 0);
    selectData(f.turbulenceCombo, 0);
    if (f.plumeDomainCheck)
        f.plumeDomainCheck->setChecked(p.plumeDomain);
    if (f.viscousCheck)
        f.viscousCheck->setChecked(false);
    // A spin box clamps a value to its range, and applyFlowfieldMeshControls reads the spin box
    // back, so the mesh uses the clamped number and not the preset's raw one.
    if (f.axialCellsSpin)
        f.axialCellsSpin->setValue(p.axialCells);
    if (f.radialCellsSpin)
        f.radialCellsSpin->setValue(p.radialCells);
    if (f.throatRefinementSpin)
        f.throatRefinementSpin->setValue(p.throatRefinement);
    // The plume dimensions are written only for presets that mesh a plume. A nozzle-only preset
    // leaves the user's values in place for the next time the plume is switched on.
    if (p.plumeDomain) {
        if (f.plumeLengthSpin)
            f.plumeLengthSpin->setValue(p.plumeLengthExitDiameters);
        if (f.farfieldRadiusSpin)
            f.farfieldRadiusSpin->setValue(p.farfieldRadiusExitDiameters);
        if (f.plumeAxialCellsSpin)
            f.plumeAxialCellsSpin->setValue(p.plumeAxialCells);
        if (f.upstreamOffsetSpin)
            f.upstreamOffsetSpin->setValue(p.upstreamOffsetExitDiameters);
        // An upstream offset has to be allowed through this box as well, so a positive offset
        // ticks it. With an offset of 0 the box keeps its current state.
        if (f.moveAmbientBoundaryCheck && p.upstreamOffsetExitDiameters > 0.0)
            f.moveAmbientBoundaryCheck->setChecked(true);
    }
    QStringList reset;
    // Clears a filled override and records its name for the status text. Clearing by code does not
    // emit editingFinished, so no change handler runs here; the explicit
    // markFlowfieldEulerSettingsChanged below covers it.
    const auto blank = [&](QLineEdit* edit, const QString& name) {
        if (edit && !edit->text().trimmed().isEmpty()) {
            edit->clear();
            reset << name;
        }
    };
    blank(f.cflCapEdit, QStringLiteral("CFL cap"));
    blank(f.residualToleranceEdit, QStringLiteral("residual tolerance"));
    blank(f.stagnationWindowEdit, QStringLiteral("stagnation window"));
    blank(f.stagnationFactorEdit, QStringLiteral("improvement factor"));
    // Position 0 in both combos is "Use strategy preset", with data -1. The test goes by position,
    // so that item has to stay first in the list.
    for (auto [combo, name] : {std::pair{f.stagnationPolicyCombo, QStringLiteral("stagnation behavior")},
                               std::pair{f.adaptiveCflCombo, QStringLiteral("adaptive CFL")}}) {
        if (combo && combo->currentIndex() != 0) {
            combo->setCurrentIndex(0);
            reset << name;
        }
    }
    // Done here as well as inside updateFlowfieldMeshEstimate, because that method returns early
    // when the page has no preflight text. The settings therefore match the controls in either
    // case.
    applyFlowfieldMeshControls();
    // Called whether or not a control changed, so even reapplying the same preset marks a marched
    // result stale.
    markFlowfieldEulerSettingsChanged();
    updateFlowfieldLimiterEnabled();
    updateFlowfieldMeshEstimate();
    updateFlowfieldEulerStatus();
    updateFlowfieldDiagnostics();
    showFlowfieldPresetDescription(index);
    const QString resetText = reset.join(QStringLiteral(", "));
    if (!missing.isEmpty()) {
        // The three texts go in with a single arg call, which substitutes them in one pass. A
        // percent sign followed by a digit inside a preset name or list is therefore not taken for
        // another placeholder.
        setStatus(QStringLiteral("Applied preset '%1' PARTIALLY \u2014 these controls kept their prior value (no matching "
                                 "option): %2. Check the settings before solving.%3")
                      .arg(p.name, missing.join(QStringLiteral(", ")),
                           reset.isEmpty() ? QString() : QStringLiteral(" Advanced overrides reset to Auto: %1.").arg(resetText)));
        return;
    }
    setStatus(QStringLiteral("Applied Flowfield preset: ") + p.name +
              (reset.isEmpty() ? QStringLiteral(" (all controls remain editable).")
                               : QStringLiteral(" \u2014 advanced overrides reset to Auto: %1. All controls remain editable.")
                                     .arg(resetText)));
}

// Fills the transient fields from one of five setups. The number is the item data of the preset
// combo, 1 to 5; its 0, the custom entry, is rejected here and changes nothing.
void MainWindow::applyFlowfieldTransientPreset(int preset)
{
    FlowfieldTransientControls& t = flowfieldPage->transient;
    // The one null test stands for the whole transient box, since buildTransientBox creates all
    // these fields together.
    if (!t.finalTimeEdit || preset < 1 || preset > 5)
        return;
    // Physical-time cadence: the frame interval is the final time over the frames wanted, so the
    // frame count does not depend on the step the CFL limit picks.
    struct Setup {
        const char* name;
        double finalTimeS;
        int frames;
        bool cflLimited;
    };
    // Row n-1 serves combo data n, so the order must match the items in buildTransientBox. The
    // zeros in the last row are never used, because its false flag takes the other branch.
    static const Setup setups[] = {
        {"Quick look (fast preview)", 5e-4, 60, true},
        {"Engineering transient", 2e-3, 100, true},
        {"8 ms physical-time capture", 8e-3, 120, true},
        {"MP4-ready capture (~150 frames)", 8e-3, 150, true},
        {"Stability diagnostic (fixed dt)", 0.0, 0, false},
    };
    const Setup& s = setups[preset - 1];
    if (s.cflLimited) {
        selectData(t.dtModeCombo, 1);
        t.targetCflEdit->setText(QStringLiteral("0.4"));
        selectData(t.stopByCombo, 1);
        t.finalTimeEdit->setText(QString::number(s.finalTimeS, 'e', 1));
        // For the quick look, 5e-4 s over 60 frames gives 8.3333e-06 s between frames; for the 8
        // ms capture, 8e-3 s over 120 gives 6.6667e-05 s.
        t.frameIntervalEdit->setText(QString::number(s.finalTimeS / s.frames, 'e', 4));
        // Leaves 20 frames of headroom but never goes below 200. The largest setup here wants 150,
        // so 170 is raised to 200; the headroom only takes effect above 180 frames.
        t.maxFramesEdit->setText(QString::number(std::max(200, s.frames + 20)));
        t.saveEveryEdit->setText(QStringLiteral("1"));
    } else {
        // A fixed dt near the stability limit over a short march exercises the step rollback.
        selectData(t.dtModeCombo, 0);
        selectData(t.stopByCombo, 0);
        t.stepsEdit->setText(QStringLiteral("400"));
        t.saveEveryEdit->setText(QStringLiteral("4"));
        // A blank interval hands the cadence back to the step count: 400 steps saved every 4 make
        // about 100 frames, well under the cap of 200.
        t.frameIntervalEdit->clear();
        t.maxFramesEdit->setText(QStringLiteral("200"));
    }
    // The fields are filled by setText, which does not emit textEdited, so the interface refresh
    // and the dropping of the old transient are asked for explicitly once everything is in place.
    updateFlowfieldSolveModeUi();
    markFlowfieldTransientSettingsChanged();
    setStatus(QStringLiteral("Transient preset applied: %1").arg(QString::fromUtf8(s.name)));
}

// Copies the mesh controls into meshSettings and derives the values that depend on the engine's
// exit conditions. A missing spin box leaves its old setting alone, whereas a missing check box
// counts as unticked. Readers of meshSettings depend on this having run after the last change to a
// control.
void MainWindow::applyFlowfieldMeshControls()
{
    FlowfieldPages& f = *flowfieldPage;
    FlowfieldMeshSettings& m = f.meshSettings;
    if (f.axialCellsSpin)
        m.axialCells = f.axialCellsSpin->value();
    if (f.radialCellsSpin)
        m.radialCells = f.radialCellsSpin->value();
    if (f.throatRefinementSpin)
        m.throatRefinement = f.throatRefinementSpin->value();
    if (f.wallRefinementSpin)
        m.wallRefinement = f.wallRefinementSpin->value();
    if (f.exitRefinementSpin)
        m.exitRefinement = f.exitRefinementSpin->value();
    if (f.plumeAxialCellsSpin)
        m.plumeAxialCells = f.plumeAxialCellsSpin->value();
    if (f.plumeLengthSpin)
        m.plumeLengthExitDiam = f.plumeLengthSpin->value();
    if (f.farfieldRadiusSpin)
        m.plumeRadiusExitDiam = f.farfieldRadiusSpin->value();
    if (f.upstreamOffsetSpin)
        m.upstreamBoundaryOffsetExitDiam = f.upstreamOffsetSpin->value();
    if (f.lipClearanceSpin)
        m.nozzleLipClearanceExitDiam = f.lipClearanceSpin->value();
    m.allowUpstreamBoundaryExtension = f.moveAmbientBoundaryCheck && f.moveAmbientBoundaryCheck->isChecked();
    m.includePlume = f.plumeDomainCheck && f.plumeDomainCheck->isChecked();
    m.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    // The derived values start from zero on every call. Otherwise a spacing or flare from an
    // earlier operating point would survive when the conditions below no longer hold.
    m.shockCellSpacingEstimateExitDiam = 0.0;
    m.minCellsPerShockCellSpacing = 0;
    m.plumeSeamFlareTangentOverride = 0.0;
    // Without an engine result the ambient pressure is passed as NaN rather than a made-up number.
    // A NaN fails every greater-than test, so one that reaches the exit point leaves the
    // shock-cell values at zero.
    const FlowfieldExitOperatingPoint exit =
        flowfieldExitOperatingPoint(f.solution, hasResult ? solvedProject.ambientPressurePa : std::nan(""));
    // The shear-layer preset keeps its seam flaring with the operating point.
    if (m.presetName == flowfieldPlumeDomainPresetName(FlowfieldPlumeDomainPreset::ShearLayerPlume))
        m.plumeSeamFlareTangentOverride = flowfieldPlumeFlareTangent(exit.mach, exit.pressureRatio);
    // An underexpanded plume meshes toward its shock cells; a deep second-order study asks for 32
    // cells per cell spacing.
    if (m.includePlume && exit.ambientPressurePa > 0.0 && std::isfinite(exit.pressureRatio) && exit.pressureRatio > 1.1) {
        // Reached only above a pressure ratio of 1.1, so a nearly matched exit at 1.05 gets no
        // shock-cell target. The spacing is checked again because a NaN or zero length could not
        // be meshed towards.
        const double spacing = flowfieldExpectedShockCellSpacingExitDiam(exit.mach);
        if (std::isfinite(spacing) && spacing > 0.0) {
            m.shockCellSpacingEstimateExitDiam = spacing;
            // Strategy 2 is "Extended offline" and accuracy 1 is second order. Any other pairing
            // keeps the minimum at 0 but still passes the spacing estimate on.
            if (f.strategyCombo && comboData(f.strategyCombo, 0) == 2 && f.accuracyCombo && comboData(f.accuracyCombo, 0) == 1)
                m.minCellsPerShockCellSpacing = 32;
        }
    }
}

// Judges the plume box from meshSettings as last copied. Being const it cannot refresh them
// itself, so a caller that has just changed a control needs applyFlowfieldMeshControls first.
FlowfieldPlumeDomainAdequacy MainWindow::currentFlowfieldPlumeDomainAdequacy() const
{
    const FlowfieldPages& f = *flowfieldPage;
    const FlowfieldExitOperatingPoint exit =
        flowfieldExitOperatingPoint(f.solution, hasResult ? solvedProject.ambientPressurePa : std::nan(""));
    return assessFlowfieldPlumeDomainAdequacy(f.meshSettings, exit.mach, exit.exitPressurePa, exit.ambientPressurePa,
                                              exit.exitDiameterM);
}

void MainWindow::updateFlowfieldMeshEstimate()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.meshPreflightText)
        return;
    // Must come before the report inputs are gathered, since the copy of meshSettings below would
    // otherwise describe the previous control values.
    applyFlowfieldMeshControls();
    FlowfieldMeshReportInputs in;
    in.settings = f.meshSettings;
    in.viscous = f.viscousCheck && f.viscousCheck->isChecked();
    in.secondOrder = comboData(f.accuracyCombo, 0) == 1;
    in.extended = comboData(f.strategyCombo, 0) == 2;
    in.transient = comboData(f.transient.solveModeCombo, 0) == 1;
    in.turbulence = comboData(f.turbulenceCombo, 0);
    in.backend = comboData(f.backendCombo, 0);
    // The estimate needs a number, so unreadable text becomes 200 here, while the run strip is
    // given the text as typed.
    in.savedFrames = maxFramesBudget(f.transient.maxFramesEdit);
    in.exit = flowfieldExitOperatingPoint(f.solution, hasResult ? solvedProject.ambientPressurePa : std::nan(""));
    in.expansionRatio = flowfieldExpansionRatio();
    setFlowfieldHtmlIfChanged(f.meshPreflightText, flowfieldMeshReportHtml(in));
    updateFlowfieldRunStrip();
}

void MainWindow::updateFlowfieldRunStrip()
{
    FlowfieldPages& f = *flowfieldPage;
    FlowfieldRunStripInputs in;
    in.engineName = flowfieldEngineName();
    in.chamberPressurePa = flowfieldChamberPressurePa();
    in.expansionRatio = flowfieldExpansionRatio();
    in.meshSettings = f.meshSettings;
    in.hasStrategyCombo = f.strategyCombo != nullptr;
    in.strategy = f.strategyCombo ? f.strategyCombo->currentText() : QString();
    in.backend = comboData(f.backendCombo, 0);
    in.secondOrder = comboData(f.accuracyCombo, 0) == 1;
    in.turbulenceModel = comboData(f.turbulenceCombo, 0);
    in.viscous = f.viscousCheck && f.viscousCheck->isChecked();
    in.transient = comboData(f.transient.solveModeCombo, 0) == 1;
    in.hasSavedFramesEdit = f.transient.maxFramesEdit != nullptr;
    in.savedFramesText = f.transient.maxFramesEdit ? f.transient.maxFramesEdit->text() : QString();
    // The strip gets pointers to the results instead of copies, which avoids duplicating whole
    // fields on each refresh. They need to stay valid only until the texts are built at the end of
    // this method.
    in.steady = &f.result;
    // A null pointer tells the strip that there is no transient result, whatever transientResult
    // still holds.
    in.transientResult = f.transientAvailable ? &f.transientResult : nullptr;
    in.solveRunning = f.solveRunning;
    in.playbackActive = f.transientResultLoaded;
    in.stale = f.resultStale;
    const FlowfieldSetupChecks setup = currentFlowfieldSetupChecks(*this);
    // Points at a local, so the inputs must not outlive this call.
    in.setup = &setup;
    showFlowfieldRunStrip({f.stripEngine, f.stripMesh, f.stripBackend, f.stripReadiness, f.stripState}, flowfieldRunStripTexts(in));
}

// Transient settings do not affect the steady field, so only the transient result is discarded;
// the steady result and its stale flag stay as they are.
void MainWindow::markFlowfieldTransientSettingsChanged()
{
    dropShownTransient(*this);
    updateFlowfieldEulerStatus();
}

// Handles three cases: a marched result is kept and marked stale, a result that has only a status
// text is thrown away, and with no result just the status is refreshed. A transient result is
// dropped in all three.
void MainWindow::markFlowfieldEulerSettingsChanged()
{
    FlowfieldPages& f = *flowfieldPage;
    dropShownTransient(*this);
    if (f.result.valid && f.result.marched) {
        // A marched field stays on screen, marked as no longer the result of these settings.
        f.resultStale = true;
        if (f.view)
            f.view->setStale(true);
        updateFlowfieldEulerStatus();
        return;
    }
    // A status without a marched field describes an attempt made with the old settings, so it is
    // erased rather than marked stale. An empty status means there is nothing to erase.
    if (!f.result.status.isEmpty()) {
        f.result = EulerSolverResult();
        f.resultStale = false;
        if (f.view)
            f.view->setEulerField(f.result, f.mesh);
        updateFlowfieldInspectorPlots();
    }
    updateFlowfieldEulerStatus();
}

void MainWindow::updateFlowfieldInspectorPlots()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.inspectorResidualPlot || !f.inspectorProfilePlot)
        return;
    // The inspector reads steady results only.
    if (f.transientAvailable) {
        f.inspectorResidualPlot->clear();
        f.inspectorProfilePlot->clear();
        return;
    }
    const bool usable = flowfieldUsableSteadyField(f.mesh, f.result);
    if (usable) {
        // Metric and tolerance come from the settings the solve ran with, not from the combos,
        // which may have changed since. The plotted history and its threshold line therefore
        // belong together.
        const bool update = f.solvedSettings.convergenceMetric == EulerConvergenceMetric::StateScaledUpdate;
        f.inspectorResidualPlot->setData(f.result.residualHistory, f.result.converged, f.solvedSettings.tolerance,
                                         eulerConvergenceReasonName(f.result.convergenceReason), update);
    } else {
        f.inspectorResidualPlot->clear();
    }
    const auto field = static_cast<FlowfieldField>(f.currentField);
    // Filled even when the steady field is not usable, so the quasi-1D reference is still handed
    // to the plot.
    f.inspectorProfilePlot->setData(flowfieldCenterlineProfile(f.mesh, f.result, field),
                                    flowfieldReferenceProfile(f.solution, field), flowfieldFieldLabel(field));
}

void MainWindow::updateFlowfieldDiagnostics()
{
    FlowfieldPages& f = *flowfieldPage;
    updateFlowfieldFieldAvailability();
    // The card refresh is a hook that may not be set, in which case only the field availability is
    // updated.
    if (f.hosts.refreshCards)
        f.hosts.refreshCards(*this);
}

// Brings the whole page in line with the current engine result: without one everything is emptied,
// otherwise the quasi-1D solution and preview mesh are rebuilt and the 2-D result is kept only if
// its key matches. The order matters, because the later refreshes read the fields set earlier.
void MainWindow::updateFlowfieldUi()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.view)
        return;
    // Differs from dropShownTransient in always putting an empty field in the view. Here the
    // steady result belongs to the same outdated engine and must not come back on screen.
    const auto dropTransient = [&f, this]() {
        if (!f.transientResultLoaded && !f.transientAvailable)
            return;
        setTransientPlaying(false);
        f.view->clearTransientFrameContext();
        f.view->setEulerField(EulerSolverResult(), FlowfieldMesh());
        f.transientResult = TransientSolveResult();
        f.transientAvailable = false;
        f.transientResultLoaded = false;
        f.frameScalarCache.clear();
        if (f.playbackBar)
            f.playbackBar->hide();
        updateTransientPlaybackUi();
    };
    if (!hasResult) {
        dropTransient();
        f.profile = EngineProfile();
        f.solution = FlowfieldSolution();
        f.previewMesh = FlowfieldMesh();
        f.mesh = FlowfieldMesh();
        f.result = EulerSolverResult();
        f.resultStale = false;
        // With an empty key, a later engine solve cannot be mistaken for the one behind the field
        // just discarded.
        f.resultKey.clear();
        f.view->clear();
        f.view->setMesh(f.previewMesh);
        f.view->setEulerField(f.result, f.mesh);
        f.view->setShowMesh(false);
        if (f.infoLabel) {
            f.infoLabel->setText(QStringLiteral("Solve an engine case to generate a quasi-1D mapped flowfield."));
            f.infoLabel->setStyleSheet(QStringLiteral("color:#6e6e73;"));
        }
        if (f.sourceSummaryText)
            f.sourceSummaryText->clear();
        // The casts give both buttons one common pointer type, which the braced list needs.
        for (QWidget* control : {static_cast<QWidget*>(f.exportButton), static_cast<QWidget*>(f.runButton)})
            if (control)
                control->setEnabled(false);
        updateFlowfieldEulerStatus();
        updateFlowfieldInspectorPlots();
        updateFlowfieldDiagnostics();
        return;
    }
    // Built from solvedProject, the inputs that produced lastResult, and not from values edited
    // since. The profile comes first because the solution and both meshes are generated from it.
    f.profile = buildEngineProfile(solvedProject, lastResult);
    FlowfieldVisualizationSettings visualization;
    visualization.field = static_cast<FlowfieldField>(f.currentField);
    f.solution = generateQuasi1DFlowfield(solvedProject, lastResult, f.profile, visualization);
    f.view->setSolution(f.solution);
    f.view->setField(static_cast<FlowfieldField>(f.currentField));
    f.view->setStale(resultsStale);
    const bool ready = f.solution.valid && !f.solution.stations.empty();
    if (f.exportButton)
        f.exportButton->setEnabled(ready);
    f.previewMesh = generateAxisymmetricMesh(solvedProject, lastResult, f.profile, f.previewMeshSettings);
    f.view->setMesh(f.previewMesh);
    // A 2-D field of other inputs is never shown for this engine.
    if (f.resultKey != lastSolveKey) {
        dropTransient();
        f.mesh = FlowfieldMesh();
        f.result = EulerSolverResult();
        f.resultStale = false;
        f.resultKey.clear();
    }
    // A loaded transient keeps its place and its current frame; the steady field is shown only
    // when no frames are loaded.
    if (f.transientResultLoaded && !f.transientResult.frames.empty()) {
        showTransientFrame(f.transientFrameIndex, false);
    } else {
        f.view->setEulerField(f.result, f.mesh);
        // Two causes are combined: solver settings changed since the 2-D run, or engine inputs
        // changed since the engine solve. With only the first true, the setStale(resultsStale)
        // above would have shown the field as current.
        if (f.result.valid && f.result.marched)
            f.view->setStale(f.resultStale || resultsStale);
    }
    if (f.sceneCombo && f.sceneCombo->currentData().toInt() == static_cast<int>(FlowfieldViewMode::MeshPreview)) {
        // The preview scene shows the mesh the next Run builds.
        applyFlowfieldMeshControls();
        // Replaces the preview mesh set earlier in this method, so it has to come after it. The
        // mesh goes to the view only; previewMesh keeps its own settings for the source summary.
        f.view->setMesh(generateAxisymmetricMesh(solvedProject, lastResult, f.profile, f.meshSettings));
    }
    updateFlowfieldEulerStatus();
    // The inspector's charts follow the field and the quasi-1D reference just set, never the last
    // project's.
    updateFlowfieldInspectorPlots();
    updateFlowfieldDiagnostics();
    if (f.infoLabel) {
        f.infoLabel->setText((resultsStale ? QStringLiteral("STALE \u2014 re-solve to refresh. ") : QString()) +
                             f.solution.message);
        f.infoLabel->setStyleSheet(ready ? QStringLiteral("color:#6e6e73;") : QStringLiteral("color:#b3261e;"));
    }
    if (f.sourceSummaryText)
        f.sourceSummaryText->setPlainText(flowfieldSourceSummaryText(f.solution, lastResult, f.previewMesh));
    refreshFlowfieldProbeTable();
    refreshFlowfieldTraces();
}

// Runs when the engine inputs no longer match the solved case. It flags what is on screen without
// recomputing or discarding it, and does nothing when no solution is shown.
void MainWindow::markFlowResultsStale()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!(f.solution.valid && !f.solution.stations.empty()))
        return;
    // The prefix test keeps repeated edits from stacking up "STALE" again and again in front of
    // the same message.
    if (f.infoLabel && !f.infoLabel->text().startsWith(QLatin1String("STALE")))
        f.infoLabel->setText(QStringLiteral("STALE \u2014 re-solve to refresh. ") + f.infoLabel->text());
    if (f.view)
        f.view->setStale(true);
    if (f.result.valid) {
        f.resultStale = true;
        updateFlowfieldEulerStatus();
        updateFlowfieldDiagnostics();
    } else {
        // With no 2-D result there is no stale flag to set, so refreshing the run strip is enough.
        updateFlowfieldRunStrip();
    }
}

}  // namespace thlm
