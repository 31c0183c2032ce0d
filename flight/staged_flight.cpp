#include "flight/staged_flight.h"

#include "flight/booster_flight.h"
#include "flight/flight_solve.h"
#include "flight/stage_split.h"
#include "motors/files/motor_file_burn.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"
#include "vehicle/vehicle_stability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thlm {

namespace {

constexpr double kCanopyAreaFactor = std::numbers::pi / 4.0;
constexpr double kSmallestBoosterMassKg = 1e-6;
constexpr double kTumbleBodyDrag = 0.56;
constexpr double kTumbleFinDrag = 1.42;

QString g6(double value) { return QString::number(value, 'g', 6); }

// Fin-count factor of the tumbling drag, by fin count 0 to 8.
double finCountFactor(int count)
{
    static constexpr double kFactor[] = {0.0, 0.5, 1.0, 1.5, 1.41, 1.81, 1.73, 1.9, 1.85};
    return kFactor[std::clamp(count, 0, 8)];
}

double canopyArea(double diameterM, double dragCoefficient)
{
    return diameterM > 0.0 ? kCanopyAreaFactor * diameterM * diameterM * dragCoefficient : 0.0;
}

// The stack geometry aft of the joint, its stations measured from the joint.
VehicleGeometry boosterGeometry(const VehicleGeometry& stack, double jointM)
{
    const double tolerance = 1e-6 * stack.lengthM;
    VehicleGeometry g;
    double radius = 0.0;
    for (const VehicleSection& section : stack.sections) {
        if (section.isNose || section.stationM < jointM - tolerance)
            continue;
        VehicleSection moved = section;
        moved.stationM -= jointM;
        measureSection(moved);
        g.bodyWettedAreaM2 += moved.wettedAreaM2;
        radius = std::max({radius, moved.foreRadiusM, moved.aftRadiusM});
        g.sections.append(moved);
    }
    if (g.sections.isEmpty())
        return g;
    g.lengthM = stack.lengthM - jointM;
    g.referenceDiameterM = 2.0 * radius;
    g.referenceAreaM2 = std::numbers::pi * radius * radius;
    g.baseRadiusM = stack.baseRadiusM;
    g.surfaceRoughnessM = stack.surfaceRoughnessM;
    g.finenessRatio = g.lengthM / g.referenceDiameterM;
    g.forwardFaceRadiusM = g.sections.first().foreRadiusM;
    for (const VehicleFinPlaced& fins : stack.fins) {
        if (fins.rootLeadingEdgeM < jointM - tolerance)
            continue;
        VehicleFinPlaced moved = fins;
        moved.rootLeadingEdgeM -= jointM;
        measureFins(moved, g.referenceAreaM2);
        g.finWettedAreaM2 += 2.0 * moved.count * moved.planformAreaM2;
        g.fins.append(moved);
    }
    return g;
}

QString boosterStabilityText(double margin, double tumbleTimeS)
{
    const QString face = QStringLiteral("its open forward end a blunt cylinder face (0.85 q_stag/q, [N] B.2) carrying no "
                                        "normal force");
    if (margin <= 0.0)
        return QStringLiteral("Barrowman puts its centre of pressure ahead of its centre of gravity (margin %1 cal, %2), "
                              "so it tumbles from separation, with the drag of Niskanen 13.05 section 3.5 (1.42 on the "
                              "fins' profile area by the factor of table 3.4, 0.56 on the body's, fitted to drops of "
                              "five model lower stages: with the drop table's dimensions it gives the finned models' "
                              "terminal speeds 5 to 10 % low and a bare tube's 19 % high).")
            .arg(g6(margin), face);
    QString text = QStringLiteral("Stable by Barrowman (margin %1 cal, %2), it flies along its path, nose first, with the "
                                  "drag of its shape at zero angle of attack, up to its own apogee and down again: a "
                                  "stable stage turns into the air it meets. A real open end adds some normal force "
                                  "ahead of the centre of gravity, so a booster near neutral may tumble instead, and "
                                  "fall slower.")
                       .arg(g6(margin), face);
    if (tumbleTimeS >= 0.0)
        text += QStringLiteral(" Its margin reaches zero at t = %1 s as it slows; from there it is taken to tumble, with "
                               "the tumbling drag of Niskanen 13.05 section 3.5. Its attitude motion is not integrated: "
                               "the switch at zero margin is an assumption, and a real stage near neutral may fly nose "
                               "first for longer.")
                    .arg(g6(tumbleTimeS));
    return text;
}

QString boosterRecoveryText(const Stage2Inputs& s)
{
    const double mainD = s.boosterParachuteDiameterM;
    const double mainCd = s.boosterParachuteDragCoefficient;
    const double drogueD = s.boosterDrogueDiameterM;
    const double drogueCd = s.boosterDrogueDragCoefficient;
    const double h = s.boosterMainDeployAltitudeM;
    const bool main = canopyArea(mainD, mainCd) > 0.0;
    const bool drogue = canopyArea(drogueD, drogueCd) > 0.0;
    const QString canopy = QStringLiteral(" Under a canopy the body's drag at zero angle of attack is added to the "
                                          "canopy's, as for the vehicle under its parachute.");
    if (!main && !drogue)
        return QStringLiteral(" It has no parachute.");
    if (!drogue) {
        if (!(h > 0.0))
            return QStringLiteral(" Its %1 m parachute opens at its apogee; under it the body's drag at zero angle of "
                                  "attack is added to the canopy's, as for the vehicle under its parachute.")
                .arg(g6(mainD));
        return QStringLiteral(" Falling as above from its apogee, from %1 m above the site its main (%2 m, C_D %3) "
                              "opens.%4")
            .arg(g6(h), g6(mainD), g6(mainCd), canopy);
    }
    if (!main)
        return QStringLiteral(" From its apogee its drogue (%1 m, C_D %2) adds its own drag; it has no main.%3")
            .arg(g6(drogueD), g6(drogueCd), canopy);
    if (!(h > 0.0))
        return QStringLiteral(" From its apogee its drogue (%1 m, C_D %2) and its main (%3 m, C_D %4) add their own "
                              "drag.%5")
            .arg(g6(drogueD), g6(drogueCd), g6(mainD), g6(mainCd), canopy);
    return QStringLiteral(" From its apogee its drogue (%1 m, C_D %2) adds its own drag, and from %3 m above the site its "
                          "main (%4 m, C_D %5) as well, the drogue staying on.%6")
        .arg(g6(drogueD), g6(drogueCd), g6(h), g6(mainD), g6(mainCd), canopy);
}

// Pads the merged list to the stack's samples, then appends the sustainer's (or NaN for each).
void mergeColumn(std::vector<double>& merged, const std::vector<double>& sustainer, size_t stackSamples,
                 size_t sustainerSamples)
{
    if (merged.empty() && sustainer.empty())
        return;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (merged.size() < stackSamples)
        merged.resize(stackSamples, kNaN);
    if (sustainer.empty())
        merged.insert(merged.end(), sustainerSamples, kNaN);
    else
        merged.insert(merged.end(), sustainer.begin(), sustainer.end());
}

void mergeCurves(FlightResult& r, const FlightResult& sustainer)
{
    const size_t n = r.curve.time_s.size();
    const size_t m = sustainer.curve.time_s.size();
    FlightCurve& c = r.curve;
    const FlightCurve& s = sustainer.curve;
    std::vector<double> FlightCurve::*columns[] = {
        &FlightCurve::time_s,           &FlightCurve::altitude_m,        &FlightCurve::downrange_m,
        &FlightCurve::crossrange_m,     &FlightCurve::velocity_m_s,      &FlightCurve::airspeed_m_s,
        &FlightCurve::acceleration_m_s2, &FlightCurve::mach,             &FlightCurve::thrust_n,
        &FlightCurve::drag_n,           &FlightCurve::mass_kg,           &FlightCurve::drag_coefficient,
        &FlightCurve::cg_station_m,     &FlightCurve::cp_station_m,      &FlightCurve::stability_margin_cal,
        &FlightCurve::attitude_deg,     &FlightCurve::angle_of_attack_deg};
    for (auto column : columns)
        mergeColumn(c.*column, s.*column, n, m);
    mergeColumn(r.flutter_speed_curve_m_s, sustainer.flutter_speed_curve_m_s, n, m);
}

void mergeSustainer(FlightResult& r, const FlightResult& s, double ignitionTimeS, const QList<int>& finSetMap)
{
    mergeCurves(r, s);
    r.solved = true;
    r.termination_reason = s.termination_reason;
    r.sustainer_mass_kg = s.liftoff_mass_kg;
    r.sustainer_ignition_time_s = ignitionTimeS;
    for (size_t k = 0; k < s.curve.time_s.size(); ++k) {
        if (s.curve.time_s[k] >= ignitionTimeS) {
            r.sustainer_ignition_altitude_m = s.curve.altitude_m[k];
            r.sustainer_ignition_airspeed_m_s = s.curve.airspeed_m_s[k];
            break;
        }
    }
    r.sustainer_burnout_time_s = s.burnout_time_s;
    r.sustainer_burnout_altitude_m = s.burnout_altitude_m;
    r.sustainer_burnout_velocity_m_s = s.burnout_velocity_m_s;
    r.max_velocity_m_s = std::max(r.max_velocity_m_s, s.max_velocity_m_s);
    r.max_mach = std::max(r.max_mach, s.max_mach);
    r.max_acceleration_m_s2 = std::max(r.max_acceleration_m_s2, s.max_acceleration_m_s2);
    r.max_dynamic_pressure_pa = std::max(r.max_dynamic_pressure_pa, s.max_dynamic_pressure_pa);
    r.max_angle_of_attack_deg = std::max(r.max_angle_of_attack_deg, s.max_angle_of_attack_deg);
    r.apogee_m = s.apogee_m;
    r.apogee_downrange_m = s.apogee_downrange_m;
    r.apogee_crossrange_m = s.apogee_crossrange_m;
    r.apogee_time_s = s.apogee_time_s;
    r.landing_time_s = s.landing_time_s;
    r.landing_velocity_m_s = s.landing_velocity_m_s;
    r.main_deploy_time_s = s.main_deploy_time_s;
    r.drogue_descent_rate_m_s = s.drogue_descent_rate_m_s;
    r.landing_downrange_m = s.landing_downrange_m;
    r.landing_crossrange_m = s.landing_crossrange_m;

    if (s.vehicle.valid) {
        if (s.vehicle.margin_min_cal < r.vehicle.margin_min_cal) {
            r.vehicle.margin_min_cal = s.vehicle.margin_min_cal;
            r.vehicle.margin_min_time_s = s.vehicle.margin_min_time_s;
            r.vehicle.margin_min_mach = s.vehicle.margin_min_mach;
        }
        r.vehicle.margin_max_cal = std::max(r.vehicle.margin_max_cal, s.vehicle.margin_max_cal);
    }

    if (r.loads.valid)
        r.loads.phase = QStringLiteral("stack");
    if (s.loads.valid && (!r.loads.valid || s.loads.max_bending_moment_n_m > r.loads.max_bending_moment_n_m)) {
        r.loads = s.loads;
        r.loads.phase = QStringLiteral("sustainer");
        for (VehicleFinRootLoad& root : r.loads.fin_roots) {
            if (root.fin_set >= 0 && root.fin_set < finSetMap.size())
                root.fin_set = finSetMap.at(root.fin_set);
        }
    }

    for (const FinFlutter& upper : s.fin_flutter) {
        if (upper.fin_set < 0 || upper.fin_set >= finSetMap.size())
            continue;
        const int vehicleSet = finSetMap.at(upper.fin_set);
        for (FinFlutter& merged : r.fin_flutter) {
            if (merged.fin_set == vehicleSet && merged.lowest_margin > upper.lowest_margin) {
                merged.lowest_margin = upper.lowest_margin;
                merged.lowest_margin_time_s = upper.lowest_margin_time_s;
                merged.lowest_margin_altitude_m = upper.lowest_margin_altitude_m;
                merged.lowest_margin_airspeed_m_s = upper.lowest_margin_airspeed_m_s;
                merged.lowest_margin_flutter_speed_m_s = upper.lowest_margin_flutter_speed_m_s;
            }
        }
    }
}

// Flies the spent booster when it can be modelled; returns the note the basis carries about it.
QString flyTheBooster(const ProjectData& stackProject, const FlightInputs& flight, double jointM,
                      const FlightResult& stack, const FlightResult& sustainer, double dragScale, FlightResult& r)
{
    QString note = QStringLiteral("Not modelled: the booster after separation (no body sections or fins aft of the "
                                  "joint). ");
    const VehicleBuild stackBuild = buildVehicle(stackProject);
    const VehicleGeometry geometry = boosterGeometry(stackBuild.geometry, jointM);
    if (!stackBuild.ok || geometry.sections.isEmpty() || stack.curve.cg_station_m.empty() ||
        sustainer.curve.cg_station_m.empty())
        return note;
    const double stackMass = stack.curve.mass_kg.back();
    const double sustainerMass = sustainer.curve.mass_kg.front();
    const double mass = stackMass - sustainerMass;
    double cg = std::numeric_limits<double>::quiet_NaN();
    if (mass > kSmallestBoosterMassKg)
        cg = (stackMass * stack.curve.cg_station_m.back() - sustainerMass * sustainer.curve.cg_station_m.front()) /
                 mass -
             jointM;
    if (!(mass > kSmallestBoosterMassKg) || !std::isfinite(cg))
        return QStringLiteral("Not modelled: the booster after separation (its mass, the stack's less the sustainer's, "
                              "is %1 kg). ")
            .arg(g6(mass));

    const VehicleStability stability = vehicleStability(geometry, stack.curve.mach.back(), 0.0);
    const double margin =
        stability.cnAlpha > 0.0 ? (stability.cpM - cg) / geometry.referenceDiameterM : -1.0;
    r.booster.margin_cal = margin;

    const Stage2Inputs& s = flight.stage2;
    double bodyArea = 0.0;
    for (const VehicleSection& section : geometry.sections)
        bodyArea += section.planformAreaM2;
    double finArea = 0.0;
    for (const VehicleFinPlaced& fins : geometry.fins)
        finArea += fins.planformAreaM2 * finCountFactor(fins.count);

    BoosterFall fall;
    fall.massKg = mass;
    fall.cgFromJointM = cg;
    fall.tumbleDragAreaM2 = kTumbleBodyDrag * bodyArea + kTumbleFinDrag * finArea;
    fall.drogueDragAreaM2 = canopyArea(s.boosterDrogueDiameterM, s.boosterDrogueDragCoefficient);
    fall.mainDragAreaM2 = canopyArea(s.boosterParachuteDiameterM, s.boosterParachuteDragCoefficient);
    fall.mainDeployAltitudeM = s.boosterMainDeployAltitudeM;
    fall.tumblingFromSeparation = margin <= 0.0;
    fall.separationState = stack.stop_state;
    fall.separationTimeS = stack.stop_time_s;
    fall.dragScale = dragScale;
    flyBooster(flight, geometry, fall, r);
    return QStringLiteral("The booster (%1 kg, the body aft of the joint with its fins and spent motor) leaves the flight "
                          "at separation as a point mass. %2%3 ")
        .arg(g6(mass), boosterStabilityText(margin, r.booster.tumble_time_s), boosterRecoveryText(s));
}

double liftoffMassOf(const ProjectData& project, const EngineSolveResult& result)
{
    const VehicleBuild build = buildVehicle(project);
    return build.ok ? vehicleMassAt(build, result, 0.0).massKg : 0.0;
}

}  // namespace

void solveStagedFlight(const ProjectData& project, EngineSolveResult& result, const FlightVariation& variation)
{
    FlightIntegrationStats stats;
    solveStagedFlight(project, result, variation, stats);
}

void solveStagedFlight(const ProjectData& project, EngineSolveResult& result, const FlightVariation& variation,
                       FlightIntegrationStats& stats)
{
    FlightResult& r = result.flight;
    r = FlightResult{};
    r.attempted = true;
    const FlightInputs& flight = project.flight;
    const Stage2Inputs& s = flight.stage2;

    QList<QString> problems = flight.problems;
    ProjectData stack;
    ProjectData sustainer;
    QList<int> finSetMap;
    double joint = 0.0;
    const bool split = problems.isEmpty() && stagedProjects(project, stack, sustainer, problems, &finSetMap, &joint);
    if (!split) {
        r.errors = problems;
        r.termination_reason = QStringLiteral("invalid_input");
        return;
    }

    const BurnHistory boosterBurn =
        flight.motorSource == FlightMotorSource::File ? motorFileBurn(flight.motorFile) : result.burn;
    FlightVariation stackVariation = variation;
    stackVariation.singleStage = true;
    if (!boosterBurn.valid || boosterBurn.curve.timeS.empty()) {
        solveFlight(stack, result, stackVariation, stats);
        return;
    }

    stackVariation.separationTimeS = boosterBurn.curve.timeS.back() + s.separationDelayS;
    EngineSolveResult stackSolve = result;
    solveFlight(stack, stackSolve, stackVariation, stats);
    const FlightResult& stackResult = stackSolve.flight;
    if (!stackResult.solved || stackResult.termination_reason != QLatin1String("stopped_for_separation")) {
        r = stackResult;
        r.attempted = true;
        return;
    }

    FlightVariation upper;
    upper.thrustScale = variation.thrustScale;
    upper.dragScale = variation.dragScale;
    if (variation.addedMassKg != 0.0) {
        const double stackMass = liftoffMassOf(stack, result);
        if (stackMass > 0.0)
            upper.addedMassKg = variation.addedMassKg * liftoffMassOf(sustainer, result) / stackMass;
    }
    upper.separationTimeS = -1.0;
    upper.startFromState = true;
    upper.startState = stackResult.stop_state;
    upper.startTimeS = stackResult.stop_time_s;
    upper.motorIgnitionTimeS = stackResult.stop_time_s + s.ignitionDelayS;
    upper.singleStage = true;
    EngineSolveResult sustainerSolve = result;
    solveFlight(sustainer, sustainerSolve, upper, stats);
    const FlightResult& sustainerResult = sustainerSolve.flight;

    r = stackResult;
    r.attempted = true;
    r.staged = true;
    r.stop_time_s = -1.0;
    r.separation_time_s = stackResult.stop_time_s;
    r.separation_altitude_m = heightOf(stackResult.stop_state);
    r.separation_velocity_m_s = norm(velocityOf(stackResult.stop_state));
    r.warnings.clear();
    for (const QString& warning : stackResult.warnings) {
        if (!r.warnings.contains(warning))
            r.warnings.append(warning);
    }
    for (const QString& warning : sustainerResult.warnings)
        r.warnings.append(QStringLiteral("Sustainer: ") + warning);

    if (!sustainerResult.solved) {
        r.solved = false;
        r.errors = sustainerResult.errors;
        r.termination_reason = sustainerResult.termination_reason;
        return;
    }
    const double ignition = upper.motorIgnitionTimeS;
    if (sustainerResult.apogee_time_s < ignition) {
        r.solved = false;
        r.termination_reason = QStringLiteral("ignition_after_apogee");
        const QString error = QStringLiteral("the sustainer reaches its apogee (%1 m at t = %2 s) before its ignition at "
                                             "t = %3 s (separation plus the ignition delay): shorten the ignition delay")
                                  .arg(g6(sustainerResult.apogee_m), g6(sustainerResult.apogee_time_s), g6(ignition));
        r.errors.append(error);
        r.warnings.append(QStringLiteral("IGNITION AFTER APOGEE — ") + error + QStringLiteral("."));
        return;
    }

    mergeSustainer(r, sustainerResult, ignition, finSetMap);
    const QString boosterNote =
        flyTheBooster(stack, flight, joint, stackResult, sustainerResult, variation.dragScale, r);
    r.basis = stackResult.basis +
              QStringLiteral(" Two stages: the stack (the whole vehicle on the booster motor, the sustainer's motor "
                             "carried loaded as a point mass at its centre of gravity) is flown to the booster's "
                             "burnout plus %1 s, where it separates at %2 m from the nose tip; from that state the "
                             "sustainer (the nose and the first %3 body sections, the fin sets and masses forward of "
                             "the joint, on its motor file \"%4\" with the nozzle exit %5 m aft of the joint) coasts "
                             "%6 s, burns and flies on as above. %7Not modelled: any separation impulse, the sustainer "
                             "motor's own moment of inertia in the stack, the stages' effect on each other's air at "
                             "separation. Launch lugs or rail buttons are counted on the stack, not on the booster "
                             "after separation. A mass added in the sensitivity table or a dispersion draw is split "
                             "between the stages by their lift-off masses.")
                  .arg(g6(s.separationDelayS), g6(joint), QString::number(s.sustainerBodySections), s.motor.name,
                       g6(s.nozzleExitAftM), g6(s.ignitionDelayS), boosterNote);
}

}  // namespace thlm
