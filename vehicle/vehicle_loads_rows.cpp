/*
 * Turns one solved set of loads into label-and-text rows for display, from the flight condition
 * down to the fin roots. Loads that are not valid give an empty list. The rows hold finished text,
 * and formatMoment reads the program-wide unit setting at each call, so they must be built again
 * after the units change.
 */
#include "vehicle/free_body_loads.h"

#include "project/units.h"

#include <cmath>
#include <numbers>

namespace thlm {

QString formatMoment(double momentNm)
{
    if (engineeringUnitSystemStorage() == EngineeringUnitSystem::Si)
        return significantDigitText(momentNm) + QStringLiteral(" N·m");
    // One lbf·ft is 1.3558179483314003 N·m, so 135.58 N·m comes out as about 100 lbf·ft.
    return significantDigitText(momentNm / 1.3558179483314003) + QStringLiteral(" lbf·ft");
}

QList<VehicleLoadsRow> vehicleLoadsRows(const VehicleLoads& loads, const VehicleGeometry& geometry,
                                        double tubeWallThicknessM)
{
    QList<VehicleLoadsRow> rows;
    if (!loads.valid)
        return rows;
    // Stays empty for any other phase, and the row then ends at the pressure.
    QString phase;
    if (loads.phase == QLatin1String("sustainer"))
        phase = QStringLiteral(", the sustainer after separation");
    else if (loads.phase == QLatin1String("stack"))
        phase = QStringLiteral(", the stack before separation");
    rows.append({QStringLiteral("When"),
                 QStringLiteral("t = %1 s, Mach %2, %3° angle of attack, q = %4%5")
                     .arg(QString::number(loads.time_s, 'f', 2), QString::number(loads.mach, 'f', 2),
                          QString::number(loads.angle_of_attack_rad * 180.0 / std::numbers::pi, 'f', 1),
                          formatPressure(loads.dynamic_pressure_pa), phase)});
    rows.append({QStringLiteral("Normal force"),
                 formatForce(loads.normal_force_n) +
                     (loads.from_cfd_table ? QStringLiteral(" (3-D CFD table)") : QStringLiteral(" (build-up)"))});
    rows.append({QStringLiteral("Largest bending moment"),
                 QStringLiteral("%1 at %2 from the nose")
                     .arg(formatMoment(loads.max_bending_moment_n_m),
                          formatLengthWithUnits(loads.max_bending_station_m))});
    rows.append({QStringLiteral("Largest shear force"), formatForce(loads.max_shear_n)});
    const double radius = vehicleRadiusAt(geometry, loads.max_bending_station_m);
    if (tubeWallThicknessM > 0.0 && radius > 0.0) {
        // A thin ring's section modulus is πr²t, so 100 N·m at a radius of 0.05 m with a 0.002 m
        // wall gives about 6.4 MPa. The test above keeps a zero wall or radius out of the divisor.
        const double stress = loads.max_bending_moment_n_m / (tubeWallThicknessM * std::numbers::pi * radius * radius);
        rows.append({QStringLiteral("Tube bending stress there"),
                     QStringLiteral("%1 (wall %2, thin tube)")
                         .arg(formatPressure(stress), formatLengthWithUnits(tubeWallThicknessM))});
    }
    for (const VehicleFinRootLoad& root : loads.fin_roots) {
        // Sets count from zero in the data and from one in the label; a single set gets no number.
        const QString label = loads.fin_roots.size() == 1 ? QStringLiteral("Fin root")
                                                           : QStringLiteral("Fin root, set %1").arg(root.fin_set + 1);
        rows.append({label, QStringLiteral("%1 shear, %2 bending")
                                .arg(formatForce(root.shear_n), formatMoment(root.bending_moment_n_m))});
    }
    return rows;
}

}  // namespace thlm
