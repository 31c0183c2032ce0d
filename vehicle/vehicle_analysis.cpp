/*
 * Turns a finished vehicle build and its motor solution into the figures of a VehicleResult:
 * masses and centres of gravity at liftoff and burnout, low-speed stability, and a sweep of
 * stability and drag over Mach number in the launch site's air. analyseVehicle does the computing
 * through the mass, stability, drag and atmosphere modules; the helpers above it only word the
 * explanatory texts. Those texts read fields already stored in the result, so they are made last.
 * The sweep is a set of parallel columns in which one index means one Mach number.
 */
#include "vehicle/vehicle_analysis.h"

#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_drag.h"
#include "vehicle/vehicle_mass_state.h"
#include "vehicle/vehicle_stability.h"

#include <algorithm>

namespace thlm {

namespace {

// With the step of 0.02 used in the sweep, 150 points reach Mach 3.
constexpr int kSweepPoints = 150;

// Six significant digits, exponent form below 1e-4 and from 1e6, trailing zeros dropped.
QString general(double value) { return QString::number(value, 'g', 6); }

// Words the launch guides from the dimensions given, turning metres into millimetres. Any kind
// other than lug or button gets the sentence that none are given.
QString launchGuideSentence(const VehicleLaunchGuides& g)
{
    if (g.kind == LaunchGuideKind::Lug)
        return QStringLiteral(" Launch lugs: %1 tubes %2 mm outside, %3 mm bore, %4 mm long, each a blunt cylinder "
                              "beside the body, C_D = max(1.3 − 0.3·l/d, 1)·0.85·q_stag/q on π/4·(d² − d_i²·max(1 − "
                              "l/d, 0)) (Niskanen (2013) eqs. 3.95, 3.96, B.1, B.2).")
            .arg(QString::number(g.count), general(g.outerDiameterM * 1000.0), general(g.innerDiameterM * 1000.0),
                 general(g.lengthM * 1000.0));
    if (g.kind == LaunchGuideKind::Button)
        return QStringLiteral(" Rail buttons: %1, each a lug of its own frontal area (%2 × %3 mm, an upper bound for a "
                              "spool-shaped button) with length equal to its width, C_D = 0.85·q_stag/q (Niskanen "
                              "(2013) section 3.4.6, eq. B.2).")
            .arg(QString::number(g.count), general(g.widthM * 1000.0), general(g.heightM * 1000.0));
    return QStringLiteral(" No launch lugs or rail buttons given.");
}

// Builds the method note shown with the results. It takes length, reference diameter and the nose
// data limit from the result, so those must be filled in before the call.
QString basisText(const VehicleBuild& build, const VehicleResult& r, double launchAltitudeM)
{
    const VehicleGeometry& g = build.geometry;
    // With several fin sets the note quotes the highest crossover Mach number, above which every
    // set is past its own; without fins it stays 0.
    double crossover = 0.0;
    for (const VehicleFinPlaced& f : g.fins)
        crossover = std::max(crossover, f.crossoverMach);
    const QString motor = build.hasMotor ? QStringLiteral("at station %1 m").arg(general(build.motorDryCgM))
                                         : QStringLiteral("none");
    QString nose;
    // A positive end Mach number marks a nose shape that has measurements; otherwise the paragraph
    // is left out. It was set from a nose section, so the section list is not empty here.
    if (r.nose_drag_data_end_mach > 0.0) {
        // The fineness ratio is length over base diameter: a nose 0.3 m long with an aft radius of
        // 0.05 m gives 0.3 / 0.1 = 3.
        const VehicleSection& s = g.sections.front();
        nose = QStringLiteral(" The nose's pressure drag is from measurements at fineness ratio 3 (W. E. Stoney, NASA "
                              "TR R-100, 1961, figure 12, read off the scan) scaled to this nose's fineness ratio of %1 "
                              "by appendix B.9 of Niskanen (2013); below Mach %2, where the data start, it is an "
                              "interpolation to the low-speed value, and above Mach %3, where they end, the last value "
                              "is held.")
                   .arg(general(s.lengthM / (2.0 * s.aftRadiusM)), general(noseDragDataStartMach(s.noseShape)),
                        general(r.nose_drag_data_end_mach));
    }
    // All eight values go into one arg call, which fills the placeholders in a single pass, so a
    // percent sign inside an inserted text is not taken for another placeholder. The numbers
    // follow the argument order, not the reading order: %8, the launch guides, comes before %7,
    // the nose paragraph.
    return QStringLiteral(
               "Vehicle %1 m long, reference diameter %2 m (the largest body diameter: one calibre), reference area "
               "π/4·d². Mass: every part is a mass at a station; structure at the centroid of its surface, fins at the "
               "centroid of their planform, motor hardware %3; the propellant where the burn has left it (grain ports "
               "and end faces burnt back by the web; a nitrous oxide tank with its liquid settled aft). Centre of "
               "pressure: Barrowman's method (J. S. Barrowman, M.S. thesis, Catholic University of America, 1967; NASA "
               "NTRS 20010047838). Body pieces by slender-body theory, C_Nα = 2·ΔA/A_ref, at every Mach number. Fins "
               "below Mach 1 by Diederich's relation with the compressibility factor, at the quarter-chord point of "
               "the mean aerodynamic chord; above Mach 1 by first-order strip theory with the fin-tip Mach cone, and "
               "between Mach 1 and Mach %4 the Mach-1 value is held (this program's bridging of the transonic gap). "
               "Fin-body interference 1 + r/(s + r) on the fins; the lift the fins carry over onto the body is left "
               "out, which places the centre of pressure further forward. The stability margin is (centre of "
               "pressure − centre of gravity)/calibre at zero angle of attack (with a 3-D CFD table flown, the "
               "table's centre of pressure at its first angle within its Mach range, where its normal force grows "
               "from zero). Drag at zero angle of attack: turbulent skin friction with roughness %5 µm and "
               "compressibility corrections (Barrowman eqs. 4-4 to 4-16), nose, shoulder and boattail pressure drag, "
               "fin edge drag and base drag (S. Niskanen, 2013, section 3.4 and appendix B; Barrowman eqs. 4-17 to "
               "4-22). While the motor burns the nozzle exit area is taken out of the base area. The Mach sweep is at "
               "the launch site's air (%6 m, 1976 standard atmosphere).%8 Not modelled: fin-body interference drag, "
               "drag due to angle of attack, roll.%7")
        .arg(general(r.length_m), general(r.reference_diameter_m), motor, general(crossover),
             general(g.surfaceRoughnessM * 1e6), general(launchAltitudeM), nose, launchGuideSentence(build.launchGuides));
}

QString machRange(const std::vector<double>& mach)
{
    // Reads the first and last entries, so the list must not be empty and must be in ascending
    // order for the range to read correctly.
    return QStringLiteral("Mach %1 to %2").arg(QString::number(mach.front(), 'f', 2), QString::number(mach.back(), 'f', 2));
}

// Where the sweep's body pressure drag comes from: each table only within its Mach range (a 3-D
// table not below its first Mach number either), the build-up outside them.
QString bodyPressureLabel(const VehicleGeometry& g)
{
    const VehicleAeroTable& t = g.aeroTable;
    // A single point spans no Mach range, so the body table counts only from two points on.
    const bool bodyTable = g.pressureDragMach.size() >= 2;
    // The 3-D table is named first, and only if it is viscous and has a body axial force for every
    // normal force entry. The body CFD table then drops to the role of covering Mach numbers
    // outside it.
    if (t.viscous && !t.isEmpty() && t.caBody.size() == t.cn.size()) {
        const QString outside = bodyTable ? QStringLiteral("body CFD within %1, else nose, transitions")
                                                .arg(machRange(g.pressureDragMach))
                                          : QStringLiteral("nose, transitions");
        return QStringLiteral("Body and fins' pressure (3-D CFD, %1; outside it %2)").arg(machRange(t.mach), outside);
    }
    if (bodyTable)
        return QStringLiteral("Body pressure (CFD, %1; outside it nose, transitions)").arg(machRange(g.pressureDragMach));
    return QStringLiteral("Nose, transitions");
}

}  // namespace

QString severalFinSetsCaveat()
{
    return QStringLiteral("Approximate with several sets: their normal forces are added as if each set were alone, "
                          "without the downwash of one set on another.");
}

void analyseVehicle(const VehicleBuild& build, const EngineSolveResult& motor, double launchAltitudeM,
                    VehicleResult& out)
{
    // Clearing first means a build that is not ok leaves a default result, with no figures kept
    // from an earlier analysis.
    out = VehicleResult{};
    if (!build.ok)
        return;
    const VehicleGeometry& g = build.geometry;
    out.valid = true;
    out.length_m = g.lengthM;
    out.reference_diameter_m = g.referenceDiameterM;
    out.fineness_ratio = g.finenessRatio;
    out.wetted_area_body_m2 = g.bodyWettedAreaM2;
    out.wetted_area_fins_m2 = g.finWettedAreaM2;
    for (const VehicleSection& s : g.sections) {
        // Only the first nose section counts; without one the end Mach number keeps its default.
        if (s.isNose) {
            out.nose_drag_data_end_mach = noseDragDataEndMach(s.noseShape);
            break;
        }
    }

    // The same mass model is evaluated at time 0 and at the end of the burn, so the two states
    // differ only by what the burn changes.
    const double burnEnd = vehicleBurnEndS(build, motor);
    const VehicleMassState liftoff = vehicleMassAt(build, motor, 0.0);
    const VehicleMassState burnout = vehicleMassAt(build, motor, burnEnd);
    out.masses_at_liftoff = liftoff.massPoints;
    out.propellant_loaded_kg = liftoff.propellantMassKg;
    out.liftoff_mass_kg = liftoff.massKg;
    out.burnout_mass_kg = burnout.massKg;
    out.cg_liftoff_m = liftoff.cgM;
    out.cg_burnout_m = burnout.cgM;
    out.motor_hardware_mass_kg = build.motorDryMassKg + build.tankDryMassKg;
    // Structure is what remains after propellant and motor hardware: 10 kg at liftoff less 3 kg of
    // propellant and 2 kg of hardware leaves 5 kg. Any mass point that belongs to neither is
    // therefore counted as structure.
    out.structure_mass_kg = out.liftoff_mass_kg - out.propellant_loaded_kg - out.motor_hardware_mass_kg;

    const VehicleStability low = vehicleStability(g, 0.0, 0.0);
    out.normal_force_at_low_speed = low.pieces;
    out.cn_alpha_per_rad = low.cnAlpha;
    out.cp_station_m = low.cpM;
    // Positive when the centre of pressure lies aft of the centre of gravity. With these at 1.4 m
    // and 1.2 m and a diameter of 0.1 m, the margin is 2 calibres. Both margins use the same
    // low-speed centre of pressure, so they differ only through the shift of the centre of
    // gravity.
    out.margin_liftoff_cal = (out.cp_station_m - out.cg_liftoff_m) / out.reference_diameter_m;
    out.margin_burnout_cal = (out.cp_station_m - out.cg_burnout_m) / out.reference_diameter_m;

    const AtmosphereState air = standardAtmosphere(launchAltitudeM);
    // Reynolds number over the vehicle's length at Mach 1, multiplied by the Mach number in the
    // sweep. A sound speed of 340 m/s, 2 m of length, 1.225 kg/m³ and 1.79e-5 Pa·s give about
    // 4.65e7, so Mach 0.5 has 2.33e7. A viscosity of zero gives 0 instead of a division by zero.
    const double reynoldsPerMach =
        air.viscosityPaS > 0.0 ? air.speedOfSoundMS * g.lengthM * air.densityKgM3 / air.viscosityPaS : 0.0;
    // For a motor file the exit area is taken as 0, which makes the power-on and power-off drag
    // columns equal.
    const double exitArea = build.usesMotorFile ? 0.0 : motor.geometry.exitAreaM2;
    VehicleMachSweep& sweep = out.mach_sweep;
    // Every column filled in the loop below is listed here; a new one needs both a place in this
    // list and a push_back in the loop to stay aligned with the Mach column.
    for (std::vector<double>* column : {&sweep.mach, &sweep.cp_station_m, &sweep.cn_alpha_per_rad, &sweep.cd_power_off,
                                        &sweep.cd_power_on, &sweep.cd_friction, &sweep.cd_body_pressure,
                                        &sweep.cd_fin_pressure, &sweep.cd_launch_guides, &sweep.cd_base})
        column->reserve(kSweepPoints);
    // Starting at 1 leaves out Mach 0. Multiplying the index avoids the rounding error that
    // repeated adding of 0.02 would build up.
    for (int k = 1; k <= kSweepPoints; ++k) {
        const double mach = k * 0.02;
        const VehicleStability s = vehicleStability(g, mach, 0.0);
        // The two calls differ only in the nozzle exit area, 0 for the coasting vehicle. The
        // component columns below are taken from this power-off case, so they break down
        // cd_power_off and not cd_power_on.
        const DragBuildUp off = vehicleDrag(g, mach, reynoldsPerMach * mach, 0.0, 0.0);
        const DragBuildUp on = vehicleDrag(g, mach, reynoldsPerMach * mach, exitArea, 0.0);
        sweep.mach.push_back(mach);
        sweep.cp_station_m.push_back(s.cpM);
        sweep.cn_alpha_per_rad.push_back(s.cnAlpha);
        sweep.cd_power_off.push_back(off.totalCd);
        sweep.cd_power_on.push_back(on.totalCd);
        sweep.cd_friction.push_back(off.frictionCd);
        sweep.cd_body_pressure.push_back(off.bodyPressureCd);
        sweep.cd_fin_pressure.push_back(off.finPressureCd);
        sweep.cd_launch_guides.push_back(off.launchGuideCd);
        sweep.cd_base.push_back(off.baseCd);
    }
    out.cd_body_pressure_label = bodyPressureLabel(g);
    // Comes last because the text quotes the length, the reference diameter and the nose data
    // limit stored above.
    out.basis = basisText(build, out, launchAltitudeM);
}

}  // namespace thlm
