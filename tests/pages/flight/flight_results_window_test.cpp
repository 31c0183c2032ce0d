// The Flight results page in the window: a drag-free quick vehicle flown and shown, the
// sensitivity flown once per solve, loads that do not outlive their flight, and a dispersion
// run with only the thrust spread (a vertical flight in still air lands on the pad).
#include "app/window/main_window.h"
#include "engine/engine_solve.h"
#include "ui/simple_line_chart.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flight_results_page.h"
#include "pages/flight/launch_view.h"
#include "project/project_json.h"
#include "project/units.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

ProjectData quickDragFree()
{
    QFile file(QStringLiteral(THLM_TEST_FIXTURES "/quick_drag_free.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

class FlightResultsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
        window = std::make_unique<MainWindow>(folder.filePath(QStringLiteral("flight.sqlite3")));
        window->engineeringUnitSystem = EngineeringUnitSystem::Si;
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    }
    void TearDown() override
    {
        window->projectModified = false;
        window.reset();
    }
    FlightResultsPage& page() { return *window->flightResults; }
    void fly(const ProjectData& project)
    {
        window->project = project;
        window->applyProjectToUi();
        window->solveVehicleFlightCase();
        ASSERT_TRUE(window->lastResult.flight.solved);
    }
    QString cell(QTableWidget* table, int row, int column)
    {
        QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("(none)");
    }
    int rowOf(QTableWidget* table, const QString& start)
    {
        for (int r = 0; r < table->rowCount(); ++r)
            if (cell(table, r, 0).startsWith(start))
                return r;
        return -1;
    }

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
};

TEST_F(FlightResultsWindow, DragFreeFlightShowsItsTablesChartsAndSensitivity)
{
    fly(quickDragFree());
    const FlightResult& f = window->lastResult.flight;
    EXPECT_GT(page().flightTable->rowCount(), 10);
    EXPECT_EQ(cell(page().flightTable, 0, 0), QStringLiteral("Apogee above the launch site"));
    ASSERT_EQ(page().altitudeChart->series().size(), 1);
    // Drag-free: from burnout to apogee the only force is the weight, −1 g along the path.
    for (const QPointF& p : page().accelerationChart->series()[0].points)
        if (p.x() > 1.4 && p.x() < f.apogee_time_s - 0.1)
            EXPECT_NEAR(p.y(), -1.0, 2e-3) << p.x();
    EXPECT_TRUE(page().marginChart->series().isEmpty());  // three numbers: no vehicle analysis

    // No rail: mass, drag and thrust only. With no drag at all, ten per cent more changes nothing.
    QTableWidget* s = page().sensitivityTable;
    ASSERT_EQ(s->rowCount(), 3);
    const int drag = rowOf(s, QStringLiteral("Drag"));
    const int mass = rowOf(s, QStringLiteral("Lift-off mass"));
    const int thrust = rowOf(s, QStringLiteral("Thrust"));
    ASSERT_GE(drag, 0);
    ASSERT_GE(mass, 0);
    ASSERT_GE(thrust, 0);
    EXPECT_EQ(cell(s, drag, 1), QStringLiteral("0.0 m"));
    EXPECT_TRUE(cell(s, mass, 1).startsWith(QStringLiteral("\u2212"))) << cell(s, mass, 1).toStdString();
    EXPECT_TRUE(cell(s, thrust, 1).startsWith(QStringLiteral("+"))) << cell(s, thrust, 1).toStdString();
}

TEST_F(FlightResultsWindow, SensitivityIsFlownOncePerSolve)
{
    ProjectData project = quickDragFree();
    fly(project);
    ASSERT_FALSE(page().sensitivity.rows.empty());
    // A marker in the kept rows survives a refresh of the same solve and goes with a new one.
    page().sensitivity.rows[0].label = QStringLiteral("kept");
    window->updateFlightResultsUi();
    EXPECT_EQ(cell(page().sensitivityTable, 0, 0), QStringLiteral("kept"));
    project.flight.vehicleMassKg = 0.7;
    fly(project);
    EXPECT_NE(cell(page().sensitivityTable, 0, 0), QStringLiteral("kept"));
}

TEST_F(FlightResultsWindow, AFailedFlightEmptiesTheLoadsCard)
{
    fly(quickDragFree());
    VehicleLoads& loads = window->lastResult.flight.loads;
    loads.valid = true;
    loads.station_m = {0.0, 0.5, 1.0};
    loads.shear_n = {0.0, 100.0, 0.0};
    loads.bending_moment_n_m = {0.0, 10.0, 0.0};
    window->updateFlightResultsUi();
    ASSERT_EQ(page().shearChart->series().size(), 1);
    EXPECT_EQ(page().shearChart->series()[0].points.size(), 3);

    window->lastResult.flight.solved = false;
    window->lastResult.flight.termination_reason = QStringLiteral("no_liftoff");
    window->updateFlightResultsUi();
    EXPECT_TRUE(page().shearChart->series().isEmpty());
    EXPECT_TRUE(page().bendingChart->series().isEmpty());
    EXPECT_EQ(page().loadsTable->rowCount(), 0);
    EXPECT_EQ(page().flightTable->rowCount(), 0);
    EXPECT_EQ(page().sensitivityTable->rowCount(), 0);
}

TEST_F(FlightResultsWindow, DispersionNeedsAFlownSolveAndLandsOnThePadInStillAir)
{
    window->runDispersionFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solve and fly the vehicle before running its dispersion."));

    fly(quickDragFree());
    page().dispersionThrustEdit->setText(QStringLiteral("5"));
    page().dispersionFlightsSpin->setValue(20);
    window->runDispersionFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Dispersion: 20 flights."));
    const FlightDispersionResult& d = window->lastResult.flight.dispersion;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(window->solvedProject.flight.dispersion.flights, 20);
    EXPECT_DOUBLE_EQ(window->solvedProject.flight.dispersion.thrustPercent, 5.0);
    EXPECT_NEAR(d.farthestLandingM, 0.0, 0.05);
    EXPECT_GT(d.apogeeStdM, 0.0);
    EXPECT_TRUE(page().dispersionNote->text().startsWith(QStringLiteral("<b>20 of 20 flights landed.</b>")));
    EXPECT_TRUE(page().dispersionView->hasPicture());

    // An edit makes the results stale: the map and the note are withheld.
    window->resultsStale = true;
    window->updateDispersionUi();
    EXPECT_TRUE(page().dispersionNote->text().isEmpty());
}

}  // namespace
}  // namespace thlm

namespace thlm {
namespace {

// The window's Solve routes a solid project as the command line's solve does, by its purpose: the
// vehicle flight flies its motor file without a motor, and the same project as a motor design
// solves its (missing) grain and is refused, while the flight still flies the file.
TEST_F(FlightResultsWindow, TheWindowSolvesAProjectAsTheCommandLineDoes)
{
    for (bool vehicleFlight : {true, false}) {
        SCOPED_TRACE(vehicleFlight ? "vehicle flight" : "motor design");
        ProjectData project = quickDragFree();
        ASSERT_TRUE(project.solid.segments.isEmpty());
        if (!vehicleFlight)
            project.projectPurpose = ProjectPurpose::MotorDesign;
        window->project = project;
        window->applyProjectToUi();
        window->solveCase();
        const EngineSolveResult alone = solveEngine(project, nullptr, nullptr);
        EXPECT_EQ(window->lastResult.summary.mode == QStringLiteral("vehicle_flight"), vehicleFlight);
        EXPECT_EQ(window->lastResult.summary.mode, alone.summary.mode);
        EXPECT_EQ(solveResultOk(window->lastResult), solveResultOk(alone));
        EXPECT_EQ(solveResultOk(alone), vehicleFlight);
        EXPECT_EQ(window->lastResult.flight.solved, alone.flight.solved);
        EXPECT_TRUE(alone.flight.solved);
    }
}

TEST_F(FlightResultsWindow, AQuickVehicleHidesTheStabilityAndVehicleCharts)
{
    QComboBox* mode = window->flightPages->vehicleModeCombo;
    ASSERT_NE(mode, nullptr);
    mode->setCurrentIndex(mode->findData(QStringLiteral("quick")));
    window->syncFlightModeUi();
    EXPECT_TRUE(page().stabilityBox->isHidden());
    EXPECT_TRUE(page().chartsBox->isHidden());
    mode->setCurrentIndex(mode->findData(QStringLiteral("built")));
    window->syncFlightModeUi();
    EXPECT_FALSE(page().stabilityBox->isHidden());
    EXPECT_FALSE(page().chartsBox->isHidden());
}

}  // namespace
}  // namespace thlm

namespace thlm {
namespace {

TEST_F(FlightResultsWindow, TheReplayShowsOnlyACurrentFlight)
{
    fly(quickDragFree());
    LaunchView* view = window->flightPages->launchView;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->scene().ok);
    EXPECT_DOUBLE_EQ(view->time(), 0.0);
    window->resultsStale = true;
    window->updateFlightResultsUi();
    EXPECT_FALSE(view->scene().ok);
    EXPECT_EQ(view->scene().message, QStringLiteral("Solve to fly it, then watch the launch here."));
    EXPECT_TRUE(page().note->text().startsWith(QStringLiteral("STALE: an input changed after this solve. ")));
}

}  // namespace
}  // namespace thlm
