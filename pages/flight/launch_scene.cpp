/*
 * Turns a solved flight into the data a launch picture is drawn from, then answers what that data
 * says at a given time. launchSceneFor copies the curves and event times, flattens the path into
 * one vertical plane through the pad and builds the vehicle; a staged flight gets a second scene
 * for the sustainer, held by the first. launchStateAt then picks the stage, interpolates with
 * launchSeriesAt and works out phase, position and attitude. Lengths are in metres, times in
 * seconds on the flight's clock, and stations run aft from the nose.
 */
#include "pages/flight/launch_scene.h"

#include "flight/stage_split.h"
#include "flight/wind.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "smallflow/launch_flow.h"
#include "vehicle/vehicle_geometry.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kFeetPerMetre = 3.280839895013123;

// Reads zero past the end, so a curve without crossrange samples counts as flown in plane.
double at(const std::vector<double>& values, std::size_t i)
{
    return i < values.size() ? values[i] : 0.0;
}

double project2(double downrange, double crossrange, const std::array<double, 2>& direction)
{
    return downrange * direction[0] + crossrange * direction[1];
}

bool describesVehicle(const VehicleInputs& v)
{
    return v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() ||
           !v.masses.isEmpty();
}

void addOutlines(LaunchScene& scene)
{
    const VehicleGeometry& g = scene.build.geometry;
    QPolygonF side;
    for (const VehicleSection& section : g.sections) {
        // A section that starts at a point may be curved, so it is sampled in 24 steps; the others
        // are drawn straight between their two ends.
        const int steps = section.foreRadiusM == 0.0 ? 24 : 1;
        for (int k = 0; k <= steps; ++k) {
            const double station = section.stationM + section.lengthM * double(k) / double(steps);
            side << QPointF(station, vehicleRadiusAt(g, std::min(station, g.lengthM)));
        }
    }
    QPolygonF body = side;
    // Walks back along the mirrored side, from tail to nose, so that the points form one closed
    // outline.
    for (qsizetype i = side.size() - 1; i >= 0; --i)
        body << QPointF(side[i].x(), -side[i].y());
    scene.outlines.push_back(body);
    // Each fin set gives one fin above and one below the axis, whatever its count, because the
    // outline is a plain side view.
    for (const VehicleFinPlaced& fins : g.fins) {
        QPolygonF upper, lower;
        for (const QPointF& p : finPlanformOf(fins)) {
            const QPointF placed(fins.rootLeadingEdgeM + p.x(), fins.bodyRadiusM + p.y());
            upper << placed;
            lower << QPointF(placed.x(), -placed.y());
        }
        scene.outlines.push_back(upper);
        scene.outlines.push_back(lower);
    }
}

// Steps 2 to 9 of one stage's scene.
LaunchScene singleStageScene(const ProjectData& project, const EngineSolveResult& solve,
                             const std::shared_ptr<const EngineSolveResult>& shared)
{
    LaunchScene scene;
    const FlightResult& flight = solve.flight;
    const FlightCurve& curve = flight.curve;
    // Interpolation needs two samples. The scene goes back with a message and without `ok` being
    // set.
    if (!flight.solved || curve.time_s.size() < 2) {
        scene.message = QStringLiteral("Solve a flight to see the launch.");
        return scene;
    }
    const std::size_t n = curve.time_s.size();
    scene.timeS = curve.time_s;
    scene.altitudeM = curve.altitude_m;
    scene.velocityMS = curve.velocity_m_s;
    scene.thrustN = curve.thrust_n;
    scene.mach = curve.mach;
    scene.airspeedMS = curve.airspeed_m_s.size() == n ? curve.airspeed_m_s : curve.velocity_m_s;
    // Left empty without pitch dynamics, which tells launchStateAt to take the attitude from the
    // flight path.
    if (flight.pitch_dynamics && curve.attitude_deg.size() == n)
        scene.attitudeDeg = curve.attitude_deg;

    // The picture plane through the pad and the landing point (or the apogee when it lands close).
    double d1 = flight.landing_downrange_m, d2 = flight.landing_crossrange_m;
    // Within 1 m of the pad the landing point gives no dependable direction, so the apogee is
    // used. A landing at (30, 40) has length 50 and direction (0.6, 0.8), and projects to a range
    // of 50 m.
    if (std::hypot(d1, d2) < 1.0) {
        d1 = flight.apogee_downrange_m;
        d2 = flight.apogee_crossrange_m;
    }
    const double length = std::hypot(d1, d2);
    // A path along the downrange axis keeps that axis's positive sense even when it runs
    // backwards: a landing at -300 m stays at range -300 m.
    if (length < 1.0 || std::fabs(d2) < 1e-9 * length)
        scene.planeDirection = {1.0, 0.0};
    else
        scene.planeDirection = {d1 / length, d2 / length};
    scene.rangeM.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        scene.rangeM[i] = project2(at(curve.downrange_m, i), at(curve.crossrange_m, i), scene.planeDirection);

    const FlightInputs& in = project.flight;
    scene.railLengthM = in.railLengthM;
    scene.wind.windSpeedMS = in.windSpeedMS;
    scene.wind.windDirectionDeg = in.windDirectionDeg;
    scene.wind.windAloft = in.windAloft;
    const double theta = in.launchAngleDeg * kDegToRad, beta = in.launchAzimuthDeg * kDegToRad;
    // The rail's lean as seen in the picture plane: its horizontal part projected on the plane,
    // against its vertical part. A 5 degree launch angle at azimuth 90 shows as 5 degrees in a
    // plane along downrange, and as 0 in one along crossrange.
    scene.railTiltDeg = std::atan2(std::sin(theta) * (std::sin(beta) * scene.planeDirection[0] +
                                                      std::cos(beta) * scene.planeDirection[1]),
                                   std::cos(theta)) /
                        kDegToRad;

    scene.liftoffTimeS = flight.liftoff_time_s;
    scene.railExitTimeS = flight.rail_exit_time_s;
    scene.burnoutTimeS = flight.burnout_time_s;
    scene.apogeeTimeS = flight.apogee_time_s;
    scene.landingTimeS = flight.landing_time_s > 0.0 ? flight.landing_time_s : curve.time_s.back();
    scene.apogeeM = flight.apogee_m;
    scene.burnoutAltitudeM = flight.burnout_altitude_m;
    scene.apogeeRangeM = project2(flight.apogee_downrange_m, flight.apogee_crossrange_m, scene.planeDirection);
    scene.landingRangeM = project2(flight.landing_downrange_m, flight.landing_crossrange_m, scene.planeDirection);
    // The true distance over the ground, without sign, while landingRangeM is signed and lies in
    // the plane.
    scene.landingDistanceM = std::hypot(flight.landing_downrange_m, flight.landing_crossrange_m);
    scene.parachuteDiameterM = in.parachuteDiameterM;
    scene.drogueDiameterM = in.drogueDiameterM;
    scene.mainDeployTimeS = flight.main_deploy_time_s;
    scene.solve = shared;

    if (describesVehicle(in.vehicle)) {
        scene.build = buildVehicle(project);
        scene.vehicleInputs = in.vehicle;
        scene.vehicleBuilt = scene.build.ok;
    }
    double cg = 0.0;
    if (scene.vehicleBuilt) {
        const VehicleGeometry& g = scene.build.geometry;
        // A nozzle that sticks out behind the body counts towards the length.
        scene.vehicleLengthM = std::max(g.lengthM, scene.build.hasMotor ? scene.build.nozzleExitM : 0.0);
        scene.bodyDiameterM = g.referenceDiameterM;
        addOutlines(scene);
        cg = vehicleMassAt(scene.build, solve, 0.0).cgM;
    } else {
        // Without a built vehicle a plain shape stands in, 12 diameters long with a nose of 3: a
        // 0.1 m body gives 1.2 m.
        const double d = in.bodyDiameterM > 0.0 ? in.bodyDiameterM : 0.1;
        scene.bodyDiameterM = d;
        scene.vehicleLengthM = 12.0 * d;
        scene.outlines.push_back(QPolygonF({QPointF(0, 0), QPointF(3 * d, 0.5 * d), QPointF(12 * d, 0.5 * d),
                                            QPointF(12 * d, -0.5 * d), QPointF(3 * d, -0.5 * d)}));
        cg = scene.vehicleLengthM / 2.0;
    }
    const double tilt = scene.railTiltDeg * kDegToRad;
    // The curves are drawn as the path of the centre of gravity, so this offset raises it along
    // the rail until the tail stands on the pad. A 2 m vehicle with its cg at 1.2 m on an upright
    // rail gets (0, 0.8).
    const double aft = scene.vehicleLengthM - cg;
    scene.padOffsetM = {aft * std::sin(tilt), aft * std::cos(tilt)};
    scene.ok = true;
    return scene;
}

QString distanceDigits(double value, const char* unit)
{
    const double magnitude = std::fabs(value);
    // Keeps about three figures: 7.456 gives 7.46, 45.67 gives 45.7 and 123.4 gives 123.
    const int decimals = magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1 : 2;
    return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(unit));
}

}  // namespace

double launchSeriesAt(const std::vector<double>& times, const std::vector<double>& values, double t)
{
    // An empty or mismatched series reads as zero, which lets callers pass optional curves
    // unchecked.
    if (times.empty() || values.size() != times.size())
        return 0.0;
    // Written with a negation so that a NaN time also ends here, with the first value.
    if (!(t > times.front()))
        return values.front();
    if (t >= times.back())
        return values.back();
    // The first sample later than t. The two checks above keep j between 1 and the last index, so
    // j - 1 is valid. With times 0 and 2, values 0 and 10 and t = 0.5, the result is 2.5.
    const auto upper = std::upper_bound(times.begin(), times.end(), t);
    const std::size_t j = std::size_t(upper - times.begin());
    const double t0 = times[j - 1], t1 = times[j];
    if (t1 == t0)
        return values[j];
    return values[j - 1] + (values[j] - values[j - 1]) * (t - t0) / (t1 - t0);
}

LaunchScene launchSceneFor(const ProjectData& project, const EngineSolveResult& solve)
{
    // One copy of the result, shared by both stage scenes, so the scene doesn't depend on the
    // caller's `solve` staying alive.
    const auto shared = std::make_shared<const EngineSolveResult>(solve);
    const FlightResult& flight = solve.flight;
    if (project.flight.stage2.enabled && flight.staged && flight.separation_time_s >= 0.0) {
        ProjectData stack, sustainerProject;
        QList<QString> problems;
        if (stagedProjects(project, stack, sustainerProject, problems)) {
            LaunchScene scene = singleStageScene(stack, solve, shared);
            if (!scene.ok)
                return scene;
            LaunchScene upper = singleStageScene(sustainerProject, solve, shared);
            // The sustainer's motor starts at its own ignition, and launchStateAt subtracts this
            // before asking for the mass. The burnout values likewise replace those of the first
            // stage.
            upper.motorClockOriginS = flight.sustainer_ignition_time_s;
            upper.ignitionTimeS = flight.sustainer_ignition_time_s;
            upper.burnoutTimeS = flight.sustainer_burnout_time_s;
            upper.burnoutAltitudeM = flight.sustainer_burnout_altitude_m;
            // Both stages use the stack's offset, or the drawn path would jump at separation.
            upper.padOffsetM = scene.padOffsetM;
            scene.separationTimeS = flight.separation_time_s;
            if (flight.booster.flown) {
                const BoosterCurve& b = flight.booster.curve;
                scene.boosterTimeS = b.time_s;
                scene.boosterAltitudeM = b.altitude_m;
                scene.boosterRangeM.resize(b.time_s.size());
                for (std::size_t i = 0; i < b.time_s.size(); ++i)
                    scene.boosterRangeM[i] =
                        project2(at(b.downrange_m, i), at(b.crossrange_m, i), scene.planeDirection);
                scene.boosterLandingDistanceM =
                    std::hypot(flight.booster.landing_downrange_m, flight.booster.landing_crossrange_m);
            }
            if (upper.ok)
                scene.sustainer = std::make_shared<const LaunchScene>(std::move(upper));
            return scene;
        }
    }
    return singleStageScene(project, solve, shared);
}

void launchExtent(const LaunchScene& scene, double& lowest, double& highest)
{
    // Starting from zero keeps the pad inside the extent, also when all ranges lie to one side.
    lowest = 0.0;
    highest = 0.0;
    for (const std::vector<double>* list : {&scene.rangeM, &scene.boosterRangeM})
        for (double x : *list)
            if (std::isfinite(x)) {
                lowest = std::min(lowest, x);
                highest = std::max(highest, x);
            }
}

QString launchDistanceText(double metres)
{
    if (engineeringUnitSystemStorage() == EngineeringUnitSystem::Si) {
        if (std::fabs(metres) >= 1000.0)
            return QStringLiteral("%1 km").arg(metres / 1000.0, 0, 'f', 2);
        return distanceDigits(metres, "m");
    }
    return distanceDigits(metres * kFeetPerMetre, "ft");
}

QString launchLandingLabel(const LaunchScene& scene)
{
    return QStringLiteral("Lands ") + launchDistanceText(scene.landingDistanceM) + QStringLiteral(" from the pad");
}

QString launchPhaseName(LaunchPhase phase)
{
    switch (phase) {
    case LaunchPhase::OnPad: return QStringLiteral("On the pad");
    case LaunchPhase::OnRail: return QStringLiteral("On the rail");
    case LaunchPhase::Burning: return QStringLiteral("Burning");
    case LaunchPhase::Coasting: return QStringLiteral("Coasting");
    case LaunchPhase::UnderParachute: return QStringLiteral("Under the parachute");
    case LaunchPhase::Falling: return QStringLiteral("Falling, no parachute");
    case LaunchPhase::Landed: return QStringLiteral("Landed");
    }
    return QString();
}

// Returns a reference into `scene`, so the result is valid only as long as that scene. The
// separation time itself already belongs to the sustainer.
const LaunchScene& launchShownScene(const LaunchScene& scene, double timeS)
{
    if (scene.sustainer && timeS >= scene.separationTimeS)
        return *scene.sustainer;
    return scene;
}

LaunchState launchStateAt(const LaunchScene& whole, double t, VehicleMassState* massOut)
{
    const LaunchScene& s = launchShownScene(whole, t);
    LaunchState state;
    state.altitudeM = launchSeriesAt(s.timeS, s.altitudeM, t);
    state.xM = launchSeriesAt(s.timeS, s.rangeM, t) + s.padOffsetM[0];
    state.yM = state.altitudeM + s.padOffsetM[1];
    state.cgStationM = s.vehicleLengthM / 2.0;
    // Without a built vehicle the centre of gravity stays at half length and `massOut` is left
    // untouched.
    if (s.vehicleBuilt && s.solve) {
        VehicleMassState mass = vehicleMassAt(s.build, *s.solve, t - s.motorClockOriginS);
        state.cgStationM = mass.cgM;
        if (massOut)
            *massOut = std::move(mass);
    }
    const double tilt = s.railTiltDeg * kDegToRad;
    state.attitudeRad = tilt;
    bool flown = false;
    // The order of these checks matters: the rail comes before burning, so a motor alight on the
    // rail still reports OnRail, and each later branch relies on the earlier times having passed.
    if (t < s.liftoffTimeS) {
        state.phase = LaunchPhase::OnPad;
    } else if (s.railExitTimeS > 0.0 && t < s.railExitTimeS) {
        state.phase = LaunchPhase::OnRail;
    } else if (t >= s.ignitionTimeS && t < s.burnoutTimeS) {
        state.phase = LaunchPhase::Burning;
        flown = true;
    } else if (t < s.ignitionTimeS || t < s.apogeeTimeS) {
        // Covers the wait between separation and the sustainer's ignition as well as the climb
        // from burnout to apogee.
        state.phase = LaunchPhase::Coasting;
        flown = true;
    } else if (t < s.landingTimeS) {
        // A drogue counts from apogee on, whereas a main alone counts only once its deploy time is
        // reached. Until then the vehicle is Falling and keeps its flight attitude.
        const bool canopy = (s.parachuteDiameterM > 0.0 && (s.mainDeployTimeS < 0.0 || t >= s.mainDeployTimeS)) ||
                            s.drogueDiameterM > 0.0;
        state.phase = canopy ? LaunchPhase::UnderParachute : LaunchPhase::Falling;
        if (canopy)
            state.attitudeRad = 0.0;
        flown = !canopy;
    } else {
        state.phase = LaunchPhase::Landed;
        if (s.parachuteDiameterM > 0.0)
            state.attitudeRad = 0.0;
        else
            flown = true;
    }
    if (flown) {
        if (!s.attitudeDeg.empty()) {
            state.attitudeRad = launchSeriesAt(s.timeS, s.attitudeDeg, t) * kDegToRad;
        } else {
            // Half the span of the central difference for horizontal speed: a thousandth of the
            // flight, at least 1 ms. A landing at 200 s gives 0.2 s.
            const double h = std::max(s.landingTimeS, 1.0) * 0.001;
            const WindVector wind = windVectorAt(s.wind, state.altitudeM);
            // Taking off the wind's part in the plane gives the speed through the air, which the
            // nose follows. With 10 m/s across and 100 m/s up it leans 5.7 degrees from vertical;
            // near standstill the rail's tilt is kept.
            const double horizontal =
                (launchSeriesAt(s.timeS, s.rangeM, t + h) - launchSeriesAt(s.timeS, s.rangeM, t - h)) / (2.0 * h) -
                project2(wind.eastMS, wind.northMS, s.planeDirection);
            const double vertical = launchSeriesAt(s.timeS, s.velocityMS, t);
            if (std::hypot(horizontal, vertical) > 1e-6)
                state.attitudeRad = std::atan2(horizontal, vertical);
        }
    }
    // With the nose above the horizon, the tail hangs cos(attitude) times its distance from the cg
    // below it, and the cg is kept at least that high. An upright 2 m vehicle with its cg at 1.2 m
    // stays at 0.8 m or more, so its tail doesn't sink into the ground.
    if (std::fabs(state.attitudeRad) < 3.14159265358979323846 / 2.0)
        state.yM = std::max(state.yM, std::cos(state.attitudeRad) * (s.vehicleLengthM - state.cgStationM));
    return state;
}

}  // namespace thlm
