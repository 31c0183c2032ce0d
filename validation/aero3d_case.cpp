/*
 * Runs one aerodynamic case from its JSON object and gathers what a check can read into a single
 * result. A body and its fins are chosen, an optional motor jet is added, then the mesh is built
 * and measured, and a flow or a sweep is solved on it. Restart checks, a transient and a flight
 * run may follow, on the same mesh and settings. A failure before the first solve of the flow ends
 * the case with a note in the result, while a failed solve leaves its note and lets the later
 * steps run.
 */
#include "validation/aero3d_case.h"

#include "aero3d/flight_instants.h"
#include "engine/engine_solve_or_refusal.h"
#include "project/flight_result.h"
#include "validation/flow_case_actions.h"
#include "validation/metric_support.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <memory>

namespace thlm {

namespace {

using namespace aero3d;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

double number(const QJsonObject& object, const char* key, double fallback)
{
    return object.value(QLatin1String(key)).toDouble(fallback);
}

// QJsonValue::toInt takes whole numbers only, so a value such as 2.5 reads as the fallback, just
// as a missing key does.
int integer(const QJsonObject& object, const char* key, int fallback)
{
    return object.value(QLatin1String(key)).toInt(fallback);
}

// An entry that isn't a number becomes 0 and keeps its place, so the list keeps its length; a
// value that isn't an array gives an empty list.
std::vector<double> numbers(const QJsonValue& value)
{
    std::vector<double> out;
    for (const QJsonValue& entry : value.toArray())
        out.push_back(entry.toDouble(0.0));
    return out;
}

MeshSettings meshSettingsFrom(const QJsonObject& m)
{
    MeshSettings s;
    s.bodyColumns = integer(m, "bodyColumns", 160);
    s.aheadColumns = integer(m, "aheadColumns", 30);
    s.wakeColumns = integer(m, "wakeColumns", 50);
    s.radialCells = integer(m, "radialCells", 70);
    s.finSpanCells = integer(m, "finSpanCells", 24);
    s.wakeRadialCells = integer(m, "wakeRadialCells", 20);
    s.azimuthalCells = integer(m, "azimuthalCells", 48);
    s.aheadLengths = number(m, "aheadLengths", 0.5);
    s.wakeLengths = number(m, "wakeLengths", 1.0);
    s.farRadiusLengths = number(m, "farRadiusLengths", 0.8);
    s.firstCellM = number(m, "firstCellM", 0.0);
    s.finFirstAngleRad = 0.0;
    s.finInPitchPlane = m.value(QLatin1String("roll")).toString() != QLatin1String("finInPitchPlane");
    s.sting = m.value(QLatin1String("sting")).toBool(false);
    // No nozzle opening by default; runAero3d sets the radius once the motor's jet is known.
    s.nozzleExitRadiusM = 0.0;
    return s;
}

// The flow settings of the "flow" object; false with the note for an unknown model.
bool flowSettingsFrom(const QJsonObject& f, FlowSettings& s, QString& note)
{
    s.mach = number(f, "mach", 2.0);
    s.alphaRad = number(f, "alphaDeg", 0.0) * kDegree;
    s.pitchRateRadS = number(f, "pitchRateRadS", 0.0);
    s.pressurePa = number(f, "pressurePa", 101325.0);
    s.temperatureK = number(f, "temperatureK", 288.15);
    s.momentReferenceXM = number(f, "momentReferenceXM", 0.0);
    s.maxIterations = integer(f, "maxIterations", 6000);
    s.tolerance = number(f, "tolerance", 1e-5);
    s.cfl = number(f, "cfl", 10.0);
    s.secondOrder = f.value(QLatin1String("secondOrder")).toBool(true);
    s.sweeps = integer(f, "sweeps", 4);
    s.freeStreamTurbulenceRatio = number(f, "freeStreamTurbulenceRatio", 3.0);
    // Steady unless the transient step asks otherwise.
    s.timeStepS = 0.0;
    s.steps = 0;
    s.innerIterations = 30;
    s.frameInterval = 1;
    // A missing model means inviscid, whereas an unknown one is refused with a note. The other
    // settings are already filled in by then, so the caller must go by the return value.
    const QString model = f.value(QLatin1String("model")).toString(QStringLiteral("inviscid"));
    if (!aero3dFlowModelFromText(model, s.model)) {
        note = QStringLiteral("Unknown flow model \"%1\" (inviscid, laminar or turbulent).").arg(model);
        return false;
    }
    return true;
}

// The motor's mass flow at the flow instant the jet set, or the solve's total when that instant
// lies outside the burn history.
double motorMassFlowAtInstant(const EngineSolveResult& result)
{
    const int index = result.summary.engineType == EngineType::Hybrid ? result.hybrid.operatingPoint.flowInstantIndex
                                                                      : result.solid.operatingPoint.flowInstantIndex;
    const std::vector<double>& flow = result.burn.curve.massFlowKgS;
    if (index >= 0 && static_cast<std::size_t>(index) < flow.size())
        return flow[static_cast<std::size_t>(index)];
    return result.performance.totalMassFlowKgS;
}

// Tests whether a start-up run accepts an earlier flow as its start only under the same
// conditions. Two short solves differ in pitch rate, 0.5 rad/s against 0, and the same start-up
// run is tried from both. Any failure of the first reads as a refusal, so the second, with equal
// arguments, is the control. The still flow matches the case only where the case's own pitch rate
// is 0.
void runRestartChecks(const Mesh& mesh, const FlowSettings& settings, Aero3dCaseResult& out)
{
    auto shared = std::make_shared<const Mesh>(mesh);
    FlowSettings pitching = settings;
    pitching.maxIterations = 101;
    pitching.pitchRateRadS = 0.5;
    FlowSettings still = settings;
    still.maxIterations = 101;
    still.pitchRateRadS = 0.0;
    auto other = std::make_shared<const FlowResult>(solveFlow(mesh, pitching));
    auto same = std::make_shared<const FlowResult>(solveFlow(mesh, still));
    out.restartValid = other->ok && same->ok;
    RunOptions options;
    options.startFrom = other;
    out.refusesOtherCondition = !solveStartUpRun(shared, settings, 0.01, 1, 1, 5, nullptr, options).ok;
    options.startFrom = same;
    out.takesSameCondition = solveStartUpRun(shared, settings, 0.01, 1, 1, 5, nullptr, options).ok;
}

// One time-accurate solve of `steps` steps over the flow lengths; records the CN of the step at
// the refinement time when there is one.
FlowResult solveTransient(const Mesh& mesh, const FlowSettings& settings, double flowTimeS, double flowLengths,
                          int steps, int innerIterations, double refineAt, double& recordedCn)
{
    FlowSettings s = settings;
    s.steps = steps;
    // Divides the whole span by the steps: 4 flow lengths of 0.005 s in 200 steps give 0.0001 s a
    // step.
    s.timeStepS = flowLengths * flowTimeS / steps;
    s.innerIterations = innerIterations;
    s.frameInterval = steps;
    s.onFrame = nullptr;
    if (refineAt > 0.0) {
        // The step nearest the refinement time: for 1 of 4 flow lengths it is step 50 of 200, 100
        // of 400 and 200 of 800, so solves with finer steps are read at the same physical time.
        const int k = static_cast<int>(std::round(refineAt / flowLengths * steps));
        s.frameInterval = k >= 1 ? k : steps;
        // recordedCn is written only when step k is reported; it keeps its earlier value where the
        // solve doesn't get there, as with a refinement time beyond the span.
        s.onFrame = [k, &recordedCn](int step, double, const FlowResult& frame) {
            if (step == k)
                recordedCn = frame.cn;
            return true;
        };
    }
    return solveFlow(mesh, s);
}

void runTransient(const QJsonObject& t, const Mesh& mesh, const FlowSettings& settings, Aero3dCaseResult& out)
{
    out.transientRequested = true;
    // The time the free stream takes to pass the body: 2 m at 400 m/s is 0.005 s.
    const double flowTimeS = mesh.bodyLength / freeStreamSpeedMS(settings.mach, settings.temperatureK);
    const int steps = integer(t, "steps", 200);
    const double flowLengths = number(t, "flowLengths", 4.0);
    const double refineAt = number(t, "refineAt", 0.0);
    const int inner = integer(t, "innerIterations", 30);
    out.transient = solveTransient(mesh, settings, flowTimeS, flowLengths, steps, inner, refineAt, out.cnSteps);
    if (!out.transient.ok) {
        out.note = out.transient.message;
        return;
    }
    if (!(refineAt > 0.0))
        return;
    // Halves and then quarters the time step over the same span, so that the three CN values show
    // how far the result still depends on the step. Only CN is kept from these two solves.
    solveTransient(mesh, settings, flowTimeS, flowLengths, 2 * steps, inner, refineAt, out.cnTwiceSteps);
    solveTransient(mesh, settings, flowTimeS, flowLengths, 4 * steps, inner, refineAt, out.cnFourSteps);
    out.refined = true;
}

// The trajectory's value at a time, held at its ends.
double alongFlight(const FlightCurve& curve, const std::vector<double>& column, double timeS)
{
    return validation::interpolateHeld(curve.time_s, column, timeS);
}

void runFlight(const QJsonObject& f, const ProjectData& project, const Mesh& mesh, const FlowSettings& settings,
               Aero3dCaseResult& out)
{
    const EngineSolveResult solved = solveEngineOrRefusal(project);
    const FlightResult& flight = solved.flight;
    const FlightCurve& curve = flight.curve;
    double start = flight.rail_exit_time_s > 0.0 ? flight.rail_exit_time_s : flight.liftoff_time_s;
    const double minMach = number(f, "minMach", 0.3);
    // Moves the start to the first point, at or after rail exit or liftoff, that reaches the least
    // Mach number; where no point does, the start stays.
    if (f.value(QLatin1String("fromMinMach")).toBool(false)) {
        for (std::size_t k = 0; k < curve.time_s.size() && k < curve.mach.size(); ++k)
            if (curve.time_s[k] >= start && curve.mach[k] >= minMach) {
                start = curve.time_s[k];
                break;
            }
    }
    const double span = number(f, "spanS", 0.0);
    const double end = span > 0.0 ? start + span : 1e9;
    const double siteM = project.flight.launchAltitudeM;
    const std::vector<FlightInstant> instants =
        flightInstants(flight, siteM, integer(f, "instants", 4), start, end, minMach);
    out.flightRunRequested = true;
    out.iterationsPerInstant = integer(f, "iterationsPerInstant", 0);
    RunOptions options;
    options.iterationsFromBefore = out.iterationsPerInstant;
    out.flightRun = solveFlightRun(std::make_shared<const Mesh>(mesh), settings, instants, flight, nullptr, options);
    if (!out.flightRun.ok)
        out.note = out.flightRun.message;
    // The centre of gravity is read along the flight only if its column has one value per time;
    // otherwise the liftoff value serves for the whole run.
    const bool cgCurve = curve.cg_station_m.size() == curve.time_s.size();
    for (const FlightFrame& frame : out.flightRun.frames) {
        const double t = frame.timeS;
        const double altitude = alongFlight(curve, curve.altitude_m, t);
        const double alpha = alongFlight(curve, curve.angle_of_attack_deg, t);
        const double mach = alongFlight(curve, curve.mach, t);
        const double cg = cgCurve ? alongFlight(curve, curve.cg_station_m, t) : flight.vehicle.cg_liftoff_m;
        const AtmosphereState air = standardAtmosphere(siteM + altitude);
        // Compares the frame with values worked out anew from the trajectory and the standard
        // atmosphere. Altitude and angle are relative errors whose divisor is at least 1, so that
        // small values don't inflate them: 2 m off at 1000 m counts 0.002, and 0.5 m off at the
        // ground counts 0.5.
        const double errors[] = {
            std::abs(frame.mach - mach),
            std::abs(frame.altitudeM - altitude) / std::max(std::abs(altitude), 1.0),
            std::abs(frame.alphaDeg - alpha) / std::max(std::abs(alpha), 1.0),
            std::abs(frame.pressurePa - air.pressurePa) / air.pressurePa,
            std::abs(frame.temperatureK - air.temperatureK) / air.temperatureK,
            std::abs(frame.cgStationM - cg) / std::max(cg, 0.001),
        };
        // std::max keeps its first argument when the second is NaN, so a NaN error would vanish;
        // as HUGE_VAL it stays the largest.
        for (double e : errors)
            out.mappingError = std::max(out.mappingError, std::isnan(e) ? HUGE_VAL : e);
        // CN is expected to have the sign of the angle of attack. Angles up to 0.2 degrees are
        // passed over, and the minimum keeps -1 once a single instant disagrees; a CN of 0 counts
        // as disagreement.
        if (std::abs(alpha) > 0.2) {
            ++out.liftInstants;
            out.liftSign = std::min(out.liftSign, alpha * frame.cn > 0.0 ? 1.0 : -1.0);
        }
    }
    for (const FlightFrame& frame : out.flightRun.frames) {
        // The instant's conditions as the run solved them, from the free stream.
        FlowSettings s = settings;
        s.mach = frame.mach;
        s.alphaRad = frame.alphaDeg * kDegree;
        s.pressurePa = frame.pressurePa;
        s.temperatureK = frame.temperatureK;
        s.momentReferenceXM = frame.cgStationM;
        s.pitchRateRadS = 0.0;
        s.jet = frame.jet;
        // The settings' own iteration limit is used first, for checkCn; the cut to the iterations
        // per instant comes afterwards, so within a frame it touches only freshCn. That list stays
        // empty when no such number is given.
        out.checkCn.push_back(solveFlow(mesh, s).cn);
        if (out.iterationsPerInstant > 0) {
            s.maxIterations = out.iterationsPerInstant;
            out.freshCn.push_back(solveFlow(mesh, s).cn);
        }
    }
}

}  // namespace

bool aero3dFlowModelFromText(const QString& text, FlowModel& model)
{
    if (text == QLatin1String("inviscid"))
        model = FlowModel::Inviscid;
    else if (text == QLatin1String("laminar"))
        model = FlowModel::Laminar;
    else if (text == QLatin1String("turbulent"))
        model = FlowModel::Turbulent;
    else
        return false;
    return true;
}

Aero3dCaseResult runAero3d(const QJsonObject& object, const ProjectData& project)
{
    Aero3dCaseResult out;
    if (object.isEmpty())
        return out;
    out.requested = true;
    const QJsonObject meshObject = object.value(QLatin1String("mesh")).toObject();

    // The first key found decides: a cone, then a unit nose, then the project's own vehicle. The
    // fins are written through a reference straight into the result, and stay empty for a cone or
    // a nose.
    BodyProfile body;
    std::vector<VehicleFinPlaced>& fins = out.fins;
    if (object.contains(QLatin1String("cone"))) {
        const QJsonObject cone = object.value(QLatin1String("cone")).toObject();
        body = coneBody(number(cone, "halfAngleDeg", 0.0), number(cone, "lengthM", 0.0),
                        number(cone, "cylinderLengthM", 0.0));
    } else if (object.contains(QLatin1String("nose"))) {
        const QJsonObject nose = object.value(QLatin1String("nose")).toObject();
        NoseShape shape = NoseShape::TangentOgive;
        if (!noseShapeFromString(nose.value(QLatin1String("shape")).toString(), shape)) {
            out.note = QStringLiteral("Unknown nose shape.");
            return out;
        }
        body = unitNoseBody(shape, number(nose, "fineness", 0.0), number(object, "cylinderCalibres", 8.0));
    } else {
        const VehicleBuild build = buildVehicle(project);
        if (!build.ok) {
            out.note = QStringLiteral("The project's vehicle does not build.");
            return out;
        }
        body = bodyProfileOf(build.geometry, integer(meshObject, "profileSamples", 200));
        fins.assign(build.geometry.fins.begin(), build.geometry.fins.end());
    }

    MeshSettings meshSettings = meshSettingsFrom(meshObject);
    EngineSolveResult motor;
    // The motor is solved before the mesh is built because its exit radius goes into the mesh
    // settings. A jet also switches the sting off, whatever the mesh object asked for.
    if (object.contains(QLatin1String("jet"))) {
        motor = solveEngineOrRefusal(project);
        QString error;
        const double timeS = number(object.value(QLatin1String("jet")).toObject(), "timeS", -1.0);
        if (!motorJet(motor, timeS, out.jet, out.jetExitRadiusM, error)) {
            out.note = QStringLiteral("No jet: ") + error;
            return out;
        }
        out.jetRequested = true;
        // Has to follow motorJet, which sets the flow instant that is looked up here.
        out.motorMassFlowKgS = motorMassFlowAtInstant(motor);
        meshSettings.nozzleExitRadiusM = out.jetExitRadiusM;
        meshSettings.sting = false;
    }

    out.mesh = buildMesh(body, fins, meshSettings);
    if (!out.mesh.ok) {
        out.note = out.mesh.message;
        return out;
    }
    out.measures = measureMesh(out.mesh);
    if (!object.contains(QLatin1String("flow")))
        return out;

    FlowSettings settings;
    if (!flowSettingsFrom(object.value(QLatin1String("flow")).toObject(), settings, out.note))
        return out;
    if (out.jetRequested)
        settings.jet = out.jet;

    // A sweep replaces the single flow. A failure of either leaves a note but doesn't return, so
    // the steps below still run, and a failure there can overwrite the note.
    if (object.contains(QLatin1String("sweep"))) {
        const QJsonObject sweep = object.value(QLatin1String("sweep")).toObject();
        out.sweepRequested = true;
        out.sweep = solveSweep(out.mesh, settings, numbers(sweep.value(QLatin1String("mach"))),
                               numbers(sweep.value(QLatin1String("alphaDeg"))), nullptr,
                               number(sweep, "dampingRateHat", 0.0));
        if (!out.sweep.ok)
            out.note = out.sweep.message;
    } else {
        out.flowRequested = true;
        out.flow = solveFlow(out.mesh, settings);
        if (!out.flow.ok)
            out.note = out.flow.message;
    }
    if (object.value(QLatin1String("restartChecks")).toBool(false))
        runRestartChecks(out.mesh, settings, out);
    if (object.contains(QLatin1String("transient")))
        runTransient(object.value(QLatin1String("transient")).toObject(), out.mesh, settings, out);
    if (object.contains(QLatin1String("flightRun")))
        runFlight(object.value(QLatin1String("flightRun")).toObject(), project, out.mesh, settings, out);
    return out;
}

}  // namespace thlm
