/*
 * Turns the text after "portflow." or "bodyflow." into one number read from a finished run. The
 * ending is split at "@" into a name and an argument; plain names read a stored result, while
 * names with an argument sample the flow at a fraction of the length. Validity is answered first,
 * then the value is set to NaN and replaced only where a name, its argument and the data all fit.
 */
#include "validation/flow_metrics.h"

#include "validation/metric_support.h"

namespace thlm::validation {

namespace {

// The ending split at its first "@": the name, and the argument when there is one.
void splitAt(const QString& ending, QString& name, QString& argument, bool& hasArgument)
{
    const qsizetype at = ending.indexOf(QLatin1Char('@'));
    hasArgument = at >= 0;
    name = hasArgument ? ending.left(at) : ending;
    argument = hasArgument ? ending.mid(at + 1) : QString();
}

}  // namespace

bool portFlowMetric(const ValidationPortFlow& run, const QString& metric, double& actual)
{
    QString name;
    QString argument;
    bool hasArgument = false;
    splitAt(metric.mid(9), name, argument, hasArgument);  // after "portflow."
    const PortFlowResult& r = run.result;
    // Answered ahead of the NaN below, so a failed run reads as a plain no here.
    if (name == QLatin1String("valid") && !hasArgument) {
        actual = flag(r.ok);
        return true;
    }
    actual = kNaN;
    if (!r.ok)
        return true;
    const double gamma = run.settings.gamma;
    const double length = run.geometry.grainLength;
    if (!hasArgument) {
        if (name == QLatin1String("converged")) actual = flag(r.converged);
        else if (name == QLatin1String("headEndPressurePa")) actual = r.headEndPressure;
        else if (name == QLatin1String("portMaxMach")) actual = r.portMaxMach;
        else if (name == QLatin1String("injectionMassFluxKgM2S")) actual = r.injectionMassFlux;
        else if (name == QLatin1String("massBalance")) actual = r.outletMassFlow / r.injectedMassFlow;
        else if (name == QLatin1String("headEndOverReference")) actual = r.headEndPressure / run.referencePressurePa;
        else if (name == QLatin1String("pressureDropCoefficient")) {
            // With density 1 at both stations and mean velocities 10 and 30, a pressure drop of
            // 800 gives 800 / (1 · (900 − 100)) = 1.
            const PortStation a = portStationAt(run.mesh, r.cells, gamma, 0.25 * length);
            const PortStation b = portStationAt(run.mesh, r.cells, gamma, 0.75 * length);
            // The pressure drop between the stations over the momentum-flux rise of the mean
            // flow: 1 for a uniform core, π²/8 for the rotational Taylor-Culick profile.
            actual = (a.meanPressure - b.meanPressure) /
                     (0.5 * (a.meanDensity + b.meanDensity) *
                      (b.meanVelocity * b.meanVelocity - a.meanVelocity * a.meanVelocity));
        }
        return true;
    }
    // From here the argument is a fraction of the grain length: 0.5 on a 0.8 m grain samples x =
    // 0.4 m. Plain names given an argument, "valid" included, end as NaN.
    double fraction = 0.0;
    if (!readNumber(argument, fraction))
        return true;
    const bool stationName = name == QLatin1String("axisVelocityRatio") || name == QLatin1String("profileRms") ||
                             name == QLatin1String("meanMach") || name == QLatin1String("meanPressureOverHeadEnd");
    if (!stationName)
        return true;
    const PortStation s = portStationAt(run.mesh, r.cells, gamma, fraction * length);
    // The closing else stands for "meanPressureOverHeadEnd" only because other names were turned
    // away above; a new station name has to be added in both places.
    if (name == QLatin1String("axisVelocityRatio")) actual = s.axisVelocity / s.meanVelocity;
    else if (name == QLatin1String("profileRms")) actual = s.culickDeviation;
    else if (name == QLatin1String("meanMach")) actual = s.mach;
    else actual = s.meanPressure / r.headEndPressure;
    return true;
}

bool bodyFlowMetric(const ValidationBodyFlow& run, const QString& metric, double& actual)
{
    QString name;
    QString argument;
    bool hasArgument = false;
    splitAt(metric.mid(9), name, argument, hasArgument);  // after "bodyflow."
    const BodyFlowResult& r = run.result;
    if (name == QLatin1String("valid") && !hasArgument) {
        actual = flag(r.ok);
        return true;
    }
    actual = kNaN;
    if (!r.ok)
        return true;
    if (!hasArgument) {
        if (name == QLatin1String("converged")) actual = flag(r.converged);
        else if (name == QLatin1String("iterations")) actual = r.iterations;
        else if (name == QLatin1String("pressureDragCoefficient")) actual = r.pressureDrag;
        else if (name == QLatin1String("limiterHeld")) actual = flag(r.limiterFrozenAt >= 0);
        return true;
    }
    const double length = run.profile.length;
    if (name == QLatin1String("cp")) {
        double fraction = 0.0;
        if (readNumber(argument, fraction))
            actual = interpolateHeld(r.wallX, r.wallCp, fraction * length);
    } else if (name == QLatin1String("cpMean")) {
        const QStringList bounds = argument.split(QLatin1Char(':'));
        double a = 0.0;
        double b = 0.0;
        // The count is tested first, which keeps the two index accesses in range.
        if (bounds.size() != 2 || !readNumber(bounds[0], a) || !readNumber(bounds[1], b))
            return true;
        double sum = 0.0;
        int count = 0;
        for (std::size_t i = 0; i < r.wallX.size() && i < r.wallCp.size(); ++i)
            if (r.wallX[i] >= a * length && r.wallX[i] <= b * length) {
                sum += r.wallCp[i];
                ++count;
            }
        if (count > 0)
            actual = sum / count;
    }
    return true;
}

}  // namespace thlm::validation
