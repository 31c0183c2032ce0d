/*
 * Reduces a quasi-1D solution to the state at its last station and turns before/after values into
 * readable change lines. Unknown quantities stay NaN, and the line builders add nothing when a
 * value did not change.
 */
#include "pages/flowfield/flowfield_plume_domain_tools.h"

#include <cmath>
#include <limits>

namespace thlm {

FlowfieldExitOperatingPoint flowfieldExitOperatingPoint(const FlowfieldSolution& solution, double ambientPressurePa)
{
    // Every field starts as NaN, so each early exit or failed check below leaves an "unknown" mark
    // and not a zero.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    FlowfieldExitOperatingPoint p{nan, nan, nan, nan, nan};
    if (std::isfinite(ambientPressurePa))
        p.ambientPressurePa = ambientPressurePa;
    if (!solution.valid || solution.stations.empty())
        return p;
    const FlowfieldStation& exit = solution.stations.back();
    p.mach = exit.mach;
    p.exitPressurePa = exit.pressurePa;
    if (std::isfinite(exit.wallRadiusM) && exit.wallRadiusM > 0.0)
        p.exitDiameterM = 2.0 * exit.wallRadiusM;
    // Pe = 50000 Pa over Pa = 100000 Pa gives 0.5.
    if (ambientPressurePa > 0.0 && std::isfinite(exit.pressurePa) && exit.pressurePa > 0.0)
        p.pressureRatio = exit.pressurePa / ambientPressurePa;
    return p;
}

void appendPlumeChangeLine(QStringList& lines, const QString& label, const QString& unit, double before, double after)
{
    // Written as a negated "greater than" so that a NaN on either side also returns without a
    // line.
    if (!(std::abs(before - after) > 1e-9))
        return;
    const QString suffix = unit.isEmpty() ? QString() : QStringLiteral(" ") + unit;
    lines << QStringLiteral("%1: %2%3 -> %4%5")
                 .arg(label, QString::number(before, 'f', 2), suffix, QString::number(after, 'f', 2), suffix);
}

void appendPlumeCountChangeLine(QStringList& lines, const QString& label, int before, int after)
{
    if (before != after)
        lines << QStringLiteral("%1: %2 -> %3").arg(label, QString::number(before), QString::number(after));
}

}  // namespace thlm
