/*
 * Turns sweep keys such as "pc" or "isp_amb" into titles, project inputs, table cells and chart
 * values, in the unit system in force at the time of the call. A sweep point travels from display
 * units through setSweepPointValue into the project's SI fields, and the solve result comes back
 * through sweepRowTexts for the table and sweepMetricValue for the chart. Column numbers are
 * shared knowledge of sweepTableHeaders, sweepRowTexts, sweepCellSeparated and sweepMetricColumn,
 * so these four must change together. Titles and values made on either side of a unit switch do
 * not match.
 */
#include "pages/liquid_review/sweep_study.h"

#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <cmath>
#include <limits>

namespace thlm {

namespace {

constexpr double kPaPerPsi = 6894.757293168;
// The reciprocal of the constant above: that one converts typed pressures to Pa, this one converts
// results to psi. The two must stay in step for a pressure to survive the round trip.
constexpr double kPsiPerPa = 0.00014503773773021683;
constexpr double kLbfPerN = 0.2248089430997105;
constexpr double kFtPerM = 3.280839895013123;
constexpr double kLbPerKg = 2.2046226218487757;
constexpr double kInPerM = 39.37007874015748;

bool si() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

double displayPressureToPa(double x) { return si() ? x * 1.0e6 : x * kPaPerPsi; }

} // namespace

QString sweepPressureUnit() { return si() ? QStringLiteral("MPa") : QStringLiteral("psi"); }
QString sweepForceUnit() { return si() ? QStringLiteral("N") : QStringLiteral("lbf"); }
QString sweepMassFlowUnit() { return si() ? QStringLiteral("kg/s") : QStringLiteral("lb/s"); }

QString chamberPressureAxisTitle() { return QStringLiteral("Chamber Pressure (%1)").arg(sweepPressureUnit()); }

// An unknown key gives an empty text, unlike sweepAxisTitle, which falls back to "O/F".
QString sweepMetricLabel(const QString& key)
{
    const QString temperature = si() ? QStringLiteral("K") : QStringLiteral("R");
    const QString velocity = si() ? QStringLiteral("m/s") : QStringLiteral("ft/s");
    if (key == QLatin1String("isp_vac"))
        return QStringLiteral("Isp_vac (s)");
    if (key == QLatin1String("isp_amb"))
        return QStringLiteral("Isp_amb (s)");
    if (key == QLatin1String("tc"))
        return QStringLiteral("Tc (%1)").arg(temperature);
    if (key == QLatin1String("cstar"))
        return QStringLiteral("c* (%1)").arg(velocity);
    if (key == QLatin1String("cf_vac"))
        return QStringLiteral("Cf_vac");
    if (key == QLatin1String("thrust"))
        return QStringLiteral("Thrust (%1)").arg(sweepForceUnit());
    if (key == QLatin1String("thrust_amb"))
        return QStringLiteral("Thrust amb (%1)").arg(sweepForceUnit());
    if (key == QLatin1String("mdot"))
        return QStringLiteral("\u1e41 (%1)").arg(sweepMassFlowUnit());
    if (key == QLatin1String("tank_p"))
        return QStringLiteral("Tank P (%1)").arg(sweepPressureUnit());
    if (key == QLatin1String("pe"))
        return QStringLiteral("Pe (%1)").arg(sweepPressureUnit());
    return QString();
}

QList<QString> sweepTableHeaders()
{
    const QString force = sweepForceUnit();
    // Thirteen headers, while sweepRowTexts returns twelve cells: the first column holds the swept
    // value, which the caller supplies.
    return {QStringLiteral("O/F"),
            QStringLiteral("Thrust vac (%1)").arg(force),
            QStringLiteral("Thrust amb (%1)").arg(force),
            QStringLiteral("Isp_vac (s)"),
            QStringLiteral("Isp_amb (s)"),
            QStringLiteral("c* (%1)").arg(si() ? QStringLiteral("m/s") : QStringLiteral("ft/s")),
            QStringLiteral("Cf_vac"),
            QStringLiteral("Tc (%1)").arg(si() ? QStringLiteral("K") : QStringLiteral("R")),
            QStringLiteral("\u1e41 (%1)").arg(sweepMassFlowUnit()),
            QStringLiteral("Tank P (%1)").arg(sweepPressureUnit()),
            QStringLiteral("Dt (%1)").arg(si() ? QStringLiteral("mm") : QStringLiteral("in")),
            QStringLiteral("Pe (%1)").arg(sweepPressureUnit()),
            QStringLiteral("Regime")};
}

QString sweepAxisTitle(const QString& key)
{
    if (key == QLatin1String("pc"))
        return QStringLiteral("Pc (%1)").arg(sweepPressureUnit());
    if (key == QLatin1String("pa"))
        return QStringLiteral("Pa (%1)").arg(sweepPressureUnit());
    if (key == QLatin1String("alt"))
        return QStringLiteral("Altitude (%1)").arg(si() ? QStringLiteral("km") : QStringLiteral("ft"));
    if (key == QLatin1String("eps"))
        return QStringLiteral("\u03b5");
    return QStringLiteral("O/F");
}

// Standard atmosphere in three layers, `h` in metres: falling temperature up to 11 km, constant up
// to 20 km, slowly rising above. Each layer starts from the pressure at the top of the one below,
// which keeps the curve continuous. At 5000 m the first gives 101325 · (255.65 / 288.15)^5.2559,
// about 54,020 Pa. The last formula has no upper bound.
double sweepAtmospherePressurePa(double h)
{
    // Brings negative heights to sea level, and NaN as well, since it fails the comparison.
    if (!(h > 0.0))
        h = 0.0;
    if (h <= 11000.0)
        return 101325.0 * std::pow((288.15 - 0.0065 * h) / 288.15, 5.255879812716677);
    if (h <= 20000.0)
        return 22632.06 * std::exp(-9.80665 * (h - 11000.0) / 62190.0042855);
    return 5474.889 * std::pow((216.65 + 0.001 * (h - 20000.0)) / 216.65, -34.1632187826584);
}

// Lists the points from start to end in display units. Invalid input, or an end below the start,
// gives an empty list; equal ends give one point. `truncated` is set only when a further point
// within the limit was dropped, not when exactly maxCount points fit.
QList<double> sweepAxisValues(double start, double end, double step, int maxCount, bool* truncated)
{
    QList<double> values;
    if (truncated)
        *truncated = false;
    if (!std::isfinite(start) || !std::isfinite(end) || !(step > 0.0) || !std::isfinite(step) || end < start)
        return values;
    // Repeated addition drifts, so 0.8 to 3.0 by 0.1 could miss its 23rd point by a rounding error
    // without this margin. It also admits a last point slightly past the end: 0 to 1.8 by 1 has
    // the limit 2.05 and yields 0, 1 and 2.
    const double limit = end + 0.25 * step;
    double x = start;
    while (x <= limit) {
        if (int(values.size()) >= maxCount) {
            if (truncated)
                *truncated = true;
            break;
        }
        values.append(x);
        const double next = x + step;
        if (next == x)  // a step below the resolution of x would never end
            break;
        x = next;
    }
    return values;
}

// Takes `x` in display units. An unknown key leaves the project untouched and returns false. "pa"
// and "alt" write the same field, so when both are applied to one project the later call wins.
bool setSweepPointValue(ProjectData& project, const QString& key, double x)
{
    if (key == QLatin1String("of"))
        project.mixtureRatio = x;
    else if (key == QLatin1String("pc"))
        project.chamberPressurePa = displayPressureToPa(x);
    else if (key == QLatin1String("eps"))
        project.expansionRatio = x;
    else if (key == QLatin1String("pa"))
        project.ambientPressurePa = displayPressureToPa(x);
    else if (key == QLatin1String("alt"))
        project.ambientPressurePa = sweepAtmospherePressurePa(si() ? x * 1000.0 : x * 0.3048);
    else
        return false;
    return true;
}

// Formats a value already in display units; nothing is converted, and the unit system only decides
// the number of decimals.
QString sweepAxisValueText(const QString& key, double x)
{
    if (key == QLatin1String("pc"))
        return fixed(x, 3);
    if (key == QLatin1String("eps"))
        return fixed(x, 2);
    if (key == QLatin1String("pa"))
        return fixed(x, si() ? 3 : 2);
    if (key == QLatin1String("alt"))
        return fixed(x, si() ? 1 : 0);
    return fixed(x, 3);
}

QString nozzleRegimeLabel(const QString& key)
{
    if (key == QLatin1String("underexpanded"))
        return QStringLiteral("Underexpanded");
    if (key == QLatin1String("overexpanded"))
        return QStringLiteral("Overexpanded");
    if (key == QLatin1String("separated_likely"))
        return QStringLiteral("Flow separation likely");
    if (key == QLatin1String("near_optimum"))
        return QStringLiteral("Near optimum");
    // An unknown regime is shown by its raw key, so it stays visible in the table.
    return key;
}

// The cells of columns 1 to 12, in header order. The ambient thrust and Isp come out as plain
// numbers even when the flow separates; sweepCellSeparated tells the caller which cells those are.
QStringList sweepRowTexts(const EngineSolveResult& r)
{
    const PerformanceResult& p = r.performance;
    const bool s = si();
    return {s ? fixed(p.thrustN, 1) : fixed(p.thrustN * kLbfPerN, 2),
            s ? fixed(p.thrustAmbientN, 1) : fixed(p.thrustAmbientN * kLbfPerN, 2),
            fixed(p.ispVacS, 2),
            fixed(p.ispAmbientS, 2),
            fixed(s ? p.cstarMS : p.cstarMS * kFtPerM, 1),
            fixed(p.cfVac, 4),
            fixed(s ? p.chamberTemperatureK : p.chamberTemperatureK * 1.8, 1),
            fixed(s ? p.totalMassFlowKgS : p.totalMassFlowKgS * kLbPerKg, 4),
            s ? fixed(r.feedSystem.requiredTankPressurePa / 1.0e6, 3)
              : fixed(r.feedSystem.requiredTankPressurePa * kPsiPerPa, 2),
            s ? fixed(r.geometry.throatDiameterM * 1000.0, 2) : fixed(r.geometry.throatDiameterM * kInPerM, 3),
            s ? fixed(p.exitPressurePa / 1.0e6, 3) : fixed(p.exitPressurePa * kPsiPerPa, 2),
            nozzleRegimeLabel(p.nozzleRegime)};
}

bool sweepCellSeparated(const EngineSolveResult& result, int column)
{
    // Columns 2 and 4 are the ambient thrust and ambient Isp; the vacuum figures stay valid when
    // the nozzle flow separates.
    return (column == 2 || column == 4) && !ambientPerformanceAttached(result);
}

QString sweepSeparatedNote(int leftOut, int total)
{
    if (leftOut <= 0)
        return QString();
    return QStringLiteral("%1 of %2 points left out: the flow separates in the nozzle there, so the ambient thrust and "
                          "Isp are not results (\u201c%3\u201d in the table).")
        .arg(leftOut)
        .arg(total)
        .arg(separatedFlowText());
}

// Throat diameter (10) and regime (12) have no metric key, which is why the numbers skip 10 and
// stop at 11.
int sweepMetricColumn(const QString& key)
{
    static const std::pair<const char*, int> columns[] = {{"thrust", 1}, {"thrust_amb", 2}, {"isp_vac", 3},
                                                          {"isp_amb", 4},  {"cstar", 5},      {"cf_vac", 6},
                                                          {"tc", 7},       {"mdot", 8},       {"tank_p", 9},
                                                          {"pe", 11}};
    for (const auto& [name, column] : columns)
        if (key == QLatin1String(name))
            return column;
    return -1;
}

double sweepMetricValue(const EngineSolveResult& r, const QString& key)
{
    const PerformanceResult& p = r.performance;
    const bool s = si();
    if (key == QLatin1String("isp_vac"))
        return p.ispVacS;
    const bool ambient = key == QLatin1String("isp_amb") || key == QLatin1String("thrust_amb");
    // Has to come before the ambient values are returned: NaN marks a point the chart leaves out,
    // where the stored number would plot as a result.
    if (ambient && !ambientPerformanceAttached(r))
        return std::numeric_limits<double>::quiet_NaN();
    if (key == QLatin1String("isp_amb"))
        return p.ispAmbientS;
    // Kelvin to Rankine is a pure factor, as both scales start at absolute zero: 3500 K is 6300 R.
    if (key == QLatin1String("tc"))
        return s ? p.chamberTemperatureK : p.chamberTemperatureK * 1.8;
    if (key == QLatin1String("cstar"))
        return s ? p.cstarMS : p.cstarMS * kFtPerM;
    if (key == QLatin1String("cf_vac"))
        return p.cfVac;
    if (key == QLatin1String("thrust"))
        return s ? p.thrustN : p.thrustN * kLbfPerN;
    if (key == QLatin1String("thrust_amb"))
        return s ? p.thrustAmbientN : p.thrustAmbientN * kLbfPerN;
    if (key == QLatin1String("mdot"))
        return s ? p.totalMassFlowKgS : p.totalMassFlowKgS * kLbPerKg;
    if (key == QLatin1String("tank_p"))
        return s ? r.feedSystem.requiredTankPressurePa / 1.0e6 : r.feedSystem.requiredTankPressurePa * kPsiPerPa;
    if (key == QLatin1String("pe"))
        return s ? p.exitPressurePa / 1.0e6 : p.exitPressurePa * kPsiPerPa;
    return std::numeric_limits<double>::quiet_NaN();
}

QString sweepFailureText(const QString& reason)
{
    return QStringLiteral("solve could not complete: ") + reason;
}

// An empty text means the solve was not refused. For an invalid result the first warning that is
// not blank serves as the reason, and the fixed sentence at the end ensures that a refusal never
// comes back empty.
QString solveRefusalText(const EngineSolveResult& result)
{
    if (result.summary.fidelity != ResultFidelity::Invalid)
        return QString();
    for (const QString& warning : result.summary.warnings)
        if (!warning.trimmed().isEmpty())
            return warning;
    return QStringLiteral("The solve refused its inputs.");
}

} // namespace thlm
