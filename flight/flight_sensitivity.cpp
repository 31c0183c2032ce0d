/*
 * Re-flies a solved flight with one input changed at a time and reports the differences from the
 * baseline. flightSensitivity prepares each change, either as a variation or as an altered copy of
 * the project, and flownRow flies it on its own copy of the motor result and subtracts. The rows
 * are independent, so one failed re-flight does not stop the rest.
 */
#include "flight/flight_sensitivity.h"

#include "flight/flight_solve.h"

#include <cmath>

namespace thlm {

namespace {

// Straight-line distance from the pad. Rows compare distances, not positions: a landing moved from
// 500 m east to 500 m north counts as no change.
double landingDistance(const FlightResult& flight)
{
    return std::sqrt(flight.landing_downrange_m * flight.landing_downrange_m +
                     flight.landing_crossrange_m * flight.landing_crossrange_m);
}

FlightSensitivityRow flownRow(const char* key, const char* label, const ProjectData& project,
                              const EngineSolveResult& motor, const FlightVariation& variation,
                              const FlightResult& base)
{
    EngineSolveResult result = motor;
    solveFlight(project, result, variation);
    const FlightResult& flown = result.flight;

    FlightSensitivityRow row;
    row.key = QString::fromUtf8(key);
    row.label = QString::fromUtf8(label);
    row.solved = flown.solved;
    if (!flown.solved) {
        // A flight that does not lift off ends with a warning and no error, so the termination
        // code has to stand in.
        row.message = flown.errors.isEmpty() ? flown.termination_reason : flown.errors.front();
        return row;
    }
    row.apogeeChangeM = flown.apogee_m - base.apogee_m;
    row.maxVelocityChangeMS = flown.max_velocity_m_s - base.max_velocity_m_s;
    row.landingDistanceChangeM = landingDistance(flown) - landingDistance(base);
    return row;
}

}  // namespace

FlightSensitivityResult flightSensitivity(const ProjectData& project, const EngineSolveResult& baseline)
{
    FlightSensitivityResult result;
    const FlightResult& base = baseline.flight;
    if (!base.solved) {
        result.error = QStringLiteral("Fly the vehicle first.");
        return result;
    }
    // Each re-flight replaces the flight member whole; its copies need not carry the curve.
    EngineSolveResult motor = baseline;
    motor.flight = FlightResult{};

    FlightVariation mass;
    // A 10 kg vehicle is flown with 0.5 kg added.
    mass.addedMassKg = 0.05 * base.liftoff_mass_kg;
    result.rows.push_back(flownRow("mass", "Lift-off mass +5 %", project, motor, mass, base));

    FlightVariation drag;
    drag.dragScale = 1.1;
    result.rows.push_back(flownRow("drag", "Drag coefficient +10 %", project, motor, drag, base));

    FlightVariation thrust;
    thrust.thrustScale = 1.05;
    result.rows.push_back(
        flownRow("thrust", "Thrust +5 % (impulse +5 %, same burn time)", project, motor, thrust, base));

    // Without a rail the flight takes neither wind nor a launch angle.
    if (project.flight.railLengthM > 0.0) {
        ProjectData windier = project;
        windier.flight.windSpeedMS += 1.0;
        // The layers aloft are raised together with the base wind, so the profile shifts without
        // changing shape.
        for (WindAloftLayer& layer : windier.flight.windAloft)
            layer.speedMS += 1.0;
        result.rows.push_back(flownRow("wind", "Wind +1 m/s at every height", windier, motor, FlightVariation{}, base));

        ProjectData leaned = project;
        leaned.flight.launchAngleDeg += 1.0;
        result.rows.push_back(flownRow("angle", "Rail leaned 1° more", leaned, motor, FlightVariation{}, base));
    }
    // Set even when rows failed; each row carries its own solved flag.
    result.ok = true;
    return result;
}

}  // namespace thlm
