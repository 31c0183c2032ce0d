// The axisymmetric body flow of the Aerodynamics card: the command at one Mach number or across a
// sweep on a worker, its display in the flow panel and the two charts, and "Fly with the CFD
// pressure drag", which puts the CFD drag table into the project for the flight to fly.
#include "app/window/main_window.h"
#include "pages/flight/body3d_texts.h"

#include "ui/simple_line_chart.h"
#include "pages/flight/body_flow_plan.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flow_worker.h"
#include "aero3d/viewer/cfd_panel.h"
#include "project/flight_inputs.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <QCheckBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Replaces a flow in the panel when its key no longer matches the present inputs, which is
// different from a flow that is only marked stale and stays visible.
const char* const kGoneStale =
    "The vehicle, the motor jet or the motor's instant changed since this flow was solved. Solve again.";

}  // namespace

// Solves the last solved vehicle's body at the page's Mach number, or across a sweep, on one mesh.
// Converged points are added to the CFD drag table, and one Mach number becomes the picture. Each
// failure returns before the held results are touched.
void MainWindow::solveBodyFlowFromUi(bool sweep)
{
    // The guard must stay in scope to the end of the method, since it keeps a second flow solve
    // from starting while the worker runs.
    FlowSolveGuard guard(*this, QStringLiteral("an axisymmetric body flow solve"));
    if (!guard.held || !flightPages)
        return;
    FlightPages& f = *flightPages;
    if (!hasResult || resultsStale || vehicleIsEmpty(solvedProject.flight.vehicle)) {
        setStatus(QStringLiteral("Solve with a vehicle built from parts before solving its aerodynamics."));
        return;
    }
    const VehicleBuild build = buildVehicle(solvedProject);
    if (!build.ok) {
        setStatus(QStringLiteral("The vehicle does not build: ") + QStringList(build.errors).join(QLatin1Char(' ')));
        return;
    }
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);
    // The hook, when set, supplies the mesh settings in place of the defaults.
    const BodyMeshSettings meshSettings = f.bodyMeshHook ? f.bodyMeshHook() : BodyMeshSettings{};
    const FlowfieldMesh mesh = bodyMesh(profile, meshSettings);
    if (!mesh.valid) {
        const QString text = QStringLiteral("The mesh around the body could not be made: ") + mesh.statusText;
        if (flightWarningHook)
            flightWarningHook(QStringLiteral("Aerodynamics not solved"), text);
        else
            QMessageBox::warning(this, QStringLiteral("Aerodynamics not solved"), text);
        return;
    }
    BodyFlowSettings settings;
    const AtmosphereState air = standardAtmosphere(solvedProject.flight.launchAltitudeM);
    settings.pressure = air.pressurePa;
    settings.temperature = air.temperatureK;
    // The panel's values are used as they stand, without the bounds that the 3-D solve puts on
    // tolerance and CFL. Without a panel the defaults of BodyFlowSettings apply.
    if (const CfdPanel* panel = f.cfdPanel) {
        settings.maxIterations = panel->maxIterations();
        settings.tolerance = panel->tolerance();
        settings.maxCfl = panel->cfl();
    }
    // Comes after the panel so that a positive hook value has the last word.
    if (f.bodyIterationHook > 0)
        settings.maxIterations = f.bodyIterationHook;
    const double pageMach = f.aeroMachSpin ? f.aeroMachSpin->value() : 2.0;
    // The sweep's Mach numbers follow from the top speed of the last flight, while a single solve
    // uses the page's value alone. The list must not be empty, because the progress callback below
    // clamps its index to the last entry.
    const std::vector<double> machs =
        sweep ? bodyFlowSweepMachs(lastResult.flight.max_mach) : std::vector<double>{pageMach};

    BodyFlowSweepResult holder;
    QString failure;
    // The work captures this method's locals by reference and `holder` is read straight
    // afterwards, so the work has to be over by the time runFlowWorker returns.
    const bool ran = runFlowWorker(
        this,
        FlowWorkerDialog{QStringLiteral("Aerodynamics"),
                         sweep ? QStringLiteral("Solving the flow over the body across Mach numbers\u2026")
                               : QStringLiteral("Solving the flow over the body\u2026"),
                         int(machs.size())},
        [&](const FlowWorkerProgress& progress) {
            // The answer of progress.post is passed back to the solver as the callback's result,
            // so it has to be returned and not dropped.
            holder = solveBodyFlowSweep(mesh, profile, machs, settings, [&](int index, int count, int iteration) {
                const double m = machs[std::size_t(std::clamp(index, 0, int(machs.size()) - 1))];
                return progress.post(index, QStringLiteral("Mach %1, iteration %2").arg(m, 0, 'f', 2).arg(iteration),
                                     count);
            });
        },
        QStringLiteral("The body flow could not be solved"), failure, &runningFlowSolveCancel);
    if (!ran) {
        // Starts again from an empty result, so that nothing half written by an interrupted worker
        // is read; only the failure text is kept.
        holder = BodyFlowSweepResult{};
        holder.message = failure;
    }
    if (!holder.ok) {
        setStatus(QStringLiteral("Aerodynamics not solved: ") + holder.message);
        return;
    }

    VehicleFlowResults& held = f.flows;
    // The table gathers points from several solves of one body: Mach 0.8 now and Mach 2 later give
    // two entries. A different key means another body, so the old points are dropped before new
    // ones are added.
    const QString key = bodyFlowKey();
    if (key != held.bodyFlowSolvedKey) {
        held.cfdDragMach.clear();
        held.cfdDragCd.clear();
        held.bodyFlowSolvedKey = key;
    }
    int converged = 0;
    int limiterHeld = 0;
    for (std::size_t j = 0; j < holder.results.size() && j < holder.machs.size(); ++j) {
        const BodyFlowResult& r = holder.results[j];
        // Only converged points may enter the table, because the flight can be set to fly with it.
        if (!r.ok || !r.converged)
            continue;
        ++converged;
        // A value of zero or more means the limiter was held during that solve. Such points still
        // count as converged and join the table, and the sweep's status reports how many there
        // were.
        if (r.limiterFrozenAt >= 0)
            ++limiterHeld;
        addToCfdDragTable(held.cfdDragMach, held.cfdDragCd, holder.machs[j], r.pressureDrag);
    }
    // The picture carries the Mach number it really shows, which the status text reads from it
    // instead of assuming the page's value.
    auto picture = std::make_shared<BodyFlowPicture>(bodyFlowPictureOf(mesh, profile, holder, pageMach));
    const QString message = picture->result.message;
    const double shownMach = picture->mach;
    showBodyFlow(picture);
    if (sweep)
        setStatus(QStringLiteral("Aerodynamics: %1 Mach numbers solved, %2 converged%3.")
                      .arg(holder.machs.size())
                      .arg(converged)
                      .arg(limiterHeld >= 1 ? QStringLiteral(" (%1 with the stalled limiter held)").arg(limiterHeld)
                                            : QString()));
    else
        setStatus(QStringLiteral("Aerodynamics at Mach %1: %2").arg(shownMach, 0, 'f', 2).arg(message));
}

// Puts an axisymmetric flow on the card, or the empty hint when the picture is null. The held
// pointers are changed first because updateBodyFlowCharts, called last, decides from them what to
// draw.
void MainWindow::showBodyFlow(const std::shared_ptr<const BodyFlowPicture>& picture)
{
    if (!flightPages)
        return;
    FlightPages& f = *flightPages;
    VehicleFlowResults& held = f.flows;
    held.bodyFlowPicture = picture;
    // A body flow and a 3-D flow are not shown together on the card.
    if (f.aeroForceTable)
        f.aeroForceTable->hide();
    // Dropping the result alone is enough to end the 3-D display, since showBody3d and
    // body3dStatusText need both result and mesh.
    held.body3dResult.reset();
    if (f.cfdPanel) {
        if (picture) {
            std::vector<std::pair<double, double>> outline;
            for (std::size_t i = 0; i < picture->profile.x.size() && i < picture->profile.radius.size(); ++i)
                outline.emplace_back(picture->profile.x[i], picture->profile.radius[i]);
            const BodyFlowResult& r = picture->result;
            f.cfdPanel->setFlow(picture->mesh, r.cells, r.gamma, r.gasConstant, r.converged,
                                QStringLiteral("Body without fins, axisymmetric inviscid Euler"),
                                bodyFlowStatusText(*picture), outline, r.freeStreamPressure, r.dynamicPressure);
        } else {
            f.cfdPanel->clearFlow(QString::fromUtf8(kAerodynamicsEmptyHint));
        }
    }
    updateBodyFlowCharts();
}

QString MainWindow::bodyFlowStatusText(const BodyFlowPicture& picture) const
{
    return bodyFlowSummaryText(picture);
}

// Brings the charts, the check box and the panel into line with the present inputs. It does more
// than draw: it can restore the drag table of an opened project, and it drops flows and runs whose
// keys no longer match.
void MainWindow::updateBodyFlowCharts()
{
    if (!flightPages || !flightPages->bodyPressureChart || !flightPages->bodyDragChart)
        return;
    FlightPages& f = *flightPages;
    VehicleFlowResults& held = f.flows;
    const VehicleInputs& solvedVehicle = solvedProject.flight.vehicle;
    const VehiclePressureDragTable& stored = solvedVehicle.bodyPressureDrag;
    // A table needs at least two Mach numbers to span a range; fewer count as no table here and in
    // setBodyFlowTableUse.
    const bool storedFlown = stored.mach.size() >= 2;
    // An opened project's table comes back once its flight has been solved.
    if (storedFlown && stored.bodyKey == vehicleBodyKey(solvedVehicle) && held.cfdDragMach.empty()) {
        // Only an empty table is filled, so points solved in this session are not overwritten by
        // the stored ones.
        held.cfdDragMach = stored.mach;
        held.cfdDragCd = stored.cd;
        // Taking the present key makes the restored table count as current in the comparison that
        // follows.
        held.bodyFlowSolvedKey = bodyFlowKey();
    }
    const bool bodyCurrent = bodyFlowKey() == held.bodyFlowSolvedKey;
    const bool flow3dCurrent = held.body3dResult && body3dKey() == held.body3dSolvedKey;
    const bool tableReady = held.cfdDragMach.size() >= 2;
    if (f.aeroUseBodyDragCheck) {
        // Without the blocker, setChecked would emit the box's signals as if the user had clicked
        // it.
        const QSignalBlocker block(f.aeroUseBodyDragCheck);
        // The tick follows the edited project, whereas the chart's "Flown" name follows the solved
        // one; the two differ between a change and the next solve.
        const bool checked = project.flight.vehicle.bodyPressureDrag.mach.size() >= 2;
        f.aeroUseBodyDragCheck->setChecked(checked);
        // A ticked box stays enabled even when the flow is out of date, so the table can still be
        // switched off. Ticking it needs a current body, fresh results and at least two points.
        f.aeroUseBodyDragCheck->setEnabled(checked || (bodyCurrent && !resultsStale && tableReady));
    }
    // The fallback of 1 keeps the divisions defined when there is no reference diameter.
    const double d = lastResult.flight.vehicle.reference_diameter_m > 0.0 ? lastResult.flight.vehicle.reference_diameter_m
                                                                          : 1.0;
    const bool pictureShown = held.bodyFlowPicture && held.bodyFlowPicture->result.ok;
    // A current axisymmetric picture fills the pressure chart. A current 3-D flow keeps the curves
    // showBody3d drew. With neither, the chart is cleared.
    if (bodyCurrent && pictureShown) {
        const BodyFlowPicture& picture = *held.bodyFlowPicture;
        SimpleChartSeries cp;
        cp.name = QStringLiteral("Mach %1").arg(picture.mach, 0, 'f', 2);
        for (std::size_t i = 0; i < picture.result.wallX.size() && i < picture.result.wallCp.size(); ++i)
            cp.points << QPointF(picture.result.wallX[i] / d, picture.result.wallCp[i]);
        f.bodyPressureChart->setAxisTitles(QStringLiteral("Station from the nose tip (calibres)"),
                                           QStringLiteral("Pressure coefficient on the body"));
        f.bodyPressureChart->setSeries({cp});
    } else if (!flow3dCurrent) {
        f.bodyPressureChart->clearAll();
        // The 3-D flow is known to be out of date in this branch, so a result still held goes.
        // With nothing held the panel is left alone and keeps its empty hint.
        if ((held.bodyFlowPicture && !bodyCurrent) || held.body3dResult) {
            held.bodyFlowPicture.reset();
            held.body3dResult.reset();
            held.body3dMesh.reset();
            if (f.aeroForceTable)
                f.aeroForceTable->hide();
            if (f.cfdPanel)
                f.cfdPanel->clearFlow(QString::fromUtf8(kGoneStale));
            // The studio shows the same 3-D flow: it goes there too.
            syncStudioFromResults();
        }
    }
    // A flow with a matching key stays visible and is only marked when some input has changed
    // since.
    if (f.cfdPanel && (flow3dCurrent || (bodyCurrent && pictureShown)))
        f.cfdPanel->setStale(resultsStale,
                             QStringLiteral("An input changed after this flow was solved. Solve again to refresh."));
    // A 3-D run belongs to the flight it was solved along: one of another flight is dropped, and the
    // one kept is marked when an input has changed since.
    if (f.cfdPanel && f.cfdPanel->run3d()) {
        // A different key means the run followed another flight, so it is removed; the single 3-D
        // flow, if current, then gets its own status text back.
        if (flightRunKey() != held.flightRunSolvedKey) {
            f.cfdPanel->clearRun3d();
            if (flow3dCurrent)
                f.cfdPanel->setStatus(body3dStatusText());
        } else {
            f.cfdPanel->setRunStale(resultsStale);
        }
    }

    const VehicleMachSweep& buildUp = lastResult.flight.vehicle.mach_sweep;
    SimpleChartSeries flown;
    // The same curve serves both names: it is the drag of the last solved flight, which used the
    // CFD table if the solved project held one.
    flown.name = storedFlown && bodyCurrent ? QStringLiteral("Flown (CFD table, build-up outside it)")
                                            : QStringLiteral("Drag build-up (nose and transitions)");
    flown.dashed = true;
    // Points below Mach 0.5 are left off the chart: 0.4 is skipped and 0.5 is drawn.
    for (std::size_t i = 0; i < buildUp.mach.size() && i < buildUp.cd_body_pressure.size(); ++i)
        if (buildUp.mach[i] >= 0.5)
            flown.points << QPointF(buildUp.mach[i], buildUp.cd_body_pressure[i]);
    QList<SimpleChartSeries> drag{flown};
    // One solved point is enough to be drawn, though the check box needs two before the flight can
    // use the table.
    const bool tableShown = bodyCurrent && !held.cfdDragMach.empty();
    if (tableShown) {
        SimpleChartSeries cfd;
        cfd.name = QStringLiteral("CFD, inviscid");
        cfd.color = QColor(208, 69, 69);
        // Solves can come in any order of Mach number, so the points are sorted before they are
        // joined into a curve.
        for (const auto& [m, c] : sortedCfdDragTable(held.cfdDragMach, held.cfdDragCd))
            cfd.points << QPointF(m, c);
        drag << cfd;
    }
    f.bodyDragChart->setAxisTitles(QStringLiteral("Mach number"), QStringLiteral("Body pressure drag coefficient"));
    f.bodyDragChart->setSeries(drag);

    // The warning goes only on a chart that shows a CFD flow or table; otherwise the title is
    // emptied, which also removes an earlier warning.
    const QString stale = resultsStale ? QStringLiteral("STALE: inputs changed after this CFD. Solve again.") : QString();
    f.bodyPressureChart->setTitle(flow3dCurrent || (held.bodyFlowPicture && bodyCurrent) ? stale : QString());
    f.bodyDragChart->setTitle(tableShown ? stale : QString());
    updateAeroTableCharts();
}

// Changes the edited project only, so the flight flies with the new choice after the next solve.
// When there is nothing to switch, it returns early and marks nothing as changed.
void MainWindow::setBodyFlowTableUse(bool use)
{
    if (!flightPages)
        return;
    VehicleFlowResults& held = flightPages->flows;
    VehiclePressureDragTable& table = project.flight.vehicle.bodyPressureDrag;
    if (use) {
        // Checked again here and not left to the disabled box: a table of another body, or one
        // with a single point, must not enter the project.
        if (bodyFlowKey() != held.bodyFlowSolvedKey || held.cfdDragMach.size() < 2)
            return;
        // The body key saved with the table is what lets updateBodyFlowCharts recognise it when
        // the project is opened again.
        table = pressureDragTableOf(held.cfdDragMach, held.cfdDragCd, vehicleBodyKey(solvedProject.flight.vehicle),
                                    QDate::currentDate().toString(Qt::ISODate));
        // The first and last entries are quoted as the range, so the table has to be in rising
        // order of Mach number.
        setStatus(QStringLiteral("The flight will use the CFD pressure drag between Mach %1 and %2. Solve to fly with it.")
                      .arg(table.mach.front(), 0, 'f', 2)
                      .arg(table.mach.back(), 0, 'f', 2));
    } else {
        if (table.mach.size() < 2)
            return;
        // An empty table is how the project says that the build-up is flown.
        table = VehiclePressureDragTable{};
        setStatus(QStringLiteral("The flight will use the drag build-up again. Solve to fly with it."));
    }
    // Reached only when the table was set or cleared, so the project has a change to save and the
    // last flight no longer matches it.
    markCaseDirty();
    markResultsStale();
}

}  // namespace thlm
