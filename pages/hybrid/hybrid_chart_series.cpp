#include "pages/hybrid/hybrid_chart_series.h"

#include "ui/page_building.h"
#include "pages/hybrid/tested_range_split.h"
#include "pages/solid/solid_chart_series.h"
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

// Every point but the last, never beyond either list.
QList<QPointF> trimmedPoints(const std::vector<double>& t, const std::vector<double>& v, double factor)
{
    QList<QPointF> points;
    const size_t n = t.empty() ? 0 : std::min(t.size() - 1, v.size());
    points.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i)
        points.append(QPointF(t[i], factor * v[i]));
    return points;
}

double smallestPositive(const std::vector<double>& values)
{
    double low = 0.0;
    for (double v : values)
        if (std::isfinite(v) && v > 0.0 && (low == 0.0 || v < low))
            low = v;
    return low;
}

bool tankFeed(HybridFeedMode mode)
{
    return mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid;
}

} // namespace

HybridChartSeries hybridChartSeries(const EngineSolveResult& r, double grainOuterDiameterM,
                                    const PreviousSolveCurves& previous)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const double force = si ? 1.0 : 0.2248089430997105;
    const double pressure = si ? 1e-6 : 0.00014503773773021683;
    const double length = si ? 1000.0 : 39.37007874015748;
    const double flow = si ? 1.0 : 2.2046226218487757;
    const BurnCurve& c = r.burn.curve;
    const HybridCurve& h = r.hybrid.curve;
    const HybridOperatingPoint& op = r.hybrid.operatingPoint;
    const std::vector<double>& t = c.timeS;
    const size_t n = t.size();
    const bool instant = op.flowInstantIndex >= 0 && size_t(op.flowInstantIndex) < n;
    const double ti = op.flowInstantTimeS;
    HybridChartSeries out;

    out.thrust.append(series(QStringLiteral("Vacuum"), curvePoints(t, c.thrustVacN, force), false));
    out.thrust.append(series(QStringLiteral("At %1").arg(formatPressure(op.ambientPressurePa)),
                             curvePoints(t, c.thrustAmbientN, force), true));
    if (instant)
        out.thrust.append(flowInstantMarker(ti, 0.0, force * largestFiniteValue(c.thrustVacN)));
    if (!previous.time.empty())
        out.thrust.append(previousSolveSeries(previous.time, previous.thrust, force));

    out.pressure.append(series(QStringLiteral("Chamber pressure"), curvePoints(t, c.chamberPressurePa, pressure), false));
    const std::vector<double>& tank = r.hybrid.feed.curve.tankPressurePa;
    const bool tankShown = tankFeed(r.hybrid.feed.mode) && tank.size() == n;
    if (tankShown)
        out.pressure.append(series(QStringLiteral("Tank pressure"), trimmedPoints(t, tank, pressure), true));
    if (instant)
        out.pressure.append(flowInstantMarker(
            ti, 0.0,
            pressure * std::max(largestFiniteValue(c.chamberPressurePa), tankShown ? largestFiniteValue(tank) : 0.0)));
    if (!previous.time.empty())
        out.pressure.append(previousSolveSeries(previous.time, previous.chamberPressure, pressure));

    out.massFlow.append(series(QStringLiteral("Oxidizer"), curvePoints(t, h.oxidizerMassFlowKgS, flow), false));
    out.massFlow.append(series(QStringLiteral("Fuel"), curvePoints(t, h.fuelMassFlowKgS, flow), true));
    if (instant)
        out.massFlow.append(flowInstantMarker(ti, 0.0, flow * largestFiniteValue(h.oxidizerMassFlowKgS)));

    out.mixtureRatio.append(series(QStringLiteral("O/F"), trimmedPoints(t, h.mixtureRatio, 1.0), false));
    if (instant)
        out.mixtureRatio.append(
            flowInstantMarker(ti, smallestPositive(h.mixtureRatio), largestFiniteValue(h.mixtureRatio)));

    // The regression rate, dashed where the flux is outside the law's tested range.
    const QList<QPointF> rate = trimmedPoints(t, h.regressionRateMS, length);
    std::vector<bool> inside(size_t(rate.size()));
    for (size_t i = 0; i < inside.size(); ++i)
        inside[i] = i < h.lawInTestedRange.size() && h.lawInTestedRange[i] != 0;
    const TestedRangeSplit split = testedRangeSplit(inside);
    const auto pick = [&rate](const std::vector<int>& indices) {
        QList<QPointF> points;
        points.reserve(qsizetype(indices.size()));
        for (int i : indices)
            points.append(rate[i]);
        return points;
    };
    if (!split.inside.empty())
        out.regression.append(series(split.outside.empty() ? QStringLiteral("Regression rate")
                                                           : QStringLiteral("Inside the tested flux range"),
                                     pick(split.inside), false));
    for (size_t k = 0; k < split.outside.size(); ++k) {
        SimpleChartSeries s = series(k == 0 ? QStringLiteral("Outside the tested flux range") : QString(),
                                     pick(split.outside[k]), true);
        s.color = QColor(192, 85, 48);
        out.regression.append(s);
    }
    if (instant)
        out.regression.append(flowInstantMarker(ti, length * smallestPositive(h.regressionRateMS),
                                                length * largestFiniteValue(h.regressionRateMS)));

    out.portDiameter.append(series(QStringLiteral("Port diameter"), trimmedPoints(t, h.portDiameterM, length), false));
    if (instant)
        out.portDiameter.append(
            flowInstantMarker(ti, length * smallestPositive(h.portDiameterM), length * grainOuterDiameterM));
    out.grainDiameterLine = length * grainOuterDiameterM;

    out.thrustAxisTitle = QStringLiteral("Thrust (%1)").arg(si ? QStringLiteral("N") : QStringLiteral("lbf"));
    out.pressureAxisTitle = QStringLiteral("Pressure (%1)").arg(si ? QStringLiteral("MPa") : QStringLiteral("psi"));
    out.massFlowAxisTitle = QStringLiteral("Mass flow (%1)").arg(si ? QStringLiteral("kg/s") : QStringLiteral("lb/s"));
    out.regressionAxisTitle =
        QStringLiteral("Regression rate (%1)").arg(si ? QStringLiteral("mm/s") : QStringLiteral("in/s"));
    out.portAxisTitle = QStringLiteral("Port diameter (%1)").arg(si ? QStringLiteral("mm") : QStringLiteral("in"));

    if (instant) {
        const size_t i = size_t(op.flowInstantIndex);
        const auto at = [i](const std::vector<double>& v) { return i < v.size() ? v[i] : std::nan(""); };
        out.instantText = QStringLiteral("t = %1 s  \u00b7  chamber pressure %2  \u00b7  thrust %3 (vacuum)  \u00b7  O/F %4")
                              .arg(QString::number(ti, 'f', 3), formatPressure(at(c.chamberPressurePa)),
                                   formatForce(at(c.thrustVacN)), QString::number(at(h.mixtureRatio), 'f', 3));
    }
    return out;
}

} // namespace thlm
