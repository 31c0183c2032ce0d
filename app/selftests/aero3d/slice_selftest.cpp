#include "app/selftests/aero3d/slice_selftest.h"

#include "app/selftests/aero3d/slice_selftest_support.h"
#include "app/selftests/unanswered_box_guard.h"
#include "project/project_json.h"
#include "smallflow/body_flow.h"
#include "studio/studio_tunnel.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <numbers>

namespace thlm {

namespace sliceselftest {

aero3d::MeshSettings fixtureMeshSettings(bool finInPitchPlane)
{
    aero3d::MeshSettings s = studio::withTunnelCounts(aero3d::MeshSettings{});
    // The stored flag is true when the pitch plane lies between fins.
    s.finInPitchPlane = !finInPitchPlane;
    s.sting = true;
    return s;
}

SolvedCase solve(const ProjectData& project, const aero3d::MeshSettings& meshSettings, double limitSeconds)
{
    SolvedCase c;
    const VehicleBuild build = buildVehicle(project);
    if (!build.ok) {
        c.message = QStringLiteral("vehicle does not build: ") + QStringList(build.errors).join(QLatin1Char(' '));
        return c;
    }
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);
    const std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    auto mesh = std::make_shared<const aero3d::Mesh>(aero3d::buildMesh(profile, fins, meshSettings));
    if (!mesh->ok) {
        c.message = QStringLiteral("mesh: ") + mesh->message;
        return c;
    }
    const AtmosphereState air = standardAtmosphere(project.flight.launchAltitudeM);
    aero3d::FlowSettings s;
    s.model = aero3d::FlowModel::Inviscid;
    s.freeStreamTurbulenceRatio = 3.0;
    s.mach = 2.0;
    s.alphaRad = std::numbers::pi / 90.0;
    s.pressurePa = air.pressurePa;
    s.temperatureK = air.temperatureK;
    s.pitchRateRadS = 0.0;
    s.momentReferenceXM = 0.5 * mesh->bodyLength;
    s.secondOrder = true;
    s.firstOrderIterations = 50;
    s.maxIterations = 1500;
    s.tolerance = 1e-5;
    s.cfl = 10.0;
    s.sweeps = 4;
    s.freezeLimiterBelow = 0.001;
    s.threads = 0;
    s.timeStepS = 0.0;
    s.steps = 0;
    s.innerIterations = 30;
    s.innerTolerance = 1e-6;
    s.innerDrop = 0.01;
    s.frameInterval = 1;
    QElapsedTimer timer;
    timer.start();
    bool timedOut = false;
    if (limitSeconds > 0.0)
        s.onProgress = [&](int, double) {
            if (timer.elapsed() * 0.001 > limitSeconds) {
                timedOut = true;
                return false;
            }
            return !timedOut;
        };
    auto flow = std::make_shared<const aero3d::FlowResult>(aero3d::solveFlow(*mesh, s));
    c.seconds = timer.elapsed() * 0.001;
    if (timedOut) {
        c.message = QStringLiteral("stopped at the time limit of %1 s").arg(limitSeconds);
        return c;
    }
    if (!flow->ok) {
        c.message = QStringLiteral("flow: ") + flow->message;
        return c;
    }
    c.mesh = mesh;
    c.flow = flow;
    c.scene = std::make_shared<const aero3d::Scene>(mesh, *flow);
    c.ok = c.scene->ok;
    if (!c.ok)
        c.message = QStringLiteral("scene not valid");
    return c;
}

std::vector<aero3d::Scene::Polygon> sliceQuads(const aero3d::Scene& scene, const aero3d::ViewOptions& options)
{
    std::vector<aero3d::Scene::Polygon> all;
    scene.polygons(options, all);
    std::vector<aero3d::Scene::Polygon> quads;
    for (const aero3d::Scene::Polygon& p : all)
        if (p.sheet && p.sliceHalf >= 0)
            quads.push_back(p);
    return quads;
}

}  // namespace sliceselftest

int runSliceSelftest(const QString& pictureFolder)
{
    using namespace sliceselftest;
    int passed = 0;
    int failed = 0;
    bool allPassed = true;
    const Report report = [&](const QString& label, bool pass, const QString& checkDetail) {
        QString detail = checkDetail;
        failIfBoxesWereClosed(pass, detail);
        QByteArray line = QByteArrayLiteral("  ") + (pass ? "[PASS] " : "[FAIL] ") + label.toUtf8();
        if (!detail.isEmpty())
            line += QByteArrayLiteral("  (") + detail.toUtf8() + ')';
        line += '\n';
        std::fputs(line.constData(), stdout);
        // Each line as it is made: the fixture solves take a while, and a pipe would hold the lines.
        std::fflush(stdout);
        if (pass) {
            ++passed;
        } else {
            ++failed;
            allPassed = false;
        }
    };
    std::fputs("[slice-selftest]\n", stdout);
    std::fflush(stdout);

    QJsonObject top;
    ProjectData project;
    QFile file(QStringLiteral("examples/solid_rocket_knsb.json"));
    if (file.open(QIODevice::ReadOnly)) {
        top = QJsonDocument::fromJson(file.readAll()).object();
        project = projectFromJson(top.contains(QStringLiteral("project")) ? top.value(QStringLiteral("project")).toObject() : top);
    }
    if (project.flight.vehicle.fins.isEmpty()) {
        std::fputs("  [FAIL] examples/solid_rocket_knsb.json not read (run from the app's source directory)\nRESULT: FAIL\n", stdout);
        std::fflush(stdout);
        return 1;
    }

    const SolvedCase between = solve(project, fixtureMeshSettings(false), 0.0);
    const SolvedCase inPlane = solve(project, fixtureMeshSettings(true), 0.0);
    auto fixtureLine = [&](const SolvedCase& c, const QString& label) {
        report(label, c.ok,
               c.ok ? QStringLiteral("%1 cells, %2 s, C_N %3, converged %4")
                          .arg(c.mesh->cells.size())
                          .arg(c.seconds, 0, 'f', 1)
                          .arg(c.flow->cn, 0, 'f', 4)
                          .arg(c.flow->converged ? QStringLiteral("yes") : QStringLiteral("no"))
                    : c.message);
    };
    fixtureLine(between, QStringLiteral("solved: pitch plane between fins"));
    fixtureLine(inPlane, QStringLiteral("solved: fin in the pitch plane"));
    if (!between.ok || !inPlane.ok) {
        std::fputs("RESULT: FAIL\n", stdout);
        std::fflush(stdout);
        return 1;
    }

    runSliceGeometryChecks(between, inPlane, report);
    runSliceSideChecks(project, between, inPlane, report);
    runSlicePresetChecks(project, between, inPlane, report);
    runSlicePanelChecks(between, report);
    runSliceProbeChecks(between, inPlane, report);
    if (!pictureFolder.isEmpty())
        writeSlicePictures(pictureFolder, project, between, report);

    const QByteArray summary = QStringLiteral("slice-selftest: %1 passed, %2 failed\nRESULT: %3\n")
                                   .arg(passed)
                                   .arg(failed)
                                   .arg(allPassed ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                                   .toUtf8();
    std::fputs(summary.constData(), stdout);
    std::fflush(stdout);
    return allPassed ? 0 : 1;
}

int runSliceSelftestMode(const CliContext& context)
{
    const int at = context.arguments.indexOf(QStringLiteral("--slice-selftest"));
    QString folder;
    if (at >= 0 && at + 1 < context.arguments.size() && !context.arguments[at + 1].startsWith(QStringLiteral("--")))
        folder = context.arguments[at + 1];
    return runSliceSelftest(folder);
}

}  // namespace thlm
