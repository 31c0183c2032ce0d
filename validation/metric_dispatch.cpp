/*
 * Turns a check's metric name into a number by handing it to the family that owns its prefix. The
 * prefixes are tried from top to bottom and the family that matches has the final word: when it
 * returns false, no other family is asked. Names without a listed prefix go to the project inputs
 * and then to the engine metrics. Return value and number are separate answers, so true with NaN
 * means a known metric that has no value in this run.
 */
#include "validation/metric_dispatch.h"

#include "validation/action_metrics.h"
#include "validation/aero3d_metrics.h"
#include "validation/catalog_metrics.h"
#include "validation/engine_metrics.h"
#include "validation/flow_metrics.h"
#include "validation/flowfield_metrics.h"
#include "validation/metric_support.h"

namespace thlm {

using namespace validation;

namespace validation {

bool freeBodyMetric(const ValidationCaseRun& run, const QString& metric, double& actual)
{
    const QString name = metric.mid(9);  // after "freebody."
    const ValidationFreeBody& body = run.freeBody;
    // Answered before the validity test below, so a body that is not valid gives 0 here, while the
    // other names give NaN.
    if (name == QLatin1String("valid")) {
        actual = flag(body.valid);
        return true;
    }
    actual = kNaN;
    if (!body.valid)
        return true;
    const VehicleLoads& loads = body.loads;
    QString rest;
    if (name == QLatin1String("maxBendingMomentNm")) actual = loads.max_bending_moment_n_m;
    else if (name == QLatin1String("maxBendingStationM")) actual = loads.max_bending_station_m;
    else if (name == QLatin1String("maxShearN")) actual = loads.max_shear_n;
    else if (name == QLatin1String("normalAccelerationMS2")) actual = loads.normal_acceleration_m_s2;
    else if (name == QLatin1String("angularAccelerationRadS2")) actual = loads.angular_acceleration_rad_s2;
    else if (name == QLatin1String("closureShearN")) actual = loads.closure_shear_n;
    else if (name == QLatin1String("closureMomentNm")) actual = loads.closure_moment_n_m;
    else if (textAfter(name, u"bendingMomentAtNm:", rest)) {
        // For "freebody.bendingMomentAtNm:0.5" rest is "0.5", and the moment is interpolated
        // between the stations around 0.5. A text that is not a number, or a station outside the
        // table, leaves the NaN set above.
        double x = 0.0;
        double value = 0.0;
        if (readNumber(rest, x) && interpolateInside(loads.station_m, loads.bending_moment_n_m, x, value))
            actual = value;
    }
    return true;
}

}  // namespace validation

bool resolveValidationMetric(ValidationCaseRun& run, const QString& metric, double& actual)
{
    const bool names = run.namesOnly;
    // No prefix in this list begins another, so their order does not change which family answers.
    // A shorter one such as "vehicle." would have to stand below "vehicle.at.", or it would take
    // its names.
    if (metric.startsWith(u"sizing.")) return sizingMetric(run, metric, actual);
    if (metric.startsWith(u"portflow.")) return portFlowMetric(run.portFlow, metric, actual);
    if (metric.startsWith(u"bodyflow.")) return bodyFlowMetric(run.bodyFlow, metric, actual);
    if (metric.startsWith(u"aero3d.")) return aero3dMetric(run.aero3d, metric, actual);
    if (metric.startsWith(u"freebody.")) return freeBodyMetric(run, metric, actual);
    if (metric.startsWith(u"sensitivity.")) return sensitivityMetric(run, metric, actual);
    if (metric.startsWith(u"dispersion.")) return dispersionMetric(run, metric, actual);
    if (metric.startsWith(u"drawing.")) return drawingMetric(run, metric, actual);
    if (metric.startsWith(u"motorfile.")) return motorFileMetric(run, metric, actual);
    if (metric.startsWith(u"catalog."))
        return checkCatalogMetrics(run.source ? run.source->motorCatalog : QJsonObject(), metric, actual, names);
    if (metric.startsWith(u"dxfoutline.")) return dxfOutlineMetric(run, metric, actual);
    if (metric.startsWith(u"library.")) return libraryMetric(run, metric, actual);
    if (metric.startsWith(u"openmotor.")) return openMotorMetric(run, metric, actual);
    if (metric.startsWith(u"launch.")) return launchMetric(run, metric, actual);
    if (metric.startsWith(u"vehicle.at.")) return buildUpAeroMetric(run, metric, actual);
    if (metric.startsWith(u"oxygen.")) return oxygenMetric(run, metric, actual);
    if (metric.startsWith(u"grain.")) return grainMetric(run, metric, actual);
    if (metric.startsWith(u"flowfield.")) return checkFlowfieldMetrics(run.project, run.result, metric, actual, names);
    // Unlike the prefixed families, a false here is not final: the name then falls through to the
    // engine metrics.
    if (projectInputMetric(run, metric, actual))
        return true;
    return checkEngineMetrics(run.result, metric, actual);
}

}  // namespace thlm
