/*
 * Drives the flow solver through a sequence of frames on one mesh and gathers forces, pictures and
 * a summary sentence. A flight run calls the solver once per instant and may hand each solution on
 * as the start of the next; a start-up run calls it once and collects frames from its callback.
 * Both pass each finished frame through keepOrDrop(), which reports it before its picture may be
 * released. Stopping or failing ends the run but keeps the frames solved so far.
 */
#include "aero3d/flight_run.h"

#include "project/flight_result.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Relative to the larger value, but with a scale of at least 1, so that values near zero are
// compared absolutely. Two pressures near 101325 Pa may differ by about 1e-4 Pa, two angles near 0
// by 1e-9 rad.
bool sameWithin(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({std::abs(a), std::abs(b), 1.0});
}

void keepOrDrop(FlightRun& run, FlightFrame& frame, int index, const RunOptions& options)
{
    // The callback comes first, so it sees the picture even of a frame that is stored without one.
    // The frame is moved into the run afterwards and must not be read by the caller again.
    if (options.onFrame)
        options.onFrame(index, frame);
    if (!keepsPicture(index, run.asked, options.pictureEvery))
        frame.scene.reset();
    run.frames.push_back(std::move(frame));
}

}  // namespace

bool keepsPicture(int index, int asked, int pictureEvery)
{
    // With 10 frames asked and every 4th kept, the pictures are 0, 4, 8 and 9. An interval below 2
    // keeps every picture, which also avoids a remainder by zero.
    if (pictureEvery < 2)
        return true;
    return index % pictureEvery == 0 || index == asked - 1;
}

// Frames whose picture was dropped have a null scene and add nothing.
std::size_t FlightRun::bytes() const
{
    std::size_t sum = 0;
    for (const FlightFrame& f : frames)
        if (f.scene)
            sum += f.scene->bytes();
    return sum;
}

FlightRun solveFlightRun(std::shared_ptr<const Mesh> mesh, const FlowSettings& settings,
                         const std::vector<FlightInstant>& instants, const FlightResult& flight,
                         const RunProgress& progress, const RunOptions& options)
{
    FlightRun run;
    run.kind = RunKind::Flight;
    run.mesh = mesh;
    run.model = settings.model;
    run.iterationsFromBefore = std::max(0, options.iterationsFromBefore);
    run.asked = static_cast<int>(instants.size());
    // The number becomes maxIterations of a continued instant, and flowSettingsProblem() accepts
    // none below 101. 0 is allowed and means that each instant starts from the free stream.
    if (run.iterationsFromBefore >= 1 && run.iterationsFromBefore <= 100) {
        run.message = QStringLiteral("Each instant from the one before needs more than 100 iterations (the solver's "
                                     "limit for a steady solve).");
        return run;
    }
    if (!mesh || !mesh->ok) {
        run.message = QStringLiteral("No mesh.");
        return run;
    }
    if (instants.empty()) {
        run.message = QStringLiteral("No instant of the flight is fast enough to solve.");
        return run;
    }
    QElapsedTimer timer;
    timer.start();
    bool stopped = false;
    QString failure;
    FlowResult before;
    const int count = static_cast<int>(instants.size());
    const size_t cells = mesh->cells.size();
    for (int i = 0; i < count; ++i) {
        const FlightInstant& instant = instants[static_cast<size_t>(i)];
        // A fresh copy for each instant, so that a start state or shortened iteration limit set
        // below does not carry over to the next one.
        FlowSettings s = settings;
        s.mach = instant.mach;
        s.alphaRad = instant.alphaDeg * kPi / 180.0;
        s.pressurePa = instant.pressurePa;
        s.temperatureK = instant.temperatureK;
        // Moments are taken about the centre of gravity at this instant, which moves when the
        // flight has a curve for it.
        s.momentReferenceXM = instant.cgStationM;
        s.pitchRateRadS = 0.0;
        // flowSettingsProblem() refuses a jet on a mesh without a nozzle exit, so there the
        // instant's jet is left out and the flow solved without it.
        s.jet = mesh->nozzleExitRadius > 0.0 ? instant.jet : FlowSettings::Jet{};
        // The solution before is a useful start only if the vehicle has flown at most two body
        // lengths since. For a 4 m body the limit is 8 m: at 300 m/s, instants 0.02 s apart (6 m)
        // continue, while 0.05 s apart (15 m) start from the free stream. An airspeed of 0, as
        // read from an absent curve, also means the free stream.
        const bool fromBefore = i >= 1 && instant.airspeedMS > 0.0 && run.iterationsFromBefore >= 1 &&
                                instant.airspeedMS * (instant.timeS - instants[static_cast<size_t>(i) - 1].timeS) <=
                                    2.0 * mesh->bodyLength &&
                                before.ok && before.cellStates.size() == cells;
        if (fromBefore) {
            s.initialState = before.cellStates;
            // The optional fields are passed on only when they have one value per cell; the
            // exhaust fraction also needs a jet at this instant.
            if (s.jet.on && before.exhaustFraction.size() == cells)
                s.initialExhaustFraction = before.exhaustFraction;
            if (before.nuTilde.size() == cells)
                s.initialNuTilde = before.nuTilde;
            s.firstOrderIterations = 0;
            s.maxIterations = run.iterationsFromBefore;
        }
        s.onProgress = [&, i](int iteration, double rms) {
            if (!progress || progress(i, count, iteration, rms))
                return true;
            // The flag records that the caller asked to stop, which the solver's result alone
            // would not tell apart from a failed solve.
            stopped = true;
            return false;
        };
        FlowResult r = solveFlow(*mesh, s);
        // Tested before r.ok, so that a solve broken off by the caller neither becomes a frame nor
        // is reported as a failure.
        if (stopped)
            break;
        if (!r.ok) {
            failure = QStringLiteral("The flow at %1 s was not solved: %2")
                          .arg(QString::number(instant.timeS, 'f', 2), r.message);
            break;
        }
        FlightFrame frame;
        frame.timeS = instant.timeS;
        frame.altitudeM = instant.altitudeM;
        frame.mach = instant.mach;
        frame.alphaDeg = instant.alphaDeg;
        frame.airspeedMS = instant.airspeedMS;
        frame.pressurePa = instant.pressurePa;
        frame.temperatureK = instant.temperatureK;
        frame.cgStationM = instant.cgStationM;
        frame.thrustN = instant.thrustN;
        // The jet that was solved with, not the instant's own, which may have been left out above.
        frame.jet = s.jet;
        frame.fromInstantBefore = fromBefore;
        frame.scene = std::make_shared<const Scene>(mesh, r);
        frame.converged = r.converged;
        frame.iterations = r.iterations;
        frame.updateRms = r.updateRms;
        frame.cn = r.cn;
        frame.ca = r.ca;
        frame.cm = r.cm;
        frame.xcpM = r.xcpM;
        frame.jetThrustN = r.jetThrustN;
        frame.seconds = r.seconds;
        frame.message = r.message;
        run.fromInstantBeforeCount += fromBefore;
        run.convergedFrames += frame.converged;
        keepOrDrop(run, frame, i, options);
        // Comes last because the frame and its picture are built from r, which is empty after the
        // move. Without continued instants nothing reads it, so it is not kept.
        if (run.iterationsFromBefore >= 1)
            before = std::move(r);
    }
    // The altitude track runs from liftoff to the first sample at or after the last solved frame.
    // With samples every 0.1 s and a last frame at 5.05 s it ends at 5.1 s.
    const double last = run.frames.empty() ? 0.0 : run.frames.back().timeS;
    const FlightCurve& curve = flight.curve;
    const size_t samples = std::min(curve.time_s.size(), curve.altitude_m.size());
    for (size_t k = 0; k < samples; ++k) {
        // The small slack keeps a sample that lies at liftoff apart from rounding.
        if (curve.time_s[k] < flight.liftoff_time_s - 1e-9)
            continue;
        run.flightTimeS.push_back(curve.time_s[k]);
        run.flightAltitudeM.push_back(curve.altitude_m[k]);
        if (curve.time_s[k] >= last)
            break;
    }
    run.seconds = timer.elapsed() / 1000.0;
    run.ok = !run.frames.empty();
    run.stopped = stopped || static_cast<int>(run.frames.size()) < count;
    // The 2.0 repeats the limit in the fromBefore test above; the two have to change together.
    const QString fromBeforeText =
        run.iterationsFromBefore == 0
            ? QString()
            : QStringLiteral(", %1 of them from the instant before with %2 iterations (an instant more than %3 body "
                             "lengths of flight after the one before: from the free stream)")
                  .arg(run.fromInstantBeforeCount)
                  .arg(run.iterationsFromBefore)
                  .arg(QString::number(2.0, 'g'));
    const QString summary = QStringLiteral("%1 of %2 instants solved%3, %4 converged, %5 s")
                                .arg(run.frames.size())
                                .arg(count)
                                .arg(fromBeforeText)
                                .arg(run.convergedFrames)
                                .arg(QString::number(run.seconds, 'f', 0));
    if (stopped)
        run.message = QStringLiteral("Stopped: ") + summary + QStringLiteral(".");
    else if (!failure.isEmpty())
        run.message = failure + QStringLiteral(" ") + summary + QStringLiteral(".");
    else
        run.message = summary + QStringLiteral(".");
    if (mesh->nozzleExitRadius > 0.0 && settings.model == FlowModel::Inviscid)
        run.message += QStringLiteral(" Inviscid with the real base (for the jet): while coasting, the base pressure "
                                      "and so C_A have no meaning.");
    return run;
}

FlightRun solveStartUpRun(std::shared_ptr<const Mesh> mesh, const FlowSettings& settings, double bodyLengths,
                          int frames, int stepsPerFrame, int innerIterations, const RunProgress& progress,
                          const RunOptions& options)
{
    FlightRun run;
    run.kind = RunKind::StartUp;
    run.mesh = mesh;
    run.model = settings.model;
    if (!mesh || !mesh->ok) {
        run.message = QStringLiteral("No mesh.");
        return run;
    }
    // The step count divides the duration below, so neither factor may be 0.
    if (stepsPerFrame < 1 || !(bodyLengths > 0.0) || frames < 1) {
        run.message = QStringLiteral("The start-up needs a duration above 0, at least one frame and one step a "
                                     "frame.");
        return run;
    }
    QElapsedTimer timer;
    timer.start();
    const double speed = freeStreamSpeedMS(settings.mach, settings.temperatureK);
    // The time the free stream takes to pass one body length: 5 ms for 3 m at 600 m/s. Ten body
    // lengths in 20 frames of 25 steps are then 500 steps of 0.1 ms.
    run.bodyTimeS = mesh->bodyLength / speed;
    FlowSettings s = settings;
    s.steps = frames * stepsPerFrame;
    s.timeStepS = bodyLengths * run.bodyTimeS / s.steps;
    s.innerIterations = innerIterations;
    // One frame interval is exactly one frame's steps, so the full number of steps yields the
    // number of frames asked.
    s.frameInterval = stepsPerFrame;
    s.pitchRateRadS = 0.0;
    run.timeStepS = s.timeStepS;
    run.steps = s.steps;
    run.asked = frames;
    const size_t cells = mesh->cells.size();
    if (const auto& from = options.startFrom) {
        if (!from->ok || from->cellStates.size() != cells) {
            run.message = QStringLiteral("The solved flow to start from is not on this mesh.");
            return run;
        }
        // A start-up follows the flow in time at fixed conditions, so a start solved at others
        // would add a change of its own. The pitch rate is compared exactly because the run itself
        // sets it to 0.
        if (from->model != settings.model || !sameWithin(from->mach, settings.mach) ||
            !sameWithin(from->alphaRad, settings.alphaRad) || !sameWithin(from->pressurePa, settings.pressurePa) ||
            !sameWithin(from->temperatureK, settings.temperatureK) || from->pitchRateRadS != 0.0 ||
            from->jetOn != settings.jet.on) {
            run.message = QStringLiteral("The solved flow to start from is not at this condition (model, Mach number, "
                                         "angle, air, jet, or a pitch rate, which a start-up does not have).");
            return run;
        }
        run.solvedFlowConverged = from->converged;
        s.initialState = from->cellStates;
        if (settings.jet.on && from->exhaustFraction.size() == cells)
            s.initialExhaustFraction = from->exhaustFraction;
        if (from->nuTilde.size() == cells)
            s.initialNuTilde = from->nuTilde;
        run.fromSolvedFlow = true;
    }
    // What stays the same through a start-up is filled in once and copied into each frame.
    // Altitude and thrust keep their 0, as there is no flight behind them.
    FlightFrame pattern;
    pattern.mach = settings.mach;
    pattern.alphaDeg = settings.alphaRad * 180.0 / kPi;
    pattern.airspeedMS = speed;
    pattern.pressurePa = settings.pressurePa;
    pattern.temperatureK = settings.temperatureK;
    pattern.cgStationM = settings.momentReferenceXM;
    pattern.jet = settings.jet;
    bool stopped = false;
    int relaxedBefore = 0;
    int stepBefore = 0;
    s.onProgress = [&](int iteration, double rms) {
        if (!progress || progress(static_cast<int>(run.frames.size()), frames, iteration, rms))
            return true;
        stopped = true;
        return false;
    };
    s.onFrame = [&](int step, double timeS, const FlowResult& flow) {
        FlightFrame frame = pattern;
        frame.timeS = timeS;
        frame.scene = std::make_shared<const Scene>(mesh, flow);
        frame.cn = flow.cn;
        frame.ca = flow.ca;
        frame.cm = flow.cm;
        frame.xcpM = flow.xcpM;
        frame.jetThrustN = flow.jetThrustN;
        // relaxedSteps is a running total, so a frame counts as converged only if it grew by as
        // much as the step number since the last frame. From step 25 to 50, a rise from 24 to 49
        // passes and one from 24 to 48 does not.
        frame.converged = flow.relaxedSteps - relaxedBefore == step - stepBefore;
        relaxedBefore = flow.relaxedSteps;
        stepBefore = step;
        run.convergedFrames += frame.converged;
        keepOrDrop(run, frame, static_cast<int>(run.frames.size()), options);
        // Asked after the frame is stored, so a refusal here still keeps it. It leaves stopped
        // false; the branches after the solve then go by the result and the number of frames.
        return !progress || progress(static_cast<int>(run.frames.size()), frames, 0, 0.0);
    };
    // The callbacks run inside this call and refer to locals of this function; the frames are
    // complete when it returns.
    const FlowResult r = solveFlow(*mesh, s);
    run.relaxedSteps = r.relaxedSteps;
    run.seconds = timer.elapsed() / 1000.0;
    run.ok = !run.frames.empty();
    const bool frameStop = !r.ok && r.message == QLatin1String("Stopped.") && !stopped;
    if (stopped)
        run.stopped = true;
    else if (r.ok)
        run.stopped = static_cast<int>(run.frames.size()) < frames;
    else {
        run.stopped = true;
        if (run.frames.empty()) {
            run.message = QStringLiteral("Not solved: ") + r.message;
            return run;
        }
    }
    (void)frameStop;
    const double last = run.frames.empty() ? 0.0 : run.frames.back().timeS;
    // A solve that gave up for want of memory was not stopped: its sentence leads, as a failed
    // instant's leads a flight run's summary.
    const QString lead = r.outOfMemory ? r.message + QLatin1Char(' ')
                         : stopped || !r.ok ? QStringLiteral("Stopped: ")
                                            : QString();
    // Each argument replaces the lowest number still left, so %8, although it stands early in the
    // sentence, takes the last text given and %7 the seconds before it.
    run.message = QStringLiteral("%1%2 frames to %3 ms (%4 body lengths of travel%8), %5 of %6 steps relaxed to the "
                                 "inner test, %7 s.")
                      .arg(lead)
                      .arg(run.frames.size())
                      .arg(QString::number(last * 1000.0, 'f', 3), QString::number(last / run.bodyTimeS, 'f', 2))
                      .arg(r.relaxedSteps)
                      .arg(r.steps)
                      .arg(QString::number(run.seconds, 'f', 0),
                           run.fromSolvedFlow ? QStringLiteral(" from the solved flow")
                                              : QStringLiteral(" from an impulsive start"));
    return run;
}

}  // namespace thlm::aero3d
