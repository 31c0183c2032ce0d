// The Flowfield Studio page's background solve: the launch with its ordered refusals, the solver
// settings read from the page, the progress dialog and Stop, the completion, and the teardown that
// never destroys a running thread.
#include "app/window/main_window.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_preflight.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/transient/transient_eligibility.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_history_thinning.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_progress_dialog.h"
#include "ui/field_reading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

namespace {

// Launches the Flowfield solve on a worker thread and brings its result back to the page.
// runFlowfieldEuler goes through a row of checks, builds the settings and a request, then moves a
// worker to a new thread; progress and the finished signal come back to the window's thread.
// solveGeneration ties those signals to their run: a teardown raises it, so late signals of an
// abandoned run are dropped. A stop asked for by the user leaves it alone, so finishFlowfieldSolve
// still receives that run. A result is installed if its solve key still matches the engine
// solution on the page.
bool parseFinite(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// A style sheet rule that selects by object name is not applied again when the name changes;
// unpolish and polish make the style look its rules up afresh. Call this after setObjectName.
void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

}  // namespace

// Shows a box, or gives it to flowfieldMessageBoxHook when one is set, so that a caller can answer
// without a modal loop blocking it. The hook's answer is returned in place of the pressed button.
int MainWindow::flowfieldMessageBox(QMessageBox& box)
{
    if (flowfieldMessageBoxHook)
        return flowfieldMessageBoxHook(box);
    return box.exec();
}

// Reads the steady controls into s in layers: strategy defaults, turbulence budget, plume limits,
// then the user's own entries. Later layers win, so the order matters: with the plume limits
// applied last, a user's CFL cap of 0.8 would be cut back to 0.65. On a bad entry it sets error
// and returns false with s partly written, so the caller must drop s.
bool MainWindow::flowfieldSteadySolverSettings(EulerSolverSettings& s, bool plumeDomain, QString& error) const
{
    const FlowfieldPages& f = *flowfieldPage;
    const int strategy = comboData(f.strategyCombo, 0);
    s.ambientPressurePa = solvedProject.ambientPressurePa;
    s.ambientTemperatureK = 288.15;
    if (f.maxItersCombo)
        s.maxIterations = std::clamp(comboData(f.maxItersCombo, s.maxIterations), 1000, 5000000);
    // An unavailable choice (a GPU backend without a device) runs on the reference CPU path.
    const auto backend = static_cast<EulerExecutionBackend>(comboData(f.backendCombo, 0));
    s.backend = eulerExecutionBackendAvailable(backend) ? backend : EulerExecutionBackend::SerialCpu;
    int model = comboData(f.turbulenceCombo, 0);
    // A value outside 0 to 3 falls back to model 0, which keeps the later cast to
    // FlowfieldTurbulenceModel in range.
    if (model < 0 || model > 3)
        model = 0;
    // Models 2 and 3 are the RANS models and need viscous terms whatever the viscous box says. For
    // the others the box must be both enabled and checked, so a greyed-out check mark has no
    // effect.
    const bool rans = model == 2 || model == 3;
    const bool viscous = rans || (f.viscousCheck && f.viscousCheck->isEnabled() && f.viscousCheck->isChecked());
    if (viscous) {
        const int wallThermal = comboData(f.wallThermalCombo, 0) == 1 ? 1 : 0;
        double wallTemperatureK = 0.0;
        // The temperature field matters for the fixed-temperature wall alone; blank, non-numeric,
        // infinite and non-positive entries are refused here. For the other wall type the stored
        // temperature is 0.
        if (wallThermal == 1 &&
            !(f.wallTemperatureEdit && parseFinite(f.wallTemperatureEdit->text(), wallTemperatureK) && wallTemperatureK > 0.0)) {
            error = QStringLiteral("Enter a positive wall temperature (K) for the fixed-temperature wall.");
            return false;
        }
        const ViscousTransportModel transport = buildViscousTransportModel(lastResult, 0.66);
        // Without valid transport data a viscous solve is refused rather than run as inviscid, and
        // the message names the model the user picked together with the reason from the transport
        // model.
        if (!transport.valid) {
            error = (model == 2   ? QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) unavailable \u2014 ")
                     : model == 3 ? QStringLiteral("k-omega SST RANS unavailable \u2014 ")
                                  : QStringLiteral("Laminar viscous solve unavailable \u2014 ")) +
                    transport.status;
            return false;
        }
        s.viscous = true;
        s.wallThermal = wallThermal;
        s.wallTemperatureK = wallThermal == 1 ? wallTemperatureK : 0.0;
        s.transport = transport;
    }
    const int metric = comboData(f.convergenceMetricCombo, 1);
    s.convergenceMetric = metric == 1 ? EulerConvergenceMetric::StateScaledUpdate : EulerConvergenceMetric::RawRhsL2;
    // The two metrics measure different quantities, so a tolerance that suits one need not suit
    // the other. The preview, for one, takes 3e-4 for the state-scaled update and 1e-3 for the raw
    // residual.
    const bool normalized = s.convergenceMetric == EulerConvergenceMetric::StateScaledUpdate;
    switch (strategy) {
    case 1:
        s.cfl = 0.6;
        s.tolerance = normalized ? 3e-4 : 1e-3;
        s.maxIterations = std::min(s.maxIterations, 40000);
        s.stagnationPolicy = EulerStagnationPolicy::StopEarly;
        s.stagnationWindow = 5000;
        s.strategyLabel = QStringLiteral("Preview solve (fast, coarse tolerance)");
        break;
    case 2:
        s.cfl = 0.45;
        s.adaptiveCfl = true;
        s.tolerance = normalized ? 1e-5 : 3e-5;
        // Extended raises the iteration count where the preview caps it: a choice of 50,000
        // becomes 300,000 here and 40,000 there. Its policy asks for a warning on stagnation
        // instead of an early stop.
        s.maxIterations = std::max(s.maxIterations, 300000);
        s.stagnationPolicy = EulerStagnationPolicy::WarnAndContinue;
        s.stagnationWindow = 30000;
        s.startCfl = 0.1;
        s.cflFloorStallWindow = 20000;
        s.strategyLabel = QStringLiteral("Extended offline solve (deep convergence, preliminary)");
        break;
    case 3:
        if (normalized)
            s.tolerance = 1e-4;
        s.stagnationPolicy = EulerStagnationPolicy::StopEarly;
        s.stagnationWindow = 20000;
        s.strategyLabel = QStringLiteral("Continue from current");
        break;
    default:
        s.cfl = 0.5;
        s.adaptiveCfl = true;
        s.tolerance = 1e-4;
        s.stagnationPolicy = EulerStagnationPolicy::StopEarly;
        s.stagnationWindow = 20000;
        s.slopeScale = 0.5;
        s.startCfl = 0.15;
        s.strategyLabel = QStringLiteral("Engineering solve (adaptive CFL, damped slopes)");
        break;
    }
    s.strategyLabel += normalized ? QStringLiteral(" [normalized-update convergence]")
                                  : QStringLiteral(" [raw-RHS convergence, mesh-dependent]");
    s.meshAwareStagnationFloor = true;
    s.ransFullConvergence = true;
    if (rans) {
        // The product is taken in 64 bits so it cannot overflow before the cut to 5,000,000. A
        // budget of 300,000 becomes 600,000, while 5,000,000 stays as it is and adds no note to
        // the label.
        const int doubled = static_cast<int>(std::min<qint64>(2LL * s.maxIterations, 5000000));
        if (doubled > s.maxIterations) {
            s.maxIterations = doubled;
            s.strategyLabel += QStringLiteral(" + twice the iteration budget for turbulence (%1)").arg(doubled);
        }
    }
    if (plumeDomain) {
        const bool extended = strategy == 2;
        // A plume starts from a fixed CFL that ramps up from a small value. An extended run comes
        // in with CFL 0.45, below the 0.55 limit, so that stays, while its start CFL drops from
        // 0.1 to 0.06 and the ramp lasts at least 20,000 iterations. The user's entries further
        // down can still change this.
        s.adaptiveCfl = false;
        s.cfl = std::min(s.cfl, extended ? 0.55 : 0.65);
        s.startCfl = std::min(extended ? 0.06 : 0.08, s.startCfl > 0.0 ? s.startCfl : s.cfl);
        s.cflRampIterations = std::max(s.cflRampIterations, extended ? 20000 : 8000);
        s.stagnationWindow = std::max(s.stagnationWindow, 30000);
        s.slopeScale = std::min(s.slopeScale, 0.35);
        if (normalized) {
            s.strategyLabel += QStringLiteral(" + ramped fixed CFL for the plume");
        } else {
            // For raw residuals the tolerance is loosened, not tightened: the preview's 1e-3
            // becomes 0.05. The label says so, because a run that meets this value is meant for
            // screening.
            s.tolerance = std::max(s.tolerance, extended ? 0.01 : 0.05);
            s.strategyLabel += QStringLiteral(" + ramped fixed CFL for the plume; raw-RHS tolerance RELAXED to %1 for screening")
                                   .arg(s.tolerance, 0, 'g', 2);
        }
    }
    double v = 0.0;
    // A blank field leaves the automatic value; a filled one must parse and lie in range, or the
    // launch is refused. The other optional text fields below follow the same pattern.
    if (f.cflCapEdit && !f.cflCapEdit->text().trimmed().isEmpty()) {
        if (!parseFinite(f.cflCapEdit->text(), v) || v < 0.01 || v > 1.0) {
            error = QStringLiteral("Enter a CFL cap from 0.01 to 1.0, or leave it blank for Auto.");
            return false;
        }
        s.cfl = v;
        // The start CFL may not lie above the cap, or the ramp would begin higher than it ends.
        // With a cap of 0.1, a start of 0.15 comes down to 0.1.
        if (s.startCfl > v)
            s.startCfl = v;
        s.strategyLabel += QStringLiteral(" + user CFL cap %1").arg(v, 0, 'g', 3);
    }
    // -1 stands for no choice by the user. The label gains a note just when the choice differs
    // from what the strategy and the plume rules have set.
    const int adaptive = comboData(f.adaptiveCflCombo, -1);
    if (adaptive >= 0 && (adaptive == 1) != s.adaptiveCfl) {
        s.adaptiveCfl = adaptive == 1;
        s.strategyLabel += s.adaptiveCfl ? QStringLiteral(" + user adaptive CFL on") +
                                               (plumeDomain ? QStringLiteral(" (open plume: controller may limit-cycle)") : QString())
                                         : QStringLiteral(" + user adaptive CFL off");
    }
    if (f.residualToleranceEdit && !f.residualToleranceEdit->text().trimmed().isEmpty()) {
        if (!parseFinite(f.residualToleranceEdit->text(), v) || !(v > 0.0 && v <= 1.0)) {
            error = QStringLiteral("Enter a finite residual tolerance in the range 0 < tolerance <= 1, or leave it blank for "
                                   "Auto.");
            return false;
        }
        s.tolerance = v;
        s.strategyLabel += QStringLiteral(" + user residual tol %1").arg(v, 0, 'g', 3);
    }
    const int policy = comboData(f.stagnationPolicyCombo, -1);
    if (policy >= 0 && policy <= 2) {
        s.stagnationPolicy = static_cast<EulerStagnationPolicy>(policy);
        s.strategyLabel += QStringLiteral(" + stagnation %1").arg(eulerStagnationPolicyName(s.stagnationPolicy));
    }
    if (f.stagnationWindowEdit && !f.stagnationWindowEdit->text().trimmed().isEmpty()) {
        bool ok = false;
        // Read as 64 bits and range-checked before the cast to int, so a number too large for int
        // is refused rather than wrapped. Text such as 1e5 does not parse as a whole number and is
        // refused too.
        const qlonglong window = f.stagnationWindowEdit->text().trimmed().toLongLong(&ok, 10);
        if (!ok || window < 1 || window > 5000000) {
            error = QStringLiteral("Enter a stagnation window from 1 to 5,000,000 iterations, or leave it blank for Auto.");
            return false;
        }
        s.stagnationWindow = static_cast<int>(window);
        // An explicit window turns the mesh-aware floor off, so the floor cannot override the
        // number given. By the label's rule of 15*sqrt(cells), a mesh of 40,000 cells wants at
        // least 15 x 200 = 3000 iterations.
        s.meshAwareStagnationFloor = false;
        s.strategyLabel += QStringLiteral(" + stagnation window %1 (mesh-aware floor OFF; a window below ~15*sqrt(cells) can "
                                          "stop a still-converging high-mesh run early)")
                               .arg(window);
    }
    if (f.stagnationFactorEdit && !f.stagnationFactorEdit->text().trimmed().isEmpty()) {
        if (!parseFinite(f.stagnationFactorEdit->text(), v) || !(v > 0.0 && v < 1.0)) {
            error = QStringLiteral("Enter a stagnation improvement factor in the range 0 < factor < 1, or leave it blank for "
                                   "Auto.");
            return false;
        }
        s.stagnationImprovementFactor = v;
        s.strategyLabel += QStringLiteral(" + stagnation factor %1").arg(v, 0, 'g', 4);
    }
    if (f.accuracyCombo)
        s.accuracy = comboData(f.accuracyCombo, 0) == 1 ? EulerAccuracy::SecondOrderMuscl : EulerAccuracy::FirstOrder;
    if (f.limiterCombo)
        s.limiter = static_cast<EulerLimiter>(std::clamp(comboData(f.limiterCombo, 0), 0, 2));
    s.turbulenceModel = static_cast<FlowfieldTurbulenceModel>(model);
    // A disabled coupling box counts as off, whatever its check mark.
    s.eddyCoupled = f.eddyCoupleCheck && f.eddyCoupleCheck->isEnabled() && f.eddyCoupleCheck->isChecked();
    s.passiveScalar = f.exhaustTracerCheck && f.exhaustTracerCheck->isChecked();
    // Model 1 does not switch the viscous terms on by itself but is still given transport data. If
    // the viscous branch above has already filled it, that model is kept.
    if (model == 1 && !s.transport.valid)
        s.transport = buildViscousTransportModel(lastResult, 0.66);
    return true;
}

// Reads the transient controls without reporting errors. A dt, target CFL, final time or step
// count that does not parse becomes 0, and the launch then passes the settings to
// checkTransientEligibility, which decides whether they can run. Starting from a fresh struct
// keeps the values of an earlier call out.
void MainWindow::buildTransientSolveSettings(TransientSolveSettings& t) const
{
    const FlowfieldTransientControls& c = flowfieldPage->transient;
    t = TransientSolveSettings();
    t.timeStepMode = static_cast<TransientTimeStepMode>(std::clamp(comboData(c.dtModeCombo, 0), 0, 1));
    t.initialConditionMode = static_cast<TransientInitialConditionMode>(
        std::clamp(comboData(c.initialConditionCombo, static_cast<int>(t.initialConditionMode)), 0, 2));
    double v = 0.0;
    t.fixedDtS = c.dtEdit && parseFinite(c.dtEdit->text(), v) ? v : 0.0;
    if (c.targetCflEdit)
        t.targetCfl = parseFinite(c.targetCflEdit->text(), v) ? v : 0.0;
    // One stop rule is active at a time and the other is set to 0. The launch relies on this when
    // it tests maxPhysicalSteps >= 1 to tell a step count from a final time.
    if (comboData(c.stopByCombo, 0) == 1) {
        t.finalTimeS = c.finalTimeEdit && parseFinite(c.finalTimeEdit->text(), v) ? v : 0.0;
        t.maxPhysicalSteps = 0;
    } else {
        bool ok = false;
        const int steps = c.stepsEdit ? c.stepsEdit->text().trimmed().toInt(&ok, 10) : 0;
        t.maxPhysicalSteps = ok ? steps : 0;
        t.finalTimeS = 0.0;
    }
    if (c.saveEveryEdit) {
        bool ok = false;
        const int every = c.saveEveryEdit->text().trimmed().toInt(&ok, 10);
        t.saveEveryN = ok && every > 0 ? every : 1;
    }
    // Blank keeps the struct's default interval; a filled but unusable entry gives -1, so the two
    // cases stay apart.
    if (c.frameIntervalEdit && !c.frameIntervalEdit->text().trimmed().isEmpty())
        t.frameIntervalS = parseFinite(c.frameIntervalEdit->text(), v) && v > 0.0 ? v : -1.0;
    if (c.maxFramesEdit) {
        bool ok = false;
        const int frames = c.maxFramesEdit->text().trimmed().toInt(&ok, 10);
        // 200 is also what the launch passes to the preflight for an unusable entry. Keep the two
        // numbers equal, or the preflight will judge a different run from the one that starts.
        t.maxSavedFrames = ok && frames > 0 ? frames : 200;
    }
    t.saveInitialFrame = true;
    t.recordStepHistory = true;
}

// Checks the setup, then starts the background run. A refusal returns before the run button, the
// dialog or the thread is touched, so the result on the page survives it. The mesh settings are
// read from the controls early, so they may have been updated by then.
void MainWindow::runFlowfieldEuler()
{
    FlowfieldPages& f = *flowfieldPage;
    if (f.solveRunning) {
        setStatus(QStringLiteral("Flowfield solve is already running in the background."));
        return;
    }
    const auto refuse = [this](const QString& text) {
        setStatus(text);
        updateFlowfieldEulerStatus();
    };
    const auto warn = [this](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
        flowfieldMessageBox(box);
    };
    if (!f.view || !f.solution.valid || f.solution.stations.empty()) {
        refuse(QStringLiteral("Generate a valid quasi-1D flowfield before running the Euler solve."));
        return;
    }
    const EngineProfile profile = buildEngineProfile(solvedProject, lastResult);
    applyFlowfieldMeshControls();
    f.meshSettings.ambientPressurePa = solvedProject.ambientPressurePa;
    f.meshSettings.ambientTemperatureK = 288.15;
    // m is a reference, so the ambient values just stored in f.meshSettings are what the checks
    // below and the request see.
    FlowfieldMeshSettings& m = f.meshSettings;
    if (m.upstreamBoundaryOffsetExitDiam > 0.0 && !m.allowUpstreamBoundaryExtension) {
        refuse(QStringLiteral("Flowfield solve blocked: upstream boundary offset is set, but the allow-upstream-extension "
                              "toggle is off."));
        return;
    }
    const bool transient = comboData(f.transient.solveModeCombo, 0) == 1;
    // The steady march is turned down on this domain whatever the mesh size; a transient run
    // passes. The test needs the plume, the extension and a positive offset together, so an offset
    // without a plume does not end here.
    if (m.includePlume && m.allowUpstreamBoundaryExtension && m.upstreamBoundaryOffsetExitDiam > 0.0 && !transient) {
        warn(QStringLiteral("Steady solve blocked"),
             QStringLiteral("Steady solves are blocked on the full external ambient domain (upstream boundary offset behind "
                            "the exit): the steady march stagnates on this multiblock topology at every mesh size tested "
                            "and would return a non-converged, unusable field.\n\nUse a Transient solve on this domain, or "
                            "a single-block plume preset (Standard plume, Shock-cell study, Fine-mesh plume, ...) for "
                            "steady work."));
        refuse(QStringLiteral("Steady solve blocked on the full external ambient domain \u2014 use transient, or a "
                              "single-block plume preset."));
        return;
    }
    // The plume-domain check: a setup it finds likely invalid is not run at all.
    QString plumeNote;
    if (m.includePlume) {
        const FlowfieldPlumeDomainAdequacy adequacy = currentFlowfieldPlumeDomainAdequacy();
        // Blocked ends the launch with the list of issues. Warnings do not: the first of them goes
        // into plumeNote, which is added to the run text once the launch goes ahead.
        if (adequacy.readiness == FlowfieldPlumeDomainReadiness::Blocked) {
            QString text = QStringLiteral("This plume setup is likely invalid and was not run.\n\n");
            for (const QString& problem : adequacy.blockingIssues)
                text += QStringLiteral("- ") + problem + QLatin1Char('\n');
            if (!adequacy.recommendation.isEmpty())
                text += QLatin1Char('\n') + adequacy.recommendation;
            warn(QStringLiteral("Plume domain check"), text.trimmed());
            refuse(QStringLiteral("Plume solve blocked \u2014 likely invalid open-boundary/domain setup."));
            return;
        }
        if (adequacy.readiness == FlowfieldPlumeDomainReadiness::ReadyWithWarnings) {
            plumeNote = QStringLiteral(" Pre-run plume domain check: Ready with warnings.");
            if (!adequacy.warnings.empty())
                plumeNote += QLatin1Char(' ') + adequacy.warnings.front();
        } else {
            plumeNote = QStringLiteral(" Pre-run plume domain check: Ready.");
        }
    }
    const int strategy = comboData(f.strategyCombo, 0);
    const AxisymmetricMeshSizeEstimate estimate = estimateAxisymmetricMeshSize(m);
    const int model = comboData(f.turbulenceCombo, 0);
    const bool viscousBox = f.viscousCheck && f.viscousCheck->isChecked();
    const bool secondOrder = comboData(f.accuracyCombo, 0) == 1;
    bool framesOk = false;
    const int framesText = f.transient.maxFramesEdit ? f.transient.maxFramesEdit->text().trimmed().toInt(&framesOk, 10) : 0;
    // Judges the launch from estimated sizes before a mesh is generated, so an oversized request
    // can be refused without building it first.
    const FlowfieldLargeSolvePreflightResult preflight = flowfieldLargeSolvePreflight(
        m, static_cast<FlowfieldTurbulenceModel>(model), static_cast<EulerExecutionBackend>(comboData(f.backendCombo, 0)),
        viscousBox, secondOrder, transient, framesOk && framesText > 0 ? framesText : 200);
    if (preflight.readiness == FlowfieldSolveReadiness::Refused) {
        warn(QStringLiteral("Flowfield solve refused"),
             QStringLiteral("This configuration cannot run as requested:\n\n%1\n\n(%2 estimated cells; %3.)")
                 .arg(preflight.message)
                 .arg(preflight.estimatedCells)
                 .arg(preflight.gpuDevicePresent ? QStringLiteral("GPU memory %1 MB of %2 MB available")
                                                       .arg(preflight.gpuMemoryMB, 0, 'f', 0)
                                                       .arg(preflight.gpuBudgetMB, 0, 'f', 0)
                                                 : QStringLiteral("no GPU device")));
        refuse(QStringLiteral("Flowfield solve refused \u2014 ") + preflight.message);
        return;
    }
    // A mesh of 800,000 cells asks for confirmation in the ordinary strategies, whose limit is
    // 500,000, but not in the extended one, whose limit is 2,000,000.
    const qint64 threshold = strategy == 2 ? 2000000 : 500000;
    if (estimate.cellCount > threshold) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Large mesh"),
                        QStringLiteral("This mesh has about %1 cells (%2 x %3). The solve may be slow and memory-heavy.%4 "
                                       "Generate and solve anyway?")
                            .arg(estimate.cellCount)
                            .arg(estimate.axialCells)
                            .arg(estimate.radialCells)
                            .arg(strategy == 2 ? QStringLiteral("\n\nExtended offline mode allows larger meshes, but this is "
                                                                "still preliminary, not validated CFD.")
                                               : QStringLiteral("\n\nFor larger runs, switch to Extended offline mode.")),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (flowfieldMessageBox(box) != QMessageBox::Yes) {
            setStatus(QStringLiteral("Euler solve canceled \u2014 mesh too large (not run)."));
            return;
        }
    }
    EulerSolverSettings settings = eulerSettingsFromQuasi1D(f.solution);
    QString error;
    if (!flowfieldSteadySolverSettings(settings, m.includePlume, error)) {
        refuse(error);
        return;
    }
    f.strategyText = settings.strategyLabel;
    f.maxIterations = settings.maxIterations;
    f.tolerance = settings.tolerance;
    // Read at launch and used by finishFlowfieldSolve to thin the residual history when the run
    // comes back. A negative value counts as 0.
    f.historyRetention = std::max(0, comboData(f.residualPointsCombo, 0));

    TransientSolveSettings transientSettings;
    double stableDt = 0.0;
    double impliedCfl = 0.0;
    std::vector<EulerConservedState> warmState;
    if (transient) {
        // Eddy coupling is kept in a transient for Spalart-Allmaras alone; for the other models
        // the setting is cleared, whatever the box says.
        if (settings.turbulenceModel != FlowfieldTurbulenceModel::SpalartAllmaras)
            settings.eddyCoupled = false;
        buildTransientSolveSettings(transientSettings);
        // This mesh serves the checks and the dt estimate on the window's thread. The request
        // carries the mesh settings, not this mesh, so both must come from the same m.
        const FlowfieldMesh checkMesh = generateAxisymmetricMesh(solvedProject, lastResult, profile, m);
        if (!checkMesh.valid) {
            warn(QStringLiteral("Transient solve blocked"),
                 QStringLiteral("This transient mesh configuration was not run:\n\n") + checkMesh.statusText);
            refuse(QStringLiteral("Transient solve blocked: ") + checkMesh.statusText);
            return;
        }
        // The saved states are one per cell, so a warm start needs a result that is marched, not
        // stale and of the same cell count. If a condition fails, no initial state is taken from
        // the page here, and the eligibility check sees the settings without it.
        if (transientSettings.initialConditionMode == TransientInitialConditionMode::WarmStartPreviousSteady &&
            f.result.valid && f.result.marched && !f.resultStale && f.result.cellStates.size() == checkMesh.cells.size()) {
            settings.initialState = f.result.cellStates;
            warmState = f.result.cellStates;
        }
        const TransientEligibility eligibility = checkTransientEligibility(settings, transientSettings, checkMesh, {});
        if (!eligibility.eligible) {
            warn(QStringLiteral("Transient solve blocked"),
                 QStringLiteral("This transient configuration was not run:\n\n") + eligibility.message);
            refuse(QStringLiteral("Transient solve blocked: ") + eligibility.message);
            return;
        }
        const bool cflLimited = transientSettings.timeStepMode == TransientTimeStepMode::CflLimited;
        stableDt = transientStableDtEstimate(checkMesh, f.solution, settings, transientSettings,
                                             cflLimited ? transientSettings.targetCfl : 0.4);
        if (!cflLimited && stableDt > 0.0 && std::isfinite(stableDt)) {
            // A fixed dt is measured against the dt that gives CFL 0.4, and CFL grows in step with
            // dt. With a stable dt of 2e-7 s, a request for 6e-7 s implies 6e-7 * 0.4 / 2e-7 = 1.2
            // and is refused; 4e-7 s implies 0.8 and passes. Without a usable estimate the test is
            // skipped and the run text shows n/a.
            impliedCfl = transientSettings.fixedDtS * 0.4 / stableDt;
            if (std::isfinite(impliedCfl) && impliedCfl > 1.0) {
                warn(QStringLiteral("Transient dt too large"),
                     QStringLiteral("The requested transient dt (%1 s) is too large for the current mesh/flowfield. It implies "
                                    "estimated CFL %2, while this explicit first-order transient march should stay at or "
                                    "below about CFL 1.\n\nUse Suggest or reduce dt. For more physical time, increase the "
                                    "step count/final time instead of making dt larger.\n\nSuggested dt: %3 s (CFL ~ "
                                    "0.4)\nEstimated CFL ~ 1 near: %4 s")
                         .arg(transientSettings.fixedDtS, 0, 'e', 3)
                         .arg(impliedCfl, 0, 'f', 2)
                         .arg(stableDt, 0, 'e', 3)
                         .arg(stableDt / 0.4, 0, 'e', 3));
                refuse(QStringLiteral("Transient solve blocked: requested dt exceeds the estimated explicit CFL stability "
                                      "limit."));
                return;
            }
        } else {
            impliedCfl = 0.0;
        }
    }

    // The run text.
    const QString domain = m.includePlume ? QStringLiteral(" plume-domain") : QString();
    QString runText;
    if (!transient) {
        const QString modelLabel = model == 2   ? QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2)")
                                   : model == 3 ? QStringLiteral("k-omega SST RANS")
                                   : settings.viscous ? QStringLiteral("laminar viscous/thermal")
                                                      : QStringLiteral("inviscid Euler");
        runText = QStringLiteral("Solving preliminary %1%2 field... max %3 pseudo-time iterations. This is a steady solve, not "
                                 "transient CFD.%4")
                      .arg(modelLabel, domain)
                      .arg(settings.maxIterations)
                      .arg(strategy == 2 ? QStringLiteral(" Extended offline mode runs in the background; not validated CFD.")
                                         : QString());
    } else {
        const QString modelLabel = model == 2   ? QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2)")
                                   : model == 3 ? QStringLiteral("k-omega SST RANS")
                                                : QStringLiteral("inviscid");
        const QString length = transientSettings.maxPhysicalSteps >= 1
                                   ? QStringLiteral("%1 physical steps").arg(transientSettings.maxPhysicalSteps)
                                   : QStringLiteral("final time %1 s").arg(transientSettings.finalTimeS, 0, 'e', 3);
        const QString step =
            transientSettings.timeStepMode == TransientTimeStepMode::CflLimited
                ? QStringLiteral("CFL-limited dt, target CFL %1, initial dt estimate %2 s")
                      .arg(transientSettings.targetCfl, 0, 'f', 3)
                      .arg(stableDt, 0, 'e', 3)
                : QStringLiteral("dt %1 s, estimated CFL %2")
                      .arg(transientSettings.fixedDtS, 0, 'e', 3)
                      .arg(impliedCfl > 0.0 ? QString::number(impliedCfl, 'f', 2) : QStringLiteral("n/a"));
        runText = QStringLiteral("Marching preliminary first-order %1%2 transient: %3, %4, %5. Explicit forward Euler \u2014 "
                                 "preliminary, not validated unsteady CFD.")
                      .arg(modelLabel, domain, length,
                           transientInitialConditionModeName(transientSettings.initialConditionMode), step);
    }
    runText += plumeNote;

    f.runButton->setObjectName(QStringLiteral("danger"));
    f.runButton->setEnabled(true);
    f.runButton->setText(QStringLiteral("Stop Solver"));
    f.runButton->setToolTip(QStringLiteral("Stop the background Flowfield solve and keep the previous displayed result if one "
                                           "exists."));
    repolish(f.runButton);
    if (f.runNoteLabel) {
        f.runNoteLabel->setText(runText);
        f.runNoteLabel->setStyleSheet(QStringLiteral("color:#1f6feb;"));
        f.runNoteLabel->show();
    }
    setStatus(runText);

    FlowfieldSolveRequest request;
    request.project = solvedProject;
    request.engineResult = lastResult;
    request.profile = profile;
    request.referenceSolution = f.solution;
    request.meshSettings = m;
    request.solverSettings = settings;
    request.restartFromPrevious = strategy == 3;
    // Both branches hand over the cell states of the last steady result; the transient one has
    // already passed the tests for staleness and cell count.
    if (strategy == 3 && f.result.valid && f.result.marched)
        request.previousState = f.result.cellStates;
    else if (transient && !warmState.empty())
        request.previousState = warmState;
    request.solveKey = lastSolveKey;
    request.residentOps = &flowfieldMetalResidentOps();
    request.solveMode = transient ? FlowfieldSolveMode::Transient : FlowfieldSolveMode::Steady;
    request.transientSettings = transientSettings;
    // Progress and results cross threads through queued signals, for which Qt has to know the
    // argument types as metatypes.
    qRegisterMetaType<FlowfieldSolveProgress>("thlm::FlowfieldSolveProgress");
    qRegisterMetaType<FlowfieldSolveOutput>("thlm::FlowfieldSolveOutput");

    int maximum = settings.maxIterations;
    if (transient) {
        if (transientSettings.maxPhysicalSteps >= 1) {
            maximum = transientSettings.maxPhysicalSteps;
        } else {
            const double dt0 = transientSettings.timeStepMode == TransientTimeStepMode::CflLimited ? stableDt
                                                                                                 : transientSettings.fixedDtS;
            // The dialog wants a step count even when the run is limited by time: a final time of
            // 1e-4 s at 2e-7 s per step gives 500. The clamp keeps the value within int, and 0 is
            // passed when no usable dt is known.
            maximum = dt0 > 0.0 && std::isfinite(dt0)
                          ? static_cast<int>(std::clamp(std::ceil(transientSettings.finalTimeS / dt0), 1.0, 1e8))
                          : 0;
        }
    }
    const QString convergenceLabel =
        settings.convergenceMetric == EulerConvergenceMetric::StateScaledUpdate
            ? (model == 3 ? QStringLiteral("state-scaled update (raw RHS for SST on the GPU)") : QStringLiteral("state-scaled update"))
            : QStringLiteral("raw RHS (rel)");
    auto* dialog = new FlowfieldProgressDialog(runText, maximum, transient, convergenceLabel, this, settings.tolerance);
    dialog->show();
    f.progressDialog = dialog;

    auto* thread = new QThread(this);
    auto* worker = new FlowfieldSolveWorker(std::move(request));
    // The worker has no parent because Qt cannot move an object with a parent to another thread.
    // Its solve slot then runs on the new thread, while the QThread object itself stays with the
    // window.
    worker->moveToThread(thread);
    f.thread = thread;
    f.worker = worker;
    f.solveRunning = true;
    f.stopRequested = false;
    const int generation = ++f.solveGeneration;
    updateFlowfieldEulerStatus();
    updateFlowfieldSolveModeUi();

    connect(thread, &QThread::started, worker, &FlowfieldSolveWorker::solve);
    connect(worker, &FlowfieldSolveWorker::progress, this, [this, generation](const FlowfieldSolveProgress& sample) {
        if (generation == flowfieldPage->solveGeneration)
            handleFlowfieldProgress(sample);
    });
    connect(dialog->stopButton(), &QPushButton::clicked, this, [this]() { requestStopFlowfieldSolve(); });
    connect(worker, &FlowfieldSolveWorker::finished, this, [this, generation, dialog](const FlowfieldSolveOutput& output) {
        FlowfieldPages& page = *flowfieldPage;
        // The current dialog is compared with the captured one before closing, so the late finish
        // of an old run does not close the dialog of a newer run.
        if (page.progressDialog == dialog) {
            dialog->close();
            dialog->deleteLater();
            page.progressDialog = nullptr;
        }
        // A run abandoned by the teardown (another project, a closing window) ends here unseen.
        if (generation != page.solveGeneration)
            return;
        finishFlowfieldSolve(output);
    });
    // The end runs in a chain: the worker's finished signal stops the thread's event loop and
    // schedules the worker for deletion, and the thread's own finished signal then schedules the
    // thread object. Deleting a QThread that still runs would bring the program down.
    connect(worker, &FlowfieldSolveWorker::finished, thread, &QThread::quit);
    connect(worker, &FlowfieldSolveWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread]() {
        // A newer run may have stored its own thread by now, so the field is cleared only if it
        // still points at this one.
        if (flowfieldPage->thread == thread)
            flowfieldPage->thread = nullptr;
    });
    thread->start(QThread::InheritPriority);
}

void MainWindow::handleFlowfieldProgress(const FlowfieldSolveProgress& sample)
{
    if (auto* dialog = dynamic_cast<FlowfieldProgressDialog*>(flowfieldPage->progressDialog.data()))
        dialog->addSample(sample);
}

// Asks the worker to stop and returns at once. solveRunning stays true and the generation is
// unchanged, so the worker's finished signal still goes through finishFlowfieldSolve, which sets
// the page back. A call without a running solve does nothing.
void MainWindow::requestStopFlowfieldSolve()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.solveRunning)
        return;
    if (f.worker)
        f.worker->requestCancel();
    f.stopRequested = true;
    if (auto* dialog = dynamic_cast<FlowfieldProgressDialog*>(f.progressDialog.data()))
        dialog->showStopping();
    if (f.runButton) {
        // Disabled while it holds the focus, the button would pass it on to the next widget, and
        // the page would scroll to that widget; the page stays where the user left it.
        if (f.runButton->window()->focusWidget() == f.runButton)
            f.runButton->clearFocus();
        f.runButton->setText(QStringLiteral("Stopping..."));
        f.runButton->setEnabled(false);
        f.runButton->setToolTip(QStringLiteral("Cancel requested. Waiting for the current solver iteration to stop."));
    }
    setStatus(QStringLiteral("Cancel requested for the background Flowfield solve."));
    updateFlowfieldRunStrip();
    updateFlowfieldLimiterEnabled();
}

// Abandons the run and waits up to timeoutMs for its thread, blocking the window's thread
// meanwhile. Returns true when no thread is left running and false when the wait ran out. In that
// case the worker and its thread go on and are cleaned up through their finished signals, so the
// caller must not delete them.
bool MainWindow::stopFlowfieldSolveAndWait(int timeoutMs)
{
    if (!flowfieldPage)
        return true;
    FlowfieldPages& f = *flowfieldPage;
    // QPointer turns null if the thread object is deleted, which the thread's own deleteLater can
    // do, so the later test does not read a dead pointer.
    QPointer<QThread> thread = f.thread;
    if (f.worker)
        f.worker->requestCancel();
    // The run is abandoned: its late samples and its result are ignored.
    ++f.solveGeneration;
    const bool wasRunning = f.solveRunning;
    f.solveRunning = false;
    f.stopRequested = false;
    if (f.progressDialog) {
        f.progressDialog->close();
        f.progressDialog->deleteLater();
        f.progressDialog = nullptr;
    }
    bool ended = true;
    if (thread && thread->isRunning()) {
        // The worker's own quit request is queued to this thread and cannot run while we wait.
        thread->quit();
        ended = thread->wait(timeoutMs);
    }
    if (ended && f.worker) {
        // The thread has ended, so the worker's queued deleteLater will never run there.
        delete f.worker.data();
    }
    f.worker = nullptr;
    if (wasRunning && f.runButton) {
        updateFlowfieldSolveModeUi();
        updateFlowfieldEulerStatus();
    }
    return ended;
}

// Empties the page of both the transient clip and the steady result. Playback stops first and the
// view lets go, then the data is freed, then the controls are refreshed. The refreshes must come
// last, since they show the state that is now empty.
void MainWindow::clearFlowfieldResults()
{
    FlowfieldPages& f = *flowfieldPage;
    setTransientPlaying(false);
    // Detach the view before the frames it may point into are freed.
    if (f.view) {
        f.view->clearTransientFrameContext();
        f.view->clear();
    }
    f.transientResult = TransientSolveResult();
    f.transientResultLoaded = false;
    f.transientAvailable = false;
    f.transientFrameIndex = 0;
    f.frameScalarCache.clear();
    f.result = EulerSolverResult();
    f.mesh = FlowfieldMesh();
    f.resultStale = false;
    f.resultKey.clear();
    if (f.playbackBar)
        f.playbackBar->hide();
    if (f.runNoteLabel)
        f.runNoteLabel->hide();
    updateTransientPlaybackUi();
    updateFlowfieldEulerStatus();
    updateFlowfieldInspectorPlots();
}

// Installs a finished run, including one the user has stopped. The page leaves its running state
// before the tests below, so a discarded result cannot leave solveRunning set and lock out the
// next launch.
void MainWindow::finishFlowfieldSolve(const FlowfieldSolveOutput& output)
{
    FlowfieldPages& f = *flowfieldPage;
    f.solveRunning = false;
    f.stopRequested = false;
    f.worker = nullptr;
    updateFlowfieldSolveModeUi();
    // The key ties the run to the engine solution it was started from. If that has changed,
    // nothing of the output is installed and the result held before stays.
    if (output.solveKey != lastSolveKey) {
        updateFlowfieldEulerStatus();
        updateFlowfieldDiagnostics();
        setStatus(QStringLiteral("Background Flowfield solve finished, but the solved engine snapshot changed; discarded stale "
                                 "result."));
        return;
    }
    ++f.installedRun.count;
    f.installedRun.transient = output.transient;
    f.installedRun.outOfMemory = flowfieldSolveRanOutOfMemory(output);
    if (output.transient) {
        // Detach the view from the frames it shows before they are replaced.
        setTransientPlaying(false);
        if (f.view)
            f.view->setEulerField(EulerSolverResult(), FlowfieldMesh());  // keeps its quasi-1D field for the exports
        f.mesh = output.mesh;
        f.transientResult = output.transientResult;
        ++f.transientGeneration;
        f.frameScalarCache.clear();
        f.transientFrameShell = EulerSolverResult();  // rebuilt from this run's gas model
        f.resultKey = output.solveKey;
        f.resultStale = resultsStale;
        if (f.view)
            f.view->setStale(f.resultStale);  // the clip is as current as its inputs, whatever the steady field was
        const TransientSolveResult& r = f.transientResult;
        // A run blocked before launch has no clip to show, so the frames are cleared, the bar is
        // hidden and the reason is put in red. The steady result in f.result is not touched.
        if (r.blockedBeforeLaunch) {
            f.transientAvailable = false;
            f.transientResultLoaded = false;
            f.transientResult.frames.clear();
            if (f.playbackBar)
                f.playbackBar->hide();
            updateFlowfieldEulerStatus();
            const QString text = QStringLiteral("Transient solve blocked: ") + r.failureReason;
            if (f.runNoteLabel) {
                f.runNoteLabel->setText(text);
                f.runNoteLabel->setStyleSheet(QStringLiteral("color:#b3261e;"));
                f.runNoteLabel->show();
            }
            setStatus(text);
            return;
        }
        f.transientAvailable = !r.frames.empty();
        f.transientResultLoaded = f.transientAvailable;
        f.transientFrameIndex = 0;
        f.transientPlaybackDirection = 1;
        if (f.playbackBar)
            f.playbackBar->setVisible(f.transientAvailable);
        updateTransientPlaybackUi();
        if (f.transientAvailable) {
            if (f.sceneCombo) {
                // The combo's handler is held back while the selection moves to the item with data
                // 2; the view mode is set directly below. If no such item exists, max turns
                // findData's -1 into index 0.
                const QSignalBlocker block(f.sceneCombo);
                f.sceneCombo->setCurrentIndex(std::max(0, f.sceneCombo->findData(2)));
            }
            if (f.view)
                f.view->setViewMode(FlowfieldViewMode::Field2D);
            showTransientFrame(0, true);
        }
        updateFlowfieldEulerStatus();
        QString text = r.diverged ? QStringLiteral("Transient solve diverged: ") + r.failureReason : r.status;
        if (!r.warnings.empty())
            text += QStringLiteral("  ") + r.warnings.front();
        if (!r.storageNote.isEmpty())
            text += QStringLiteral("  ") + r.storageNote;
        if (f.resultStale)
            text = QStringLiteral("STALE - inputs changed while the transient solve was running. ") + text;
        text = text.trimmed();
        if (f.runNoteLabel) {
            f.runNoteLabel->setText(text);
            f.runNoteLabel->setStyleSheet(r.diverged || r.outOfMemory ? QStringLiteral("color:#b3261e;")
                                                                      : QStringLiteral("color:#1a7f37;"));
            f.runNoteLabel->show();
        }
        setStatus(text);
        return;
    }
    // A steady result replaces a shown transient clip: the view lets go of its frames first.
    setTransientPlaying(false);
    if (f.transientResultLoaded && f.view)
        f.view->setEulerField(EulerSolverResult(), FlowfieldMesh());
    f.transientAvailable = false;
    f.transientResultLoaded = false;
    f.transientResult = TransientSolveResult();
    f.frameScalarCache.clear();
    if (f.playbackBar)
        f.playbackBar->hide();
    f.mesh = output.mesh;
    f.result = output.result;
    f.solvedMeshSettings = output.meshSettings;
    f.solvedSettings = output.solverSettings;
    thinFlowfieldResidualHistory(f.result.residualHistory, f.historyRetention);
    f.strategyText = output.strategyLabel;
    f.maxIterations = output.maxIterations;
    f.tolerance = output.tolerance;
    f.resultStale = resultsStale;
    f.resultKey = output.solveKey;
    // Installing the field in the view is part of what the profile's extraction row reports.
    QElapsedTimer installClock;
    installClock.start();
    if (f.view) {
        f.view->clearTransientFrameContext();
        f.view->setEulerField(f.result, f.mesh);
        f.view->setStale(f.resultStale);
        if (f.sceneCombo) {
            const int index = f.sceneCombo->findData(2);
            // If the index changes, the combo's signal is left free to run its handler; if it is
            // already right, no signal would come, so the view mode is set by hand.
            if (index >= 0 && index != f.sceneCombo->currentIndex())
                f.sceneCombo->setCurrentIndex(index);
            else
                f.view->setViewMode(FlowfieldViewMode::Field2D);
        } else {
            f.view->setViewMode(FlowfieldViewMode::Field2D);
        }
    }
    // nsecsElapsed is divided by a million to give milliseconds: 2,500,000 ns adds 2.5 ms. It is
    // added to the figure that came with the result, not put in its place.
    if (f.result.profile.available)
        f.result.profile.visualizationExtractionMs += static_cast<double>(installClock.nsecsElapsed()) / 1.0e6;
    if (f.runNoteLabel)
        f.runNoteLabel->hide();
    updateFlowfieldEulerStatus();
    updateFlowfieldInspectorPlots();
    updateFlowfieldDiagnostics();
    QString text = output.restartNote;
    if (!text.isEmpty() && !f.result.status.isEmpty())
        text += QLatin1Char(' ');
    text += f.result.status.isEmpty() ? QStringLiteral("Preliminary Euler solve finished.") : f.result.status;
    if (f.resultStale)
        text = QStringLiteral("STALE - inputs changed while the background solve was running. ") + text;
    setStatus(text.trimmed());
}

SolveOutcome MainWindow::flowfieldRunOutcome(quint64 runsBefore) const
{
    const FlowfieldPages& f = *flowfieldPage;
    const FlowfieldPages::InstalledRun& run = f.installedRun;
    SolveOutcome outcome;
    outcome.said = testStatusText();
    const bool installed = !f.solveRunning && run.count > runsBefore;
    // Each kind of run is judged by what it puts on the page: a blocked clip leaves the steady
    // field of the run before it standing.
    const bool shown = run.transient ? f.transientResultLoaded && !f.transientResult.frames.empty()
                                     : f.result.valid && f.result.marched;
    outcome.outOfMemory = installed && run.outOfMemory;
    // fresh needs the conditions together: a new run, no memory failure, something on show, not
    // stale, and a key that matches the current engine solution.
    outcome.fresh = installed && !run.outOfMemory && shown && !f.resultStale && f.resultKey == lastSolveKey;
    return outcome;
}

// Estimates a dt for CFL 0.4 on the present mesh and writes it into the dt field. It builds a mesh
// on the window's thread but starts no run; on failure it leaves the field untouched and says so
// in the status line.
void MainWindow::suggestFlowfieldTransientDt()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.solution.valid || f.solution.stations.empty()) {
        setStatus(QStringLiteral("Suggest dt needs a valid quasi-1D field; generate the flowfield first."));
        return;
    }
    // The estimate needs only the gas, the ambient and, for a RANS model, the transport: none of the
    // steady march's controls, so none of their entry errors can stand in its way.
    EulerSolverSettings settings = eulerSettingsFromQuasi1D(f.solution);
    settings.ambientPressurePa = solvedProject.ambientPressurePa;
    settings.ambientTemperatureK = 288.15;
    const int model = comboData(f.turbulenceCombo, 0);
    if (f.turbulenceCombo && (model == 2 || model == 3)) {
        const ViscousTransportModel transport = buildViscousTransportModel(lastResult, 0.66);
        // Without valid transport data the estimate goes on without the turbulence model instead
        // of failing.
        if (transport.valid) {
            settings.turbulenceModel = static_cast<FlowfieldTurbulenceModel>(model);
            settings.viscous = true;
            settings.transport = transport;
            if (f.wallThermalCombo)
                settings.wallThermal = comboData(f.wallThermalCombo, 0);
        }
    }
    TransientSolveSettings transientSettings;
    buildTransientSolveSettings(transientSettings);
    applyFlowfieldMeshControls();
    const EngineProfile profile = buildEngineProfile(solvedProject, lastResult);
    // A copy, unlike the reference in the launch, so the ambient values set here stay out of the
    // page's own mesh settings.
    FlowfieldMeshSettings m = f.meshSettings;
    m.ambientPressurePa = solvedProject.ambientPressurePa;
    m.ambientTemperatureK = 288.15;
    const FlowfieldMesh mesh = generateAxisymmetricMesh(solvedProject, lastResult, profile, m);
    if (!mesh.valid) {
        setStatus(QStringLiteral("Suggest dt blocked: ") + mesh.statusText);
        return;
    }
    // A warm start estimates from the state the run would start from, under the launch's conditions.
    if (transientSettings.initialConditionMode == TransientInitialConditionMode::WarmStartPreviousSteady &&
        f.result.valid && f.result.marched && !f.resultStale && f.result.cellStates.size() == mesh.cells.size())
        settings.initialState = f.result.cellStates;
    const double dt = transientStableDtEstimate(mesh, f.solution, settings, transientSettings, 0.4);
    if (dt > 0.0 && std::isfinite(dt)) {
        // The field receives the rounded text, which buildTransientSolveSettings parses again at
        // launch. For a dt of 2e-7 s at CFL 0.4, the status line names 2e-7 / 0.4 = 5e-7 s as the
        // value near CFL 1.
        f.transient.dtEdit->setText(QString::number(dt, 'e', 3));
        setStatus(QStringLiteral("Suggested stable dt ~ %1 s (CFL ~ 0.4); estimated CFL ~ 1 near %2 s.")
                      .arg(QString::number(dt, 'e', 3), QString::number(dt / 0.4, 'e', 3)));
        updateFlowfieldSolveModeUi();
    } else {
        setStatus(QStringLiteral("Could not estimate a stable dt from the current field."));
    }
}

}  // namespace thlm
