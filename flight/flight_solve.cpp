/*
 * Flies a project's vehicle from the pad to landing, or up to stage separation, and writes the
 * curve, the events and the refusals into the solve result's flight. The shorter solveFlight
 * overloads lead to the last one, which clears the old flight, hands two-stage projects on and
 * otherwise runs a SingleFlight. That object builds the model, walks the burn curve interval by
 * interval, works out the thrust ratios and then coasts. Its phases share one state, one set of
 * flags and one result, and each starts where the one before stopped, so their order is fixed.
 */
#include "flight/flight_solve.h"

#include "flight/after_flight_checks.h"
#include "flight/flight_input_checks.h"
#include "flight/flight_motor.h"
#include "flight/flight_stepper.h"
#include "flight/staged_flight.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_analysis.h"
#include "vehicle/vehicle_mass_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;

QString g6(double value) { return QString::number(value, 'g', 6); }

// Sine and cosine of an angle in degrees, exact at the multiples of 90°.
void exactSinCos(double degrees, double& sine, double& cosine)
{
    const double quarters = degrees / 90.0;
    // Rounding would otherwise leave a tiny cosine at 90° and with it a sideways part of the rail
    // direction. The double fmod brings negative angles into range: -90° gives quarters of -1,
    // then 3, so the sine is -1 and the cosine 0; 450° gives 5, then 1, the same as 90°.
    if (std::isfinite(quarters) && quarters == std::floor(quarters)) {
        static constexpr double kSin[] = {0.0, 1.0, 0.0, -1.0};
        static constexpr double kCos[] = {1.0, 0.0, -1.0, 0.0};
        const int q = int(std::fmod(std::fmod(quarters, 4.0) + 4.0, 4.0));
        sine = kSin[q];
        cosine = kCos[q];
        return;
    }
    sine = std::sin(degrees * kPi / 180.0);
    cosine = std::cos(degrees * kPi / 180.0);
}

// Drag area, meaning coefficient times canopy area: 2 m across with a coefficient of 1.5 gives
// about 4.71 m². No diameter gives 0, which adds no drag, so callers need no separate test for a
// missing parachute.
double canopyArea(double diameterM, double dragCoefficient)
{
    return diameterM > 0.0 ? kPi / 4.0 * dragCoefficient * diameterM * diameterM : 0.0;
}

// Room for a typical flight's samples, so the columns are not copied as they grow.
void reserveCurve(FlightCurve& c, size_t samples)
{
    // The stability columns are not among those reserved here. Reserving changes capacity and not
    // size, so a longer flight still grows its columns as usual.
    for (std::vector<double>* column :
         {&c.time_s, &c.altitude_m, &c.downrange_m, &c.crossrange_m, &c.velocity_m_s, &c.airspeed_m_s,
          &c.acceleration_m_s2, &c.mach, &c.thrust_n, &c.drag_n, &c.mass_kg, &c.drag_coefficient, &c.attitude_deg,
          &c.angle_of_attack_deg})
        column->reserve(samples);
}

// Tells a project in which no flight was entered from one with faulty entries. A recorded input
// problem counts as an entry, so such a project goes on to setUp() and gets its errors reported.
bool noFlightAtAll(const FlightInputs& in)
{
    return in.vehicleMassKg == 0.0 && in.bodyDiameterM == 0.0 && in.dragCoefficient == 0.0 &&
           vehicleIsEmpty(in.vehicle) && in.problems.isEmpty();
}

// The body planform of a built vehicle: its area and centroid, and the table of the running
// integral of the diameter at 4001 stations, so the pitch damping needs two interpolations.
void setUpPlanform(FlightModel& model, const VehicleGeometry& geometry)
{
    double area = 0.0;
    double moment = 0.0;
    for (const VehicleSection& section : geometry.sections) {
        area += section.planformAreaM2;
        moment += section.planformAreaM2 * section.planformCentroidM;
    }
    model.bodyPlanformAreaM2 = area;
    // The centroid is weighted by area: 0.02 m² at 0.3 m and 0.08 m² at 1.0 m give 0.086 / 0.1 =
    // 0.86 m. A body without area falls back to mid-length, which avoids a division by zero.
    model.bodyPlanformCentroidM = area > 0.0 ? moment / area : geometry.lengthM / 2.0;
    const double length = geometry.lengthM;
    model.stationsM.resize(kPlanformIntervals + 1);
    model.cumulativePlanformM2.resize(kPlanformIntervals + 1);
    double previousDiameter = 2.0 * vehicleRadiusAt(geometry, 0.0);
    model.stationsM[0] = 0.0;
    model.cumulativePlanformM2[0] = 0.0;
    // Trapezoid sum over equal intervals. For a 2 m body of constant 0.1 m diameter an interval is
    // 0.5 mm and adds 0.00005 m², reaching 0.2 m² at the tail. The planform between two stations
    // is the difference of their table values.
    for (int i = 1; i <= kPlanformIntervals; ++i) {
        const double x = length * double(i) / kPlanformIntervals;
        const double diameter = 2.0 * vehicleRadiusAt(geometry, x);
        model.stationsM[size_t(i)] = x;
        model.cumulativePlanformM2[size_t(i)] = model.cumulativePlanformM2[size_t(i - 1)] +
                                                (length / kPlanformIntervals) * (previousDiameter + diameter) / 2.0;
        previousDiameter = diameter;
    }
}

// One flight while it flies: the result it fills, the model, the motor and the phase it is in.
class SingleFlight {
public:
    // The project, solve result, variation and counts are held by reference and must outlive this
    // object. After setUp() the model and the phase point at other members, so the object must not
    // be copied or moved.
    SingleFlight(const ProjectData& project, EngineSolveResult& solve, const FlightVariation& variation,
                 FlightIntegrationStats& stats)
        : project_(project), in_(project.flight), solve_(solve), r_(solve.flight), variation_(variation),
          stats_(stats)
    {
    }

    void fly();

private:
    bool setUp();
    void flyPoweredPhase();
    void burnout();
    void flyToSeparation();
    void flyCoastAndRecovery();
    void record(const FlightState& state, BurnPoint burn, double timeS, double area);
    FlightDerivative poweredDerivative(size_t interval) const;
    double thrustAtSite(BurnPoint burn) const;
    QString noLiftOffWarning(BurnPoint peak) const;
    void noteRailTop(const FlightDerivative& powered, double endTimeS, const FlightState& end);
    void failIntegration();
    QString workBudgetSentence() const;
    void failDescent();
    void separationAfterApogee();
    void afterFlight();

    const ProjectData& project_;
    const FlightInputs& in_;
    EngineSolveResult& solve_;
    FlightResult& r_;
    const FlightVariation& variation_;
    FlightIntegrationStats& stats_;

    bool built_ = false;
    FlightMotor motor_;
    VehicleBuild build_;
    VehicleEvaluator evaluator_;
    FlightModel model_;
    FlightRunFlags flags_;
    FlightPhaseContext phase_;
    FlightState padState_{};
    double vehicleMassKg_ = 0.0;
    // Set when the vehicle starts to fall with the motor still burning. The state then stands at
    // the apogee, so the coast to apogee is skipped and no burnout height or speed is stored.
    bool apogeeUnderPower_ = false;
    double railTopM_ = 0.0;  // the highest it got on the rail during the burn
    // Set by a phase that ends the flight early; fly() tests it before going on. setUp() reports
    // through its return value instead.
    bool failed_ = false;
};

void SingleFlight::record(const FlightState& state, BurnPoint burn, double timeS, double area)
{
    FlightSampleContext sampler{&model_, &flags_, &r_};
    recordFlightSample(sampler, state, burn, timeS, area);
}

FlightDerivative SingleFlight::poweredDerivative(size_t interval) const
{
    // The flags are captured by pointer and read at each call, so a change of rail, lift-off or
    // held sources takes effect without a new function. The interval is fixed, so a time on the
    // boundary of two intervals is read from the one being integrated. The function must not
    // outlive this object.
    const FlightModel* model = &model_;
    const FlightRunFlags* flags = &flags_;
    const BurnCurve* curve = &model_.burn->curve;
    return [model, flags, curve, interval](double t, const FlightState& y) {
        return flightRatesAt(*model, y, burnPointInInterval(*curve, interval, t), flags->onRail, !flags->liftedOff,
                             t, 0.0, flags->heldSources ? &*flags->heldSources : nullptr);
    };
}

// The thrust the motor gives at the launch site, the vehicle at rest on its rail.
double SingleFlight::thrustAtSite(BurnPoint burn) const
{
    FlightSample s;
    // The rail argument is fixed at true instead of being read from flags_, because burnout()
    // calls this after the powered flight may have changed them.
    flightStateAt(model_, padState_, burn, true, false, 0.0, 0.0, s);
    return s.thrustN;
}

// A thrust above the weight that still does not lift the vehicle is held by the wind's drag on
// it at rest (a head wind along a tilted rail): the sentence says which of the two holds it.
QString SingleFlight::noLiftOffWarning(BurnPoint peak) const
{
    // The negated test also sends a ratio of exactly 1, or one that is NaN, to the plain sentence.
    // The ratio must already be in the result, so burnout() stores it before calling here.
    if (!(r_.peak_thrust_to_weight > 1.0))
        return QStringLiteral("NO LIFT-OFF — the thrust never exceeds the weight of the %1 kg vehicle (peak thrust "
                              "over weight %2). Nothing was flown.")
            .arg(g6(r_.liftoff_mass_kg), g6(r_.peak_thrust_to_weight));
    FlightSample s;
    flightStateAt(model_, padState_, peak, flags_.onRail, false, 0.0, 0.0, s);
    // The upward part of the unit rail direction is the cosine of its lean: 10 kg at 9.8 m/s² on a
    // rail leaned 10° weighs about 96.5 N along it.
    const double weightAlongRail = s.massKg * gravityAt(in_.launchAltitudeM) * model_.railDirection.u;
    return QStringLiteral("NO LIFT-OFF — the wind's drag on the vehicle at rest holds it on the pad: at its peak the "
                          "thrust of %1 N, %2 times the weight of the %3 kg vehicle, does not exceed that drag, %4 N, "
                          "and the %5 N of its weight along the rail. Nothing was flown.")
        .arg(g6(s.thrustN), g6(r_.peak_thrust_to_weight), g6(r_.liftoff_mass_kg), g6(s.dragN), g6(weightAlongRail));
}

void SingleFlight::failIntegration()
{
    failed_ = true;
    r_.termination_reason = QStringLiteral("integration_not_converged");
    r_.errors.append(QStringLiteral("The flight integration did not converge near t = %1 s.").arg(g6(phase_.timeS)));
    // The second error tells a spent budget from a step that failed to converge by itself.
    if (stats_.budgetSpent)
        r_.errors.append(workBudgetSentence());
}

QString SingleFlight::workBudgetSentence() const
{
    return QStringLiteral("The flight was stopped after %1 evaluations of its equations, the most one flight may "
                          "take; inputs far outside any vehicle's (a length or a parachute of kilometres) make every "
                          "step split again and again.")
        .arg(stats_.evaluationBudget);
}

void SingleFlight::failDescent()
{
    // A descent stopped by the work budget did not converge; it did not run out of flight time.
    if (stats_.budgetSpent) {
        failIntegration();
        return;
    }
    failed_ = true;
    r_.termination_reason = QStringLiteral("flight_time_limit");
    r_.errors.append(QStringLiteral("The descent was not finished within %1 s of flight or %2 curve points.")
                         .arg(g6(kPhaseTimeLimitS))
                         .arg(qulonglong(kPhaseSampleLimit)));
}

// Reads the apogee from the current phase, so callers first move the phase to the located turning
// point. The same sentence serves as error and as warning.
void SingleFlight::separationAfterApogee()
{
    failed_ = true;
    r_.apogee_m = heightOf(phase_.state);
    r_.apogee_time_s = phase_.timeS;
    const QString sentence = QStringLiteral("the stack reaches its apogee (%1 m at t = %2 s) before separation at t = "
                                            "%3 s (booster burnout plus the separation delay); stages separate on "
                                            "the way up: shorten the separation delay")
                                 .arg(g6(r_.apogee_m), g6(r_.apogee_time_s), g6(variation_.separationTimeS));
    r_.termination_reason = QStringLiteral("separation_after_apogee");
    r_.errors.append(sentence);
    r_.warnings.append(QStringLiteral("SEPARATION AFTER APOGEE — ") + sentence +
                       QStringLiteral(". Nothing past the apogee was flown."));
}

bool SingleFlight::setUp()
{
    // Settles which vehicle flies before the motor is chosen, because the motor's pressurant
    // warning depends on it.
    built_ = !vehicleIsEmpty(in_.vehicle);
    motor_ = flightMotorOf(project_, solve_, built_);
    if (!motor_.ok) {
        r_.termination_reason = motor_.terminationReason;
        r_.errors = motor_.errors;
        return false;
    }
    r_.warnings.append(motor_.warnings);
    // A flight that starts in the air keeps the time of the whole flight, so the burn is moved
    // onto that clock before the model points at it.
    if (variation_.startFromState)
        motor_.burn = shiftedBurn(motor_.burn, variation_.motorIgnitionTimeS, variation_.startTimeS);

    QList<QString> errors = in_.problems;
    // The build is handed over here together with the error list, and the built-vehicle branch
    // below uses it, so this check has to come first.
    checkFlightInputs(project_, errors, build_);
    if (!errors.isEmpty()) {
        r_.errors = errors;
        r_.termination_reason = QStringLiteral("invalid_input");
        return false;
    }

    FlightModel& m = model_;
    m.launchAltitudeM = in_.launchAltitudeM;
    m.dragCoefficient = in_.dragCoefficient;
    m.referenceAreaM2 = kPi / 4.0 * in_.bodyDiameterM * in_.bodyDiameterM;
    m.mainDragAreaM2 = canopyArea(in_.parachuteDiameterM, in_.parachuteDragCoefficient);
    m.drogueDragAreaM2 = canopyArea(in_.drogueDiameterM, in_.drogueDragCoefficient);
    double sinTheta = 0.0, cosTheta = 1.0, sinPsi = 0.0, cosPsi = 1.0;
    exactSinCos(in_.launchAngleDeg, sinTheta, cosTheta);
    exactSinCos(in_.launchAzimuthDeg, sinPsi, cosPsi);
    // A unit vector, with the lean measured from the vertical: a 5° lean at azimuth 90° gives
    // (0.0872, 0, 0.9962), the middle part exactly zero thanks to exactSinCos.
    m.railDirection = Vec3{sinTheta * sinPsi, sinTheta * cosPsi, cosTheta};
    m.railLengthM = in_.railLengthM;
    m.nozzleEfficiency = motor_.nozzleEfficiency;
    m.nozzleExitAreaM2 = motor_.exitAreaM2;
    m.inputs = &in_;
    m.wind = windProfileOf(in_);
    m.thrustScale = variation_.thrustScale;
    m.dragScale = variation_.dragScale;
    m.burn = &motor_.burn;
    m.stats = &stats_;
    // Every burn-curve interval is a step of its own, so the work the curve needs grows with its
    // length: the budget grows with it, and the curve's length is bounded by its readers.
    stats_.evaluationBudget +=
        kFlightEvaluationsPerCurveInterval * static_cast<long long>(motor_.burn.curve.timeS.size() - 1);

    if (built_) {
        // Must run before the masses are summed below, since the structure mass is read from the
        // analysis it stores.
        analyseVehicle(build_, solve_, in_.launchAltitudeM, r_.vehicle);
        r_.warnings.append(build_.warnings);
        // Replaces the area worked out from the entered body diameter, which serves the quick
        // vehicle.
        m.referenceAreaM2 = build_.geometry.referenceAreaM2;
        m.geometry = &build_.geometry;
        m.build = &build_;
        m.solveResult = &solve_;
        evaluator_ = prepareVehicleEvaluator(build_, solve_);
        m.evaluator = &evaluator_;
        m.motorIgnitionTimeS = variation_.startFromState ? variation_.motorIgnitionTimeS : 0.0;
        setUpPlanform(m, build_.geometry);
        m.pitchDynamics = true;
        r_.pitch_dynamics = true;
        vehicleMassKg_ = r_.vehicle.structure_mass_kg + build_.tankDryMassKg;
    } else {
        vehicleMassKg_ = in_.vehicleMassKg;
    }
    r_.motor_mass_kg = motor_.hardwareMassKg + motor_.propellantOnBoardKg;
    // A motor of 0.9 kg hardware and 1.1 kg propellant in an 8 kg vehicle gives 10 kg; the
    // variation's extra mass comes on top. This figure is also the weight under both thrust
    // ratios.
    r_.liftoff_mass_kg = r_.motor_mass_kg + vehicleMassKg_ + variation_.addedMassKg;
    m.liftoffMassKg = r_.liftoff_mass_kg;

    // Apart from its axis the pad state is left at its initial values. It is kept aside unchanged,
    // because the thrust at the site is worked out from it after the flight.
    setAxis(padState_, m.railDirection);
    phase_.model = &model_;
    phase_.flags = &flags_;
    phase_.result = &r_;
    phase_.state = padState_;
    phase_.timeS = 0.0;
    flags_.onRail = in_.railLengthM > 0.0;
    // Overrides the pad start. Marking it as lifted off skips the search for lift-off, and the
    // rail is switched off because this vehicle is already in the air.
    if (variation_.startFromState) {
        phase_.state = variation_.startState;
        phase_.timeS = variation_.startTimeS;
        flags_.liftedOff = true;
        flags_.onRail = false;
        r_.liftoff_time_s = variation_.startTimeS;
    }
    const BurnCurve& curve = motor_.burn.curve;
    // The powered flight records a sample at every curve point; room for those and a typical coast.
    reserveCurve(r_.curve, curve.timeS.size() + 2048);
    // The first sample needs the model, flags and state above to be complete. No propellant is
    // consumed yet and no parachute is open.
    record(phase_.state, BurnPoint{curve.thrustVacN.front(), 0.0}, phase_.timeS, 0.0);
    return true;
}

void SingleFlight::flyPoweredPhase()
{
    const BurnCurve& curve = model_.burn->curve;
    for (size_t i = 1; i < curve.timeS.size(); ++i) {
        const double t0 = curve.timeS[i - 1];
        const double t1 = curve.timeS[i];
        // Repeated times in the curve make an interval of no length, which has nothing to
        // integrate. The negated test also skips a NaN time.
        if (!(t1 > t0))
            continue;
        const FlightDerivative powered = poweredDerivative(i);
        if (!flags_.liftedOff) {
            auto accelerates = [&](double t) {
                FlightSample s;
                flightStateAt(model_, phase_.state, burnPointInInterval(curve, i, t), flags_.onRail, false, t, 0.0,
                              s);
                return s.axialAccelerationMS2 > 0.0;
            };
            double liftoff = t0;
            // If the vehicle already accelerates at the start of the interval, lift-off is taken
            // there and no search is needed.
            if (!accelerates(t0)) {
                // Held down at both ends: the clock moves on while the state stays on the pad, and
                // no sample is recorded.
                if (!accelerates(t1)) {
                    phase_.timeS = t1;
                    continue;
                }
                double lower = t0;
                double upper = t1;
                // Halves the interval while keeping a held time below and an accelerating time
                // above. Taking the upper end makes sure that the acceleration along the rail is
                // positive at the stored lift-off.
                for (int k = 0; k < kEventBisections; ++k) {
                    const double middle = (lower + upper) / 2.0;
                    if (accelerates(middle))
                        upper = middle;
                    else
                        lower = middle;
                }
                liftoff = upper;
            }
            phase_.timeS = liftoff;
            flags_.liftedOff = true;
            r_.liftoff_time_s = liftoff;
        }
        // Taken before the step, since a turning point needs the sign of the vertical speed at
        // both ends.
        const bool climbing = verticalVelocityOf(phase_.state) >= 0.0;
        FlightState next;
        if (!advanceFlightTo(phase_, powered, t1, next)) {
            failIntegration();
            return;
        }
        if (flags_.onRail)
            noteRailTop(powered, t1, next);
        // An apogee under power counts only off the rail and above the launch height. The
        // remaining curve points are then not flown.
        if (!flags_.onRail && climbing && verticalVelocityOf(next) < 0.0 && heightOf(next) > 0.0) {
            FlightState located;
            double offset = 0.0;
            locateEvent(
                powered, phase_.state, [](const FlightState& y) { return verticalVelocityOf(y) < 0.0; },
                phase_.timeS, t1 - phase_.timeS, located, offset, &stats_);
            phase_.timeS += offset;
            phase_.state = located;
            record(phase_.state, burnPointInInterval(curve, i, phase_.timeS), phase_.timeS, 0.0);
            apogeeUnderPower_ = true;
            return;
        }
        phase_.timeS = t1;
        phase_.state = next;
        record(phase_.state, burnPointInInterval(curve, i, t1), t1, 0.0);
    }
}

// The highest the vehicle gets while on its rail, for the sentence of a vehicle that slides back:
// a top inside the interval is located, as the apogee is.
void SingleFlight::noteRailTop(const FlightDerivative& powered, double endTimeS, const FlightState& end)
{
    railTopM_ = std::max(railTopM_, heightOf(end));
    // A top between two samples would be missed by looking at the ends alone: heights of 1.00 m
    // and 0.99 m can have 1.03 m between them. Without a change from rising to falling, the end
    // height is enough.
    if (!(verticalVelocityOf(phase_.state) >= 0.0 && verticalVelocityOf(end) < 0.0))
        return;
    FlightState located;
    double offset = 0.0;
    locateEvent(
        powered, phase_.state, [](const FlightState& y) { return verticalVelocityOf(y) < 0.0; }, phase_.timeS,
        endTimeS - phase_.timeS, located, offset, &stats_);
    railTopM_ = std::max(railTopM_, heightOf(located));
}

void SingleFlight::burnout()
{
    const BurnCurve& curve = model_.burn->curve;
    const double weight = r_.liftoff_mass_kg * gravityAt(in_.launchAltitudeM);
    std::vector<double> thrusts;
    thrusts.reserve(curve.timeS.size());
    // The propellant consumed up to a point is the first mass less the mass there. The thrust is
    // taken at the launch site for the whole curve, so the ratios do not depend on the path flown.
    for (size_t k = 0; k < curve.timeS.size(); ++k)
        thrusts.push_back(
            thrustAtSite(BurnPoint{curve.thrustVacN[k], curve.propellantMassKg.front() - curve.propellantMassKg[k]}));
    double peak = 0.0;
    size_t peakPoint = 0;
    for (size_t k = 0; k < thrusts.size(); ++k) {
        if (thrusts[k] > peak) {
            peak = thrusts[k];
            peakPoint = k;
        }
    }
    // Stored ahead of the lift-off test, because the warning for a vehicle that stays down quotes
    // it.
    r_.peak_thrust_to_weight = weight > 0.0 ? peak / weight : 0.0;
    if (!flags_.liftedOff) {
        failed_ = true;
        r_.termination_reason = QStringLiteral("no_liftoff");
        r_.warnings.append(noLiftOffWarning(
            BurnPoint{curve.thrustVacN[peakPoint], curve.propellantMassKg.front() - curve.propellantMassKg[peakPoint]}));
        return;
    }
    r_.burnout_time_s = curve.timeS.back();
    double impulse = 0.0;
    // Trapezoid rule over the curve. Thrusts of 0, 100 and 0 N at 0, 1 and 2 s give 100 N s, a
    // mean of 50 N over 2 s and, for a weight of 25 N, an average ratio of 2 with a peak of 4.
    for (size_t k = 1; k < thrusts.size(); ++k)
        impulse += 0.5 * (thrusts[k] + thrusts[k - 1]) * (curve.timeS[k] - curve.timeS[k - 1]);
    const double duration = curve.timeS.back() - curve.timeS.front();
    r_.average_thrust_to_weight = weight > 0.0 && duration > 0.0 ? impulse / duration / weight : 0.0;
    if (!apogeeUnderPower_) {
        r_.burnout_altitude_m = heightOf(phase_.state);
        r_.burnout_velocity_m_s = norm(velocityOf(phase_.state));
    }
    // Sets the motor state for the phases that follow, so burnout() has to come before any coast
    // or descent.
    phase_.coastBurn = burnPointAfterBurnout(curve);
}

void SingleFlight::flyToSeparation()
{
    // The powered phase has already left the state at the apogee, so the refusal can be written at
    // once.
    if (apogeeUnderPower_) {
        separationAfterApogee();
        return;
    }
    const double separation = variation_.separationTimeS;
    const FlightDerivative coast = phaseDerivative(model_, flags_, phase_.coastBurn, 0.0);
    const auto descending = [](const FlightState& y) { return verticalVelocityOf(y) < 0.0; };
    while (phase_.timeS < separation) {
        const double stepStart = phase_.timeS;
        // Shortens the last step so that the flight stops exactly at separation. If burnout is
        // already at or past that time, the loop does not run.
        const double stepEnd = std::min(stepStart + kCoastOutputStepS, separation);
        FlightState next;
        if (!advanceFlightTo(phase_, coast, stepEnd, next)) {
            failIntegration();
            return;
        }
        // The step's end is tested before it is accepted, so the curve gets the located apogee and
        // no sample from the fall.
        if (descending(next)) {
            FlightState located;
            double offset = 0.0;
            locateEvent(coast, phase_.state, descending, phase_.timeS, stepEnd - phase_.timeS, located, offset,
                        &stats_);
            phase_.timeS += offset;
            phase_.state = located;
            record(phase_.state, phase_.coastBurn, phase_.timeS, 0.0);
            separationAfterApogee();
            return;
        }
        phase_.timeS = stepEnd;
        phase_.state = next;
        record(phase_.state, phase_.coastBurn, phase_.timeS, 0.0);
    }
    // The state and time at separation are left in the result for whoever carries on the flight
    // from there.
    r_.stop_state = phase_.state;
    r_.stop_time_s = phase_.timeS;
    // This is the end of the ascent flown, not a true apogee; chooseLoadCase, for one, closes its
    // window at this time.
    r_.apogee_time_s = phase_.timeS;
    r_.solved = true;
    r_.termination_reason = QStringLiteral("stopped_for_separation");
    afterFlight();
}

void SingleFlight::flyCoastAndRecovery()
{
    // The left-hand test is evaluated first, so a vehicle that turned over under power goes
    // straight to the apogee values with the state it has.
    if (!apogeeUnderPower_ &&
        !flyPhaseUntil(phase_, [](const FlightState& y) { return verticalVelocityOf(y) < 0.0; }, 0.0,
                       kCoastOutputStepS)) {
        failIntegration();
        return;
    }
    r_.apogee_m = heightOf(phase_.state);
    r_.apogee_downrange_m = eastOf(phase_.state);
    r_.apogee_crossrange_m = northOf(phase_.state);
    r_.apogee_time_s = phase_.timeS;
    flags_.ascending = false;

    const double deploy = in_.mainDeployAltitudeM;
    // A deploy height of zero means no separate main event, and both canopies act from the apogee.
    // With 300 m and an apogee of 1200 m, the vehicle falls under the drogue alone to 300 m before
    // the main is added.
    if (deploy > 0.0) {
        if (r_.apogee_m > deploy) {
            if (!flyPhaseUntil(phase_, [deploy](const FlightState& y) { return heightOf(y) <= deploy; },
                               model_.drogueDragAreaM2, kDescentOutputStepS)) {
                failDescent();
                return;
            }
            r_.main_deploy_time_s = phase_.timeS;
            // The sign is turned, so a descent is reported as a positive rate.
            r_.drogue_descent_rate_m_s = -verticalVelocityOf(phase_.state);
        } else {
            r_.main_deploy_time_s = r_.apogee_time_s;
            // A vehicle still on its rail at its top never flew, and no parachute of it opens.
            if (!flags_.onRail)
                r_.warnings.append(QStringLiteral("MAIN OPENS AT APOGEE — the apogee (%1 m) is below the main "
                                                  "parachute's deploy height (%2 m), so the main opens at apogee with "
                                                  "the drogue.")
                                       .arg(g6(r_.apogee_m), g6(deploy)));
        }
    }
    // The drag areas of drogue and main add up, since the drogue stays open beside the main. The
    // fall ends at the launch height, which is height 0.
    if (!flyPhaseUntil(phase_, [](const FlightState& y) { return heightOf(y) <= 0.0; },
                       model_.drogueDragAreaM2 + model_.mainDragAreaM2, kDescentOutputStepS)) {
        failDescent();
        return;
    }
    r_.landing_time_s = phase_.timeS;
    r_.landing_velocity_m_s = -verticalVelocityOf(phase_.state);
    r_.landing_downrange_m = eastOf(phase_.state);
    r_.landing_crossrange_m = northOf(phase_.state);
    // A vehicle that lifted off but came back down the rail never flew: its apogee, speeds and
    // margins are those of a slide up the rail, not of a flight.
    if (flags_.onRail) {
        r_.termination_reason = QStringLiteral("rail_not_left");
        // The apogee is where it first moves down after burnout: below its top when it slid back
        // during the burn, below its start when it slid past the foot of the rail.
        const double top = std::max(railTopM_, r_.apogee_m);
        const QString rise = top > 0.0 ? QStringLiteral("it rose to %1 m on the %2 m rail and slid back")
                                             .arg(g6(top), g6(in_.railLengthM))
                                       : QStringLiteral("it did not rise on the %1 m rail").arg(g6(in_.railLengthM));
        r_.errors.append(QStringLiteral("The vehicle did not leave the rail: %1, its thrust too weak against its "
                                        "weight and drag. Nothing was flown.")
                             .arg(rise));
        return;
    }
    r_.solved = true;
    r_.termination_reason = QStringLiteral("landed");
    afterFlight();
}

void SingleFlight::afterFlight()
{
    AfterFlightContext context;
    context.project = &project_;
    context.model = &model_;
    // A null build tells the checks that a quick vehicle flew, which has no geometry to examine.
    context.build = built_ ? &build_ : nullptr;
    context.motor = &motor_;
    context.railExitStored = phase_.railExitStored;
    context.railExitState = phase_.railExitState;
    context.aboveAtmosphereTable = flags_.aboveTable;
    // The same test that sends fly() to flyToSeparation(), so the checks know that this flight
    // ended before landing.
    context.stackFlight = variation_.separationTimeS > 0.0;
    context.vehicleMassKg = vehicleMassKg_;
    runAfterFlightChecks(context, r_);
}

void SingleFlight::fly()
{
    if (!setUp())
        return;
    flyPoweredPhase();
    if (failed_)
        return;
    // The count is taken before any coast sample is added, so it marks where the powered part of
    // the curve ends.
    phase_.poweredSamples = r_.curve.time_s.size();
    burnout();
    if (failed_)
        return;
    if (variation_.separationTimeS > 0.0)
        flyToSeparation();
    else
        flyCoastAndRecovery();
}

}  // namespace

// Flies the project as entered, with the default variation.
void solveFlight(const ProjectData& project, EngineSolveResult& result)
{
    solveFlight(project, result, FlightVariation{});
}

void solveFlight(const ProjectData& project, EngineSolveResult& result, const FlightVariation& variation)
{
    // Fresh counts give this flight a work budget of its own; a caller that wants to read or share
    // the counts uses the overload below.
    FlightIntegrationStats stats;
    solveFlight(project, result, variation, stats);
}

void solveFlight(const ProjectData& project, EngineSolveResult& result, const FlightVariation& variation,
                 FlightIntegrationStats& stats)
{
    // Cleared first, so that nothing of an earlier flight is left when this one is refused or was
    // not entered.
    result.flight = FlightResult{};
    const FlightInputs& in = project.flight;
    if (noFlightAtAll(in))
        return;
    // The singleStage flag lets a project with a second stage be flown as one vehicle, without
    // entering the staged path again.
    if (in.stage2.enabled && !variation.singleStage) {
        solveStagedFlight(project, result, variation, stats);
        return;
    }
    // Set on the cleared flight before flying, so a refused flight can be told from a project
    // without one.
    result.flight.attempted = true;
    SingleFlight(project, result, variation, stats).fly();
}

}  // namespace thlm
