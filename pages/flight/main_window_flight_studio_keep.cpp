// Keeping the studio's 3-D flow as a wind-tunnel study of the project, and the studio's solve for
// the self-tests: the motor and the flight solved again, then the window's one 3-D solve path with
// the caller's mesh and iteration limit. The test entry has no dialogs of its own and is reached
// only from the self-test modes.
#include "app/window/main_window.h"

#include "aero3d/flow_result.h"
#include "identity/build_identity.h"
#include "pages/compare/study_compare.h"
#include "pages/flight/flight_pages.h"
#include "project/flight_inputs.h"
#include "studio/vehicle_studio.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>

namespace thlm {

namespace {

constexpr double kDegreesPerRadian = 57.295779513082320876798;

QString modelWord(int model)
{
    return model == 2 ? QStringLiteral("turbulent") : model == 1 ? QStringLiteral("laminar") : QStringLiteral("inviscid");
}

}  // namespace

bool MainWindow::keepStudioStudy(QString* reason, const QString& name)
{
    const auto refuse = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (!flightPages || !flightPages->studio || !flightPages->flows.body3dResult || !flightPages->flows.body3dMesh)
        return refuse(QStringLiteral("no flow has been solved."));
    FlightPages& f = *flightPages;
    VehicleFlowResults& held = f.flows;
    if (resultsStale || body3dKey() != held.body3dSolvedKey)
        return refuse(QStringLiteral("the flow shown is out of date: solve it again."));
    const studio::TunnelResult& shown = f.studio->flowResult();
    if (!shown.shown || shown.stale || !f.studio->conditionsAsSolved())
        return refuse(QStringLiteral("the conditions set are not the ones the flow shown was solved at: solve it again."));
    if (held.body3dSettingsResult != held.body3dResult)
        return refuse(QStringLiteral("the mesh and flow settings of the flow shown are not known (it was not solved with "
                                     "Solve the flow or under Advanced setup): solve it again."));
    if (held.lastKeptStudyResult == held.body3dResult) {
        for (const WindTunnelStudy& study : project.flight.windTunnelStudies)
            if (study.id == held.lastKeptStudyId)
                return refuse(QStringLiteral("this solve is already kept as \"%1\".").arg(studyDisplayName(study)));
    }

    const aero3d::FlowResult& r = *held.body3dResult;
    const aero3d::Mesh& mesh = *held.body3dMesh;
    WindTunnelStudy study;
    study.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    study.name = name.trimmed();
    study.shapeKey = vehicleShapeKey(solvedProject.flight.vehicle);
    study.mach = r.mach;
    study.alphaDeg = r.alphaRad * kDegreesPerRadian;
    study.model = modelWord(held.body3dRequest.model);
    study.pressurePa = r.pressurePa;
    study.temperatureK = r.temperatureK;
    study.momentReferenceXM = held.body3dFlowSettings.momentReferenceXM;
    study.sting = held.body3dMeshSettings.sting;
    study.cells = qint64(mesh.cells.size());
    study.mesh = mesh.message;
    study.converged = r.converged;
    study.iterations = r.iterations;
    study.updateRms = r.updateRms;
    study.cn = r.cn;
    study.ca = r.ca;
    study.caFriction = r.caFriction;
    study.cm = r.cm;
    study.xcpM = r.xcpM;
    study.referenceAreaM2 = r.referenceAreaM2;
    study.referenceLengthM = r.referenceLengthM;
    study.limits = r.note;
    study.solvedAtUtc = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    study.appVersion = QString::fromLatin1(applicationVersionText);
    study.buildCommit = buildGitCommit();
    study.sourceDigest = buildSourceDigest();
    study.sourceNote = buildSourceNote();
    study.vehicleRecorded = true;
    study.vehicle = solvedProject.flight.vehicle;
    study.vehicle.aeroTable = VehicleAeroTable{};
    study.launchAltitudeM = solvedProject.flight.launchAltitudeM;
    study.settingsKnown = true;
    study.meshSettings = held.body3dMeshSettings;
    study.flowSettings = held.body3dFlowSettings;
    if (held.body3dHistoryResult == held.body3dResult) {
        for (const auto& [iteration, rms] : held.body3dHistory) {
            study.history.iteration.push_back(qint32(iteration));
            study.history.updateRms.push_back(rms);
        }
    }
    project.flight.windTunnelStudies.append(study);
    held.lastKeptStudyResult = held.body3dResult;
    held.lastKeptStudyId = study.id;
    // Keeping changes no input and no result: the present design stays the kept result it was.
    const QString present = presentKeptResultId;
    markCaseDirty();
    presentKeptResultId = present;
    showStudioStudies();
    refreshCompare();
    updateStateRow();
    return true;
}

bool MainWindow::testSolveStudioFlow(const studio::TunnelRequest& request, const aero3d::MeshSettings& meshSettings,
                                     int maxIterations, QString& error, bool interactive)
{
    FlowSolveGuard guard(*this, QStringLiteral("a 3-D flow solve"));
    if (!guard.held) {
        error = QStringLiteral("another flow solve is running");
        return false;
    }
    if (!flightPages || !flightPages->studio) {
        error = QStringLiteral("no studio");
        return false;
    }
    // The guard refuses the Solve command; this entry solves the motor and the flight on purpose.
    nestedMotorSolveAllowed = true;
    testSolveMotorCase();
    nestedMotorSolveAllowed = false;
    if (!hasResult || resultsStale || vehicleIsEmpty(solvedProject.flight.vehicle)) {
        error = QStringLiteral("the motor and the flight did not solve");
        flightPages->studio->setSolveStatus(QStringLiteral("Not solved: the motor and the flight must solve first."), true);
        return false;
    }
    Body3dRequest body;
    body.mach = request.mach;
    body.alphaDeg = request.alphaDeg;
    body.model = request.model == 1 || request.model == 2 ? request.model : 0;
    return solveBody3dAt(body, &meshSettings, maxIterations, interactive, error);
}

}  // namespace thlm
