/*
 * Turns a flight state and a burn point into forces, accelerations and the state's rate of change,
 * for a point mass or a rigid body. evaluateFlight does the work: airMetAt finds the air and the
 * direction of flight, thrust and drag follow, and rigidBodyAccelerations finishes when the pitch
 * equations apply. flightStateAt asks it for a full sample, flightRatesAt for a leaner one that
 * flightStateRate turns into rates. Sources found by flightAeroSourcesAt can be handed back
 * through `held`, so a table edge does not switch the aerodynamics inside a step.
 */
#include "flight/flight_equations.h"

#include "flight/wind.h"
#include "vehicle/aero_table.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_drag.h"
#include "vehicle/vehicle_mass_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// Below this speed the relative velocity is too short to give a direction, so airMetAt uses a
// fixed one instead of dividing by it.
constexpr double kStillAirMS = 1e-9;

// The angle of a direction from the vertical, negative when it leans west.
double angleFromVertical(Vec3 d)
{
    // The angle runs from 0 (straight up) to 180 degrees; only the east component sets the sign,
    // so a lean due north or south is positive. East -1, north 0, up 1 gives -45 degrees.
    const double angle = std::atan2(std::hypot(d.e, d.n), d.u);
    return d.e < 0.0 ? -angle : angle;
}

// Rounding can bring the dot product of two unit vectors slightly past 1, where acos would give
// NaN.
double clampedAcos(double cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)); }

// The running integral of the body diameter up to a station: 0 ahead of the first station, the
// last value beyond the last, linear between stations.
double planformIntegralAt(const FlightModel& model, double stationM)
{
    const std::vector<double>& x = model.stationsM;
    const std::vector<double>& area = model.cumulativePlanformM2;
    if (x.empty() || stationM < x.front())
        return 0.0;
    if (stationM >= x.back())
        return area.back();
    const double length = x.back() - x.front();
    // A first guess as if the stations were evenly spaced; the two loops below correct it when
    // they are not. With stations 0, 1 and 4 and 1.5 asked for, the guess is interval 0, the
    // second loop moves to interval 1, and f is 0.5 / 3.
    size_t i = length > 0.0 ? size_t((stationM - x.front()) / length * double(x.size() - 1)) : 0;
    // The last interval starts at size - 2. That cannot wrap round, because a single station has
    // already been answered by the two returns above.
    i = std::min(i, x.size() - 2);
    while (i > 0 && x[i] > stationM)
        --i;
    while (i + 2 < x.size() && x[i + 1] < stationM)
        ++i;
    const double span = x[i + 1] - x[i];
    // Two stations at the same place make an interval of no length; its first value is taken
    // rather than dividing by zero.
    const double f = span > 0.0 ? (stationM - x[i]) / span : 0.0;
    return area[i] + f * (area[i + 1] - area[i]);
}

// The pitch-damping factor K of the body ahead of and aft of the centre of gravity and of the fins.
double pitchDampingFactor(const FlightModel& model, double density, double cgM)
{
    const VehicleGeometry& geometry = *model.geometry;
    const double length = geometry.lengthM;
    // A centre of gravity outside the body is pulled to its nearer end, so neither part has a
    // negative length and a part of no length is skipped below.
    const double ahead = std::clamp(cgM, 0.0, length);
    const double aft = length - ahead;
    const double integralAhead = planformIntegralAt(model, ahead);
    const double integralAll = planformIntegralAt(model, length);
    double k = 0.0;
    if (ahead > 0.0) {
        // The integral of the diameter over a length, divided by twice that length, is the mean
        // radius: 0.1 m² over 1 m gives 0.05 m. The damping of each part then grows with the
        // fourth power of its length.
        const double meanRadius = integralAhead / (2.0 * ahead);
        k += 0.275 * density * meanRadius * (ahead * ahead) * (ahead * ahead);
    }
    if (aft > 0.0) {
        const double meanRadius = (integralAll - integralAhead) / (2.0 * aft);
        k += 0.275 * density * meanRadius * (aft * aft) * (aft * aft);
    }
    for (const VehicleFinPlaced& fins : geometry.fins) {
        const double arm = std::fabs(fins.planformCentroidM - cgM);
        // No more than four fins of a set count, and the cube of the arm makes fins far from the
        // centre of gravity dominate. The arm uses the centre of gravity as given, not the clamped
        // one.
        k += 0.3 * density * double(std::min(fins.count, 4)) * fins.planformAreaM2 * arm * arm * arm;
    }
    return k;
}

// The evaluator is preferred when the model has one; without it, both model.build and
// model.solveResult must be set, as they are dereferenced here.
VehicleMassProperties massStateAt(const FlightModel& model, double timeS)
{
    if (model.evaluator)
        return evaluateVehicleMass(*model.evaluator, timeS);
    const VehicleMassState state = vehicleMassAt(*model.build, *model.solveResult, timeS);
    return {state.massKg, state.cgM, state.pitchInertiaKgM2, state.propellantMassKg, state.liquidHeightM};
}

// The rigid body off the rail: thrust along the axis, drag along the relative wind, the normal
// force across the axis at the centre of pressure, the moment less the pitch damping.
void rigidBodyAccelerations(const FlightModel& model, const FlightState& state, const AtmosphereState& air,
                            Vec3 d, double speedMS, double dynamicPressure, double mach, double thrust,
                            double drag, double mass, double gravity, bool holding, double timeS, bool describe,
                            const FlightAeroSources* held, FlightSample& out)
{
    // The geometry is dereferenced unchecked, so a model with pitchDynamics set must also have
    // one.
    const VehicleGeometry& geometry = *model.geometry;
    const Vec3 a = unitAxisOf(state);
    const double cosAlpha = dot(d, a);
    // The part of the flight direction across the axis. It is not a unit vector: its length is sin
    // α, so a force written as a coefficient times n already carries that factor.
    const Vec3 n = d - cosAlpha * a;
    const double sinAlpha = norm(n);
    const bool withTable = !geometry.aeroTable.isEmpty();
    double alpha = 0.0;
    // The signed angle is worked out only for a recorded sample or a table lookup; otherwise the
    // sample's angle of attack stays 0.
    if (describe || withTable) {
        const double sign = cross(a, d).n >= 0.0 ? 1.0 : -1.0;
        alpha = std::atan2(sign * sinAlpha, cosAlpha);
    }
    out.angleOfAttackRad = alpha;

    // The build-up at zero angle gives the slope and centre of pressure used when the table does
    // not answer.
    const VehicleStabilityTotals stability = evaluateVehicleStability(geometry, mach, 0.0);
    double normalCoefficient = stability.cnAlpha;
    double cpM = stability.cpM;
    double bodyLift = 0.0;
    const VehicleAeroTable& table = geometry.aeroTable;
    AeroTablePoint point;
    const bool fromTable = withTable && (held ? held->normalFromTable : aeroTableAt(table, mach, alpha, point));
    if (fromTable) {
        if (held) {
            // A held table past its last Mach number or angle gives its edge, which only a step
            // ending on that edge reaches: C_N / sin α there goes on at the last angle's value.
            const double lastAngle = table.alphaDeg.back() / kDegreesPerRadian;
            aeroTableAt(table, std::clamp(mach, 0.0, table.mach.back()), std::min(std::fabs(alpha), lastAngle), point);
            if (std::fabs(alpha) > lastAngle)
                point.cn *= sinAlpha / std::sin(lastAngle);
        }
        // The force below multiplies by n, of length sin α, so the table's C_N is divided by sin α
        // first. Near zero angle that quotient is ill-defined, and the first tabulated angle gives
        // the slope: C_N 0.3 at 2 degrees gives 0.3 / 0.0349, about 8.6.
        if (sinAlpha > 1e-6) {
            normalCoefficient = point.cn / sinAlpha;
        } else {
            const double firstAngle = table.alphaDeg.front() / kDegreesPerRadian;
            AeroTablePoint first;
            if (aeroTableAt(table, held ? std::clamp(mach, 0.0, table.mach.back()) : mach, firstAngle, first))
                normalCoefficient = first.cn / std::sin(firstAngle);
            else
                normalCoefficient = point.cn / std::max(std::asin(std::min(sinAlpha, 1.0)), 1e-9);
        }
        cpM = point.xcpM;
    } else {
        // Without the table the body adds a lift that grows with sin² α, one factor here and one
        // from n. At 1000 Pa, 0.2 m² and sin α 0.1 this is 22 N, and the force on the vehicle 2.2
        // N.
        bodyLift = 1.1 * dynamicPressure * model.bodyPlanformAreaM2 * sinAlpha;
    }

    // The mass properties are timed from motor ignition, not from the start of the flight. Only
    // the centre of gravity and inertia are read from them; the accelerations use the mass passed
    // in, which follows the burn point.
    const VehicleMassProperties massState = massStateAt(model, timeS - model.motorIgnitionTimeS);
    const double cgM = massState.cgM;
    const double inertia = massState.pitchInertiaKgM2;
    const double area = model.referenceAreaM2;
    const double referenceDiameter = geometry.referenceDiameterM;
    const Vec3 omega = omegaOf(state);

    bool tableDamping = false;
    double dampingMoment = 0.0;
    Vec3 dampingForce;
    double cmq = 0.0;
    double cnq = 0.0;
    // A held table damping past the table's last Mach number takes that Mach number's values.
    const bool dampingFromTable = withTable && (!held || held->dampingFromTable);
    const double dampingMach = held && withTable ? std::min(mach, table.mach.back()) : mach;
    // The damping force divides by the speed, so still air must not reach it. If the table gives
    // no answer, tableDamping stays false and the build-up damping is used.
    if (dampingFromTable && speedMS > 0.0 &&
        aeroTableDampingAt(table, dampingMach, cgM, referenceDiameter, cmq, &cnq)) {
        tableDamping = true;
        dampingForce = (dynamicPressure * area * cnq * referenceDiameter / (2.0 * speedMS)) * cross(omega, a);
        // This is q · area · diameter · C_mq with the turn rate made dimensionless by diameter /
        // (2 · speed); one power of speed cancels and the halves give the 4. A negative C_mq
        // opposes the turning. With 1.2 kg/m³, 100 m/s, 0.01 m², 0.1 m and C_mq -200 it is -0.6
        // N·m per rad/s.
        dampingMoment = air.densityKgM3 * speedMS * area * referenceDiameter * referenceDiameter * cmq / 4.0;
    }

    const double normal = dynamicPressure * area * normalCoefficient + bodyLift;
    const Vec3 acceleration =
        (1.0 / mass) * (thrust * a - drag * d - normal * n + dampingForce) - Vec3{0.0, 0.0, gravity};
    // Returning here leaves the accelerations, linear and angular, as the reset sample has them,
    // while thrust, drag and angle of attack are already filled in.
    if (holding && acceleration.u < 0.0)
        return;  // the vehicle rests on its launcher
    out.accelerationMS2 = acceleration;
    out.axialAccelerationMS2 = dot(acceleration, d);

    // Moments about the centre of gravity: the coefficient's force acts at the centre of pressure,
    // the body lift at the planform centroid. A positive sum turns the axis towards the direction
    // of flight, through cross(a, n) below.
    const double restoring =
        dynamicPressure * area * normalCoefficient * (cpM - cgM) + bodyLift * (model.bodyPlanformCentroidM - cgM);
    // The negated test also stops a NaN inertia. The linear acceleration is already stored, so the
    // body then moves without turning.
    if (!(inertia > 0.0))
        return;
    const Vec3 turning = restoring * cross(a, n);
    if (tableDamping) {
        out.angularAccelerationRadS2 = (1.0 / inertia) * (turning + dampingMoment * omega);
    } else {
        // The build-up damping grows with the square of the turn rate and acts against it, unlike
        // the table's, which is linear in the rate.
        const double k = pitchDampingFactor(model, air.densityKgM3, cgM);
        out.angularAccelerationRadS2 = (1.0 / inertia) * (turning - (k * norm(omega)) * omega);
    }
}

// The air a state meets: the atmosphere, the direction of flight and the speeds along it.
struct AirMet {
    AtmosphereState air;
    Vec3 d;
    Vec3 relative;            // velocity relative to the air
    double speed = 0.0;       // its magnitude
    double airspeed = 0.0;    // along the rail on the rail
    // Signed, and 0 off the rail. It is negative when the vehicle moves backwards through the air,
    // as at rest with the wind behind it, and evaluateFlight then reverses the drag.
    double alongRail = 0.0;
    bool pitch = false;       // the rigid body's equations apply
};

AirMet airMetAt(const FlightModel& model, const FlightState& state, bool onRail, double parachuteAreaM2)
{
    AirMet m;
    // The atmosphere is read at the height above sea level, the wind at the height above the foot
    // of the rail.
    m.air = standardAtmosphere(model.launchAltitudeM + heightOf(state));
    const WindVector wind = windVectorAt(model.wind, heightOf(state));
    const Vec3 ground = velocityOf(state);
    m.relative = Vec3{ground.e - wind.eastMS, ground.n - wind.northMS, ground.u};
    const Vec3 relative = m.relative;
    m.speed = norm(relative);
    // flightStateRate repeats this condition; the two must agree, or the angular acceleration
    // found here would not match the rates integrated.
    m.pitch = model.pitchDynamics && !onRail && !(parachuteAreaM2 > 0.0);
    if (onRail) {
        // The rail fixes the direction, so only the wind's component along it changes the
        // airspeed, and with it the dynamic pressure and Mach number.
        m.d = model.railDirection;
        m.alongRail = dot(relative, m.d);
        m.airspeed = std::fabs(m.alongRail);
    } else {
        // In still air a rigid body takes its own axis as the direction, which makes the angle of
        // attack zero; a point mass takes the vertical.
        if (m.speed > kStillAirMS)
            m.d = (1.0 / m.speed) * relative;
        else
            m.d = m.pitch ? unitAxisOf(state) : Vec3{0.0, 0.0, 1.0};
        m.airspeed = m.speed;
    }
    return m;
}

// The angle the drag build-up reads, used only with a 3-D CFD table.
double dragAngleOf(const FlightModel& model, const FlightState& state, const AirMet& met)
{
    // Where the angle is not used it is 0, which also spares the acos.
    const bool angleUsed = met.pitch && met.speed > kStillAirMS && !model.geometry->aeroTable.isEmpty();
    return angleUsed ? clampedAcos(dot(met.d, unitAxisOf(state))) : 0.0;
}

// The equations at a state; `describe` adds the attitude and angle of attack a sample shows;
// `held`, when given, names the aerodynamic sources instead of the state.
void evaluateFlight(const FlightModel& model, const FlightState& state, BurnPoint burn, bool onRail, bool holding,
                    double timeS, double parachuteAreaM2, bool describe, const FlightAeroSources* held,
                    FlightSample& out)
{
    if (model.stats)
        ++model.stats->evaluations;
    // The early returns rely on this reset: the fields they skip keep their default values, not
    // those of an earlier sample.
    out = FlightSample{};
    const AirMet met = airMetAt(model, state, onRail, parachuteAreaM2);
    const AtmosphereState& air = met.air;
    out.aboveAtmosphereTable = air.aboveModelTop;
    const double mass = model.liftoffMassKg - burn.consumedKg;
    out.massKg = mass;
    double thrust = 0.0;
    // Ambient pressure on the nozzle exit takes away from the vacuum thrust, and the result is not
    // let below zero. For 1000 N, 0.001 m², 101325 Pa and an efficiency of 1, about 899 N is left
    // before thrustScale.
    if (burn.thrustVacN > 0.0)
        thrust = model.thrustScale *
                 std::max(0.0, burn.thrustVacN - model.nozzleExitAreaM2 * air.pressurePa * model.nozzleEfficiency);
    out.thrustN = thrust;

    const Vec3 relative = met.relative;
    const double speed = met.speed;
    const bool underCanopy = parachuteAreaM2 > 0.0;
    const bool pitch = met.pitch;
    const Vec3 d = met.d;
    const double airspeed = met.airspeed;
    const double alongRail = met.alongRail;
    if (onRail) {
        if (describe)
            out.attitudeRad = angleFromVertical(d);
        // The angle between the rail and the air met, crosswind included: 5 m/s along the rail and
        // 5 m/s across it give 45 degrees.
        if (describe && speed > kStillAirMS) {
            const Vec3 c = cross(d, relative);
            const double sign = c.n >= 0.0 ? 1.0 : -1.0;
            out.angleOfAttackRad = std::atan2(sign * norm(c), alongRail);
        }
    } else {
        if (describe && pitch)
            out.attitudeRad = angleFromVertical(unitAxisOf(state));
        else if (describe && !underCanopy)
            out.attitudeRad = angleFromVertical(d);
    }
    out.airspeedMS = airspeed;
    const double dynamicPressure = 0.5 * air.densityKgM3 * airspeed * airspeed;
    const double mach = airspeed / air.speedOfSoundMS;
    out.dynamicPressurePa = dynamicPressure;
    out.mach = mach;

    // The drag comes from the first source that applies: a tumbling body's drag area, the build-up
    // of the geometry, or the model's fixed coefficient.
    double dragCoefficient = model.dragScale * model.dragCoefficient;
    if (model.tumbleDragAreaM2 > 0.0) {
        // Divided by the reference area because the drag below multiplies by it again, leaving the
        // drag area times dragScale.
        dragCoefficient = model.dragScale * model.tumbleDragAreaM2 / model.referenceAreaM2;
    } else if (model.geometry) {
        const double reynolds =
            air.viscosityPaS > 0.0 ? air.densityKgM3 * airspeed * model.geometry->lengthM / air.viscosityPaS : 0.0;
        const double jetArea = burn.thrustVacN > 0.0 ? model.nozzleExitAreaM2 : 0.0;
        const double dragAngle = dragAngleOf(model, state, met);
        const DragBuildUp buildUp =
            held ? vehicleDragFrom(*model.geometry, mach, reynolds, jetArea, dragAngle, held->bodyDrag)
                 : vehicleDrag(*model.geometry, mach, reynolds, jetArea, dragAngle);
        dragCoefficient = model.dragScale * buildUp.totalCd;
    }
    out.dragCoefficient = dragCoefficient;
    // The parachute's area is added as a drag area, without dragScale. At 100 Pa, a coefficient of
    // 0.5 on 0.01 m² with 0.8 m² of parachute gives 80.5 N.
    const double drag = dynamicPressure * (dragCoefficient * model.referenceAreaM2 + parachuteAreaM2);
    out.dragN = drag;
    const double gravity = gravityAt(model.launchAltitudeM + heightOf(state));

    if (pitch) {
        rigidBodyAccelerations(model, state, air, d, speed, dynamicPressure, mach, thrust, drag, mass, gravity,
                               holding, timeS, describe, held, out);
        return;
    }
    // The direction on the rail is fixed, so drag pushes up the rail when the vehicle moves
    // backwards through the air.
    const double sign = onRail && alongRail < 0.0 ? -1.0 : 1.0;
    const double along = (thrust - sign * drag) / mass;
    if (onRail) {
        // Gravity counts by its component along the rail; the rail carries the rest. Before
        // lift-off a negative result is held at zero, so the vehicle does not slide back.
        double a = along - gravity * d.u;
        if (holding && a < 0.0)
            a = 0.0;
        out.accelerationMS2 = a * d;
        out.axialAccelerationMS2 = a;
        return;
    }
    const Vec3 acceleration = along * d - Vec3{0.0, 0.0, gravity};
    if (holding && acceleration.u < 0.0)
        return;  // resting on the pad
    out.accelerationMS2 = acceleration;
    out.axialAccelerationMS2 = along - gravity * d.u;
}

}  // namespace

void flightStateAt(const FlightModel& model, const FlightState& state, BurnPoint burn, bool onRail, bool holding,
                   double timeS, double parachuteAreaM2, FlightSample& out)
{
    evaluateFlight(model, state, burn, onRail, holding, timeS, parachuteAreaM2, true, nullptr, out);
}

FlightState flightRatesAt(const FlightModel& model, const FlightState& state, BurnPoint burn, bool onRail,
                          bool holding, double timeS, double parachuteAreaM2, const FlightAeroSources* held)
{
    FlightSample s;
    evaluateFlight(model, state, burn, onRail, holding, timeS, parachuteAreaM2, false, held, s);
    return flightStateRate(model, state, s, onRail, parachuteAreaM2);
}

FlightAeroSources flightAeroSourcesAt(const FlightModel& model, const FlightState& state, bool onRail,
                                      double parachuteAreaM2)
{
    FlightAeroSources sources;
    // Without a geometry, or when tumbling, the drag reads no table, and the default sources
    // stand.
    if (!model.geometry || model.tumbleDragAreaM2 > 0.0)
        return sources;
    const VehicleGeometry& geometry = *model.geometry;
    const VehicleAeroTable& table = geometry.aeroTable;
    const bool bodyTable = geometry.pressureDragMach.size() >= 2;
    if (table.isEmpty() && !bodyTable)
        return sources;
    const AirMet met = airMetAt(model, state, onRail, parachuteAreaM2);
    const double mach = met.airspeed / met.air.speedOfSoundMS;
    sources.bodyDrag = bodyDragSourceAt(geometry, mach, dragAngleOf(model, state, met));
    if (met.pitch && !table.isEmpty()) {
        const Vec3 a = unitAxisOf(state);
        const double sinAlpha = norm(met.d - dot(met.d, a) * a);
        AeroTablePoint point;
        sources.normalFromTable = aeroTableAt(table, mach, std::atan2(sinAlpha, dot(met.d, a)), point);
        double cmq = 0.0;
        // Only whether the table answers at this Mach number is kept. The coefficient is
        // discarded, so half the length serves as the centre of gravity.
        sources.dampingFromTable =
            aeroTableDampingAt(table, mach, geometry.lengthM / 2.0, geometry.referenceDiameterM, cmq, nullptr);
    }
    return sources;
}

FlightState flightStateRate(const FlightModel& model, const FlightState& state, const FlightSample& sample,
                            bool onRail, double parachuteAreaM2)
{
    using namespace state_index;
    // Starting from zero keeps the axis and turn rate constant on the rail and under a parachute,
    // where they are not set below.
    FlightState rate{};
    rate[kEast] = state[kVelocityEast];
    rate[kUp] = state[kVelocityUp];
    rate[kNorth] = state[kVelocityNorth];
    rate[kVelocityEast] = sample.accelerationMS2.e;
    rate[kVelocityUp] = sample.accelerationMS2.u;
    rate[kVelocityNorth] = sample.accelerationMS2.n;
    if (model.pitchDynamics && !onRail && !(parachuteAreaM2 > 0.0)) {
        // The axis turns with the body: its rate is ω × a, at right angles to the axis, so it
        // changes direction and not length.
        setAxis(rate, cross(omegaOf(state), unitAxisOf(state)));
        setOmega(rate, sample.angularAccelerationRadS2);
    }
    return rate;
}

BurnPoint burnPointInInterval(const BurnCurve& curve, size_t interval, double timeS)
{
    // The interval must be at least 1 and below the number of points. The time is not clamped, so
    // one outside the interval extrapolates.
    const size_t i = interval;
    const double t0 = curve.timeS[i - 1];
    const double t1 = curve.timeS[i];
    const double f = t1 > t0 ? (timeS - t0) / (t1 - t0) : 0.0;
    const double thrust = curve.thrustVacN[i - 1] + f * (curve.thrustVacN[i] - curve.thrustVacN[i - 1]);
    const double propellant =
        curve.propellantMassKg[i - 1] + f * (curve.propellantMassKg[i] - curve.propellantMassKg[i - 1]);
    // Consumption is counted from the curve's first point. With 2.0, 1.5 and 0.8 kg, halfway
    // through interval 2 leaves 1.15 kg and gives 0.85 kg consumed.
    return {thrust, curve.propellantMassKg.front() - propellant};
}

BurnPoint burnPointAfterBurnout(const BurnCurve& curve)
{
    if (curve.propellantMassKg.empty())
        return {};
    return {0.0, curve.propellantMassKg.front() - curve.propellantMassKg.back()};
}

void recordFlightSample(FlightSampleContext& context, const FlightState& state, BurnPoint burn, double timeS,
                        double parachuteAreaM2)
{
    FlightRunFlags& flags = *context.flags;
    FlightResult& r = *context.result;
    FlightSample s;
    // The vehicle counts as held for as long as it has not lifted off. Each call adds one value to
    // every curve array below, which keeps their indices matched.
    flightStateAt(*context.model, state, burn, flags.onRail, !flags.liftedOff, timeS, parachuteAreaM2, s);
    FlightCurve& c = r.curve;
    c.attitude_deg.push_back(s.attitudeRad * kDegreesPerRadian);
    c.angle_of_attack_deg.push_back(s.angleOfAttackRad * kDegreesPerRadian);
    // The largest angle of attack is taken under thrust and off the rail, so crosswind on the rail
    // and slow coasting near the top do not set it. The angle is signed, hence the fabs.
    if (flags.liftedOff && !flags.onRail && burn.thrustVacN > 0.0)
        r.max_angle_of_attack_deg = std::max(r.max_angle_of_attack_deg, std::fabs(s.angleOfAttackRad) * kDegreesPerRadian);
    c.time_s.push_back(timeS);
    c.downrange_m.push_back(eastOf(state));
    c.crossrange_m.push_back(northOf(state));
    c.altitude_m.push_back(heightOf(state));
    c.velocity_m_s.push_back(verticalVelocityOf(state));
    c.airspeed_m_s.push_back(s.airspeedMS);
    c.acceleration_m_s2.push_back(s.axialAccelerationMS2);
    c.mach.push_back(s.mach);
    c.thrust_n.push_back(s.thrustN);
    c.drag_n.push_back(s.dragN);
    c.mass_kg.push_back(s.massKg);
    c.drag_coefficient.push_back(s.dragCoefficient);
    if (flags.ascending) {
        // The maximum velocity is taken from the airspeed, while the curve's velocity is the
        // vertical component over the ground.
        r.max_velocity_m_s = std::max(r.max_velocity_m_s, s.airspeedMS);
        r.max_mach = std::max(r.max_mach, s.mach);
        r.max_acceleration_m_s2 = std::max(r.max_acceleration_m_s2, s.axialAccelerationMS2);
        r.max_dynamic_pressure_pa = std::max(r.max_dynamic_pressure_pa, s.dynamicPressurePa);
    }
    if (s.aboveAtmosphereTable)
        flags.aboveTable = true;
}

double marginAtState(const VehicleGeometry& geometry, const FlightModel& model, double timeS, double cgM,
                     const FlightState& state)
{
    FlightSample s;
    // Evaluated off the rail, without thrust or parachute, for its Mach number alone; the
    // stability comes from `geometry`, which may differ from the model's.
    flightStateAt(model, state, BurnPoint{}, false, false, timeS, 0.0, s);
    const VehicleStabilityTotals stability = evaluateVehicleStability(geometry, s.mach, 0.0);
    if (!(stability.cnAlpha > 0.0))
        return -1.0;
    // The margin is in reference diameters: a centre of pressure at 1.2 m, a centre of gravity at
    // 1.0 m and a diameter of 0.1 m give 2.
    return (stability.cpM - cgM) / geometry.referenceDiameterM;
}

}  // namespace thlm
