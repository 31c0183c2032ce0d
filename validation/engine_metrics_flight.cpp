// The flight and vehicle results and the standard atmosphere.

#include "validation/engine_metrics.h"
#include "validation/metric_support.h"
#include "vehicle/atmosphere.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace thlm::validation {

namespace {

using Reader = MetricReader<FlightResult>;
using ResultReader = MetricReader<EngineSolveResult>;

// Metrics are all handed back as double, so a container size is widened here before it enters a
// table. The conversion is exact up to 2^53 entries, far beyond an error list or a trajectory.
double count(qsizetype n) { return static_cast<double>(n); }

// Maps the part of a metric name after "flight." to a reader that pulls one number out of
// FlightResult. Apart from massAfterBurnKg, the readers return the stored field, flag or size
// without asking whether the flight was solved, so a test that cares must also read "solved".
const QHash<QString, Reader>& flightTable()
{
    // The lambda fills the table once, on the first call, and C++ guarantees that initialisation
    // is thread-safe. Later calls share the same const hash, so the returned reference stays good
    // while the program runs. QHash::insert replaces an existing key, so a name entered twice
    // would silently keep only the later reader.
    static const QHash<QString, Reader> table = [] {
        QHash<QString, Reader> t;
        t.insert(QStringLiteral("populated"), [](const FlightResult& f) { return flag(f.attempted); });
        t.insert(QStringLiteral("solved"), [](const FlightResult& f) { return flag(f.solved); });
        t.insert(QStringLiteral("errorCount"), [](const FlightResult& f) { return count(f.errors.size()); });
        t.insert(QStringLiteral("warningCount"), [](const FlightResult& f) { return count(f.warnings.size()); });
        t.insert(QStringLiteral("liftoffMassKg"), [](const FlightResult& f) { return f.liftoff_mass_kg; });
        t.insert(QStringLiteral("motorMassKg"), [](const FlightResult& f) { return f.motor_mass_kg; });
        t.insert(QStringLiteral("averageThrustToWeight"), [](const FlightResult& f) { return f.average_thrust_to_weight; });
        t.insert(QStringLiteral("peakThrustToWeight"), [](const FlightResult& f) { return f.peak_thrust_to_weight; });
        t.insert(QStringLiteral("liftoffTimeS"), [](const FlightResult& f) { return f.liftoff_time_s; });
        t.insert(QStringLiteral("railExitTimeS"), [](const FlightResult& f) { return f.rail_exit_time_s; });
        t.insert(QStringLiteral("railExitVelocityMS"), [](const FlightResult& f) { return f.rail_exit_velocity_m_s; });
        t.insert(QStringLiteral("burnoutTimeS"), [](const FlightResult& f) { return f.burnout_time_s; });
        t.insert(QStringLiteral("burnoutAltitudeM"), [](const FlightResult& f) { return f.burnout_altitude_m; });
        t.insert(QStringLiteral("burnoutVelocityMS"), [](const FlightResult& f) { return f.burnout_velocity_m_s; });
        t.insert(QStringLiteral("maxVelocityMS"), [](const FlightResult& f) { return f.max_velocity_m_s; });
        t.insert(QStringLiteral("maxMach"), [](const FlightResult& f) { return f.max_mach; });
        t.insert(QStringLiteral("maxAccelerationMS2"), [](const FlightResult& f) { return f.max_acceleration_m_s2; });
        t.insert(QStringLiteral("apogeeM"), [](const FlightResult& f) { return f.apogee_m; });
        t.insert(QStringLiteral("apogeeCrossrangeM"), [](const FlightResult& f) { return f.apogee_crossrange_m; });
        t.insert(QStringLiteral("landingCrossrangeM"), [](const FlightResult& f) { return f.landing_crossrange_m; });
        t.insert(QStringLiteral("apogeeTimeS"), [](const FlightResult& f) { return f.apogee_time_s; });
        t.insert(QStringLiteral("apogeeDownrangeM"), [](const FlightResult& f) { return f.apogee_downrange_m; });
        t.insert(QStringLiteral("landingDownrangeM"), [](const FlightResult& f) { return f.landing_downrange_m; });
        t.insert(QStringLiteral("landingTimeS"), [](const FlightResult& f) { return f.landing_time_s; });
        t.insert(QStringLiteral("landingVelocityMS"), [](const FlightResult& f) { return f.landing_velocity_m_s; });
        t.insert(QStringLiteral("mainDeployTimeS"), [](const FlightResult& f) { return f.main_deploy_time_s; });
        t.insert(QStringLiteral("staged"), [](const FlightResult& f) { return flag(f.staged); });
        t.insert(QStringLiteral("separationTimeS"), [](const FlightResult& f) { return f.separation_time_s; });
        t.insert(QStringLiteral("separationAltitudeM"), [](const FlightResult& f) { return f.separation_altitude_m; });
        t.insert(QStringLiteral("separationVelocityMS"), [](const FlightResult& f) { return f.separation_velocity_m_s; });
        t.insert(QStringLiteral("sustainerMassKg"), [](const FlightResult& f) { return f.sustainer_mass_kg; });
        t.insert(QStringLiteral("sustainerIgnitionTimeS"), [](const FlightResult& f) { return f.sustainer_ignition_time_s; });
        t.insert(QStringLiteral("sustainerIgnitionAltitudeM"), [](const FlightResult& f) { return f.sustainer_ignition_altitude_m; });
        t.insert(QStringLiteral("sustainerBurnoutTimeS"), [](const FlightResult& f) { return f.sustainer_burnout_time_s; });
        t.insert(QStringLiteral("sustainerBurnoutAltitudeM"), [](const FlightResult& f) { return f.sustainer_burnout_altitude_m; });
        t.insert(QStringLiteral("sustainerBurnoutVelocityMS"),
                 [](const FlightResult& f) { return f.sustainer_burnout_velocity_m_s; });
        t.insert(QStringLiteral("drogueDescentRateMS"), [](const FlightResult& f) { return f.drogue_descent_rate_m_s; });
        t.insert(QStringLiteral("pointCount"), [](const FlightResult& f) { return count(static_cast<qsizetype>(f.curve.time_s.size())); });
        // The vehicle's mass when the motor has burnt out, read off the trajectory.
        t.insert(QStringLiteral("massAfterBurnKg"), [](const FlightResult& f) {
            // A flight that was not solved has no usable burnout time to look up, so it reads NaN
            // instead of an interpolated mass. The time and mass columns are passed as a pair and
            // must describe the same samples.
            return f.solved ? interpolateHeld(f.curve.time_s, f.curve.mass_kg, f.burnout_time_s) : kNaN;
        });
        return t;
    }();
    return table;
}

// Names starting with "flight.booster": NaN when no booster fell.
const QHash<QString, ResultReader>& boosterTable()
{
    // Keys start with a capital because flightMetric has already cut "booster" off:
    // "flight.boosterApogeeM" arrives as "ApogeeM". The readers take the whole EngineSolveResult,
    // not just the flight, because the loaded motor mass lives in motorFlown. None of them checks
    // that a booster flew; flightMetric does that after the lookup.
    static const QHash<QString, ResultReader> table = [] {
        QHash<QString, ResultReader> t;
        t.insert(QStringLiteral("MassKg"), [](const EngineSolveResult& r) { return r.flight.booster.mass_kg; });
        t.insert(QStringLiteral("MarginCal"), [](const EngineSolveResult& r) { return r.flight.booster.margin_cal; });
        t.insert(QStringLiteral("TumbleDragAreaM2"), [](const EngineSolveResult& r) { return r.flight.booster.tumble_drag_area_m2; });
        t.insert(QStringLiteral("TumbleTimeS"), [](const EngineSolveResult& r) { return r.flight.booster.tumble_time_s; });
        t.insert(QStringLiteral("ApogeeM"), [](const EngineSolveResult& r) { return r.flight.booster.apogee_m; });
        t.insert(QStringLiteral("ApogeeTimeS"), [](const EngineSolveResult& r) { return r.flight.booster.apogee_time_s; });
        t.insert(QStringLiteral("LandingTimeS"), [](const EngineSolveResult& r) { return r.flight.booster.landing_time_s; });
        t.insert(QStringLiteral("MainDeployTimeS"), [](const EngineSolveResult& r) { return r.flight.booster.main_deploy_time_s; });
        t.insert(QStringLiteral("DrogueDescentRateMS"),
                 [](const EngineSolveResult& r) { return r.flight.booster.drogue_descent_rate_m_s; });
        t.insert(QStringLiteral("LandingVelocityMS"), [](const EngineSolveResult& r) { return r.flight.booster.landing_velocity_m_s; });
        t.insert(QStringLiteral("LandingDownrangeM"), [](const EngineSolveResult& r) { return r.flight.booster.landing_downrange_m; });
        // The motor file the booster flew, as it was given (its mass at ignition).
        t.insert(QStringLiteral("MotorLoadedMassKg"), [](const EngineSolveResult& r) { return r.motorFlown.loadedMassKg; });
        return t;
    }();
    return table;
}

// Reads one vehicle load metric, with "flight.loads." already removed. The result separates two
// outcomes: false means the name or its argument is wrong, while true with NaN means the name is
// good but the solve has no such value. To keep them apart, names and arguments are checked in
// full before loads.valid is looked at.
bool loadsMetric(const EngineSolveResult& result, const QString& name, double& actual)
{
    const VehicleLoads& loads = result.flight.loads;
    // "valid" and "notGiven" are answered ahead of the validity gate below, since they exist to
    // describe loads that may be invalid. Behind the gate both would read NaN in just the case
    // they report.
    if (name == QLatin1String("valid")) {
        actual = flag(loads.valid);
        return true;
    }
    if (name == QLatin1String("notGiven")) {
        // Reads 1 only when the loads are invalid and the status text holds this phrase, with the
        // same capitals. Loads that are invalid for another reason read 0, so rewording the status
        // where it is written changes this metric.
        actual = flag(!loads.valid && loads.loads_status.contains(QLatin1String("Not given")));
        return true;
    }
    // Lists the names without an argument that the chain at the end of this function handles, and
    // must be kept in step with it. A name added only to the chain is refused as unknown; a name
    // added only here is accepted but reads NaN.
    static const QStringList plainNames{QStringLiteral("timeS"),          QStringLiteral("maxBendingMomentNm"),
                                        QStringLiteral("maxBendingStationM"), QStringLiteral("maxShearN"),
                                        QStringLiteral("normalForceN"),    QStringLiteral("fromTable"),
                                        QStringLiteral("tableAsOneLoad"),  QStringLiteral("remainingPropellantKg"),
                                        QStringLiteral("airCpM"),          QStringLiteral("closureShear"),
                                        QStringLiteral("closureMoment")};
    QString rest;
    double x = 0.0;
    int k = 0;
    // The three prefixes exclude one another, so at most one call matches and rest holds that
    // argument. The phase text is used only after two more calls have failed to match, so this
    // relies on a failed textAfter leaving rest unchanged.
    const bool withText = textAfter(name, u"phaseIs:", rest);
    const bool atStation = textAfter(name, u"bendingMomentAtNm:", rest);
    const bool atFin = textAfter(name, u"finRootMomentNm:", rest);
    // A malformed argument is an authoring error; a value the loads cannot give reads NaN.
    if (atStation && !readNumber(rest, x))
        return false;
    if (atFin && !readIndex(rest, k))
        return false;
    // Refusing unknown names before the validity test means a misspelt metric fails even on a case
    // whose loads were never computed, where it would otherwise pass as an ordinary NaN.
    if (!withText && !atStation && !atFin && !plainNames.contains(name))
        return false;
    // NaN is the starting answer, and the branches below overwrite it when they find a value. This
    // is what a fin set without an entry, or invalid loads, ends up reporting. Even "phaseIs:"
    // gives NaN here, not 0, when the loads are invalid.
    actual = kNaN;
    if (!loads.valid)
        return true;
    if (withText) actual = flag(loads.phase == rest);
    else if (atStation) {
        double value = 0.0;
        // The bending moment is interpolated between stations, and a station the helper cannot
        // place reads NaN, so a position off the vehicle is not mistaken for a zero moment.
        actual = interpolateInside(loads.station_m, loads.bending_moment_n_m, x, value) ? value : kNaN;
    } else if (atFin) {
        // fin_set is compared as an identifier, not used as a position in the list, so the order
        // of the entries is free. The loop runs to the end, so if two entries shared a fin set the
        // last would win; flutterMetric takes the first.
        for (const VehicleFinRootLoad& root : loads.fin_roots)
            if (root.fin_set == k)
                actual = root.bending_moment_n_m;
    } else if (name == QLatin1String("timeS")) actual = loads.time_s;
    else if (name == QLatin1String("maxBendingMomentNm")) actual = loads.max_bending_moment_n_m;
    else if (name == QLatin1String("maxBendingStationM")) actual = loads.max_bending_station_m;
    else if (name == QLatin1String("maxShearN")) actual = loads.max_shear_n;
    else if (name == QLatin1String("normalForceN")) actual = loads.normal_force_n;
    else if (name == QLatin1String("fromTable")) actual = flag(loads.from_cfd_table);
    else if (name == QLatin1String("tableAsOneLoad")) actual = flag(loads.cfd_table_as_one_load);
    else if (name == QLatin1String("remainingPropellantKg"))
        actual = result.burn.valid ? interpolateHeld(result.burn.curve.timeS, result.burn.curve.propellantMassKg, loads.time_s)
                                   : kNaN;
    else if (name == QLatin1String("airCpM")) {
        // The centre of pressure of the air loads is their force-weighted mean station. For 10 N
        // at 1 m and 30 N at 2 m the moment is 70 N·m and the force 40 N, which gives 1.75 m.
        double moment = 0.0;
        double force = 0.0;
        for (const VehicleAirLoad& air : loads.air) {
            moment += air.force_n * air.station_m;
            force += air.force_n;
        }
        // Without air loads, or when they cancel to zero net force, there is no such station and
        // the division would give infinity or NaN by accident; the test makes the answer a plain
        // NaN. The two closure metrics below divide a residual by the peak value: 0.002 N against
        // a 400 N peak shear reads 5e-6. Their 1e-300 floor lets a zero residual over a zero peak
        // read 0, while a NaN peak stays NaN.
        actual = !loads.air.isEmpty() && force != 0.0 && std::isfinite(force) ? moment / force : kNaN;
    } else if (name == QLatin1String("closureShear"))
        actual = std::abs(loads.closure_shear_n) / std::max(loads.max_shear_n, 1e-300);
    else if (name == QLatin1String("closureMoment"))
        actual = std::abs(loads.closure_moment_n_m) / std::max(loads.max_bending_moment_n_m, 1e-300);
    return true;
}

// Handles the three per-fin-set flutter families, such as "flutterLowestMargin:1". It is the last
// reader flightMetric tries, so its false is the final word that a flight metric is unknown. A bad
// index also returns false, while a well-formed index without a matching fin set returns true with
// NaN.
bool flutterMetric(const FlightResult& flight, const QString& name, double& actual)
{
    QString rest;
    int which = 0;
    if (textAfter(name, u"flutterSpeedSiteMS:", rest)) which = 1;
    else if (textAfter(name, u"flutterLowestMargin:", rest)) which = 2;
    else if (textAfter(name, u"flutterLowestMarginTimeS:", rest)) which = 3;
    else return false;
    int k = 0;
    if (!readIndex(rest, k))
        return false;
    actual = kNaN;
    for (const FinFlutter& entry : flight.fin_flutter) {
        // The number after the colon is matched against fin_set, so entries may be in any order
        // and sets may be absent. The search stops at the first match.
        if (entry.fin_set != k)
            continue;
        actual = which == 1 ? entry.flutter_speed_site_m_s : which == 2 ? entry.lowest_margin : entry.lowest_margin_time_s;
        break;
    }
    return true;
}

// Maps the part of a name after "vehicle." to a field of VehicleResult. "populated" reports
// whether the result is valid; the other readers return their field regardless, so the two should
// be tested together when validity is in doubt.
const QHash<QString, MetricReader<VehicleResult>>& vehicleTable()
{
    static const QHash<QString, MetricReader<VehicleResult>> table = [] {
        QHash<QString, MetricReader<VehicleResult>> t;
        t.insert(QStringLiteral("populated"), [](const VehicleResult& v) { return flag(v.valid); });
        t.insert(QStringLiteral("lengthM"), [](const VehicleResult& v) { return v.length_m; });
        t.insert(QStringLiteral("referenceDiameterM"), [](const VehicleResult& v) { return v.reference_diameter_m; });
        t.insert(QStringLiteral("finenessRatio"), [](const VehicleResult& v) { return v.fineness_ratio; });
        t.insert(QStringLiteral("wettedAreaBodyM2"), [](const VehicleResult& v) { return v.wetted_area_body_m2; });
        t.insert(QStringLiteral("wettedAreaFinsM2"), [](const VehicleResult& v) { return v.wetted_area_fins_m2; });
        t.insert(QStringLiteral("structureMassKg"), [](const VehicleResult& v) { return v.structure_mass_kg; });
        t.insert(QStringLiteral("motorHardwareMassKg"), [](const VehicleResult& v) { return v.motor_hardware_mass_kg; });
        t.insert(QStringLiteral("propellantLoadedKg"), [](const VehicleResult& v) { return v.propellant_loaded_kg; });
        t.insert(QStringLiteral("liftoffMassKg"), [](const VehicleResult& v) { return v.liftoff_mass_kg; });
        t.insert(QStringLiteral("burnoutMassKg"), [](const VehicleResult& v) { return v.burnout_mass_kg; });
        t.insert(QStringLiteral("cgLiftoffM"), [](const VehicleResult& v) { return v.cg_liftoff_m; });
        t.insert(QStringLiteral("cgBurnoutM"), [](const VehicleResult& v) { return v.cg_burnout_m; });
        t.insert(QStringLiteral("cnAlpha"), [](const VehicleResult& v) { return v.cn_alpha_per_rad; });
        t.insert(QStringLiteral("cpStationM"), [](const VehicleResult& v) { return v.cp_station_m; });
        t.insert(QStringLiteral("marginLiftoffCal"), [](const VehicleResult& v) { return v.margin_liftoff_cal; });
        t.insert(QStringLiteral("marginBurnoutCal"), [](const VehicleResult& v) { return v.margin_burnout_cal; });
        t.insert(QStringLiteral("marginRailExitCal"), [](const VehicleResult& v) { return v.margin_rail_exit_cal; });
        t.insert(QStringLiteral("marginMinCal"), [](const VehicleResult& v) { return v.margin_min_cal; });
        t.insert(QStringLiteral("marginMinTimeS"), [](const VehicleResult& v) { return v.margin_min_time_s; });
        t.insert(QStringLiteral("marginMaxCal"), [](const VehicleResult& v) { return v.margin_max_cal; });
        t.insert(QStringLiteral("railExitAngleOfAttackDeg"), [](const VehicleResult& v) { return v.rail_exit_angle_of_attack_deg; });
        t.insert(QStringLiteral("marginRailExitWindCal"), [](const VehicleResult& v) { return v.margin_rail_exit_wind_cal; });
        t.insert(QStringLiteral("noseDragDataEndMach"), [](const VehicleResult& v) { return v.nose_drag_data_end_mach; });
        return t;
    }();
    return table;
}

// Picks a column of the Mach sweep by name, or null for an unknown one. The pointer refers into
// the caller's sweep and owns nothing, so it must not outlive that result.
const std::vector<double>* sweepColumn(const VehicleMachSweep& s, const QString& name)
{
    if (name == QLatin1String("cpStationM")) return &s.cp_station_m;
    if (name == QLatin1String("cnAlpha")) return &s.cn_alpha_per_rad;
    if (name == QLatin1String("cdPowerOff")) return &s.cd_power_off;
    if (name == QLatin1String("cdPowerOn")) return &s.cd_power_on;
    if (name == QLatin1String("cdFriction")) return &s.cd_friction;
    if (name == QLatin1String("cdBodyPressure")) return &s.cd_body_pressure;
    if (name == QLatin1String("cdFinPressure")) return &s.cd_fin_pressure;
    if (name == QLatin1String("cdLaunchGuides")) return &s.cd_launch_guides;
    if (name == QLatin1String("cdBase")) return &s.cd_base;
    return nullptr;
}

}  // namespace

// Resolves a "flight." metric by trying the plain table, then the families that carry a prefix or
// an argument, then the loads and last the flutter names. The first reader that recognises the
// name decides the outcome. A true return may still carry NaN, meaning the metric exists but does
// not apply to this flight.
bool flightMetric(const EngineSolveResult& result, const QString& metric, double& actual)
{
    // mid only cuts seven characters and does not check what they were, so the caller must have
    // matched the prefix already. "flight.apogeeM" becomes "apogeeM".
    const QString name = metric.mid(7);  // after "flight."
    const FlightResult& flight = result.flight;
    if (readFromTable(flightTable(), flight, name, actual))
        return true;
    QString rest;
    if (textAfter(name, u"booster", rest)) {
        if (!readFromTable(boosterTable(), result, rest, actual))
            return false;
        // This comes after the lookup so that a misspelt booster name still fails when no booster
        // flew. It also hides the motor's loaded mass, which comes from motorFlown and can be
        // filled for a flight that dropped nothing.
        if (!flight.booster.flown)
            actual = kNaN;
        return true;
    }
    // Kept out of flightTable because those readers see only FlightResult, while this mass belongs
    // to the sustainer motor stored beside it. A flight without staging reads NaN.
    if (name == QLatin1String("sustainerMotorLoadedMassKg")) {
        actual = flight.staged ? result.sustainerMotorFlown.loadedMassKg : kNaN;
        return true;
    }
    if (textAfter(name, u"terminationReasonIs:", rest)) {
        actual = flag(flight.termination_reason == rest);
        return true;
    }
    if (textAfter(name, u"basisContains:", rest)) {
        actual = flag(flight.basis.contains(rest));
        return true;
    }
    if (textAfter(name, u"warningContains:", rest)) {
        // Errors are searched as well as warnings, so a test can look for a message without
        // knowing which list it landed in. The match is a case-sensitive substring.
        const auto has = [&rest](const QString& text) { return text.contains(rest); };
        actual = flag(std::any_of(flight.warnings.begin(), flight.warnings.end(), has) ||
                      std::any_of(flight.errors.begin(), flight.errors.end(), has));
        return true;
    }
    if (textAfter(name, u"loads.", rest))
        return loadsMetric(result, rest, actual);
    return flutterMetric(flight, name, actual);
}

// Evaluates the standard atmosphere or gravity at a height written into the name, as in
// "atmosphere.pressurePa@5000". It needs no solve result. The eleven characters of the prefix are
// dropped first, and exactly one "@" followed by a readable number is required.
bool atmosphereMetric(const QString& metric, double& actual)
{
    const QStringList parts = metric.mid(11).split(QLatin1Char('@'));
    double h = 0.0;
    if (parts.size() != 2 || !readNumber(parts[1], h))
        return false;
    const QString& name = parts[0];
    // Gravity has its own function of height and is not part of AtmosphereState, so it is answered
    // before the air properties are computed.
    if (name == QLatin1String("gravityMS2")) {
        actual = gravityAt(h);
        return true;
    }
    const AtmosphereState air = standardAtmosphere(h);
    if (name == QLatin1String("pressurePa")) actual = air.pressurePa;
    else if (name == QLatin1String("temperatureK")) actual = air.temperatureK;
    else if (name == QLatin1String("densityKgM3")) actual = air.densityKgM3;
    else if (name == QLatin1String("speedOfSoundMS")) actual = air.speedOfSoundMS;
    else if (name == QLatin1String("dynamicViscosityPaS")) actual = air.viscosityPaS;
    else return false;
    return true;
}

// Resolves a "vehicle." metric in three steps: the plain table, the Mach sweep, and indexed parts
// such as "mass.2.stationM". An unknown name returns false; an index or Mach number that the
// vehicle does not have returns true with NaN.
bool vehicleResultMetric(const EngineSolveResult& result, const QString& metric, double& actual)
{
    const VehicleResult& vehicle = result.flight.vehicle;
    const QString name = metric.mid(8);  // after "vehicle."
    if (readFromTable(vehicleTable(), vehicle, name, actual))
        return true;
    QString rest;
    if (textAfter(name, u"sweep.", rest)) {
        const QStringList parts = rest.split(QLatin1Char('@'));
        double mach = 0.0;
        if (parts.size() != 2 || !readNumber(parts[1], mach))
            return false;
        const std::vector<double>* column = sweepColumn(vehicle.mach_sweep, parts[0]);
        if (!column)
            return false;
        actual = kNaN;
        const auto& machs = vehicle.mach_sweep.mach;
        // Only a tabulated Mach number gives a value; nothing is interpolated. The 1e-9 tolerance
        // absorbs rounding, so a grid value of 0.30000000000000004 still answers to 0.3, while
        // 0.31 on a grid of tenths reads NaN. Stopping at the shorter of the two vectors keeps a
        // column that was left empty from being read past its end.
        for (std::size_t i = 0; i < machs.size() && i < column->size(); ++i)
            if (std::abs(machs[i] - mach) < 1e-9) {
                actual = (*column)[i];
                break;
            }
        return true;
    }
    const QStringList parts = name.split(QLatin1Char('.'));
    int k = 0;
    // Exactly three pieces are needed: the family, a position and a field. "aero.0.cnAlpha" is the
    // first entry of the normal force list.
    if (parts.size() != 3 || !readIndex(parts[1], k))
        return false;
    if (parts[0] == QLatin1String("aero")) {
        const auto& pieces = vehicle.normal_force_at_low_speed;
        // The position is checked against the list before it is used, and the field name is tested
        // either way. So "aero.9.cnAlpha" on a vehicle with four pieces reads NaN, but
        // "aero.9.cnalpha" is refused.
        const bool has = k < pieces.size();
        if (parts[2] == QLatin1String("cnAlpha")) actual = has ? pieces[k].cnAlpha : kNaN;
        else if (parts[2] == QLatin1String("cpStationM")) actual = has ? pieces[k].cpM : kNaN;
        else return false;
        return true;
    }
    if (parts[0] == QLatin1String("mass")) {
        const auto& masses = vehicle.masses_at_liftoff;
        const bool has = k < masses.size();
        if (parts[2] == QLatin1String("massKg")) actual = has ? masses[k].massKg : kNaN;
        else if (parts[2] == QLatin1String("stationM")) actual = has ? masses[k].stationM : kNaN;
        else return false;
        return true;
    }
    return false;
}

}  // namespace thlm::validation
