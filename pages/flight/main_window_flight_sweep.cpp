// The Mach and angle sweep of the 3-D flow, its charts against the drag build-up, and "Fly with
// the 3-D CFD table", which puts the table into the project for the flight to fly.
#include "app/window/main_window.h"

#include "aero3d/run_memory.h"
#include "ui/simple_line_chart.h"
#include "pages/flight/aero_sweep_plan.h"
#include "pages/flight/body3d_texts.h"
#include "pages/flight/chart_fit.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flow_worker.h"
#include "pages/flight/vehicle_flow_keys.h"
#include "aero3d/viewer/cfd_panel.h"
#include "project/units.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QMessageBox>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

const QColor kAngleColours[] = {QColor(208, 69, 69), QColor(47, 111, 176), QColor(58, 143, 76), QColor(138, 90, 176)};

// The least height of the card's flow charts.
constexpr int kTableChartHeight = 300;

int chooserModel(const QComboBox* combo)
{
    const QString text = combo ? combo->currentText() : QString();
    return text.endsWith(QLatin1String("turbulent")) ? 2 : text.endsWith(QLatin1String("laminar")) ? 1 : 0;
}

}  // namespace

void MainWindow::solveBody3dSweepFromUi()
{
    FlowSolveGuard guard(*this, QStringLiteral("a Mach and angle sweep"));
    if (!guard.held || !flightPages)
        return;
    FlightPages& f = *flightPages;
    if (!hasResult || resultsStale || !lastResult.flight.solved || vehicleIsEmpty(solvedProject.flight.vehicle)) {
        setStatus(QStringLiteral("Solve with a vehicle built from parts before solving its aerodynamics."));
        return;
    }
    const VehicleBuild build = buildVehicle(solvedProject);
    if (!build.ok) {
        setStatus(QStringLiteral("The vehicle does not build: ") + QStringList(build.errors).join(QLatin1Char(' ')));
        return;
    }
    const auto warn = [this](const QString& text) {
        if (flightWarningHook)
            flightWarningHook(QStringLiteral("Aerodynamics not solved"), text);
        else
            QMessageBox::warning(this, QStringLiteral("Aerodynamics not solved"), text);
    };
    const int model = chooserModel(f.aeroModelCombo);
    const bool viscous = model != 0;
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);
    aero3d::MeshSettings meshSettings;
    aero3d::FlowSettings::Jet unusedJet;
    QString unused;
    body3dSetup(viscous, 0.0, meshSettings, unusedJet, unused);
    meshSettings.nozzleExitRadiusM = 0.0;  // the table is power off
    meshSettings.sting = !viscous;
    if (f.sweepMeshHook)
        meshSettings = f.sweepMeshHook(viscous);
    // The memory guard before anything is allocated: the sweep keeps one solution at a time.
    const aero3d::MeshCounts counts = aero3d::meshCountsFor(meshSettings);
    if (!runFitsInMemory(aero3d::runMemoryBytes(std::size_t(std::max<long long>(counts.cells, 0)), 1),
                         QStringLiteral("This sweep")))
        return;
    std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    const aero3d::Mesh mesh = aero3d::buildMesh(profile, fins, meshSettings);
    if (!mesh.ok) {
        warn(QStringLiteral("The 3-D mesh could not be made: ") + mesh.message);
        return;
    }
    const std::vector<double> machs = aeroSweepMachs(lastResult.flight.max_mach);
    const std::vector<double> angles = aeroSweepAngles();
    aero3d::FlowSettings settings;
    settings.model = aero3d::FlowModel(model);
    const AtmosphereState air = standardAtmosphere(solvedProject.flight.launchAltitudeM);
    settings.pressurePa = air.pressurePa;
    settings.temperatureK = air.temperatureK;
    settings.momentReferenceXM = lastResult.flight.vehicle.cg_liftoff_m;
    const CfdPanel* panel = f.cfdPanel;
    settings.maxIterations = f.sweepIterationHook > 0 ? f.sweepIterationHook : panel ? panel->maxIterations() : 20000;
    settings.tolerance = std::max(panel ? panel->tolerance() : 1e-6, 1e-6);
    settings.cfl = std::min(panel ? panel->cfl() : 10.0, 10.0);

    const int solutions = int(machs.size() * (angles.size() + 1));
    const QString question =
        QStringLiteral("%1 solutions of the 3-D %2 flow on %3 cells: Mach %4 to %5 at 2, 5 and 10 degrees, and pitching "
                       "at each Mach number for the pitch damping. This can take from tens of minutes (inviscid, coarse "
                       "mesh) to hours. Run it?")
            .arg(solutions)
            .arg(model == 2 ? QStringLiteral("turbulent") : model == 1 ? QStringLiteral("laminar") : QStringLiteral("inviscid"))
            .arg(mesh.cells.size())
            .arg(machs.front(), 0, 'f', 2)
            .arg(machs.back(), 0, 'f', 2);
    const bool go = flowQuestionHook
                        ? flowQuestionHook(QStringLiteral("Mach and angle sweep"), question)
                        : QMessageBox::question(this, QStringLiteral("Mach and angle sweep"), question,
                                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!go)
        return;

    aero3d::SweepResult holder;
    QString failure;
    const std::size_t pointCount = machs.size() * angles.size();
    const bool ran = runFlowWorker(
        this,
        FlowWorkerDialog{QStringLiteral("Aerodynamics"),
                         QStringLiteral("Solving the 3-D flow across Mach numbers and angles\u2026"), solutions},
        [&](const FlowWorkerProgress& progress) {
            holder = aero3d::solveSweep(
                mesh, settings, machs, angles,
                [&](int solution, int total, int iteration, double rms) {
                    const std::size_t s = std::size_t(std::max(solution, 0));
                    const QString where =
                        s < pointCount ? QStringLiteral("Mach %1 at %2\u00b0")
                                             .arg(machs[s / angles.size()], 0, 'f', 2)
                                             .arg(angles[s % angles.size()], 0, 'f', 0)
                                       : QStringLiteral("Mach %1 pitching")
                                             .arg(machs[std::min(s - pointCount, machs.size() - 1)], 0, 'f', 2);
                    return progress.post(solution,
                                         QStringLiteral("%1, solution %2 of %3: iteration %4, update RMS %5")
                                             .arg(where)
                                             .arg(solution + 1)
                                             .arg(total)
                                             .arg(iteration)
                                             .arg(QString::number(rms, 'g', 2)));
                },
                kAeroSweepPitchRateHat);
        },
        QStringLiteral("The sweep could not be solved"), failure, &runningFlowSolveCancel);
    if (!ran) {
        holder = aero3d::SweepResult{};
        holder.message = failure;
    }
    if (!holder.ok) {
        setStatus(QStringLiteral("Mach and angle sweep not finished: ") + holder.message);
        return;
    }
    VehicleFlowResults& held = f.flows;
    const QString message = holder.message;
    held.aeroSweep = std::move(holder);
    held.aeroTableFromProject = VehicleAeroTable{};
    held.aeroSweepMomentReferenceM = settings.momentReferenceXM;
    held.aeroSweepModel = model;
    held.aeroSweepCells = int(mesh.cells.size());
    held.aeroSweepSolvedKey = body3dSweepKey();
    updateAeroTableCharts();
    setStatus(QStringLiteral("Mach and angle sweep: ") + message);
}

void MainWindow::updateAeroTableCharts()
{
    if (!flightPages || !flightPages->aeroNormalForceChart || !flightPages->aeroCentreOfPressureChart)
        return;
    FlightPages& f = *flightPages;
    VehicleFlowResults& held = f.flows;
    const VehicleAeroTable& stored = solvedProject.flight.vehicle.aeroTable;
    const QString sweepKey = body3dSweepKey();
    if (!stored.isEmpty() && stored.shapeKey == vehicleShapeKey(solvedProject.flight.vehicle) &&
        (held.aeroSweep.points.empty() || sweepKey != held.aeroSweepSolvedKey)) {
        held.aeroSweep = aeroSweepOfTable(stored);
        held.aeroTableFromProject = stored;
        held.aeroSweepMomentReferenceM = stored.dampingReferenceXM;
        held.aeroSweepSolvedKey = sweepKey;
    }
    const bool current = sweepKey == held.aeroSweepSolvedKey && !held.aeroSweep.points.empty();
    if (f.aeroUse3dTableCheck) {
        const QSignalBlocker block(f.aeroUse3dTableCheck);
        const bool checked = !project.flight.vehicle.aeroTable.isEmpty();
        f.aeroUse3dTableCheck->setChecked(checked);
        f.aeroUse3dTableCheck->setEnabled(checked || (current && !resultsStale && held.aeroSweep.machs.size() >= 2));
    }
    if (f.aeroTableChartsBox)
        f.aeroTableChartsBox->setVisible(current);
    if (!current)
        return;
    const QString title = resultsStale ? QStringLiteral("STALE: inputs changed after this sweep. Solve again.") : QString();
    for (SimpleLineChart* chart : {f.aeroNormalForceChart, f.aeroCentreOfPressureChart, f.aeroPitchDampingChart})
        if (chart)
            chart->setTitle(title);
    const aero3d::SweepResult& sweep = held.aeroSweep;
    const double top = sweep.machs.empty() ? 1.0 : sweep.machs.back();
    const double d = lastResult.flight.vehicle.reference_diameter_m > 0.0 ? lastResult.flight.vehicle.reference_diameter_m
                                                                          : 1.0;
    const VehicleMachSweep& buildUp = lastResult.flight.vehicle.mach_sweep;
    SimpleChartSeries cnBuild, cpBuild;
    cnBuild.name = cpBuild.name = QStringLiteral("Build-up, zero angle");
    cnBuild.dashed = cpBuild.dashed = true;
    for (std::size_t i = 0; i < buildUp.mach.size() && i < buildUp.cn_alpha_per_rad.size() &&
                            i < buildUp.cp_station_m.size() && buildUp.mach[i] <= top + 1e-9;
         ++i) {
        cnBuild.points << QPointF(buildUp.mach[i], buildUp.cn_alpha_per_rad[i]);
        cpBuild.points << QPointF(buildUp.mach[i], buildUp.cp_station_m[i] / d);
    }
    QList<SimpleChartSeries> cnSeries{cnBuild}, cpSeries{cpBuild};
    int left = 0;
    for (std::size_t j = 0; j < sweep.alphasDeg.size(); ++j) {
        const double a = sweep.alphasDeg[j];
        SimpleChartSeries cn, cp;
        cn.name = cp.name = QStringLiteral("3-D CFD, %1\u00b0").arg(QString::number(a, 'g', 3));
        cn.color = cp.color = kAngleColours[j % 4];
        for (const aero3d::SweepPoint& p : sweep.points) {
            if (std::fabs(p.alphaDeg - a) > 1e-9)
                continue;
            if (!p.converged) {
                ++left;
                continue;
            }
            cn.points << QPointF(p.mach, p.cn / std::sin(a * 3.14159265358979323846 / 180.0));
            if (std::isfinite(p.xcpM))
                cp.points << QPointF(p.mach, p.xcpM / d);
        }
        cnSeries << cn;
        cpSeries << cp;
    }
    f.aeroNormalForceChart->setAxisTitles(
        QStringLiteral("Mach number"),
        QStringLiteral("Normal force C_N / sin \u03b1 (per radian)%1")
            .arg(left >= 1 ? QStringLiteral(" (%1 not converged, left out)").arg(left) : QString()));
    f.aeroNormalForceChart->setSeries(cnSeries);
    f.aeroNormalForceChart->setXRange(0.0, top);
    f.aeroCentreOfPressureChart->setAxisTitles(
        QStringLiteral("Mach number"), stored.isEmpty() ? QStringLiteral("Centre of pressure (cal from the nose)")
                                                        : QStringLiteral("Centre of pressure (cal from the nose), flown"));
    f.aeroCentreOfPressureChart->setSeries(cpSeries);
    f.aeroCentreOfPressureChart->setXRange(0.0, top);
    if (f.aeroPitchDampingChart) {
        SimpleChartSeries damping;
        damping.name = QStringLiteral("3-D CFD, zero angle");
        damping.color = kAngleColours[0];
        for (std::size_t i = 0; i < sweep.machs.size() && i < sweep.cmq.size(); ++i)
            if (i < sweep.dampingConverged.size() && sweep.dampingConverged[i])
                damping.points << QPointF(sweep.machs[i], sweep.cmq[i]);
        f.aeroPitchDampingChart->setVisible(!damping.points.isEmpty());
        f.aeroPitchDampingChart->setAxisTitles(
            QStringLiteral("Mach number"),
            QStringLiteral("Pitch damping C_mq about %1 (per q d/2V)").arg(formatLengthWithUnits(held.aeroSweepMomentReferenceM)));
        f.aeroPitchDampingChart->setSeries({damping});
        f.aeroPitchDampingChart->setXRange(0.0, top);
    }
    // The three stand in one row: all as tall as the longest y-axis title needs.
    int height = kTableChartHeight;
    for (const SimpleLineChart* chart : {f.aeroNormalForceChart, f.aeroCentreOfPressureChart, f.aeroPitchDampingChart})
        if (chart && !chart->isHidden())
            height = std::max(height, chartHeightForYTitle(*chart, std::max(chart->width(), 360), kTableChartHeight));
    for (SimpleLineChart* chart : {f.aeroNormalForceChart, f.aeroCentreOfPressureChart, f.aeroPitchDampingChart})
        if (chart)
            chart->setMinimumHeight(height);
}

void MainWindow::setAeroTableUse(bool use)
{
    if (!flightPages)
        return;
    FlightPages& f = *flightPages;
    VehicleFlowResults& held = f.flows;
    VehicleAeroTable& table = project.flight.vehicle.aeroTable;
    const bool current = body3dSweepKey() == held.aeroSweepSolvedKey;
    if (!use) {
        if (table.isEmpty())
            return;
        table = VehicleAeroTable{};
        setStatus(QStringLiteral("The flight will use the build-up's normal force and centre of pressure again. Solve to "
                                 "fly with it."));
        markCaseDirty();
        markResultsStale();
        return;
    }
    if (current && !held.aeroTableFromProject.isEmpty()) {
        table = held.aeroTableFromProject;
        markCaseDirty();
        markResultsStale();
        return;
    }
    const aero3d::SweepResult& sweep = held.aeroSweep;
    if (!current || sweep.machs.size() < 2 || sweep.points.size() != sweep.machs.size() * sweep.alphasDeg.size())
        return;
    const QStringList unflyable = aeroSweepUnflyable(sweep);
    if (!unflyable.isEmpty()) {
        if (f.aeroUse3dTableCheck) {
            const QSignalBlocker block(f.aeroUse3dTableCheck);
            f.aeroUse3dTableCheck->setChecked(false);
        }
        const QString text = QStringLiteral("%1 of the sweep's solutions did not converge (%2). The flight flies only a "
                                            "table of converged solutions: raise the iteration limit in Advanced, or use "
                                            "a coarser mesh, and run the sweep again.")
                                 .arg(unflyable.size())
                                 .arg(unflyable.join(QStringLiteral(", ")));
        if (flightWarningHook)
            flightWarningHook(QStringLiteral("Not flown"), text);
        else
            QMessageBox::warning(this, QStringLiteral("Not flown"), text);
        return;
    }
    table = aeroTableOfSweep(sweep, held.aeroSweepModel, held.aeroSweepMomentReferenceM, held.aeroSweepCells,
                             vehicleShapeKey(solvedProject.flight.vehicle), QDate::currentDate().toString(Qt::ISODate));
    setStatus(QStringLiteral("The flight will use the 3-D CFD up to Mach %1 and %2\u00b0. Solve to fly with it.")
                  .arg(sweep.machs.back(), 0, 'f', 2)
                  .arg(sweep.alphasDeg.empty() ? 0.0 : sweep.alphasDeg.back(), 0, 'f', 0));
    markCaseDirty();
    markResultsStale();
}

}  // namespace thlm
