/*
 * Works through the recorded curve of a finished flight and writes its findings back into the same
 * FlightResult, as numbers and as warning texts. For a built vehicle it compares the airspeed with
 * each checked fin set's flutter speed, then follows the static margin along the curve and at rail
 * exit. The steps share the result and depend on their order: the lowest margin is found along the
 * curve, may be lowered by the rail exit, and is then judged by the warnings. The margin and
 * flutter formulas are separate functions that work on one instant at a time.
 */
#include "flight/after_flight_checks.h"

#include "flight/flight_basis.h"
#include "flight/flight_load_case.h"
#include "flight/wind.h"
#include "vehicle/aero_table.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_mass_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thlm {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

QString g6(double value) { return QString::number(value, 'g', 6); }
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// From rail exit (or lift-off without a rail) to apogee, or to separation for a stack.
bool insideAscentWindow(const FlightResult& r, double timeS)
{
    // A negative rail exit time stands for a flight without one, and the window then opens at
    // lift-off. Both ends are included.
    const double start = r.rail_exit_time_s >= 0.0 ? r.rail_exit_time_s : r.liftoff_time_s;
    return timeS >= start && timeS <= r.apogee_time_s;
}

// Compares, for each fin set, the flutter speed in the air at each height with the airspeed there
// and keeps the lowest ratio. Sets without a shear modulus are passed over silently, sets with a
// free outline with a warning; neither gets an entry in fin_flutter.
void checkFinFlutter(const AfterFlightContext& c, FlightResult& r)
{
    const FlightInputs& in = c.project->flight;
    const FlightCurve& curve = r.curve;
    const size_t samples = curve.time_s.size();
    for (qsizetype set = 0; set < in.vehicle.fins.size(); ++set) {
        const VehicleFinSet& fins = in.vehicle.fins.at(set);
        if (!(fins.shearModulusPa > 0.0))
            continue;
        if (!fins.outline.isEmpty()) {
            r.warnings.append(QStringLiteral("FIN FLUTTER NOT CHECKED — fin set %1 has an outline: not checked, the "
                                             "relation (NACA TN 4197) is for a trapezoidal fin.")
                                  .arg(set + 1));
            continue;
        }
        const AtmosphereState site = standardAtmosphere(in.launchAltitudeM);
        FinFlutter check;
        check.fin_set = int(set);
        check.flutter_speed_site_m_s = finFlutterSpeed(fins, site.speedOfSoundMS, site.pressurePa);
        check.lowest_margin = kInfinity;
        // The result has room for one flutter curve, which goes to the first set that is really
        // checked. If set 1 has an outline and set 2 does not, the curve is that of set 2.
        const bool firstChecked = r.fin_flutter.empty();
        if (firstChecked)
            r.flutter_speed_curve_m_s.assign(samples, std::numeric_limits<double>::quiet_NaN());
        for (size_t k = 0; k < samples; ++k) {
            const double t = curve.time_s[k];
            // Samples after apogee keep their NaN in the flutter curve, which stays as long as the
            // time series. The negated test also skips a time that is itself NaN.
            if (!(t <= r.apogee_time_s))
                continue;
            const AtmosphereState air = standardAtmosphere(in.launchAltitudeM + curve.altitude_m[k]);
            const double flutter = finFlutterSpeed(fins, air.speedOfSoundMS, air.pressurePa);
            if (firstChecked)
                r.flutter_speed_curve_m_s[k] = flutter;
            const double airspeed = curve.airspeed_m_s[k];
            // The ratio is formed from lift-off on and from 1 m/s up, which keeps a zero airspeed
            // on the pad out of the division.
            if (t >= r.liftoff_time_s && airspeed >= 1.0) {
                const double ratio = flutter / airspeed;
                // The strict comparison keeps the earliest of equal minima. Where there is no air
                // the flutter speed is infinite and cannot win, so lowest_margin remains infinite
                // if no sample qualifies.
                if (ratio < check.lowest_margin) {
                    check.lowest_margin = ratio;
                    check.lowest_margin_time_s = t;
                    check.lowest_margin_altitude_m = curve.altitude_m[k];
                    check.lowest_margin_airspeed_m_s = airspeed;
                    check.lowest_margin_flutter_speed_m_s = flutter;
                }
            }
        }
        // A flutter speed of 250 m/s at an airspeed of 300 m/s gives 0.83 and raises the warning;
        // exactly 1 does not.
        if (check.lowest_margin < 1.0)
            r.warnings.append(
                QStringLiteral("FIN FLUTTER — fin set %1: at t = %2 s, %3 m up, the airspeed %4 m/s is above %5 m/s, "
                               "the flutter speed by NACA TN 4197's criterion (eq. 18) for these fins with a shear "
                               "modulus of %6 GPa (%7). The criterion is a rough one; thicker, shorter or stiffer "
                               "fins, or a lower speed, raise the margin.")
                    .arg(QString::number(set + 1), fixed(check.lowest_margin_time_s, 2),
                         g6(check.lowest_margin_altitude_m), fixed(check.lowest_margin_airspeed_m_s, 0),
                         fixed(check.lowest_margin_flutter_speed_m_s, 0), g6(fins.shearModulusPa / 1e9),
                         fins.shearModulusSource));
        // Stored whether or not a warning was raised. The stored fin_set counts from 0, while the
        // warning texts count from 1.
        r.fin_flutter.push_back(check);
    }
}

// Extends the curve with centre of gravity, centre of pressure and margin at zero angle of attack,
// and finds the extremes of the margin during the ascent.
void marginAlongCurve(const AfterFlightContext& c, FlightResult& r)
{
    FlightCurve& curve = r.curve;
    VehicleResult& v = r.vehicle;
    bool first = true;
    for (size_t k = 0; k < curve.time_s.size(); ++k) {
        const StabilityMarginPoint p = stabilityMarginAt(*c.model, curve.time_s[k], curve.mach[k], 0.0);
        curve.cg_station_m.push_back(p.cgM);
        curve.cp_station_m.push_back(p.cpM);
        curve.stability_margin_cal.push_back(p.marginCal);
        // The skip comes after the three appends, so that these series keep one entry per time
        // sample; samples outside the window merely do not count for the extremes.
        if (!insideAscentWindow(r, curve.time_s[k]))
            continue;
        // The first sample in the window sets both extremes whatever the fields held before, so
        // their defaults cannot pass for a minimum or maximum.
        if (first || p.marginCal < v.margin_min_cal) {
            v.margin_min_cal = p.marginCal;
            v.margin_min_time_s = curve.time_s[k];
            v.margin_min_mach = curve.mach[k];
        }
        if (first || p.marginCal > v.margin_max_cal)
            v.margin_max_cal = p.marginCal;
        first = false;
    }
}

void marginsAtRailExit(const AfterFlightContext& c, FlightResult& r)
{
    // Both are needed: the time places the vehicle's mass, and the stored state gives the height
    // and velocity at that moment.
    if (!(r.rail_exit_time_s >= 0.0) || !c.railExitStored)
        return;
    const FlightInputs& in = c.project->flight;
    const FlightState& s = c.railExitState;
    const WindVector wind = windVectorAt(in, heightOf(s));
    const Vec3 ground = velocityOf(s);
    // The velocity through the air is the ground velocity less the wind, which has no vertical
    // part. Rising at 30 m/s in a 4 m/s wind towards the east gives (-4, 0, 30), a speed of 30.3
    // m/s and, on a vertical rail, an angle of 7.6 degrees.
    const Vec3 relative{ground.e - wind.eastMS, ground.n - wind.northMS, ground.u};
    const double speed = norm(relative);
    const double mach = speed / standardAtmosphere(in.launchAltitudeM + heightOf(s)).speedOfSoundMS;
    VehicleResult& v = r.vehicle;
    v.margin_rail_exit_cal = stabilityMarginAt(*c.model, r.rail_exit_time_s, mach, 0.0).marginCal;
    // Rail exit can fall between two curve samples, so its margin may be lower than the minimum
    // found along the curve. That minimum must already be set when this runs.
    if (v.margin_rail_exit_cal < v.margin_min_cal) {
        v.margin_min_cal = v.margin_rail_exit_cal;
        v.margin_min_time_s = r.rail_exit_time_s;
        v.margin_min_mach = mach;
    }
    const double windSpeed = std::hypot(wind.eastMS, wind.northMS);
    // In calm air the wind fields are left untouched, and a wind speed above 0 is what later
    // admits the wind warning. The speed test protects the division in the angle.
    if (speed > 0.0 && windSpeed != 0.0) {
        v.wind_speed_m_s = windSpeed;
        // Rounding can carry the cosine a little past 1 when the vehicle moves along the rail, and
        // acos would then give NaN. The quotient is a cosine only if railDirection has unit
        // length.
        const double angle = std::acos(std::clamp(dot(relative, c.model->railDirection) / speed, -1.0, 1.0));
        v.rail_exit_angle_of_attack_deg = angle * kDegreesPerRadian;
        v.margin_rail_exit_wind_cal = stabilityMarginAt(*c.model, r.rail_exit_time_s, mach, angle).marginCal;
    }
}

void builtVehicleWarnings(FlightResult& r)
{
    const VehicleResult& v = r.vehicle;
    const QString phrase = QStringLiteral("%1 calibres at t = %2 s, Mach %3")
                               .arg(fixed(v.margin_min_cal, 2), g6(v.margin_min_time_s), fixed(v.margin_min_mach, 2));
    // The two margin warnings exclude each other: 0 or less is unstable, above 0 and below 1 is
    // low. A minimum of exactly 1 raises neither.
    if (v.margin_min_cal <= 0.0)
        r.warnings.append(QStringLiteral("UNSTABLE — the centre of pressure is not aft of the centre of gravity (%1). "
                                         "The flight below assumes the vehicle points along its path, which an "
                                         "unstable vehicle will not do.")
                              .arg(phrase));
    else if (v.margin_min_cal < 1.0)
        r.warnings.append(QStringLiteral("LOW STABILITY MARGIN — %1. The rule of thumb for a passively stable rocket "
                                         "is 1 to 2 calibres.")
                              .arg(phrase));
    // Raised only where the still-air margin is at least 1, so that a vehicle already warned about
    // above does not get a second warning for the same shortage.
    if (v.wind_speed_m_s > 0.0 && v.margin_rail_exit_wind_cal < 1.0 && v.margin_min_cal >= 1.0)
        r.warnings.append(QStringLiteral("LOW MARGIN IN WIND — leaving the rail at %1 m/s in a %2 m/s wind the angle "
                                         "of attack is %3° and, with the lift of the body at that angle, the margin "
                                         "is %4 calibres.")
                              .arg(fixed(r.rail_exit_velocity_m_s, 1), fixed(v.wind_speed_m_s, 1),
                                   fixed(v.rail_exit_angle_of_attack_deg, 1), fixed(v.margin_rail_exit_wind_cal, 2)));
    if (r.max_angle_of_attack_deg > 20.0)
        r.warnings.append(QStringLiteral("LARGE ANGLE OF ATTACK — under power the vehicle turned up to %1° from the air "
                                         "it meets. The normal force and the drag used are those of small angles, so "
                                         "the flight there is approximate.")
                              .arg(fixed(r.max_angle_of_attack_deg, 1)));
    if (r.max_mach > 0.8) {
        QString noseData;
        // The sentence is added only if the flight went beyond the nose data: with data up to Mach
        // 1.4, a flight to Mach 1.2 gets the plain warning, and %2 is filled with nothing.
        if (v.nose_drag_data_end_mach > 0.0 && v.nose_drag_data_end_mach < r.max_mach)
            noseData = QStringLiteral(" Above Mach %1, the end of the measured data for this nose shape, its "
                                      "pressure drag is held at the last measured value.")
                           .arg(fixed(v.nose_drag_data_end_mach, 2));
        r.warnings.append(QStringLiteral("ABOVE MACH 0.8 — highest Mach number %1. Between the subsonic and the "
                                         "supersonic relations the drag and the centre of pressure are "
                                         "interpolations; treat that part of the flight as approximate.%2")
                              .arg(fixed(r.max_mach, 2), noseData));
    }
}

}  // namespace

double finFlutterSpeed(const VehicleFinSet& fins, double speedOfSoundMS, double pressurePa)
{
    if (!(pressurePa > 0.0))
        return kInfinity;
    const double rootChord = fins.rootChordM;
    const double tipChord = fins.tipChordM;
    const double aspectRatio = fins.spanM / ((rootChord + tipChord) / 2.0);
    const double taper = tipChord / rootChord;
    const double thicknessRatio = fins.thicknessM / rootChord;
    // Thickness enters by its cube: twice the thickness divides x by 8 and raises the flutter
    // speed 2.8 times. For a root chord of 0.1 m, tip 0.05 m, span 0.075 m and thickness 0.003 m,
    // the aspect ratio is 1, the taper 0.5 and the thickness ratio 0.03, so x is about 2.5e9 at
    // 101325 Pa. With a modulus of 4e9 Pa the result is about 1.26 times the speed of sound.
    const double x = 2.6738030439438414 * pressurePa * aspectRatio * aspectRatio * aspectRatio * (taper + 1.0) /
                     (2.0 * thicknessRatio * thicknessRatio * thicknessRatio * (aspectRatio + 2.0));
    return x > 0.0 ? speedOfSoundMS * std::sqrt(fins.shearModulusPa / x) : 0.0;
}

StabilityMarginPoint stabilityMarginAt(const FlightModel& model, double timeS, double mach, double alphaRad)
{
    const VehicleGeometry& geometry = *model.geometry;
    // The mass history counts from the motor's ignition and not from the start of the flight: with
    // ignition at 2 s, a flight time of 5 s asks for the mass at 3 s.
    const double massTime = timeS - model.motorIgnitionTimeS;
    StabilityMarginPoint p;
    // Without an evaluator the mass is worked out from the build and the solve result, so those
    // two pointers must be set whenever the evaluator is null.
    p.cgM = model.evaluator ? evaluateVehicleMass(*model.evaluator, massTime).cgM
                            : vehicleMassAt(*model.build, *model.solveResult, massTime).cgM;
    AeroTablePoint table;
    // The table is tried first; when it gives no answer for this Mach number and angle, the centre
    // of pressure is computed directly.
    if (aeroTableAt(geometry.aeroTable, mach, alphaRad, table))
        p.cpM = table.xcpM;
    else
        p.cpM = evaluateVehicleStability(geometry, mach, alphaRad).cpM;
    // Positive when the centre of pressure lies at the larger station. Stations of 1.20 m and 1.05
    // m with a reference diameter of 0.1 m give 1.5 calibres.
    p.marginCal = (p.cpM - p.cgM) / geometry.referenceDiameterM;
    return p;
}

void runAfterFlightChecks(const AfterFlightContext& c, FlightResult& r)
{
    // The calls inside share r and must keep their order: marginsAtRailExit compares with the
    // minimum that marginAlongCurve sets, and builtVehicleWarnings reads what both have written.
    if (c.build) {
        checkFinFlutter(c, r);
        marginAlongCurve(c, r);
        chooseLoadCase(c, r);
        marginsAtRailExit(c, r);
        builtVehicleWarnings(r);
    }
    if (c.aboveAtmosphereTable)
        r.warnings.append(QStringLiteral("ABOVE THE ATMOSPHERE TABLE — part of the flight is above 86 km, the top of "
                                         "the 1976 standard atmosphere as used here. Air density and pressure are "
                                         "taken as zero there."));
    if (!c.stackFlight && !(c.model->mainDragAreaM2 > 0.0) && !(c.model->drogueDragAreaM2 > 0.0))
        r.warnings.append(QStringLiteral("NO PARACHUTE — the descent is ballistic, with the body's drag only: the "
                                         "vehicle reaches the ground at %1 m/s.")
                              .arg(g6(r.landing_velocity_m_s)));
    // Comes last, so that the text is formed from a result that already holds the checks above.
    r.basis = flightBasisText(c, r);
}

}  // namespace thlm
