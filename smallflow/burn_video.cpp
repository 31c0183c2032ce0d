/*
 * Turns a solved solid or hybrid burn into a video, with one steady flow solution per chosen
 * instant. The nozzle and plume are solved in sequence on the calling thread, each from the one
 * before, while worker threads solve the ports into their own records; the two meet at a wait that
 * joins the workers. Drawing starts after the solves because the frames share one Mach scale taken
 * from them. The frames go to a folder as numbered pictures, then a table is written and the
 * encoder makes the video. A progress callback that returns false stops the export.
 */
#include "smallflow/burn_video.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "platform/drawing_picture.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "smallflow/burn_video_parts.h"
#include "smallflow/burn_video_startup.h"
#include "platform/picture_file.h"
#include "smallflow/motor_flow_source.h"
#include "platform/process_scratch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace thlm {

// The gas properties and the chamber state come from this instant's reference in both branches.
// What differs is the numerics: the page's own solver settings, or the fixed scheme with the quick
// limits.
EulerSolverSettings burnVideoSteadySettings(const BurnVideoSettings& settings, const FlowSource& source,
                                            const FlowfieldSolution& reference, double ambientPressure)
{
    const EulerSolverSettings gas = eulerSettingsFromQuasi1D(reference);
    EulerSolverSettings s = gas;
    if (settings.usePageSetup) {
        s = settings.pageSolver;
        s.gamma = gas.gamma;
        s.gasConstantJKgK = gas.gasConstantJKgK;
        s.chamberTotalPressurePa = gas.chamberTotalPressurePa;
        s.chamberTotalTemperatureK = gas.chamberTotalTemperatureK;
        // Transport is rebuilt for this instant's gas only where the page solves a viscous or
        // turbulent flow. If no valid model can be built, the page's transport stays in place.
        if (s.viscous || s.turbulenceModel != FlowfieldTurbulenceModel::None) {
            const ViscousTransportModel transport = buildViscousTransportModel(source, s.powerLawOmega);
            if (transport.valid)
                s.transport = transport;
        }
        // The page's callbacks and starting field belong to the page's own solve. The export sets
        // its own warm start and cancel callback on the returned settings.
        s.progressCallback = {};
        s.liveStatsCallback = {};
        s.initialState.clear();
    } else {
        s.cfl = 0.5;
        s.startCfl = 0.1;
        s.cflRampIterations = 200;
        s.maxIterations = settings.quickMaxIterations;
        s.tolerance = settings.quickTolerance;
        s.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
        s.stagnationPolicy = EulerStagnationPolicy::StopEarly;
        s.backend = static_cast<EulerExecutionBackend>(settings.quickBackend);
        s.meshAwareStagnationFloor = true;
    }
    // Set after the branches so that the ambient state of the export replaces whatever the page
    // settings held.
    s.ambientPressurePa = ambientPressure;
    s.ambientTemperatureK = 288.15;
    return s;
}

// Tells whether an unconverged but usable solution still passes visibly different mass flows in
// and out. An imbalance of 0.02 counts as unsettled and 0.005 does not; the negated comparison
// makes a NaN imbalance count as unsettled. A converged solution is never unsettled here.
bool burnVideoChamberUnsettled(const EulerSolverResult& r, size_t meshCells)
{
    constexpr double kSettledImbalance = 0.01;
    return r.valid && !r.converged && r.cellStates.size() == meshCells && !(r.massImbalanceFraction <= kSettledImbalance);
}

// Continues an unsettled solution with up to two more solves, each from the cells of the last and
// at a tenth of its tolerance: 1e-4 becomes 1e-5, then 1e-6. The settings are taken by value, so
// the caller's tolerance is untouched. The return value is the number of extra solves run,
// including one whose result was thrown away.
int settleBurnVideoChamber(const FlowfieldMesh& mesh, const FlowfieldSolution& reference, EulerSolverSettings s,
                           EulerSolverResult& r, int& iterations, const bool& stopped)
{
    int ran = 0;
    for (; ran < 2 && !stopped && burnVideoChamberUnsettled(r, mesh.cells.size()); ++ran) {
        s.tolerance /= 10.0;
        s.initialState = r.cellStates;
        EulerSolverResult next = solveEuler(mesh, reference, s);
        iterations += next.residualHistory.iterations;
        // A stopped or failed extra solve leaves r as it was, so the last usable solution
        // survives. Its iterations are already counted. The flag is read again because the
        // callback inside s can set it during the solve.
        if (stopped || !next.valid || next.cellStates.size() != mesh.cells.size())
            return ran + 1;
        r = std::move(next);
    }
    return ran;
}

namespace {

// An index outside the column gives 0, so a curve that lacks a column shows zeros instead of
// reading past its end.
double at(const std::vector<double>& column, int i) { return i >= 0 && size_t(i) < column.size() ? column[size_t(i)] : 0.0; }

// The fewest digits that read back as the same double.
QString shortest(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Reads the counts, the start-up text and the Mach scale from out, so it has to be called after
// they are filled in. Entries for the nozzle, the port and the start-up appear only when that part
// was solved.
FlowfieldMp4Metadata metadataOf(bool solid, const BurnVideoResult& out, bool nozzleSolved, bool hasPort,
                                double firstSteadyTime, double lastSteadyTime)
{
    FlowfieldMp4Metadata m;
    m.append({QStringLiteral("motor"), solid ? QStringLiteral("solid") : QStringLiteral("hybrid")});
    m.append({QStringLiteral("method"),
              QStringLiteral("one steady inviscid solve per burn instant, each started from the one before")});
    m.append({QStringLiteral("frames"), QString::number(out.frames.size())});
    if (nozzleSolved) {
        m.append({QStringLiteral("nozzle_plume_cells"), QString::number(out.nozzlePlumeCells)});
        m.append({QStringLiteral("nozzle_plume_frames_converged"), QString::number(out.nozzlePlumeFramesConverged)});
        m.append({QStringLiteral("backend"), out.backend});
    }
    if (hasPort) {
        m.append({QStringLiteral("port_cells"), QString::number(out.portCells)});
        m.append({QStringLiteral("port_frames_converged"), QString::number(out.portFramesConverged)});
        m.append({QStringLiteral("port_model"), QStringLiteral("axisymmetric Euler, HLLC, wall injection at the flame "
                                                               "temperature; segment ends and gaps not in the domain")});
    }
    if (out.startUpFrames > 0)
        m.append({QStringLiteral("startup"),
                  QStringLiteral("time-accurate cold start of the nozzle and plume, %1; chamber at the first instant's "
                                 "state from t = 0, pressure rise not modelled")
                      .arg(out.startUpText)});
    m.append({QStringLiteral("burn_span_s"), shortest(firstSteadyTime) + QStringLiteral("..") + shortest(lastSteadyTime)});
    m.append({QStringLiteral("mach_scale_top"), QString::number(out.machScaleTop, 'g', 6)});
    m.append({QStringLiteral("validation_status"),
              QStringLiteral("preliminary inviscid Euler; quasi-steady, not a time-accurate simulation of the burn")});
    return m;
}

}  // namespace

BurnVideoResult exportBurnVideo(const ProjectData& project, const EngineSolveResult& result,
                                const BurnVideoSettings& settings, const BurnVideoProgress& progress)
{
    return exportBurnVideoWithLimits(project, result, settings, progress, FlowWorkerLimits{});
}

// The way to return depends on how far the export has come. Before the port workers start, and
// again after they are joined, a plain fail is enough; in between, failJoined must be used,
// because the workers write into locals of this function.
BurnVideoResult exportBurnVideoWithLimits(const ProjectData& project, const EngineSolveResult& result,
                                const BurnVideoSettings& settings, const BurnVideoProgress& progress,
                                const FlowWorkerLimits& limits)
{
    BurnVideoResult out;
    // Returns a copy of out as it stands, so outOfMemory and failureReason must be set before the
    // call, not after it.
    const auto fail = [&out](const QString& error) {
        out.ok = false;
        out.error = error;
        return out;
    };

    // 1. Checks.
    if (project.engineType != EngineType::Solid && project.engineType != EngineType::Hybrid)
        return fail(QStringLiteral("A burn video is made for a solid or hybrid motor."));
    const BurnCurve& curve = result.burn.curve;
    if (!solveResultOk(result) || !result.burn.valid || curve.timeS.size() < 3)
        return fail(QStringLiteral("There is no solved burn curve. Solve the motor first."));
    if (settings.outputPath.isEmpty() || QDir::isRelativePath(settings.outputPath))
        return fail(QStringLiteral("The video needs an absolute output path."));
    if (settings.frames < 2 || settings.frames > 2000)
        return fail(QStringLiteral("The number of frames must be from 2 to 2000."));
    QString reason;
    // Asked before any solving, since a missing encoder would otherwise show only after the whole
    // computation.
    if (!flowfieldMp4EncoderAvailable(&reason, &out.outOfMemory))
        return fail(reason);
    QString refusal;
    const BurnVideoInstants chosen = burnVideoInstants(project, result, settings.frames, settings.ignitionInstants, refusal);
    if (chosen.points.empty())
        return fail(refusal);
    // Two kinds of index meet here. The entries of points, like chosen.firstSteady and
    // chosen.lastSteady, index the burn curve; firstBurn indexes points itself. Instants before
    // firstBurn belong to the ignition.
    const std::vector<int>& points = chosen.points;
    const int n = int(points.size());
    const int firstBurn = chosen.firstBurn;
    const bool solid = project.engineType == EngineType::Solid;

    // 5. The port at the first burn instant decides whether the video has a port flow.
    PortFlowInstant firstPort;
    // A port that cannot be solved does not end the export: the nozzle is then solved instead and
    // the reason goes into the footer. A hybrid never gets a port flow.
    bool hasPort = false;
    QString portRefusalText;
    if (solid && settings.solvePort) {
        firstPort = portFlowInstant(project, result, points[size_t(firstBurn)]);
        hasPort = firstPort.ok;
        if (!hasPort)
            portRefusalText = QStringLiteral("Port not solved: ") + firstPort.message;
    }

    // 6-7. The first burn instant's flow, the common profile and the one mesh.
    FlowSource source;
    if (!motorFlowSourceAt(project, result, points[size_t(firstBurn)], source))
        return fail(QStringLiteral("The motor's flow state could not be set to the start of the burn."));
    // Without a port flow the nozzle is solved even if no plume was asked for, as the frames would
    // otherwise have no flow to show. With a port and no plume, the nozzle solve and its mesh are
    // left out.
    const bool needNozzle = settings.plume || !hasPort;
    const EngineProfile profile = buildEngineProfile(source.contour);
    const FlowfieldInputCheck check = validateFlowfieldInputs(source, profile);
    if (needNozzle && !check.ok)
        return fail(QStringLiteral("The nozzle cannot be meshed: ") + check.message);
    FlowfieldMesh mesh;
    bool plumeDomain = false;
    if (needNozzle) {
        FlowfieldMeshSettings m;
        if (settings.usePageSetup) {
            m = settings.pageMesh;
        } else {
            m.presetName = QStringLiteral("Custom");
            m.axialCells = settings.quickAxialCells;
            m.radialCells = settings.quickRadialCells;
            if (settings.plume) {
                m.includePlume = true;
                m.plumeLengthExitDiam = settings.quickPlumeLengthDe;
                m.plumeRadiusExitDiam = settings.quickPlumeRadiusDe;
                m.plumeAxialCells = settings.quickPlumeCells;
            }
        }
        m.ambientPressurePa = project.ambientPressurePa;
        m.ambientTemperatureK = 288.15;
        // Taken from the mesh settings and not from settings.plume, because the page's mesh
        // settings make their own choice.
        plumeDomain = m.includePlume;
        mesh = generateAxisymmetricMesh(source.contour, profile, m);
        if (!mesh.valid)
            return fail(QStringLiteral("The mesh is not valid: ") + mesh.statusText);
    }

    // 8. The frame folder; the clock starts here.
    std::unique_ptr<QTemporaryDir> temporary;
    // A folder named by the caller keeps its frames. The temporary one is deleted with its owner
    // when this function returns, so that owner has to live until the encoding is over.
    QString folder = settings.frameDir;
    if (!folder.isEmpty()) {
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("The frame directory could not be created: ") + folder);
    } else {
        temporary = std::make_unique<QTemporaryDir>(scratchFolderTemplate());
        if (!temporary->isValid())
            return fail(QStringLiteral("No temporary directory for the frames."));
        folder = temporary->path();
    }
    QElapsedTimer clock;
    clock.start();
    // From here on frames, ports and nozzleCells share the index of points: entry i of each
    // belongs to the same instant.
    out.frames.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        BurnVideoFrame& f = out.frames[size_t(i)];
        f.instant = points[size_t(i)];
        f.timeS = at(curve.timeS, f.instant);
        f.chamberPressurePa = at(curve.chamberPressurePa, f.instant);
        f.thrustN = at(curve.thrustAmbientN, f.instant);
    }

    // 9. The port workers; every return below joins them first.
    std::vector<BurnVideoPortRecord> ports(static_cast<size_t>(n));
    // Raised by the workers and polled here for the progress text and for the wait in step 12.
    std::atomic<int> portsDone{0};
    // Declared after ports and portsDone, which the workers use, and so destroyed before them.
    FlowWorkers workers(limits);
    const auto failJoined = [&](const QString& error) {
        workers.stopAndJoin();
        return fail(error);
    };
    if (hasPort && !startBurnVideoPortWorkers(project, result, settings, points, ports, portsDone, workers)) {
        out.outOfMemory = workers.ranOutOfMemory();
        return failJoined(QString::fromUtf8(workers.startFailureText()));
    }

    // 10. The memory rule for the kept nozzle-and-plume solutions. The progress counts the solves in
    // its first half and the frames drawn in its second.
    const int total = 2 * n;
    // Counted at 32 bytes a cell, the size of four doubles. With 100,000 cells, 200 kept solutions
    // take 0.64 GB and pass, while 1500 would take 4.8 GB and are refused. Start-up frames count
    // too, because their solutions are also held until the drawing.
    if (needNozzle) {
        const int kept = n + std::max(settings.startUpFrames, 0);
        const double gb = double(kept) * double(mesh.cells.size()) * 32.0 / 1e9;
        if (gb > 4.0)
            return failJoined(QStringLiteral("The video would keep %1 GB of solutions in memory (%2 frames of %3 cells); "
                                             "make it with fewer instants or a coarser mesh.")
                                  .arg(gb, 0, 'f', 1)
                                  .arg(kept)
                                  .arg(mesh.cells.size()));
    }

    // 11. The nozzle and plume, one instant after another, each from the one before.
    std::vector<std::vector<EulerCellState>> nozzleCells(needNozzle ? size_t(n) : 0);
    double nozzleGamma = 0.0;
    // Two peaks are kept, one over converged solutions and one over all, because the choice
    // between them in step 15 depends on the whole run.
    double largestConverged = 0.0;
    double largest = 0.0;
    bool anyConverged = false;
    // This and firstSteady describe the first burn instant, which is not k = 0 when ignition
    // instants come before it. The start-up is built from them.
    std::vector<FlowfieldSolution> firstReference(1);
    EulerSolverSettings firstSteady;
    EulerSolverSettings previousGas;
    bool stopped = false;
    // A missing callback means that nobody can cancel this way; progress returning false remains a
    // second way to stop.
    const auto cancelled = [&settings] { return settings.cancelled && settings.cancelled(); };
    if (needNozzle) {
        out.nozzlePlumeCells = int(mesh.cells.size());
        for (int k = 0; k < n; ++k) {
            BurnVideoFrame& f = out.frames[size_t(k)];
            FlowSource here;
            if (!motorFlowSourceAt(project, result, points[size_t(k)], here))
                return failJoined(QStringLiteral("The motor's flow state could not be moved along the burn."));
            FlowfieldVisualizationSettings view;
            view.resolution = 160;
            const FlowfieldSolution reference = generateQuasi1DFlowfield(here, profile, view);
            EulerSolverSettings s = burnVideoSteadySettings(settings, here, reference, project.ambientPressurePa);
            if (k == firstBurn) {
                firstReference[0] = reference;
                firstSteady = s;
            }
            // Started from the instant before, at this instant's chamber: the field as it stood would
            // meet the update tolerance while the chamber still fills or drains to its new pressure.
            const EulerSolverSettings gas = eulerSettingsFromQuasi1D(reference);
            // The first instant has no predecessor and keeps the start its settings give it. The
            // warm start needs both gas states, the one the cells were solved with and the new
            // one.
            if (k > 0)
                s.initialState = burnVideoWarmStart(nozzleCells[size_t(k - 1)], mesh, burnVideoNozzleExitX(reference),
                                                    previousGas, gas);
            // Must come after the warm start, which still needs the chamber state of the instant
            // before.
            previousGas = gas;
            const auto t0 = std::chrono::steady_clock::now();
            // A Cancel asked for while a solve runs ends that solve, through the solver's own
            // callback, which says nothing of its own.
            if (settings.cancelled)
                s.progressCallback = [&](int, double, double, double) {
                    // Once set, the flag stays set, so a callback that answers true a single time
                    // still ends the retries below and the settling solves.
                    stopped = stopped || cancelled();
                    return !stopped;
                };
            EulerSolverResult r = solveEuler(mesh, reference, s);
            int iterations = r.residualHistory.iterations;
            // A usable solution that did not converge is continued from its own cells: up to three
            // more solves at the first instant, which has no earlier one to start from, and one
            // more at later instants. The iterations add up over all of them. An invalid result
            // ends the loop and is caught by the check below.
            for (int again = k == 0 ? 3 : 1; again > 0 && !stopped && r.valid && !r.converged &&
                                              r.cellStates.size() == mesh.cells.size();
                 --again) {
                s.initialState = r.cellStates;
                r = solveEuler(mesh, reference, s);
                iterations += r.residualHistory.iterations;
            }
            // The extra chamber solves apply only to a mesh that ends at the nozzle. They may
            // change r and iterations but leave s as it is.
            if (!plumeDomain)
                settleBurnVideoChamber(mesh, reference, s, r, iterations, stopped);
            // Tested before the validity check, so that a solve cut short by a Cancel is reported
            // as stopped and not as failed.
            if (stopped)
                return failJoined(QStringLiteral("Stopped."));
            // Covers the retries and the settling solves too, like the iteration count.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!r.valid || r.cellStates.size() != mesh.cells.size()) {
                out.outOfMemory = r.outOfMemory;
                return failJoined(QStringLiteral("The flow solve failed at t = %1 s: %2").arg(f.timeS, 0, 'f', 3).arg(r.status));
            }
            f.nozzlePlumeIterations = iterations;
            f.nozzlePlumeConverged = r.converged;
            f.nozzlePlumeReason = eulerConvergenceReasonName(r.convergenceReason);
            f.nozzlePlumeSeconds = seconds;
            if (r.converged)
                ++out.nozzlePlumeFramesConverged;
            out.backend = r.profile.executedBackend;
            if (k == 0)
                out.nozzlePlumeModel = s.turbulenceModel != FlowfieldTurbulenceModel::None
                                           ? flowfieldTurbulenceModelName(s.turbulenceModel)
                                       : s.viscous ? QStringLiteral("laminar viscous")
                                                   : QStringLiteral("inviscid Euler");
            nozzleGamma = r.gamma;
            const double mach = flowPictureMachMaximum(r.cellStates, r.gamma);
            largest = std::max(largest, mach);
            if (r.converged) {
                anyConverged = true;
                largestConverged = std::max(largestConverged, mach);
            }
            // The cells are moved out, so anything read from r.cellStates, such as the Mach peak
            // above, has to come before this line.
            nozzleCells[size_t(k)] = std::move(r.cellStates);
            if (progress) {
                const QString ports = hasPort ? QStringLiteral("   ports %1/%2").arg(portsDone.load()).arg(n) : QString();
                const QString text = QStringLiteral("nozzle and plume t = %1 s  Pc %2 MPa  %3 iterations  %4  %5 s%6")
                                         .arg(f.timeS, 0, 'f', 3)
                                         .arg(f.chamberPressurePa / 1e6, 0, 'f', 3)
                                         .arg(iterations)
                                         .arg(f.nozzlePlumeReason)
                                         .arg(seconds, 0, 'f', 1)
                                         .arg(ports);
                if (!progress(k + 1, total, text))
                    return failJoined(QStringLiteral("Stopped."));
            }
        }
    }

    // 12. Waiting for the ports: a line whenever their count moved, and a Cancel asked for in
    // between ends the port solves under way at the next poll.
    if (hasPort) {
        // Starts at −1 so that the first pass reports even a count of 0. When the nozzle was
        // solved, the bar already stands at n and only the text moves; without it, the port count
        // drives the bar.
        int reported = -1;
        for (;;) {
            const int done = portsDone.load();
            if (done != reported) {
                reported = done;
                if (progress && !progress(needNozzle ? n : done, total, QStringLiteral("ports %1/%2").arg(done).arg(n)))
                    return failJoined(QStringLiteral("Stopped."));
            }
            // done is read once per pass, so one value decides the report, this test and the exit.
            // A Cancel that arrives when the ports are already complete does not stop here; it is
            // left to the later steps.
            if (done < n && cancelled())
                return failJoined(QStringLiteral("Stopped."));
            // A worker whose memory ran out leaves its instants unfinished.
            if (workers.workerRanOutOfMemory()) {
                out.outOfMemory = true;
                return failJoined(QString::fromUtf8(FlowWorkers::workerMemoryFailureText()));
            }
            if (done >= n)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        // After this no thread writes to ports any more, so the records can be read without
        // locking and later failures need no join.
        workers.join();
    }

    // 13. The port results.
    for (int i = 0; hasPort && i < n; ++i) {
        const BurnVideoPortRecord& p = ports[size_t(i)];
        BurnVideoFrame& f = out.frames[size_t(i)];
        f.portSolved = p.result.ok;
        f.portConverged = p.result.converged;
        // An instant that could not be set up has no solve to speak for it, so its own message is
        // shown.
        f.portMessage = p.instant.ok ? p.result.message : p.instant.message;
        f.portIterations = p.result.iterations;
        f.headEndPa = p.result.headEndPressure;
        f.portExitMach = p.mach;
        f.aftEndPa = p.meanPressure;
        // An unsolved port keeps its frame and its message but stays out of the counts and the
        // Mach peaks.
        if (!p.result.ok)
            continue;
        if (p.result.converged)
            ++out.portFramesConverged;
        out.portCells = int(p.mesh.cells.size());
        const double mach = flowPictureMachMaximum(p.result.cells, p.instant.settings.gamma);
        largest = std::max(largest, mach);
        if (p.result.converged) {
            anyConverged = true;
            largestConverged = std::max(largestConverged, mach);
        }
    }

    // 14. The start-up from still air.
    BurnVideoStartUp startUp;
    if (settings.startUpFrames >= 1 && needNozzle) {
        // Built afresh from the gas state of the first burn instant. The steady solve's tolerance,
        // CFL and stopping rules stay behind; from a page setup only the backend and the viscous,
        // wall and turbulence choices are carried over.
        EulerSolverSettings steady = eulerSettingsFromQuasi1D(firstReference[0]);
        steady.backend = settings.usePageSetup ? settings.pageSolver.backend : static_cast<EulerExecutionBackend>(settings.quickBackend);
        if (settings.usePageSetup) {
            steady.viscous = firstSteady.viscous;
            steady.wallThermal = firstSteady.wallThermal;
            steady.wallTemperatureK = firstSteady.wallTemperatureK;
            steady.transport = firstSteady.transport;
            steady.turbulenceModel = firstSteady.turbulenceModel;
        }
        steady.ambientPressurePa = project.ambientPressurePa;
        steady.ambientTemperatureK = 288.15;
        const double duration = settings.startUpDurationS;
        startUp = solveBurnVideoStartUp(mesh, firstReference[0], steady, settings.startUpFrames, duration,
                                        [&](double time, long long step) {
                                            // The bar stands still at n during the start-up and
                                            // only the text advances. A false from progress is
                                            // passed on and ends the run.
                                            return !progress || progress(n, total,
                                                                         QStringLiteral("start-up t = %1 ms of %2 ms, step %3")
                                                                                       .arg(time * 1000.0, 0, 'f', 3)
                                                                                       .arg(duration * 1000.0, 0, 'f', 2)
                                                                                       .arg(step));
                                        });
        if (startUp.stopped)
            return fail(QStringLiteral("Stopped."));
        if (!startUp.ok) {
            out.outOfMemory = startUp.outOfMemory;
            return fail(startUp.error);
        }
        // The steady solution's value is preferred because the frames are drawn with nozzleGamma,
        // and the peak must match what is drawn.
        const double gamma = nozzleGamma > 0.0 ? nozzleGamma : startUp.gamma;
        for (const std::vector<EulerCellState>& cells : startUp.cells)
            largest = std::max(largest, flowPictureMachMaximum(cells, gamma));
        // Counts the frames the start-up delivered, and the frame numbering below is based on this
        // number, not on the one asked for.
        out.startUpFrames = int(startUp.cells.size());
        out.startUpText = QStringLiteral("%1 frames over %2 ms, %3, %4")
                              .arg(out.startUpFrames)
                              .arg(shortest(duration * 1000.0))
                              .arg(startUp.model)
                              .arg(startUp.backend);
    }
    const int startUpCount = out.startUpFrames;

    // 15. One Mach scale for every frame.
    const double m = startUpCount > 0 ? largest : (anyConverged ? largestConverged : largest);
    // Without a start-up, only converged solutions set the scale, so an unconverged one cannot
    // stretch it; if none converged, all count. With a start-up, the peak over everything is used.
    // Converged peaks of 3.1 and an unconverged 4.0 give 3.1 without a start-up and at least 4.0
    // with one.
    out.machScaleTop = burnVideoMachScaleTop(settings.machScaleTop, m);

    // 16-17. The frames.
    const MotorOutline outline = burnVideoOutline(project, hasPort ? &firstPort : nullptr, source.contour);
    // The mesh is passed only when the plume was asked for, so a nozzle solved merely for want of
    // a port flow does not affect the framing through its mesh.
    const BurnVideoMapping mapping = burnVideoMapping(outline, hasPort ? &firstPort : nullptr, source.contour,
                                                      needNozzle && settings.plume ? &mesh : nullptr, settings.width,
                                                      settings.height, settings.plainFootage);
    // Holds what is the same for all frames. It points at the mesh and the burn curve instead of
    // copying them, so it must not outlive this function.
    BurnVideoScene scene;
    scene.width = settings.width;
    scene.height = settings.height;
    scene.plain = settings.plainFootage;
    scene.background = settings.backgroundColor;
    scene.line = settings.lineColor;
    scene.frame = mapping.frame;
    scene.outline = outline;
    scene.palette = settings.palette;
    scene.machTop = out.machScaleTop;
    scene.machPower = settings.machPower;
    scene.nozzleMesh = needNozzle ? &mesh : nullptr;
    scene.nozzleGamma = nozzleGamma;
    scene.nozzleShift = mapping.shift;
    scene.nozzleExitColumn = mapping.exitColumn;
    scene.hasPort = hasPort;
    scene.curve = &curve;
    scene.lastSteady = chosen.lastSteady;
    // The propellant stored with the solution is named first, and the project's is the fallback
    // when the solution holds none.
    scene.title = solid ? QStringLiteral("Solid motor, %1")
                              .arg(result.solid.propellant ? result.solid.propellant->name : project.solid.propellant.name)
                        : QStringLiteral("Hybrid motor, %1 / %2").arg(project.hybrid.oxidizer, project.hybrid.fuel);
    scene.subtitle = QStringLiteral("Mach number, with lines of equal mass flow at every tenth of the motor's mass flow");
    const QString model = out.nozzlePlumeModel.isEmpty() ? QStringLiteral("inviscid") : out.nozzlePlumeModel;
    if (hasPort)
        scene.footer = QStringLiteral("One steady solution per instant of the burn. Port: inviscid, gas enters through the "
                                      "bore at the flame temperature; the segment ends and the gaps between segments are "
                                      "not in the flow domain.%1")
                           .arg(settings.plume ? QStringLiteral(" Plume: nozzle-and-plume solution (%1) from the same "
                                                                "chamber state, joined at the exit plane.")
                                                     .arg(model)
                                               : QString());
    else
        scene.footer = QStringLiteral("One steady %1 solution per instant of the burn. The chamber ahead of the nozzle is fed "
                                      "with the gas state of the burn curve; the %2 not solved.%3")
                           .arg(model)
                           .arg(solid ? QStringLiteral("port is") : QStringLiteral("port and its combustion are"))
                           .arg(portRefusalText.isEmpty() ? QString() : QStringLiteral(" ") + portRefusalText);

    // These entries point into ports, which must therefore not be resized or cleared until the
    // last frame is drawn.
    std::vector<BurnVideoFramePort> framePorts(hasPort ? size_t(n) : 0);
    for (int i = 0; hasPort && i < n; ++i) {
        const BurnVideoPortRecord& p = ports[size_t(i)];
        BurnVideoFramePort& fp = framePorts[size_t(i)];
        fp.solved = p.result.ok;
        fp.mesh = &p.mesh;
        fp.cells = &p.result.cells;
        fp.gamma = p.instant.settings.gamma;
        fp.massFlow = p.instant.settings.massFlow;
        // A bore burnt out to the case has no port flow but still draws the grain it has left: none.
        const double web = burnVideoGrainWeb(result, p.instant);
        fp.web = std::isfinite(web) ? web : 0.0;
    }
    std::vector<double> times;
    std::vector<QPointF> dots;
    // Start-up frames come first. With 10 of them and n = 60, files 1 to 10 are the start-up, file
    // 11 is instant 0 and file 70 is instant 59.
    const int frameCount = startUpCount + n;
    const QDir dir(folder);
    for (int f = 1; f <= frameCount; ++f) {
        const bool isStartUp = f <= startUpCount;
        // A start-up frame borrows the record and the port of the first burn instant, while its
        // nozzle cells and time are its own.
        const int r = isStartUp ? firstBurn : f - startUpCount - 1;
        BurnVideoFrameInput in;
        in.startUp = isStartUp;
        in.record = &out.frames[size_t(r)];
        in.port = hasPort ? &framePorts[size_t(r)] : nullptr;
        if (isStartUp) {
            in.startUpTimeS = startUp.times[size_t(f - 1)];
            in.nozzleCells = needNozzle ? &startUp.cells[size_t(f - 1)] : nullptr;
            times.push_back(in.startUpTimeS);
        } else {
            in.ignition = r < firstBurn;
            in.nozzleCells = needNozzle ? &nozzleCells[size_t(r)] : nullptr;
            // Steady instants are moved back by the length of the start-up, so the times run on
            // from it: after a start-up of 0.02 s, the instant at 0.5 s is placed at 0.52 s.
            times.push_back(in.record->timeS + (startUpCount > 0 ? settings.startUpDurationS : 0.0));
            // The list grows from frame to frame, so each frame shows the head-end pressures up to
            // its own instant. Unsolved ports add no point.
            if (in.record->portSolved)
                dots.push_back({in.record->timeS, in.record->headEndPa});
        }
        in.sinceFirstPointS = in.record->timeS - curve.timeS.front();
        in.massFlow = at(curve.massFlowKgS, in.record->instant);
        in.dots = &dots;
        const QImage image = drawBurnVideoFrame(scene, in).convertToFormat(QImage::Format_RGB32);
        // A frame whose picture could not have its memory is memory that ran out, not a frame the disk refused.
        if (image.isNull()) {
            out.outOfMemory = true;
            return fail(pictureMemorySentence(QStringLiteral("A frame")));
        }
        // Numbered from 1 without gaps and padded to five digits, as in frame_00007.png. The
        // encoder is given only the folder and the number of frames, so this naming has to agree
        // with what it looks for.
        const QString path = dir.filePath(QStringLiteral("frame_%1.png").arg(f, 5, 10, QLatin1Char('0')));
        QString frameError;
        if (!savePictureFile(image, path, frameError, "PNG")) {
            out.failureReason = frameError;
            return fail(QStringLiteral("A frame could not be saved: ") + path);
        }
        const QString rendered = settings.plainFootage ? QStringLiteral("rendered plate %1 of %2")
                                                       : QStringLiteral("rendered frame %1 of %2");
        if (progress && !progress(n + r + 1, total, rendered.arg(f).arg(frameCount)))
            return fail(QStringLiteral("Stopped."));
    }

    // 18. The frames table, once every frame is drawn and before the encoding, so that it stays when
    // the encoding then fails.
    BurnVideoTable table;
    table.frame = mapping.frame;
    table.width = settings.width;
    table.height = settings.height;
    table.model = out.nozzlePlumeModel;
    table.backend = out.backend;
    table.grainLength = hasPort ? firstPort.geometry.grainLength : 0.0;
    table.outline = &outline;
    table.shift = mapping.shift;
    table.machTop = out.machScaleTop;
    // Without a start-up the count is 0 and the list stays empty.
    table.startUpTimes.assign(startUp.times.begin(), startUp.times.begin() + startUpCount);
    table.firstBurn = firstBurn;
    table.firstBurnPortRadius = hasPort ? firstPort.geometry.portRadius : 0.0;
    // Filled for each instant when there is a port and left empty otherwise, so a row's index in
    // these lists is its instant's index.
    for (int i = 0; hasPort && i < n; ++i) {
        const PortFlowInstant& instant = ports[size_t(i)].instant;
        table.webs.push_back(instant.web);
        table.portRadii.push_back(instant.geometry.portRadius);
    }
    // A failed table does not end the export; the result is remembered and told in the notice once
    // the video exists.
    const bool tableWritten = writeBurnVideoTable(burnVideoTablePath(settings.outputPath), table, out.frames);

    // 19. Encoding.
    FlowfieldMp4Settings mp4;
    mp4.playbackFps = settings.fps;
    mp4.pacing = FlowfieldMp4Pacing::PresentationFps;
    mp4.timeScale = 0.0;
    mp4.minFrameDurationS = 1.0 / 120.0;
    const FlowfieldMp4Result encoded =
        flowfieldEncodeTransientMp4(folder, frameCount, times, mp4, settings.outputPath,
                                    metadataOf(solid, out, needNozzle, hasPort, at(curve.timeS, chosen.firstSteady),
                                               at(curve.timeS, chosen.lastSteady)));
    // Read before the result is tested, so a failed encoding reports its time as well.
    out.elapsedS = clock.elapsed() / 1000.0;
    if (!encoded.ok) {
        out.outOfMemory = encoded.outOfMemory;
        out.failureReason = encoded.encoderReason;
        return fail(QStringLiteral("Encoding failed: ") + encoded.error);
    }
    out.ok = true;
    out.videoPath = encoded.outputPath;
    out.metadataPath = encoded.metadataPath;
    // Unconverged instants are told by their frames' marks and their flags in the frames table. A
    // table that could not be written is said, and no earlier one is left beside the new video.
    QStringList notices;
    // From here the export has succeeded. A missing side file is told in the notice and leaves ok
    // true; with nothing missing the notice is empty.
    if (!encoded.metadataWritten)
        notices << QStringLiteral("The video is written, but its metadata file (each frame's numbers, the provenance) could not be.");
    if (!tableWritten) {
        removeEarlierBurnVideoTable(burnVideoTablePath(settings.outputPath));
        notices << QStringLiteral("The video is written, but its frames table could not be.");
    }
    out.notice = notices.join(QLatin1Char(' '));
    return out;
}

} // namespace thlm
