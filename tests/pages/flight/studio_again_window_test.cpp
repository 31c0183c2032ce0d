// Kept wind-tunnel solves on the window: solved again from the record alone (also after the
// vehicle was edited and the project saved and reopened), the refusals of records that cannot or
// must not be solved, the list's shape marks, and a record's vehicle put back as one undo step.
// The solves run on the least mesh with the least iteration limit the 3-D solver takes.
#include "tests/pages/flight/flight_window.h"

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "pages/flight/kept_study_again.h"
#include "pages/flight/kept_study_window.h"
#include "smallflow/body_flow.h"
#include "studio/vehicle_studio.h"
#include "vehicle/vehicle_build.h"

#include <QJsonDocument>
#include <QLabel>

namespace thlm::test {
namespace {

QByteArray bytesOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

class StudioAgainWindow : public FlightWindow {
protected:
    void SetUp() override
    {
        FlightWindow::SetUp();
        studio = window->testStudio();
        if (!studio)
            GTEST_SKIP() << "the Flight tab hosts no studio here";
        window->syncStudioFromProject();
        window->flowWarningHook = [this](const QString& title, const QString& text) {
            boxes << title + QStringLiteral(": ") + text;
        };
    }

    // A solve on the least mesh, shown and kept; false with the reason otherwise.
    bool solveAndKeep(const aero3d::MeshSettings& mesh, QString& reason)
    {
        const studio::TunnelRequest request{2.0, 2.0, 0};
        if (!window->testSolveStudioFlow(request, mesh, 101, reason, false))
            return false;
        studio->setTunnelRequest(request);
        return window->keepStudioStudy(&reason, QStringLiteral("kept"));
    }

    // A record made by hand from the present vehicle, as keeping would make it, without a solve.
    WindTunnelStudy handRecord()
    {
        WindTunnelStudy study;
        study.id = QStringLiteral("hand");
        study.model = QStringLiteral("inviscid");
        study.mach = 2.0;
        study.alphaDeg = 2.0;
        study.pressurePa = 101325.0;
        study.temperatureK = 288.15;
        study.vehicleRecorded = true;
        study.vehicle = readBack().flight.vehicle;
        study.shapeKey = vehicleShapeKey(study.vehicle);
        study.settingsKnown = true;
        study.meshSettings = leastMesh();
        study.sting = true;
        study.cells = qint64(keptStudyCells(study));
        study.flowSettings.maxIterations = 101;
        return study;
    }

    // The texts of the studio's kept-solve rows.
    QStringList keptRows() const
    {
        QStringList rows;
        // Rows replaced by a later list are hidden and deleted later.
        for (const QLabel* label : studio->findChildren<QLabel*>())
            if (label->isVisibleTo(studio) && label->text().contains(QStringLiteral(" cells. ")))
                rows << label->text();
        return rows;
    }

    studio::VehicleStudio* studio = nullptr;
};

TEST_F(StudioAgainWindow, AKeptSolveSolvedAgainGivesItsCoefficientsAndChangesNothing)
{
    QString reason;
    ASSERT_TRUE(solveAndKeep(leastMesh(), reason)) << reason.toStdString();
    const VehicleFlowResults& held = pages().flows;
    const std::shared_ptr<const aero3d::FlowResult> present = held.body3dResult;
    const WindTunnelStudy record = window->project.flight.windTunnelStudies.front();
    const QByteArray recordBytes = bytesOf(windTunnelStudyToJson(record));
    const QByteArray vehicleBytes = bytesOf(vehicleInputsToJson(window->project.flight.vehicle));
    const int serial = held.flowSolveSerial;

    aero3d::FlowResult again;
    QString error;
    ASSERT_TRUE(solveKeptStudyAgain(*window, 0, false, &again, &error)) << error.toStdString();
    // The same mesh, settings and conditions: the same solution, iteration for iteration.
    EXPECT_EQ(again.iterations, record.iterations);
    EXPECT_NEAR(again.cn, record.cn, 1e-12 + 1e-9 * std::fabs(record.cn));
    EXPECT_NEAR(again.ca, record.ca, 1e-12 + 1e-9 * std::fabs(record.ca));
    EXPECT_NEAR(again.cm, record.cm, 1e-12 + 1e-9 * std::fabs(record.cm));
    EXPECT_EQ(held.flowSolveSerial, serial + 1);
    EXPECT_FALSE(window->flowSolveRunning);
    // The present flow, the vehicle and the record stay as they were.
    EXPECT_EQ(held.body3dResult, present);
    EXPECT_EQ(bytesOf(vehicleInputsToJson(window->project.flight.vehicle)), vehicleBytes);
    ASSERT_EQ(window->project.flight.windTunnelStudies.size(), 1);
    EXPECT_EQ(bytesOf(windTunnelStudyToJson(window->project.flight.windTunnelStudies.front())), recordBytes);
    EXPECT_TRUE(studio->showsFlow());
    EXPECT_TRUE(studio->solveStatusText().startsWith(
        QStringLiteral("Kept solve solved again: NOT CONVERGED after 101 iterations. The flow shown is unchanged.")))
        << studio->solveStatusText().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << "no dialog on the calling thread";

    // From the page's button: the solve runs on its worker and the comparison is shown.
    ASSERT_TRUE(studio->onSolveStudyAgain);
    studio->onSolveStudyAgain(0);
    EXPECT_FALSE(window->flowSolveRunning);
    EXPECT_EQ(held.flowSolveSerial, serial + 2);
    ASSERT_EQ(boxes.size(), 1) << studio->solveStatusText().toStdString();
    const QStringList lines = boxes.front().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("Kept solve, solved again: Mach 2.00, 2.0\u00b0, inviscid, %1 cells, from "
                                             "the record alone.")
                                  .arg(record.cells));
    EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("C_N: recorded %1, now %1").arg(record.cn, 0, 'f', 6)))
        << lines.value(2).toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("The present vehicle and the flow shown are unchanged."));
    EXPECT_EQ(held.body3dResult, present);
}

TEST_F(StudioAgainWindow, AfterAnEditAndASaveAndReopenTheRecordMeshesAndSolvesAsKept)
{
    for (bool between : {true, false}) {
        SCOPED_TRACE(between ? "pitch plane between fins" : "a fin in the pitch plane");
        window->project.flight.windTunnelStudies.clear();
        window->clearVehicleFlowResults();
        show(exampleProject("solid_rocket_knsb.json"));
        window->syncStudioFromProject();
        aero3d::MeshSettings mesh = leastMesh();
        mesh.finInPitchPlane = between;
        QString reason;
        ASSERT_TRUE(solveAndKeep(mesh, reason)) << reason.toStdString();
        const std::shared_ptr<const aero3d::Mesh> solvedMesh = pages().flows.body3dMesh;
        const WindTunnelStudy record = window->project.flight.windTunnelStudies.front();
        ASSERT_EQ(keptRows().size(), 1);
        EXPECT_TRUE(keptRows().front().endsWith(QStringLiteral("For this vehicle."))) << keptRows().front().toStdString();

        // The fins grow: the record stays, marked for another shape.
        studio->select({3, 0});
        QString error;
        ASSERT_TRUE(studio->editSelected(QStringLiteral("spanM"), QStringLiteral("95"), &error)) << error.toStdString();
        ASSERT_EQ(keptRows().size(), 1);
        EXPECT_TRUE(keptRows().front().contains(QStringLiteral("For another shape: the vehicle has changed since.")));
        const QByteArray edited = bytesOf(vehicleInputsToJson(readBack().flight.vehicle));
        ASSERT_NE(edited, bytesOf(vehicleInputsToJson(record.vehicle)));

        // Saved and opened again: the record read back makes the very mesh it was solved on.
        const ProjectData reopened = projectFromJson(projectToJson(readBack()));
        show(reopened);
        window->syncStudioFromProject();
        ASSERT_EQ(window->project.flight.windTunnelStudies.size(), 1);
        const WindTunnelStudy back = window->project.flight.windTunnelStudies.front();
        EXPECT_EQ(back.meshSettings.finInPitchPlane, between);
        ProjectData withRecord = window->project;
        withRecord.flight.vehicle = back.vehicle;
        const VehicleBuild build = buildVehicle(withRecord);
        ASSERT_TRUE(build.ok);
        const std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
        const aero3d::Mesh remade = aero3d::buildMesh(bodyProfileOf(build.geometry, 200), fins, keptStudyMeshSettings(back));
        ASSERT_TRUE(remade.ok) << remade.message.toStdString();
        ASSERT_EQ(remade.nodes.size(), solvedMesh->nodes.size());
        bool same = true;
        for (size_t i = 0; i < remade.nodes.size(); ++i)
            same = same && remade.nodes[i].x == solvedMesh->nodes[i].x && remade.nodes[i].y == solvedMesh->nodes[i].y
                   && remade.nodes[i].z == solvedMesh->nodes[i].z;
        EXPECT_TRUE(same);
        EXPECT_EQ(remade.finAzimuths, solvedMesh->finAzimuths);

        aero3d::FlowResult again;
        ASSERT_TRUE(solveKeptStudyAgain(*window, 0, false, &again, &error)) << error.toStdString();
        EXPECT_NEAR(again.cn, record.cn, 1e-12 + 1e-9 * std::fabs(record.cn));
        EXPECT_NEAR(again.ca, record.ca, 1e-12 + 1e-9 * std::fabs(record.ca));
        EXPECT_NEAR(again.cm, record.cm, 1e-12 + 1e-9 * std::fabs(record.cm));
        EXPECT_EQ(bytesOf(vehicleInputsToJson(readBack().flight.vehicle)), edited);
    }
}

TEST_F(StudioAgainWindow, RecordsThatCannotOrMustNotBeSolvedAreRefusedAndNothingStarts)
{
    const WindTunnelStudy good = handRecord();
    struct Case {
        const char* what;
        void (*change)(WindTunnelStudy&);
        QString expected;
    } const cases[] = {
        {"no vehicle", [](WindTunnelStudy& s) { s.vehicleRecorded = false; },
         QStringLiteral("this record was kept without its vehicle and settings, so it cannot be solved again.")},
        {"the jet", [](WindTunnelStudy& s) { s.flowSettings.jet.on = true; },
         QStringLiteral("this record was solved with the motor's jet, which depends on the motor as it then was; it "
                        "is not solved again from the record.")},
        {"a hostile count",
         [](WindTunnelStudy& s) {
             s.meshSettings.bodyColumns = 2000000000;
             s.meshSettings.radialCells = 2000000000;
         },
         QStringLiteral("This kept solve asks for ")},
        {"too few columns", [](WindTunnelStudy& s) { s.meshSettings.bodyColumns = 8; },
         QStringLiteral("the recorded mesh could not be made: The body or the mesh settings are not usable.")},
        {"another cell count", [](WindTunnelStudy& s) { s.cells += 1; },
         QStringLiteral("the mesh made from the record has %1 cells, the record %2: it is not the same mesh.")
             .arg(good.cells)
             .arg(good.cells + 1)},
        {"a vehicle without a body", [](WindTunnelStudy& s) { s.vehicle.body.clear(); },
         QStringLiteral("the recorded vehicle does not build around the present motor: ")},
        {"too few iterations", [](WindTunnelStudy& s) { s.flowSettings.maxIterations = 100; },
         QStringLiteral("the flow was not solved: Iterations must be above 100")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindTunnelStudy study = good;
        c.change(study);
        window->project.flight.windTunnelStudies = {study};
        const int serial = pages().flows.flowSolveSerial;
        QString error;
        aero3d::FlowResult out;
        out.cn = 42.0;
        EXPECT_FALSE(solveKeptStudyAgain(*window, 0, false, &out, &error));
        EXPECT_TRUE(error.startsWith(c.expected)) << error.toStdString();
        EXPECT_EQ(out.cn, 42.0);
        EXPECT_FALSE(window->flowSolveRunning);
        // Only a record that reached the solver counts as a solve started.
        EXPECT_EQ(pages().flows.flowSolveSerial, serial + (QString::fromLatin1(c.what) == "too few iterations" ? 1 : 0));
    }

    window->project.flight.windTunnelStudies = {good};
    QString error;
    EXPECT_FALSE(solveKeptStudyAgain(*window, 1, false, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("there is no such kept solve."));
    EXPECT_FALSE(solveKeptStudyAgain(*window, -1, false, nullptr, nullptr));
    {
        MainWindow::FlowSolveGuard running(*window, QStringLiteral("a Mach and angle sweep"));
        EXPECT_FALSE(solveKeptStudyAgain(*window, 0, false, nullptr, &error));
        EXPECT_EQ(error, QStringLiteral("another flow solve is running."));
        EXPECT_TRUE(window->flowSolveRunning);  // still the sweep's
    }
    EXPECT_EQ(pages().flows.flowSolveSerial, 1);
    EXPECT_FALSE(window->hasResult);  // nothing here solves the motor
}

TEST_F(StudioAgainWindow, WhileASolveHoldsTheGuardNoFlowSolveEntryStartsAnything)
{
    window->project.flight.windTunnelStudies = {handRecord()};
    EXPECT_EQ(window->testBody3dCells(), 0);
    EXPECT_TRUE(window->testBody3dMeshStatus().isEmpty());
    {
        MainWindow::FlowSolveGuard running(*window, QStringLiteral("a Mach and angle sweep"));
        ASSERT_TRUE(running.held);
        window->testCallFlowSolveEntries(studio::TunnelRequest{2.0, 2.0, 0});
        EXPECT_TRUE(window->flowSolveRunning);
        EXPECT_EQ(window->runningFlowSolveName, QStringLiteral("a Mach and angle sweep"));
    }
    EXPECT_FALSE(window->flowSolveRunning);
    EXPECT_EQ(pages().flows.flowSolveSerial, 0);
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(window->testBody3dCells(), 0);
}

TEST_F(StudioAgainWindow, ARecordsVehicleIsPutBackAsOneUndoStep)
{
    WindTunnelStudy record = handRecord();
    record.vehicle.fins[0].spanM = 0.1;
    record.shapeKey = vehicleShapeKey(record.vehicle);
    record.mach = 1.5;
    record.alphaDeg = 4.0;
    record.model = QStringLiteral("laminar");
    WindTunnelStudy bare = record;
    bare.vehicleRecorded = false;
    window->project.flight.windTunnelStudies = {record, bare};
    window->showStudioStudies();
    const QByteArray before = bytesOf(vehicleInputsToJson(readBack().flight.vehicle));

    QString reason;
    EXPECT_FALSE(window->restoreStudioStudy(2, &reason));
    EXPECT_EQ(reason, QStringLiteral("there is no such kept solve."));
    EXPECT_FALSE(window->restoreStudioStudy(1, &reason));
    EXPECT_EQ(reason, QStringLiteral("this record was kept without its vehicle."));

    ASSERT_TRUE(window->restoreStudioStudy(0, &reason)) << reason.toStdString();
    EXPECT_EQ(bytesOf(vehicleInputsToJson(readBack().flight.vehicle)), bytesOf(vehicleInputsToJson(record.vehicle)));
    EXPECT_TRUE(window->projectModified);
    const studio::TunnelRequest conditions = studio->tunnelRequest();
    EXPECT_NEAR(conditions.mach, 1.5, 1e-12);
    EXPECT_NEAR(conditions.alphaDeg, 4.0, 1e-12);
    EXPECT_EQ(conditions.model, 1);
    ASSERT_EQ(keptRows().size(), 2);
    EXPECT_TRUE(keptRows().front().endsWith(QStringLiteral("For this vehicle.")));
    EXPECT_FALSE(window->restoreStudioStudy(0, &reason));
    EXPECT_EQ(reason, QStringLiteral("the present vehicle is already the recorded one."));

    ASSERT_TRUE(studio->undo());
    EXPECT_EQ(bytesOf(vehicleInputsToJson(readBack().flight.vehicle)), before);
    EXPECT_EQ(window->project.flight.windTunnelStudies.size(), 2);
}

}  // namespace
}  // namespace thlm::test
