#include "flowfield/transient/transient_diagnostics.h"

#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_solver_result.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QString sci4(double v) { return QString::number(v, 'e', 4); }

}  // namespace

QString transientCellRegion(double x, double throatX)
{
    if (throatX > 0.0 && x < 0.98 * throatX)
        return QStringLiteral("upstream of throat (chamber/converging)");
    if (throatX > 0.0 && x <= 1.02 * throatX)
        return QStringLiteral("throat");
    return QStringLiteral("downstream of throat (nozzle/plume)");
}

void diagnoseNonPhysicalCell(TransientSolveResult& r, const FlowfieldMesh& mesh,
                             const std::vector<EulerConservedState>& state, const std::vector<double>& nuTilde,
                             const std::vector<double>& k, const std::vector<double>& omega)
{
    if (r.firstBadCell != -1)
        return;
    const bool sa = r.actualTurbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras && nuTilde.size() == state.size();
    const bool sst = r.actualTurbulenceModel == FlowfieldTurbulenceModel::KOmegaSst && k.size() == state.size()
                     && omega.size() == state.size();
    for (std::size_t i = 0; i < state.size(); ++i) {
        const EulerPrimitiveState w = conservedToPrimitive(state[i], r.gamma);
        const bool physical = eulerStatePhysical(w);
        QString mechanism;
        if (!physical) {
            if (!std::isfinite(w.rho) || !std::isfinite(w.p))
                mechanism = QStringLiteral("non-finite density/pressure");
            else if (w.rho > 0.0)
                mechanism = QStringLiteral("non-positive pressure");
            else
                mechanism = QStringLiteral("non-positive density");
        } else if (sa && !std::isfinite(nuTilde[i])) {
            mechanism = QStringLiteral("non-finite nu_tilde");
        } else if (sst && (!std::isfinite(k[i]) || !std::isfinite(omega[i]))) {
            mechanism = QStringLiteral("non-finite k/omega");
        } else if (sst && k[i] < 0.0) {
            mechanism = QStringLiteral("negative k");
        } else if (sst && omega[i] <= 0.0) {
            mechanism = QStringLiteral("non-positive omega");
        } else {
            continue;
        }
        r.firstBadCell = static_cast<std::int64_t>(i);
        r.firstBadCellMechanism = mechanism;
        if (i < mesh.cells.size()) {
            r.firstBadCellXM = mesh.cells[i].x;
            r.firstBadCellRM = mesh.cells[i].r;
        }
        r.firstBadCellDensity = w.rho;
        r.firstBadCellPressurePa = w.p;
        if (physical) {
            const double a = eulerSoundSpeed(w, r.gamma);
            r.firstBadCellTemperatureK = w.p / (w.rho * r.gasConstant);
            r.firstBadCellMach = a > 0.0 ? std::hypot(w.ux, w.ur) / a : 0.0;
        } else {
            r.firstBadCellTemperatureK = kNaN;
            r.firstBadCellMach = kNaN;
        }
        if (sst) {
            r.firstBadCellK = k[i];
            r.firstBadCellOmega = omega[i];
        }
        r.firstBadCellRegion = transientCellRegion(r.firstBadCellXM, mesh.throatX);
        return;
    }
}

void checkTransientFrameZero(TransientSolveResult& r)
{
    if (r.frames.empty()) {
        r.frameZeroIsInitialState = false;
        r.frameZeroDiagnostic = QStringLiteral("No saved frame 0 is available; saveInitialFrame was disabled or the frame "
                                               "cap prevented storage.");
        r.warnings.push_back(r.frameZeroDiagnostic);
        return;
    }
    const TransientFrame& f = r.frames.front();
    r.frameZeroPhysicalTimeS = f.physicalTimeS;
    r.frameZeroIsInitialState = std::abs(f.physicalTimeS) <= 1e-18 && f.physicalStep == 0;
    double m = 0.0;
    for (const EulerConservedState& u : f.state) {
        const EulerPrimitiveState w = conservedToPrimitive(u, r.gamma);
        if (!eulerStatePhysical(w))
            continue;
        const double a = eulerSoundSpeed(w, r.gamma);
        if (std::isfinite(a) && a > 0.0)
            m = std::max(m, std::hypot(w.ux, w.ur) / a);
    }
    r.frameZeroDiagnostic = QStringLiteral("Frame 0: step %1, t = %2 s, max Mach %3, IC = %4.")
                                .arg(f.physicalStep)
                                .arg(sci4(f.physicalTimeS))
                                .arg(m, 0, 'f', 4)
                                .arg(r.initialConditionLabel);
    if (!r.frameZeroIsInitialState)
        r.warnings.push_back(QStringLiteral("Frame 0 is not the saved t = 0 initial state; interpret playback as "
                                            "starting from the first stored post-start frame."));
    if (r.initialConditionMode == TransientInitialConditionMode::ColdStartAmbient && r.frameZeroIsInitialState
        && m > 0.05) {
        r.frameZeroDevelopedFlowWarning = true;
        r.warnings.push_back(QStringLiteral("Cold-start frame-zero guard: frame 0 already contains developed flow (max "
                                            "Mach %1). This suggests a stale/warm field was supplied instead of ambient "
                                            "startup.")
                                 .arg(m, 0, 'f', 3));
    }
}

void boundaryReflectionHeuristic(TransientSolveResult& r, const FlowfieldMesh& mesh, const FlowfieldSolution& reference)
{
    TransientBoundaryReflectionDiagnostics& d = r.boundaryReflection;
    d = TransientBoundaryReflectionDiagnostics{};
    if (!mesh.valid || mesh.cells.empty() || r.frames.empty() || !(r.gamma > 1.0) || !(r.gasConstant > 0.0)) {
        d.interpretation = QStringLiteral("Boundary diagnostics unavailable: missing mesh, frames, or gas model.");
        return;
    }
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, maxR = 0.0;
    for (const FlowfieldMeshNode& n : mesh.nodes) {
        minX = std::min(minX, n.x);
        maxX = std::max(maxX, n.x);
        maxR = std::max(maxR, n.r);
    }
    double exitX = maxX, exitR = std::max(0.5 * maxR, 1e-9), inletX = minX;
    if (!reference.stations.empty()) {
        exitX = reference.stations.back().xM;
        exitR = reference.stations.back().wallRadiusM;
        inletX = reference.stations.front().xM;
    }
    if (!std::isfinite(exitX))
        exitX = maxX;
    if (!(std::isfinite(exitR) && exitR > 0.0))
        exitR = std::max(0.5 * maxR, 1e-9);
    if (!std::isfinite(inletX))
        inletX = minX;
    const double D = std::max(2.0 * exitR, 1e-12);
    d.downstreamDistanceExitDiam = std::max((maxX - exitX) / D, 0.0);
    d.radialDistanceExitDiam = std::max((maxR - exitR) / D, 0.0);
    d.upstreamOffsetExitDiam = std::max((inletX - minX) / D, 0.0);

    std::vector<char> boundary(mesh.cells.size(), 0);
    bool any = false;
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges)
        if ((e.label == FlowfieldBoundaryLabel::Farfield || e.label == FlowfieldBoundaryLabel::Outlet) && e.cell >= 0
            && static_cast<std::size_t>(e.cell) < boundary.size()) {
            boundary[static_cast<std::size_t>(e.cell)] = 1;
            any = true;
        }
    if (!any) {
        d.interpretation = QStringLiteral("Boundary diagnostics unavailable: no Farfield/Outlet boundary cells.");
        return;
    }
    double dist = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < boundary.size(); ++i)
        if (boundary[i])
            dist = std::min(dist, std::hypot(mesh.cells[i].x - exitX, mesh.cells[i].r - exitR));
    if (!(std::isfinite(dist) && dist > 0.0))
        dist = std::max(std::min(std::max(maxR - exitR, 0.0), std::max(maxX - exitX, 0.0)), 1e-12);
    d.minExternalBoundaryDistanceM = dist;
    double speed = 0.0;
    for (const TransientFrame& f : r.frames)
        for (const EulerConservedState& u : f.state) {
            const EulerPrimitiveState w = conservedToPrimitive(u, r.gamma);
            if (!eulerStatePhysical(w))
                continue;
            const double a = eulerSoundSpeed(w, r.gamma);
            if (std::isfinite(a) && a > 0.0)
                speed = std::max(speed, a + std::hypot(w.ux, w.ur));
        }
    d.maxCharacteristicSpeedMS = speed;
    if (speed > 0.0) {
        d.estimatedFirstBoundaryArrivalTimeS = dist / speed;
        d.estimatedRoundTripReflectionTimeS = 2.0 * d.estimatedFirstBoundaryArrivalTimeS;
        d.finalTimeExceedsFirstArrival = d.estimatedFirstBoundaryArrivalTimeS <= r.finalPhysicalTimeS;
        d.finalTimeExceedsRoundTrip = d.estimatedRoundTripReflectionTimeS <= r.finalPhysicalTimeS;
    }
    const std::size_t n = r.frames.size();
    const std::size_t stride = std::max<std::size_t>(n / 32, 1);
    EulerSolverResult scratch;
    scratch.valid = true;
    scratch.gamma = r.gamma;
    scratch.gasConstantJKgK = r.gasConstant;
    for (std::size_t fi = 0; fi < n; fi += stride) {
        TransientFrame& f = r.frames[fi];
        if (f.state.size() != mesh.cells.size())
            continue;
        scratch.cellStates.swap(f.state);
        const std::vector<double> g = eulerDensityGradientMagnitude(mesh, scratch);
        scratch.cellStates.swap(f.state);
        double all = 0.0, edge = 0.0, inner = 0.0;
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (!(std::isfinite(g[i]) && g[i] >= 0.0))
                continue;
            all = std::max(all, g[i]);
            double& group = boundary[i] ? edge : inner;
            group = std::max(group, g[i]);
        }
        if (!(all > 0.0))
            continue;
        d.maxBoundaryGradientRatio = std::max(d.maxBoundaryGradientRatio, edge / all);
        if (!d.boundaryGradientWarning && edge / all >= 0.35 && d.finalTimeExceedsFirstArrival) {
            d.boundaryGradientWarning = true;
            d.firstBoundaryAffectedFrame = static_cast<int>(fi);
            d.firstBoundaryAffectedTimeS = f.physicalTimeS;
        } else if (d.boundaryGradientWarning && d.finalTimeExceedsRoundTrip && !d.reflectedGradientWarning
                   && f.physicalTimeS > d.firstBoundaryAffectedTimeS && inner / all >= 0.35) {
            d.reflectedGradientWarning = true;
            d.firstInteriorReturnFrame = static_cast<int>(fi);
            d.firstInteriorReturnTimeS = f.physicalTimeS;
        }
    }
    d.available = true;
    if (d.reflectedGradientWarning)
        d.interpretation = QStringLiteral("Saved-frame density-gradient heuristic suggests boundary influence may have "
                                          "returned into the domain; compare against a larger plume-safe domain before "
                                          "interpreting reflected structures.");
    else if (d.boundaryGradientWarning)
        d.interpretation = QStringLiteral("Density gradients reached the Farfield/Outlet boundary in the saved frames; "
                                          "later frames may be boundary-influenced.");
    else if (d.finalTimeExceedsRoundTrip)
        d.interpretation = QStringLiteral("The marched time window exceeds the estimated boundary round-trip time, but "
                                          "saved-frame density-gradient reflection was not detected within saved-frame "
                                          "coverage.");
    else if (d.finalTimeExceedsFirstArrival)
        d.interpretation = QStringLiteral("The marched time window is long enough for waves to reach an external "
                                          "boundary; stop before the round-trip time or enlarge the domain for clean "
                                          "startup interpretation.");
    else
        d.interpretation = QStringLiteral("Estimated boundary time-of-flight is longer than this saved transient window; "
                                          "no saved-frame boundary reflection heuristic triggered.");
    const double T = r.finalPhysicalTimeS;
    if (r.frames.back().physicalTimeS < T - std::max(std::max(T, 1.0) * 1e-9, 1e-15))
        d.interpretation += QStringLiteral(" Saved-frame coverage ends before final time, so this heuristic is "
                                           "storage-limited and cannot rule out later boundary influence.");
}

QString boundaryReflectionWarning(const TransientSolveResult& r)
{
    const TransientBoundaryReflectionDiagnostics& d = r.boundaryReflection;
    if (!d.available)
        return {};
    if (d.reflectedGradientWarning)
        return QStringLiteral("Boundary reflection heuristic: density-gradient structure may have returned from the "
                              "Farfield/Outlet boundary by t = %1 s (saved-frame heuristic, not a non-reflecting boundary "
                              "model).")
            .arg(sci4(d.firstInteriorReturnTimeS));
    if (d.boundaryGradientWarning)
        return QStringLiteral("Boundary density-gradient warning: strong gradients reached the Farfield/Outlet boundary "
                              "by t = %1 s; later plume frames may be boundary-influenced.")
            .arg(sci4(d.firstBoundaryAffectedTimeS));
    if (d.finalTimeExceedsRoundTrip)
        return QStringLiteral("Domain time-of-flight warning: final time %1 s exceeds the estimated external-boundary "
                              "round-trip time %2 s. Compare with a larger domain before interpreting reflected "
                              "structures.")
            .arg(sci4(r.finalPhysicalTimeS), sci4(d.estimatedRoundTripReflectionTimeS));
    if (d.finalTimeExceedsFirstArrival)
        return QStringLiteral("Domain time-of-flight note: final time %1 s reaches the estimated external-boundary "
                              "arrival time %2 s. Stop earlier or enlarge the domain for cleaner startup interpretation.")
            .arg(sci4(r.finalPhysicalTimeS), sci4(d.estimatedFirstBoundaryArrivalTimeS));
    return {};
}

QString transientTurbulenceClampSummaryText(const TransientSolveResult& r)
{
    const QString incomplete = QStringLiteral("INCOMPLETE — GPU clamp readback failed; do not read as no clamping");
    if (r.actualTurbulenceModel == FlowfieldTurbulenceModel::KOmegaSst)
        return QStringLiteral("k-omega SST: k %1 / omega %2 (%3)")
            .arg(r.kClampedTotal)
            .arg(r.omegaClampedTotal)
            .arg(r.sstClampCountsComplete ? (r.sstClampCountsSource.isEmpty() ? QStringLiteral("cpu-march-total")
                                                                              : r.sstClampCountsSource)
                                          : incomplete);
    if (r.actualTurbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras)
        return QStringLiteral("SA-noft2 nu_tilde: low %1 / high %2 (%3)")
            .arg(r.saClampedLowTotal)
            .arg(r.saClampedHighTotal)
            .arg(r.saClampCountsComplete ? (r.saClampCountsSource.isEmpty() ? QStringLiteral("cpu-march-total")
                                                                            : r.saClampCountsSource)
                                         : incomplete);
    return {};
}

QString transientGpuResidencyRowText(const TransientSolveResult& r)
{
    if (r.blockedBeforeLaunch)
        return QStringLiteral("not run — the transient solve was blocked before launch (see the status/block reason); no "
                              "march ran on any backend.");
    if (r.gpuResidentMarchUsed)
        return QStringLiteral("yes — Metal GPU (float32); mean flow and %1 checked against the CPU. mu_t is "
                              "float32-sensitive (derived from %1; near the floor the relative CPU<->GPU difference can "
                              "be large at negligible absolute mu_t)")
            .arg(r.actualTurbulenceModel == FlowfieldTurbulenceModel::KOmegaSst ? QStringLiteral("k/omega")
                                                                               : QStringLiteral("nu_tilde"));
    if (r.backendUsed == EulerExecutionBackend::MetalGpu)
        return QStringLiteral("no accepted GPU step — Metal GPU was chosen and its kernels ran, but the GPU march failed "
                              "before any physical step was accepted (no CPU fallback). See the failure reason. NOT a "
                              "Serial CPU march.");
    if (r.physicalStepsCompleted < 1)
        return QStringLiteral("no completed physical step — the run did not advance (see the status/failure reason); no "
                              "Serial CPU reference march was produced.");
    return QStringLiteral("no — Serial CPU reference");
}

QString transientGpuClampWrapNote(std::int64_t cells, bool twoCounters)
{
    const double events = static_cast<double>(std::max<std::int64_t>(cells, 0)) * (twoCounters ? 2.0 : 1.0);
    if (events < 4294967296.0)
        return {};
    return QStringLiteral(" NOTE: at this extreme cell count a single transient update's clamp events can exceed the "
                          "32-bit device counter between drains, so the 64-bit total may under-count — treat it as a "
                          "lower bound.");
}

QString transientFrameSequenceMetadataText(const TransientSolveResult& r, const QString& scalarName, int firstFrame,
                                           int lastFrame, int stride, int fps, int width, int height, bool fixedScale,
                                           double fixedMin, double fixedMax, bool exportCanceled,
                                           const QString& exportError, const std::vector<int>& framesWritten)
{
    QString out;
    auto line = [&out](const QString& s) { out += s + QLatin1Char('\n'); };
    line(QStringLiteral("scalar=%1").arg(scalarName));
    line(QStringLiteral("first_frame=%1").arg(firstFrame));
    line(QStringLiteral("last_frame=%1").arg(lastFrame));
    line(QStringLiteral("stride=%1").arg(stride));
    line(QStringLiteral("fps=%1").arg(fps));
    line(QStringLiteral("fps_note=fps is presentation playback metadata only; it does not encode physical time. Physical "
                        "frame times are listed in the per-frame manifest below and are not necessarily uniformly "
                        "spaced."));
    line(QStringLiteral("resolution=%1x%2").arg(width).arg(height));
    if (fixedScale) {
        line(QStringLiteral("color_scale=fixed"));
        line(QStringLiteral("range=%1,%2").arg(fixedMin, 0, 'g').arg(fixedMax, 0, 'g'));
    } else
        line(QStringLiteral("color_scale=auto"));
    line(QStringLiteral("frames_written=%1").arg(static_cast<qulonglong>(framesWritten.size())));
    line(QStringLiteral("solver_mode=%1")
             .arg(r.sourceModel.isEmpty() ? QStringLiteral("first-order inviscid transient preview") : r.sourceModel));
    line(QStringLiteral("time_integration=First-order forward Euler (explicit)"));
    line(QStringLiteral("initial_condition=%1").arg(r.initialConditionLabel));
    line(QStringLiteral("validation_status=preliminary %1; not validated unsteady CFD")
             .arg(r.turbulenceActive && !r.turbulenceModelName.isEmpty()
                      ? r.turbulenceModelName
                      : QStringLiteral("first-order inviscid transient preview")));
    if (r.diverged)
        line(QStringLiteral("run_status=DIVERGED at step %1; frames after that step were discarded").arg(r.firstBadStep));
    else if (r.outOfMemory)
        line(QStringLiteral("run_status=stopped after step %1: the memory this process may use ran out")
                 .arg(r.physicalStepsCompleted));
    else if (r.canceled)
        line(QStringLiteral("run_status=canceled before the requested stop condition"));
    else
        line(QStringLiteral("run_status=completed"));
    if (exportCanceled)
        line(QStringLiteral("export_status=INCOMPLETE — export canceled; only the frames listed below were written"));
    else if (!exportError.isEmpty())
        line(QStringLiteral("export_status=INCOMPLETE — export stopped on error (%1); only the frames listed below were "
                            "written")
                 .arg(exportError));
    else
        line(QStringLiteral("export_status=complete"));
    line(QStringLiteral("manifest_columns=file,frame_index,physical_step,physical_time_s,dt_s,max_cfl"));
    for (int k : framesWritten) {
        if (k < 0 || static_cast<std::size_t>(k) >= r.frames.size())
            continue;
        const TransientFrame& f = r.frames[static_cast<std::size_t>(k)];
        line(QStringLiteral("flowfield_frame_%1.png,%2,%3,%4,%5,%6")
                 .arg(k + 1, 5, 10, QLatin1Char('0'))
                 .arg(k + 1)
                 .arg(f.physicalStep)
                 .arg(f.physicalTimeS, 0, 'e', 9)
                 .arg(f.dtS, 0, 'e', 6)
                 .arg(f.cfl, 0, 'f', 4));
    }
    return out;
}

}  // namespace thlm
