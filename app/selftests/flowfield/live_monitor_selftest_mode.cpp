// --flowfield-live-monitor-selftest: the live statistics of a small steady plume solve, the step
// records of a short transient run, and a two-series live plot painted offscreen.
#include "app/selftests/flowfield/flowfield_card_selftest_modes.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/views/flowfield_plots.h"
#include "platform/drawing_picture.h"
#include "ui/widget_picture.h"

#include <QImage>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace thlm {
namespace {

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool positiveFiniteValue(double v)
{
    return std::isfinite(v) && v > 0.0;
}

}  // namespace

int runFlowfieldLiveMonitorSelftestMode(const CliContext&)
{
    bool ok = true;
    printText(QStringLiteral("[flowfield-live-monitor-selftest]\n"));
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());

    FlowfieldMeshSettings plumeSettings;
    plumeSettings.axialCells = 60;
    plumeSettings.radialCells = 24;
    plumeSettings.includePlume = true;
    plumeSettings.plumeAxialCells = 30;
    plumeSettings.plumeLengthExitDiam = 4.0;
    plumeSettings.plumeRadiusExitDiam = 3.0;
    const FlowfieldMesh plumeMesh = unlessOutOfMemory(
        generateAxisymmetricMesh(study.project, study.result, study.profile, plumeSettings));
    std::vector<EulerLiveStats> samples;
    EulerSolverSettings steady = eulerSettingsFromQuasi1D(study.reference);
    steady.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    steady.tolerance = 0.001;
    steady.maxIterations = 1200;
    steady.cfl = 0.5;
    steady.startCfl = 0.1;
    steady.cflRampIterations = 100;
    steady.backend = EulerExecutionBackend::SerialCpu;
    steady.ambientPressurePa = study.project.ambientPressurePa;
    steady.ambientTemperatureK = 288.15;
    steady.liveStatsCallback = [&samples](const EulerLiveStats& s) { samples.push_back(s); };
    const EulerSolverResult plume = unlessOutOfMemory(solveEuler(plumeMesh, study.reference, steady));

    reportCheck(ok, QStringLiteral("steady solve ran and emitted live samples"), plume.valid && samples.size() >= 5);
    bool increasing = true;
    for (std::size_t i = 1; i < samples.size(); ++i)
        increasing = increasing && samples[i].iteration > samples[i - 1].iteration;
    reportCheck(ok, QStringLiteral("live sample iterations strictly increase (monotonic history)"), increasing);
    auto any = [&samples](auto predicate) { return std::any_of(samples.begin(), samples.end(), predicate); };
    reportCheck(ok, QStringLiteral("per-equation state-scaled update norms are sampled and finite"), any([](const EulerLiveStats& s) {
                    return allFinite({s.updateDensity, s.updateMomentum, s.updateEnergy});
                }));
    reportCheck(ok, QStringLiteral("open-boundary mass imbalance is sampled on the plume domain"),
                any([](const EulerLiveStats& s) { return std::isfinite(s.massImbalance); }));
    reportCheck(ok, QStringLiteral("outlet monitors (mass flow + momentum flux) are sampled fresh"), any([](const EulerLiveStats& s) {
                    return s.monitorsFresh && allFinite({s.outletMassFlowKgS, s.outletMomentumFluxN});
                }));
    reportCheck(ok, QStringLiteral("field peak Mach is sampled and supersonic on a nozzle solve"),
                any([](const EulerLiveStats& s) { return std::isfinite(s.peakMach) && s.peakMach > 1.0; }));
    const EulerResidualHistory& h = plume.residualHistory;
    reportCheck(ok, QStringLiteral("monitor history recorded in the residual history (CSV source of truth)"),
                !h.monitorIterations.empty() && h.monitorMassImbalance.size() == h.monitorOutletMomentumFluxN.size());
    bool historyIncreasing = !h.monitorIterations.empty();
    for (std::size_t i = 1; i < h.monitorIterations.size(); ++i)
        historyIncreasing = historyIncreasing && h.monitorIterations[i] > h.monitorIterations[i - 1];
    reportCheck(ok, QStringLiteral("monitor history iterations strictly increase"), historyIncreasing);

    FlowfieldMeshSettings smallSettings;
    smallSettings.axialCells = 50;
    smallSettings.radialCells = 20;
    const FlowfieldMesh smallMesh = unlessOutOfMemory(
        generateAxisymmetricMesh(study.project, study.result, study.profile, smallSettings));
    EulerSolverSettings base = eulerSettingsFromQuasi1D(study.reference);
    base.backend = EulerExecutionBackend::SerialCpu;
    base.ambientPressurePa = study.project.ambientPressurePa;
    base.ambientTemperatureK = 288.15;
    TransientSolveSettings transient;
    transient.timeStepMode = TransientTimeStepMode::CflLimited;
    transient.targetCfl = 0.4;
    transient.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    transient.maxPhysicalSteps = 40;
    transient.saveEveryN = 1;
    transient.maxSavedFrames = 200;
    std::vector<TransientStepRecord> records;
    const TransientSolveResult run = unlessOutOfMemory(solveEulerTransient(
        smallMesh, study.reference, base, transient,
        [&records](const TransientStepRecord& record) {
            records.push_back(record);
            return true;
        },
        {}));
    reportCheck(ok, QStringLiteral("transient micro-run marched and emitted step records"), records.size() >= 10 && run.valid);
    bool health = !records.empty();
    for (const TransientStepRecord& r : records)
        health = health && positiveFiniteValue(r.minDensity) && positiveFiniteValue(r.minPressure) &&
                 positiveFiniteValue(r.domainMass) && r.retriesThisStep >= 0;
    reportCheck(ok, QStringLiteral("step records carry march health (min rho/p > 0, domain mass > 0, retries)"), health);
    bool plausible = records.size() >= 2;
    if (plausible) {
        const double m0 = records.front().domainMass;
        for (const TransientStepRecord& r : records)
            plausible = plausible && std::fabs(r.domainMass - m0) / std::max(m0, 1e-30) < 0.5;
    }
    reportCheck(ok, QStringLiteral("domain-mass trend is physically plausible over the micro-run"), plausible);

    FlowfieldLiveSeriesPlot plot(QStringLiteral("live test"), QStringLiteral("iteration"), QStringLiteral("value"), true);
    const int alpha = plot.addSeries(QStringLiteral("alpha"), QColor(Qt::red), false);
    const int beta = plot.addSeries(QStringLiteral("beta"), QColor(Qt::blue), false);
    for (int i = 1; i <= 4000; ++i) {
        plot.appendSample(alpha, i, std::pow(10.0, -6.0 * i / 4000.0));
        plot.appendSample(beta, i, 0.5 * std::pow(10.0, -3.0 * i / 4000.0));
    }
    plot.resize(560, 220);
    const QImage image = neededPicture(widgetPicture(plot));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    reportCheck(ok, QStringLiteral("multi-series live plot paints (pixel diversity across both series)"), colours.size() > 10);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
