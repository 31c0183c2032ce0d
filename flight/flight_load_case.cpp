/*
 * Finds the moment of the ascent that bends the vehicle hardest and stores the loads there in the
 * flight result. A lambda rebuilds density, dynamic pressure, mass state and loads from a stored
 * curve sample; the scan runs it coarsely, then the winning sample is worked out again at finer
 * stations. The curve, the apogee time and the lift-off or rail-exit time must already be in the
 * result when it is called.
 */
#include "flight/flight_load_case.h"

#include "vehicle/atmosphere.h"
#include "vehicle/free_body_loads.h"
#include "vehicle/vehicle_mass_state.h"

#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr int kScanStations = 41;
constexpr int kFinalStations = 241;

}  // namespace

void chooseLoadCase(const AfterFlightContext& c, FlightResult& r)
{
    const FlightCurve& curve = r.curve;
    if (!r.pitch_dynamics || curve.angle_of_attack_deg.size() != curve.time_s.size())
        return;
    const FlightModel& model = *c.model;
    const VehicleGeometry& geometry = c.build->geometry;
    // A negative rail exit time means none was recorded, so the window then opens at lift-off.
    const double windowStart = r.rail_exit_time_s >= 0.0 ? r.rail_exit_time_s : r.liftoff_time_s;
    QString message;
    bool found = false;
    size_t winner = 0;
    double largest = 0.0;
    auto loadsAt = [&](size_t k, int stations, double& q) {
        const double t = curve.time_s[k];
        const AtmosphereState air = standardAtmosphere(model.launchAltitudeM + curve.altitude_m[k]);
        q = 0.5 * air.densityKgM3 * curve.airspeed_m_s[k] * curve.airspeed_m_s[k];
        const double alpha = curve.angle_of_attack_deg[k] * std::numbers::pi / 180.0;
        // Written as a negated test so that a NaN product also returns empty loads.
        if (!(q * std::fabs(alpha) > 0.0))
            return VehicleLoads{};
        const VehicleMassState mass = vehicleMassAt(*c.build, *model.solveResult, t - model.motorIgnitionTimeS);
        return vehicleLoadsAt(geometry, mass, curve.mach[k], alpha, q, stations);
    };
    for (size_t k = 0; k < curve.time_s.size(); ++k) {
        const double t = curve.time_s[k];
        if (t < windowStart || t > r.apogee_time_s)
            continue;
        double q = 0.0;
        const VehicleLoads loads = loadsAt(k, kScanStations, q);
        const double alpha = curve.angle_of_attack_deg[k] * std::numbers::pi / 180.0;
        if (!(q * std::fabs(alpha) > 0.0))
            continue;
        // A status starting with "Not given" ends the scan and discards a winner already found;
        // the stored message carries the time of that sample.
        if (!loads.valid && loads.loads_status.startsWith(QStringLiteral("Not given"))) {
            message = QStringLiteral("At t = %1 s: %2").arg(QString::number(t, 'f', 2), loads.loads_status);
            break;
        }
        if (loads.valid && (!found || loads.max_bending_moment_n_m > largest)) {
            found = true;
            winner = k;
            largest = loads.max_bending_moment_n_m;
        }
    }
    if (!message.isEmpty()) {
        r.loads = VehicleLoads{};
        r.loads.loads_status = message;
        return;
    }
    if (!found)
        return;
    double q = 0.0;
    r.loads = loadsAt(winner, kFinalStations, q);
    r.loads.time_s = curve.time_s[winner];
}

}  // namespace thlm
