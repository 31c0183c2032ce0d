/*
 * Plans the Mach and angle grid of an aero sweep, names the solutions that must not be flown, and
 * converts between a sweep and the stored table. Points run angle by angle within each Mach
 * number: aeroTableOfSweep copies them in the order they come, and aeroSweepOfTable finds them
 * again by index, so both rely on that order. aeroTableOfSweep does not look at the converged
 * flags; aeroSweepUnflyable is what reports them.
 */
#include "pages/flight/aero_sweep_plan.h"

#include <cmath>

namespace thlm {

// Stops at the first listed value that reaches the highest Mach number. For 1.1 the list ends at
// 1.2; for 4.0 it runs out at 3.0, below the flight's highest.
std::vector<double> aeroSweepMachs(double highestMach)
{
    std::vector<double> machs{0.5};
    for (double m : {0.7, 0.85, 0.95, 1.05, 1.2, 1.5, 2.0, 2.5, 3.0}) {
        // The size test keeps at least two Mach numbers: a highest of 0.3 still gives 0.5 and 0.7.
        if (machs.size() >= 2 && machs.back() >= highestMach)
            break;
        machs.push_back(m);
    }
    return machs;
}

std::vector<double> aeroSweepAngles()
{
    return {2.0, 5.0, 10.0};
}

double aeroSweepPitchRateRadS(double qHat, double referenceDiameterM, double speedMS)
{
    // With 0.002, a diameter of 0.1 m and 340 m/s this gives 13.6 rad/s. A zero or negative
    // diameter gives 0 instead of a division.
    return referenceDiameterM > 0.0 ? qHat * 2.0 * speedMS / referenceDiameterM : 0.0;
}

QStringList aeroSweepUnflyable(const aero3d::SweepResult& sweep)
{
    QStringList names;
    for (const aero3d::SweepPoint& p : sweep.points) {
        const QString where = QStringLiteral("Mach %1 at %2\u00b0").arg(p.mach, 0, 'f', 2).arg(p.alphaDeg, 0, 'f', 0);
        // An unconverged point is named once, whether or not its centre of pressure is finite.
        if (!p.converged)
            names << where;
        else if (!std::isfinite(p.xcpM))
            names << where + QStringLiteral(" (no centre of pressure)");
    }
    for (std::size_t i = 0; i < sweep.machs.size(); ++i)
        if (i < sweep.dampingConverged.size() && !sweep.dampingConverged[i])
            names << QStringLiteral("Mach %1 pitching").arg(sweep.machs[i], 0, 'f', 2);
    return names;
}

VehicleAeroTable aeroTableOfSweep(const aero3d::SweepResult& sweep, int model, double momentReferenceM, int cells,
                                  const QString& shapeKey, const QString& isoDate)
{
    VehicleAeroTable t;
    t.mach = sweep.machs;
    t.alphaDeg = sweep.alphasDeg;
    for (const aero3d::SweepPoint& p : sweep.points) {
        t.cn.push_back(p.cn);
        t.xcpM.push_back(p.xcpM);
        // Leaves the body's pressure part: 0.40 in total, less 0.12 base and 0.08 friction, gives
        // 0.20. An inviscid sweep leaves this column empty.
        if (model != 0)
            t.caBody.push_back(p.ca - p.caBase - p.caFriction);
    }
    const std::size_t nm = sweep.machs.size();
    // Damping is all or nothing: both lists must hold one value per Mach number, or neither is
    // stored.
    const bool damping = nm >= 1 && sweep.cmq.size() == nm && sweep.cnq.size() == nm;
    if (damping) {
        t.cmq = sweep.cmq;
        t.cnq = sweep.cnq;
        t.dampingReferenceXM = momentReferenceM;
    }
    t.viscous = model != 0;
    t.shapeKey = shapeKey;
    QStringList angles;
    for (double a : sweep.alphasDeg)
        angles << QString::number(a, 'g', 4);
    QString tail;
    if (model == 2)
        tail += QStringLiteral("; its wall function (ICCFD7-1902 Eq. 33) is checked at Mach 0.5 only");
    if (damping && !t.isEmpty())
        tail += QStringLiteral("; pitch damping from a steady pitch about %1 m at q d/(2V) = 0.002")
                    .arg(t.dampingReferenceXM, 0, 'f', 4);
    // Each chained arg fills the lowest marker left, so the calls must follow the marker numbers.
    t.source = QStringLiteral("CFD: 3-D %1 flow over the body and fins (aero3d), %2 Mach numbers from %3 to %4 at %5 "
                              "degrees, %6 cells, solved %7%8")
                   .arg(model == 2   ? QStringLiteral("turbulent (Spalart-Allmaras)")
                        : model == 1 ? QStringLiteral("laminar")
                                     : QStringLiteral("inviscid"))
                   .arg(nm)
                   .arg(nm ? sweep.machs.front() : 0.0, 0, 'f', 2)
                   .arg(nm ? sweep.machs.back() : 0.0, 0, 'f', 2)
                   .arg(angles.join(QStringLiteral(", ")))
                   .arg(cells)
                   .arg(isoDate, tail);
    return t;
}

aero3d::SweepResult aeroSweepOfTable(const VehicleAeroTable& table)
{
    aero3d::SweepResult sweep;
    sweep.ok = true;
    sweep.machs = table.mach;
    sweep.alphasDeg = table.alphaDeg;
    const std::size_t na = table.alphaDeg.size();
    for (std::size_t i = 0; i < table.mach.size(); ++i)
        for (std::size_t j = 0; j < na; ++j) {
            aero3d::SweepPoint p;
            p.mach = table.mach[i];
            p.alphaDeg = table.alphaDeg[j];
            // The table stores no flags, so rebuilt points are marked as converged.
            p.ok = p.converged = true;
            // Mach number i, angle j: with three angles, the second Mach number's first point is
            // entry 3.
            const std::size_t k = i * na + j;
            p.cn = k < table.cn.size() ? table.cn[k] : 0.0;
            p.xcpM = k < table.xcpM.size() ? table.xcpM[k] : 0.0;
            sweep.points.push_back(p);
        }
    if (table.mach.size() >= 2 && table.cmq.size() == table.mach.size() && table.cnq.size() == table.mach.size()) {
        sweep.cmq = table.cmq;
        sweep.cnq = table.cnq;
        sweep.dampingConverged.assign(table.mach.size(), 1);
        sweep.dampingRateHat = kAeroSweepPitchRateHat;
    }
    return sweep;
}

}  // namespace thlm
