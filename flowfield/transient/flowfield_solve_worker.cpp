/*
 * Carries a request through meshing and then one of four marches, steady or transient, on the CPU
 * or through the resident operations. solve() runs on the thread that calls it, while the atomic
 * cancel flag is the one member another thread may set meanwhile. The callbacks given to a march
 * read that flag, emit a sample and return false to ask for a stop. The output starts with the
 * request's key and settings, gains the mesh, then a steady or transient result. Exceptions are
 * turned into a failed steady result before the output is emitted.
 */
#include "flowfield/transient/flowfield_solve_worker.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/transient/transient_march.h"
#include "platform/thread_stack_room.h"

#include <QElapsedTimer>

#include <exception>
#include <new>
#include <system_error>
#include <utility>

namespace thlm {

// The worker's own catch handlers write to `result` even in a transient run, so that flag matters
// in both modes.
bool flowfieldSolveRanOutOfMemory(const FlowfieldSolveOutput& output)
{
    return output.mesh.outOfMemory || output.result.outOfMemory || output.transientResult.outOfMemory;
}

// A non-positive cfl counts as 0.5. An explicit startCfl wins but is capped at the target:
// startCfl 5 with cfl 2 gives 2. Without one, an adaptive run starts at a quarter of the target,
// so cfl 2 gives 0.5.
double flowfieldSolveStartingCfl(const EulerSolverSettings& s)
{
    const double c = s.cfl > 0.0 ? s.cfl : 0.5;
    if (s.startCfl > 0.0)
        return std::min(s.startCfl, c);
    return s.adaptiveCfl ? c * 0.25 : c;
}

FlowfieldSolveWorker::FlowfieldSolveWorker(FlowfieldSolveRequest request, QObject* parent)
    : QObject(parent), request(std::move(request))
{
}

// Relaxed order is enough because the flag publishes no other data. Nothing clears it, so a
// cancelled worker stays cancelled: a later solve() would mesh and then stop.
void FlowfieldSolveWorker::requestCancel()
{
    cancelRequested.store(true, std::memory_order_relaxed);
}

void FlowfieldSolveWorker::solve()
{
    FlowfieldSolveOutput output;
    QElapsedTimer runTimer;
    runTimer.start();
    double meshMs = 0.0;
    // Fills the profile of a run that ends before marching. It captures by reference and so reads
    // the mesh and its time as they are when called. Call it after output.result is reset, since
    // the reset would wipe the profile.
    auto noMarchProfile = [&]() {
        EulerSolveProfile& p = output.result.profile;
        p.available = true;
        p.meshGenerationMs = meshMs;
        p.cellCount = static_cast<int>(output.mesh.cells.size());
        p.threadCount = 1;
        p.executedBackend = QStringLiteral("Serial CPU");
    };
    // The body fills the output; `finished` is emitted once, below, whichever way it ends.
    auto run = [&]() {
        // Copied before the work that can fail, so a run that ends early still tells its receiver
        // which request and settings it belongs to.
        output.solveKey = request.solveKey;
        output.strategyLabel = request.solverSettings.strategyLabel;
        output.maxIterations = request.solverSettings.maxIterations;
        output.tolerance = request.solverSettings.tolerance;
        output.meshSettings = request.meshSettings;
        output.solverSettings = request.solverSettings;

        FlowfieldSolveProgress start;
        start.status = QStringLiteral("Generating mesh");
        start.cfl = flowfieldSolveStartingCfl(request.solverSettings);
        start.elapsedSeconds = static_cast<double>(runTimer.elapsed()) * 0.001;
        emit progress(start);

        QElapsedTimer meshTimer;
        meshTimer.start();
        output.mesh = generateAxisymmetricMesh(request.project, request.engineResult, request.profile, request.meshSettings);
        // Taken from nanoseconds so that a mesh made in under a millisecond does not read as zero:
        // 250000 ns becomes 0.25 ms.
        meshMs = static_cast<double>(meshTimer.nsecsElapsed()) / 1000000.0;

        if (!output.mesh.valid) {
            output.result = EulerSolverResult{};
            output.result.valid = false;
            output.result.status = output.mesh.statusText.isEmpty() ? QStringLiteral("Euler mesh generation failed.")
                                                                    : output.mesh.statusText;
            noMarchProfile();
            return;
        }
        // The mesh generator is not given the cancel flag, so a cancel asked for during meshing
        // takes effect here, once the mesh is complete. The output keeps that mesh.
        if (cancelRequested.load(std::memory_order_relaxed)) {
            output.result = EulerSolverResult{};
            output.result.valid = false;
            output.result.convergenceReason = EulerConvergenceReason::CanceledByUser;
            output.result.status = QStringLiteral("Flowfield solve canceled before marching.");
            noMarchProfile();
            return;
        }
        if (request.solveMode == FlowfieldSolveMode::Transient) {
            output.transient = true;
            EulerSolverSettings working = request.solverSettings;
            if (request.transientSettings.initialConditionMode == TransientInitialConditionMode::WarmStartPreviousSteady
                && working.initialState.empty() && !request.previousState.empty())
                working.initialState = request.previousState;
            // The flag is read once per step, so the status text and the return value cannot
            // disagree. The step that notices the cancel still sends its sample before asking the
            // march to stop.
            auto onStep = [this, &runTimer](const TransientStepRecord& rec) {
                const bool cancel = cancelRequested.load(std::memory_order_relaxed);
                FlowfieldSolveProgress p;
                p.transient = true;
                p.elapsedSeconds = static_cast<double>(runTimer.elapsed()) * 0.001;
                p.physicalStep = rec.physicalStep;
                p.physicalTime = rec.physicalTimeS;
                p.dt = rec.dtS;
                p.maxCfl = rec.maxCfl;
                p.retriesThisStep = rec.retriesThisStep;
                p.retriesTotal = rec.retriesTotal;
                p.minDensity = rec.minDensity;
                p.minPressure = rec.minPressure;
                p.domainMass = rec.domainMass;
                p.status = cancel ? QStringLiteral("Cancel requested") : QStringLiteral("Marching");
                emit progress(p);
                return !cancel;
            };
            // Lets the march ask about a cancel when it has no step record to hand over; unlike
            // onStep it emits nothing.
            auto cancelQuery = [this]() { return cancelRequested.load(std::memory_order_relaxed); };
            // A transient run puts its answer in transientResult and leaves output.result at its
            // defaults unless an exception is caught below.
            output.transientResult =
                request.residentOps != nullptr
                    ? solveEulerTransientResident(output.mesh, request.referenceSolution, working,
                                                  request.transientSettings, onStep, request.profileBindings,
                                                  *request.residentOps, cancelQuery)
                    : solveEulerTransient(output.mesh, request.referenceSolution, working, request.transientSettings,
                                          onStep, request.profileBindings, cancelQuery);
            return;
        }

        EulerSolverSettings working = request.solverSettings;
        // Holds the latest live statistics between callbacks. Both callbacks capture it by
        // reference, so it has to outlive the march; as a local of this scope it does.
        EulerLiveStats snapshot;
        snapshot.iteration = 0;
        const double nan = FlowfieldSolveProgress::kNaN;
        snapshot.updateDensity = snapshot.updateMomentum = snapshot.updateEnergy = snapshot.turbulenceResidual = nan;
        snapshot.massImbalance = snapshot.outletMassFlowKgS = snapshot.outletMomentumFluxN = nan;
        snapshot.outletMeanPressurePa = snapshot.peakMach = nan;
        snapshot.monitorsFresh = false;
        bool snapshotReceived = false;
        working.liveStatsCallback = [&snapshot, &snapshotReceived](const EulerLiveStats& stats) {
            snapshot = stats;
            snapshotReceived = true;
        };
        const double tolerance = working.tolerance;
        // Replaces the request's own callback. A cancel takes precedence over convergence in the
        // status, and a measure exactly equal to the tolerance still reads as iterating.
        working.progressCallback = [this, &runTimer, &snapshot, &snapshotReceived, tolerance](int iteration, double measure,
                                                                                            double, double cfl) {
            const bool cancel = cancelRequested.load(std::memory_order_relaxed);
            FlowfieldSolveProgress p;
            p.iteration = iteration;
            p.residual = measure;
            p.cfl = cfl;
            p.elapsedSeconds = static_cast<double>(runTimer.elapsed()) * 0.001;
            p.status = cancel ? QStringLiteral("Cancel requested")
                              : (measure < tolerance ? QStringLiteral("Convergence tolerance met")
                                                     : QStringLiteral("Iterating"));
            if (snapshotReceived) {
                p.updateDensity = snapshot.updateDensity;
                p.updateMomentum = snapshot.updateMomentum;
                p.updateEnergy = snapshot.updateEnergy;
                p.updateTurbulence = snapshot.turbulenceResidual;
                p.massImbalance = snapshot.massImbalance;
                p.outletMassFlow = snapshot.outletMassFlowKgS;
                p.outletMomentumFlux = snapshot.outletMomentumFluxN;
                p.outletMeanPressure = snapshot.outletMeanPressurePa;
                p.peakMach = snapshot.peakMach;
                // Older monitor values are still sent, but marked as not fresh: a snapshot from
                // iteration 40 shown at iteration 45 gives false.
                p.liveStatsFresh = snapshot.monitorsFresh && snapshot.iteration == iteration;
            }
            emit progress(p);
            return !cancel;
        };
        if (request.restartFromPrevious) {
            // Restarting needs one stored state per cell of the new mesh; the count is the only
            // thing compared here. With 5000 states and 5200 cells the run goes ahead without them
            // and leaves a note.
            if (request.previousState.size() == output.mesh.cells.size())
                working.initialState = request.previousState;
            else
                output.restartNote = QStringLiteral("No compatible previous result to restart from; started fresh.");
        }
        output.result = request.residentOps != nullptr
                            ? solveEulerResident(output.mesh, request.referenceSolution, working, *request.residentOps)
                            : solveEuler(output.mesh, request.referenceSolution, working);
        // Added after the solve because the assignment above replaces the whole result, profile
        // included.
        output.result.profile.meshGenerationMs = meshMs;
        output.result.profile.cellCount = static_cast<int>(output.mesh.cells.size());
    };
    // What escapes the run (the mesh, the solves and the progress samples allocate; a march's
    // thread may not start) fails it; memory that ran out, or a thread the system would not start,
    // says so in the result's memory flag, which the window and the modes end on.
    const auto fail = [&output](const QString& status, bool outOfMemory) {
        // Replaces only the steady result, so the mesh and the copied settings stay in the output
        // beside the failure.
        output.result = EulerSolverResult{};
        output.result.valid = false;
        output.result.outOfMemory = outOfMemory;
        output.result.status = status;
    };
    const auto failedWith = [](const std::exception& e) {
        return QStringLiteral("Flowfield solve failed: %1").arg(QString::fromLocal8Bit(e.what()));
    };
    // Nothing may escape a slot into Qt's event loop, and the receiver still needs its `finished`.
    // The two specific types derive from std::exception and must be caught before it, or their
    // memory flags would be lost.
    try {
        run();
    } catch (const std::bad_alloc& e) {
        fail(failedWith(e), true);
    } catch (const std::system_error& e) {
        fail(failedWith(e), threadCouldNotStart(e));
    } catch (const std::exception& e) {
        fail(failedWith(e), false);
    } catch (...) {
        fail(QStringLiteral("Flowfield solve failed with an unknown error."), false);
    }
    // A queued connection copies the output into its event once; nothing here copies it again.
    emit finished(output);
}

}  // namespace thlm
