/*
 * Picks the moments of a solved flight worth a 3-D solve and attaches the motor's jet to the
 * burning ones. flightSpan() cuts the requested times to the flight, flightInstants() narrows that
 * to the fast part and reads each curve at evenly spaced times, and addMotorJet() then fills in
 * the jets through motorJet(). The thrust read in the second step decides which instants get a jet
 * in the third, so the order matters.
 */
#include "aero3d/flight_instants.h"

#include "motors/hybrid/hybrid_flow_instant.h"
#include "motors/solid/solid_flow_instant.h"
#include "project/solve_result.h"
#include "vehicle/atmosphere.h"

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

namespace {

// Linear interpolation that holds the end values outside the samples. A curve that is empty or not
// as long as the times reads as 0, which is how an absent thrust or airspeed curve shows up in an
// instant. The times must be in ascending order for the search.
double along(const std::vector<double>& t, const std::vector<double>& y, double at)
{
    if (y.empty() || y.size() != t.size())
        return 0.0;
    if (at <= t.front())
        return y.front();
    if (at >= t.back())
        return y.back();
    const size_t j = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), at) - t.begin());
    return y[j - 1] + (at - t[j - 1]) / std::max(t[j] - t[j - 1], 1e-12) * (y[j] - y[j - 1]);
}

// The jet from the result's exit state, or false with the reason.
bool exitJet(const EngineSolveResult& result, FlowSettings::Jet& jet, double& exitRadiusM, QString& error)
{
    const EngineStationState& e = result.summary.exit;
    exitRadiusM = 0.5 * result.geometry.exitDiameterM;
    // The negated comparisons also refuse NaN. Gamma has to exceed 1, and the other values are
    // needed for the speed of sound below.
    if (!(e.pressurePa > 0.0) || !(e.temperatureK > 0.0) || !(e.gasConstantJKgK > 0.0) || !(e.gamma > 1.0)) {
        error = QStringLiteral("The nozzle's exit state is incomplete (the propellant needs a flame temperature and "
                               "a molecular mass).");
        return false;
    }
    if (!(e.mach > 1.0) || !(exitRadiusM > 0.0)) {
        error = QStringLiteral("The nozzle exit is not supersonic, or has no diameter.");
        return false;
    }
    jet.on = true;
    jet.exitPressurePa = e.pressurePa;
    jet.exitTemperatureK = e.temperatureK;
    // Exit velocity is the exit Mach number times the local speed of sound, the root of gamma R T.
    jet.exitVelocityMS = e.mach * std::sqrt(e.gamma * e.gasConstantJKgK * e.temperatureK);
    jet.gamma = e.gamma;
    jet.gasConstantJKgK = e.gasConstantJKgK;
    return true;
}

}  // namespace

FlightSpan flightSpan(const FlightResult& flight, double fromS, double toS)
{
    FlightSpan span;
    const std::vector<double>& t = flight.curve.time_s;
    if (t.empty())
        return span;
    span.startS = std::max(fromS, t.front());
    span.endS = std::min(toS, t.back());
    if (flight.apogee_time_s > 0.0 && span.endS > flight.apogee_time_s) {
        span.endS = flight.apogee_time_s;
        span.endLabel = QStringLiteral("apogee");
    }
    // Compared with the end already cut at apogee, so the earlier event wins and the label names
    // it. With an end of 60 s asked, apogee at 40 s and separation at 12 s, the end goes 60, 40,
    // 12. A requested end before both leaves the label empty.
    if (flight.staged && flight.separation_time_s > 0.0 && span.endS > flight.separation_time_s) {
        span.endS = flight.separation_time_s;
        span.endLabel = QStringLiteral("separation (the mesh is of the whole stack)");
    }
    return span;
}

std::vector<FlightInstant> flightInstants(const FlightResult& flight, double launchAltitudeM, int count, double fromS,
                                          double toS, double minMach)
{
    std::vector<FlightInstant> instants;
    const FlightCurve& c = flight.curve;
    const std::vector<double>& t = c.time_s;
    const size_t n = t.size();
    // Only the curves that every instant depends on are required here; airspeed and thrust may be
    // absent and then read as 0.
    if (count < 1 || n < 2 || c.mach.size() != n || c.altitude_m.size() != n || c.angle_of_attack_deg.size() != n)
        return instants;
    const FlightSpan span = flightSpan(flight, fromS, toS);
    if (!(span.startS < span.endS))
        return instants;
    // Below zero means that no fast part has been found yet.
    double first = -1.0;
    double last = -1.0;
    for (size_t k = 1; k < n; ++k) {
        // Keeps the sample steps that overlap the span, including those that only partly lie in
        // it.
        if (!(t[k] >= span.startS && t[k - 1] <= span.endS))
            continue;
        const double m0 = c.mach[k - 1];
        const double m1 = c.mach[k];
        if (!(std::max(m0, m1) >= minMach))
            continue;
        // The fraction of the step at which minMach is crossed: from Mach 0.8 to 1.2 with minMach
        // 1.0 it is 0.5. A step of constant Mach number takes 0 instead of dividing by zero.
        double f = std::abs(m1 - m0) <= 1e-12 ? 0.0 : std::clamp((minMach - m0) / (m1 - m0), 0.0, 1.0);
        const double crossing = t[k - 1] + f * (t[k] - t[k - 1]);
        if (first < 0.0)
            first = m0 >= minMach ? std::max(t[k - 1], span.startS) : crossing;
        // Set again by each fast step, while first is set once. The two therefore enclose a slow
        // stretch between two fast ones, and the Mach test in the loop below drops instants that
        // fall into it.
        last = m1 >= minMach ? std::min(t[k], span.endS) : crossing;
    }
    if (!(first >= 0.0) || !(last > first))
        return instants;
    // A crossing is found over the whole sample step and can lie just outside the span, so both
    // ends are cut to it again.
    const double a = std::max(span.startS, first);
    const double b = std::min(span.endS, last);
    const bool cgCurve = c.cg_station_m.size() == n;
    for (int i = 0; i < count; ++i) {
        // One instant goes to the middle; three over 2 s to 6 s go to 2, 4 and 6 s. The division
        // by count - 1 needs the separate case.
        const double time = count == 1 ? 0.5 * (a + b) : a + (b - a) * i / (count - 1);
        FlightInstant instant;
        instant.timeS = time;
        instant.altitudeM = along(t, c.altitude_m, time);
        instant.mach = along(t, c.mach, time);
        if (instant.mach < minMach - 1e-9)
            continue;
        instant.alphaDeg = along(t, c.angle_of_attack_deg, time);
        instant.airspeedMS = along(t, c.airspeed_m_s, time);
        instant.thrustN = along(t, c.thrust_n, time);
        instant.cgStationM = cgCurve ? along(t, c.cg_station_m, time) : flight.vehicle.cg_liftoff_m;
        // The altitude curve counts from the launch site, so the site's own altitude is added
        // before the atmosphere is read.
        const AtmosphereState air = standardAtmosphere(launchAltitudeM + instant.altitudeM);
        instant.pressurePa = air.pressurePa;
        instant.temperatureK = air.temperatureK;
        instants.push_back(instant);
    }
    return instants;
}

bool motorJet(EngineSolveResult& result, double timeS, FlowSettings::Jet& jet, double& exitRadiusM, QString& error)
{
    jet = FlowSettings::Jet{};
    const EngineType type = result.summary.engineType;
    if (!(timeS >= 0.0) || (type != EngineType::Solid && type != EngineType::Hybrid))
        return exitJet(result, jet, exitRadiusM, error);
    // A copy, so that the sample times stay put while the calls below change result.
    const std::vector<double> times = result.burn.curve.timeS;
    if (!result.burn.valid || times.size() < 2) {
        error = QStringLiteral("The motor has no burn curve.");
        return false;
    }
    const int n = static_cast<int>(times.size());
    int j = static_cast<int>(std::upper_bound(times.begin(), times.end(), timeS) - times.begin());
    // Keeps both j - 1 and j valid indices, also for a time before the first or after the last
    // sample. With samples at 0, 1 and 2 s, a time of 1.5 s gives j = 2, the pair 1 and 2, and a
    // fraction of 0.5.
    j = std::clamp(j, 1, n - 1);
    FlowSettings::Jet ends[2];
    bool gave[2] = {false, false};
    for (int side = 0; side < 2; ++side) {
        const int index = j - 1 + side;
        const bool set = type == EngineType::Solid ? setSolidFlowInstant(result, index) : setHybridFlowInstant(result, index);
        QString ignored;
        if (set)
            gave[side] = exitJet(result, ends[side], exitRadiusM, ignored);
    }
    if (gave[0] && gave[1]) {
        const double span = times[static_cast<size_t>(j)] - times[static_cast<size_t>(j) - 1];
        const double f = span <= 0.0 ? 0.0 : std::clamp((timeS - times[static_cast<size_t>(j) - 1]) / span, 0.0, 1.0);
        auto mix = [f](double a, double b) { return a + f * (b - a); };
        jet.on = true;
        jet.exitPressurePa = mix(ends[0].exitPressurePa, ends[1].exitPressurePa);
        jet.exitTemperatureK = mix(ends[0].exitTemperatureK, ends[1].exitTemperatureK);
        jet.exitVelocityMS = mix(ends[0].exitVelocityMS, ends[1].exitVelocityMS);
        jet.gamma = mix(ends[0].gamma, ends[1].gamma);
        jet.gasConstantJKgK = mix(ends[0].gasConstantJKgK, ends[1].gasConstantJKgK);
        return true;
    }
    // Where only one neighbouring sample has a usable exit state, as can happen at the edge of the
    // burn, that state is used without mixing.
    if (gave[0] || gave[1]) {
        jet = gave[0] ? ends[0] : ends[1];
        return true;
    }
    error = QStringLiteral("The motor is not burning at %1 s, or its exit state is incomplete.")
                .arg(QString::number(timeS, 'f', 2));
    return false;
}

void addMotorJet(std::vector<FlightInstant>& instants, const EngineSolveResult& result, QString& message)
{
    // motorJet() changes the result it works on, so one copy serves the whole loop and the
    // caller's result stays as it was.
    EngineSolveResult copy = result;
    int failed = 0;
    QString error;
    for (FlightInstant& instant : instants) {
        instant.jet = FlowSettings::Jet{};
        if (!(instant.thrustN > 0.0))
            continue;
        double radius = 0.0;
        // A failure is counted and the loop goes on; the message ends up with the reason of the
        // last one.
        if (!motorJet(copy, instant.timeS, instant.jet, radius, error))
            ++failed;
    }
    message = failed > 0 ? QStringLiteral("%1 burning instants without the jet: %2").arg(failed).arg(error) : QString();
}

}  // namespace thlm::aero3d
