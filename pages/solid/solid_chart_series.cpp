/*
 * Builds the lines, axis titles and instant text of three charts from one solve result.
 * solidChartSeries chooses the unit factors once and scales the current and the previous curves
 * with them, so both lie on the same axis. The instant marker's height is the curve's largest
 * finite value times the same factor. The marker and the text appear only when the instant's index
 * lies inside the time column.
 */
#include "pages/solid/solid_chart_series.h"

#include "ui/page_building.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

SimpleChartSeries series(const QString& name, const QList<QPointF>& points, bool dashed)
{
    SimpleChartSeries s;
    s.name = name;
    s.points = points;
    s.dashed = dashed;
    return s;
}

} // namespace

double largestFiniteValue(const std::vector<double>& values)
{
    // Starting from 0 and skipping what is not finite means NaN, -3, 5 and infinity give 5, and -3
    // alone gives 0.
    double top = 0.0;
    for (double v : values)
        if (std::isfinite(v) && v > top)
            top = v;
    return top;
}

SimpleChartSeries flowInstantMarker(double t, double low, double high)
{
    SimpleChartSeries s = series(QStringLiteral("Flowfield instant"), {QPointF(t, low), QPointF(t, high)}, true);
    s.color = QColor(128, 128, 134);
    return s;
}

int peakPressureIndex(const std::vector<double>& pc)
{
    if (pc.empty())
        return 0;
    // Among equal maxima the first wins: 1, 4, 4 gives index 1.
    return int(std::max_element(pc.begin(), pc.end()) - pc.begin());
}

SolidChartSeries solidChartSeries(const EngineSolveResult& r, const PreviousSolveCurves& previous)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const double force = si ? 1.0 : 0.2248089430997105;
    // From pascals: 1e6 Pa plots as 1 MPa or about 145 psi.
    const double pressure = si ? 1e-6 : 0.00014503773773021683;
    const BurnCurve& c = r.burn.curve;
    SolidChartSeries out;
    out.thrust.append(series(QStringLiteral("Vacuum"), curvePoints(c.timeS, c.thrustVacN, force), false));
    out.thrust.append(series(QStringLiteral("At %1").arg(formatPressure(r.solid.operatingPoint.ambientPressurePa)),
                             curvePoints(c.timeS, c.thrustAmbientN, force), true));
    out.pressure.append(series(QStringLiteral("Chamber pressure"), curvePoints(c.timeS, c.chamberPressurePa, pressure), false));
    // Kn comes from the grain burn's curve but its times from the burn history's, so the two
    // columns must match index by index.
    const std::vector<double>& kn = r.solid.grainBurn.curve.kn;
    out.kn.append(series(QStringLiteral("Kn"), curvePoints(c.timeS, kn, 1.0), false));

    const int index = r.solid.operatingPoint.flowInstantIndex;
    // The sign is tested before the cast, since -1 as size_t would be a huge number.
    const bool instant = index >= 0 && size_t(index) < c.timeS.size();
    if (instant) {
        const double t = r.solid.operatingPoint.flowInstantTimeS;
        out.thrust.append(flowInstantMarker(t, 0.0, force * largestFiniteValue(c.thrustVacN)));
        out.pressure.append(flowInstantMarker(t, 0.0, pressure * largestFiniteValue(c.chamberPressurePa)));
        out.kn.append(flowInstantMarker(t, 0.0, largestFiniteValue(kn)));
        // The index was checked against the times only, so a shorter column gives not-a-number
        // here and is not read past its end.
        const auto at = [index](const std::vector<double>& v) {
            return size_t(index) < v.size() ? v[size_t(index)] : std::nan("");
        };
        // The values go to the formatters as stored, without the chart factors.
        out.instantText = QStringLiteral("t = %1 s  \u00b7  chamber pressure %2  \u00b7  thrust %3 (vacuum)")
                              .arg(QString::number(t, 'f', 3), formatPressure(at(c.chamberPressurePa)),
                                   formatForce(at(c.thrustVacN)));
    }
    if (!previous.time.empty()) {
        out.thrust.append(previousSolveSeries(previous.time, previous.thrust, force));
        out.pressure.append(previousSolveSeries(previous.time, previous.chamberPressure, pressure));
    }
    out.thrustAxisTitle = QStringLiteral("Thrust (%1)").arg(si ? QStringLiteral("N") : QStringLiteral("lbf"));
    out.pressureAxisTitle = QStringLiteral("Chamber pressure (%1)").arg(si ? QStringLiteral("MPa") : QStringLiteral("psi"));
    return out;
}

} // namespace thlm
