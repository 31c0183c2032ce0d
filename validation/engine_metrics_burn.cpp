// The burn history and the RASP points the motor-file writer makes of it.

#include "motors/files/rasp_writer.h"
#include "validation/engine_metrics.h"
#include "validation/metric_support.h"

#include <QHash>

namespace thlm::validation {

namespace {

using Reader = MetricReader<BurnHistory>;

// Readers for the burn history, keyed without the "burn." that burnMetric cuts off. It is built
// once on first use, like the tables of the other metrics.
const QHash<QString, Reader>& burnTable()
{
    static const QHash<QString, Reader> table = [] {
        QHash<QString, Reader> t;
        t.insert(QStringLiteral("populated"), [](const BurnHistory& b) { return flag(b.valid); });
        t.insert(QStringLiteral("burnTimeS"), [](const BurnHistory& b) { return b.burnTimeS; });
        t.insert(QStringLiteral("totalImpulseVacNs"), [](const BurnHistory& b) { return b.totalImpulseVacNS; });
        t.insert(QStringLiteral("totalImpulseAmbientNs"), [](const BurnHistory& b) { return b.totalImpulseAmbientNS; });
        t.insert(QStringLiteral("averageThrustVacN"), [](const BurnHistory& b) { return b.averageThrustVacN; });
        t.insert(QStringLiteral("averageThrustAmbientN"), [](const BurnHistory& b) { return b.averageThrustAmbientN; });
        t.insert(QStringLiteral("deliveredIspAmbientS"), [](const BurnHistory& b) { return b.deliveredIspAmbientS; });
        t.insert(QStringLiteral("propellantMassKg"), [](const BurnHistory& b) { return b.propellantMassKg; });
        t.insert(QStringLiteral("peakChamberPressurePa"), [](const BurnHistory& b) { return b.peakChamberPressurePa; });
        t.insert(QStringLiteral("peakChamberPressureTimeS"), [](const BurnHistory& b) { return b.peakChamberPressureTimeS; });
        t.insert(QStringLiteral("pointCount"), [](const BurnHistory& b) { return static_cast<double>(b.curve.timeS.size()); });
        t.insert(QStringLiteral("averageChamberPressurePa"), [](const BurnHistory& b) {
            const auto& time = b.curve.timeS;
            // An average needs a time span. Fewer than two points, a span of zero or a NaN time
            // gives NaN rather than a division by zero.
            if (time.size() < 2 || !(time.back() - time.front() > 0.0))
                return kNaN;
            // Weighted by time, so uneven steps do not distort it. Times 0, 1, 3 s with 2, 4, 4
            // MPa integrate to 3 + 8 = 11 MPa·s, and over 3 s that is 3.67 MPa, where the plain
            // mean would be 3.33.
            return trapezoid(time, b.curve.chamberPressurePa) / (time.back() - time.front());
        });
        t.insert(QStringLiteral("finalThrustVacN"), [](const BurnHistory& b) {
            return b.curve.thrustVacN.empty() ? kNaN : b.curve.thrustVacN.back();
        });
        // Integrates the stored curve afresh, so a case can hold it against the solver's own
        // totalImpulseVacNs.
        t.insert(QStringLiteral("curveImpulseVacNs"),
                 [](const BurnHistory& b) { return trapezoid(b.curve.timeS, b.curve.thrustVacN); });
        return t;
    }();
    return table;
}

// The RASP points as the motor-file writer makes them: at most 32, ambient thrust when the motor
// burnt against an ambient pressure.
std::vector<QPointF> exportPoints(const EngineSolveResult& result)
{
    // Only a hybrid takes its pressure from the hybrid result; every other engine type reads the
    // solid motor's operating point.
    const double ambient = result.summary.engineType == EngineType::Hybrid
                               ? result.hybrid.operatingPoint.ambientPressurePa
                               : result.solid.operatingPoint.ambientPressurePa;
    return raspPoints(result.burn, ambient > 0.0, 32);
}

}  // namespace

bool burnMetric(const EngineSolveResult& result, const QString& metric, double& actual)
{
    QString rest;
    if (textAfter(metric, u"export.", rest)) {
        if (rest == QLatin1String("engPointCount")) actual = static_cast<double>(exportPoints(result).size());
        else if (rest == QLatin1String("engImpulseNs")) actual = raspImpulseNs(exportPoints(result));
        else if (rest == QLatin1String("engBurnTimeS")) {
            // Kept in a variable so that the emptiness test and the last point use the same list
            // without building it twice. The burn time is the x of the last point, and no points
            // give NaN.
            const std::vector<QPointF> points = exportPoints(result);
            actual = points.empty() ? kNaN : points.back().x();
        } else
            return false;
        return true;
    }
    // Nothing checks the prefix here: checkEngineMetrics sends only "burn." and "export." names,
    // and the latter have returned above. "burn.motorClassIs:K" becomes "motorClassIs:K".
    const QString name = metric.mid(5);  // after "burn."
    const BurnHistory& burn = result.burn;
    if (readFromTable(burnTable(), burn, name, actual))
        return true;
    if (textAfter(name, u"motorClassIs:", rest)) {
        actual = flag(burn.motorClass == rest);
        return true;
    }
    if (textAfter(name, u"chamberPressureAtS:", rest)) {
        double t = 0.0;
        // Text that is not a number is a mistake in the name itself, so it is refused as unknown
        // instead of giving NaN.
        if (!readNumber(rest, t))
            return false;
        // A time outside the burn is a value the history cannot give, not an authoring error: a
        // burn that ends a millisecond early fails this check on its own line.
        double value = 0.0;
        actual = interpolateInside(burn.curve.timeS, burn.curve.chamberPressurePa, t, value) ? value : kNaN;
        return true;
    }
    return false;
}

}  // namespace thlm::validation
