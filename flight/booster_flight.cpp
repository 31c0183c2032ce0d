/*
 * Flies a separated booster from the separation state to the ground and records its path, events
 * and landing in the FlightResult. The fall is a chain of phases: a coast to apogee if it is still
 * rising, a descent to the main's deploy height if one applies, and a descent to the ground. One
 * stepping routine serves them all; it takes a canopy area and an end condition and carries time,
 * state and curve on to the next phase. The booster may fall nose first, tumble or hang under
 * canopies, and a nose-first fall turns into tumbling when its margin is used up.
 */
#include "flight/booster_flight.h"

#include "flight/flight_equations.h"
#include "flight/flight_stepper.h"

namespace thlm {

namespace {

// Bisection ends on the side where the margin is still above 0, so a test against 0 itself would
// miss the switch to tumbling. This small allowance recognises it.
constexpr double kTumbleSwitchMargin = 1e-6;

QString g6(double value) { return QString::number(value, 'g', 6); }

class BoosterRun {
public:
    BoosterRun(const FlightInputs& inputs, const VehicleGeometry& geometry, const BoosterFall& fall,
               FlightResult& result)
        : geometry_(geometry), fall_(fall), booster_(result.booster), warnings_(result.warnings)
    {
        // The model keeps the addresses of the inputs, the geometry and this object's own stats_,
        // so the first two must outlive the run and the object must stay where it is.
        // Thrust-related values are zero because the fall is unpowered.
        model_.launchAltitudeM = inputs.launchAltitudeM;
        model_.inputs = &inputs;
        model_.wind = windProfileOf(inputs);
        model_.referenceAreaM2 = geometry.referenceAreaM2;
        model_.geometry = &geometry;
        model_.dragCoefficient = 0.0;
        model_.liftoffMassKg = fall.massKg;
        model_.thrustScale = 1.0;
        model_.dragScale = fall.dragScale;
        model_.railDirection = Vec3{0.0, 0.0, 1.0};
        model_.railLengthM = 0.0;
        model_.nozzleEfficiency = 0.0;
        model_.nozzleExitAreaM2 = 0.0;
        model_.pitchDynamics = false;
        model_.stats = &stats_;  // the booster's fall has a work budget of its own
        timeS_ = fall.separationTimeS;
        state_ = fall.separationState;
    }

    void fly();

private:
    bool flyPhase(double canopyAreaM2, double stepS, const FlightPredicate& ended);
    void recordPoint();
    double margin(const FlightState& state) const
    {
        return marginAtState(geometry_, model_, timeS_, fall_.cgFromJointM, state);
    }

    const VehicleGeometry& geometry_;
    const BoosterFall& fall_;
    // This and the warnings list refer into the caller's result, so what was written before a
    // failed phase remains there.
    BoosterFlight& booster_;
    QList<QString>& warnings_;
    FlightModel model_;
    FlightIntegrationStats stats_;
    double timeS_ = 0.0;
    FlightState state_{};
};

// The four series are extended together and stay equally long. They run through all phases, so the
// sample limit in flyPhase counts the whole fall.
void BoosterRun::recordPoint()
{
    BoosterCurve& c = booster_.curve;
    c.time_s.push_back(timeS_);
    c.altitude_m.push_back(heightOf(state_));
    c.downrange_m.push_back(eastOf(state_));
    c.crossrange_m.push_back(northOf(state_));
}

// Steps the fall on until `ended` holds and leaves timeS_ and state_ just before that event. It
// returns false when the time limit, the sample limit or a failed step stops it first. The outer
// loop starts the same phase again after a change from nose first to tumbling.
bool BoosterRun::flyPhase(double area, double step, const FlightPredicate& ended)
{
    for (;;) {
        // The margin matters only without canopy and without tumble drag. It is decided anew on
        // each outer pass because the switch below changes the tumble area.
        const bool noseFirst = !(area > 0.0) && !(model_.tumbleDragAreaM2 > 0.0);
        const auto stops = [&](const FlightState& y) { return ended(y) || (noseFirst && margin(y) <= 0.0); };
        const FlightModel* model = &model_;
        const FlightDerivative derivative = [model, area](double t, const FlightState& y) {
            return flightRatesAt(*model, y, BurnPoint{}, false, false, t, area);
        };
        if (timeS_ > kPhaseTimeLimitS)
            return false;
        for (;;) {
            if (booster_.curve.time_s.size() > kPhaseSampleLimit)
                return false;
            FlightState next;
            if (!rk4StepHalving(derivative, state_, 0, timeS_, step, next, &stats_))
                return false;
            if (stops(next)) {
                double lower = 0.0;
                double upper = 1.0;
                FlightState kept = state_;
                // Narrows the event down to a fraction of the step, each trial starting again from
                // state_. With the event at 0.3 of a step, 0.5 stops, 0.25 does not, 0.375 and
                // 0.3125 stop, and so on towards 0.3 from both sides. A trial that cannot be
                // integrated counts as stopping.
                for (int k = 0; k < kEventBisections; ++k) {
                    const double middle = (lower + upper) / 2.0;
                    FlightState trial;
                    if (!rk4StepHalving(derivative, state_, 0, timeS_, step * middle, trial, &stats_) ||
                        stops(trial)) {
                        upper = middle;
                    } else {
                        lower = middle;
                        kept = trial;
                    }
                }
                // Time and state are both taken from the last trial that did not stop. If none
                // did, lower is still 0 and the starting point is recorded once more.
                timeS_ += lower * step;
                state_ = kept;
                recordPoint();
                break;
            }
            timeS_ += step;
            state_ = next;
            recordPoint();
            if (timeS_ > kPhaseTimeLimitS)
                return false;
        }
        // Tells which of the two events ended the steps: a margin at its limit starts the
        // tumbling, otherwise the phase itself is over.
        if (noseFirst && margin(state_) <= kTumbleSwitchMargin) {
            model_.tumbleDragAreaM2 = fall_.tumbleDragAreaM2;
            booster_.tumble_time_s = timeS_;
            continue;  // the same phase, now tumbling
        }
        return true;
    }
}

void BoosterRun::fly()
{
    recordPoint();
    booster_.tumble_time_s = -1.0;
    if (fall_.tumblingFromSeparation) {
        model_.tumbleDragAreaM2 = fall_.tumbleDragAreaM2;
        booster_.tumble_time_s = fall_.separationTimeS;
    }
    bool ok = true;
    // A booster that is already falling skips the coast, and its separation point is then taken as
    // its apogee.
    if (verticalVelocityOf(state_) > 0.0)
        ok = flyPhase(0.0, kCoastOutputStepS, [](const FlightState& y) { return verticalVelocityOf(y) < 0.0; });
    booster_.apogee_m = heightOf(state_);
    booster_.apogee_time_s = timeS_;
    booster_.main_deploy_time_s = -1.0;

    const double deploy = fall_.mainDeployAltitudeM;
    if (deploy > 0.0) {
        if (booster_.apogee_m > deploy) {
            // Under a drogue the tumble drag is dropped, so that the two are not added. Without
            // one, a tumbling booster goes on tumbling down to the deploy height.
            if (fall_.drogueDragAreaM2 > 0.0)
                model_.tumbleDragAreaM2 = 0.0;
            if (ok) {
                ok = flyPhase(fall_.drogueDragAreaM2, kDescentOutputStepS,
                              [deploy](const FlightState& y) { return heightOf(y) <= deploy; });
                if (ok) {
                    // Set only when the deploy height was reached; after a phase that was cut
                    // short the time stays at -1, meaning the main did not open.
                    booster_.main_deploy_time_s = timeS_;
                    booster_.drogue_descent_rate_m_s = -verticalVelocityOf(state_);
                }
            }
        } else {
            booster_.main_deploy_time_s = booster_.apogee_time_s;
            warnings_.append(QStringLiteral("BOOSTER MAIN OPENS AT ITS APOGEE — the booster's apogee (%1 m) is below its "
                                            "main's deploy height (%2 m), so its main opens at its apogee.")
                                 .arg(g6(booster_.apogee_m), g6(deploy)));
        }
    }
    // Must precede the last phase, where canopy drag takes the place of tumble drag. With no
    // canopy at all the tumble area is kept to the ground.
    if (fall_.drogueDragAreaM2 > 0.0 || fall_.mainDragAreaM2 > 0.0)
        model_.tumbleDragAreaM2 = 0.0;
    if (ok) {
        // Drogue and main areas are added, as both are open from here on. A deploy height of 0 or
        // less skips the phase above, and both then act from apogee.
        ok = flyPhase(fall_.drogueDragAreaM2 + fall_.mainDragAreaM2, kDescentOutputStepS,
                      [](const FlightState& y) { return heightOf(y) <= 0.0; });
        if (ok) {
            booster_.landing_time_s = timeS_;
            booster_.landing_velocity_m_s = -verticalVelocityOf(state_);
            booster_.landing_downrange_m = eastOf(state_);
            booster_.landing_crossrange_m = northOf(state_);
            booster_.mass_kg = fall_.massKg;
            booster_.tumble_drag_area_m2 = fall_.tumbleDragAreaM2;
            booster_.parachute_drag_area_m2 = fall_.mainDragAreaM2;
            booster_.drogue_drag_area_m2 = fall_.drogueDragAreaM2;
            // Set together with the landing values, so a fall that was cut short is not marked as
            // flown.
            booster_.flown = true;
        }
    }
    if (!ok && stats_.budgetSpent)
        warnings_.append(QStringLiteral("BOOSTER NOT FLOWN TO THE GROUND — its fall was stopped after %1 evaluations "
                                        "of its equations, the most one flight may take.")
                             .arg(kFlightEvaluationBudget));
    else if (!ok)
        warnings_.append(QStringLiteral("BOOSTER NOT FLOWN TO THE GROUND — its fall did not finish within %1 s or %2 "
                                        "curve points.")
                             .arg(QStringLiteral("7200"), QStringLiteral("60000")));
}

}  // namespace

void flyBooster(const FlightInputs& inputs, const VehicleGeometry& geometry, const BoosterFall& fall,
                FlightResult& result)
{
    BoosterRun(inputs, geometry, fall, result).fly();
}

QString boosterRecoveryPhrase(const FlightResult& result)
{
    const BoosterFlight& b = result.booster;
    const bool drogue = b.drogue_drag_area_m2 > 0.0;
    const bool main = b.parachute_drag_area_m2 > 0.0;
    // A main that opens at apogee has exactly the apogee's time, and -1 means no separate opening;
    // both give false. An apogee at 12.4 s and a main at 30.1 s give true.
    const bool later = b.main_deploy_time_s >= 0.0 && b.main_deploy_time_s > b.apogee_time_s + 1e-9;
    if (drogue && main)
        return later ? QStringLiteral(", drogue from its apogee, then its main")
                     : QStringLiteral(", drogue and main from its apogee");
    if (drogue)
        return QStringLiteral(", drogue from its apogee");
    if (main)
        return later ? QStringLiteral(", its main from the height given") : QStringLiteral(", parachute from its apogee");
    return {};
}

}  // namespace thlm
