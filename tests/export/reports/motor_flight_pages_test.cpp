// The "Vehicle and flight" pages of the motor reports: which sections a flight draws, the rows'
// shown-when rules and their values against closed forms (1 ft = 0.3048 m, g = 9.80665 m/s²).
#include "export/reports/motor_flight_pages.h"
#include "export/reports/motor_flight_rows.h"
#include "export/reports/solid_report.h"
#include "flight/flight_sensitivity.h"
#include "flight/flight_solve.h"
#include "project/units.h"
#include "tests/export/reports/report_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Returns the value of the first row with this label. The marker for an absent row shows up in the
// failure message, which tells a missing row from a wrong value.
QString valueOf(const ReportRows& rows, const QString& label)
{
    for (const auto& row : rows)
        if (row.first == label)
            return row.second;
    return QStringLiteral("<missing>");
}

// A row with an empty value still counts as present, since only the marker means absent.
bool hasRow(const ReportRows& rows, const QString& label)
{
    return valueOf(rows, label) != QStringLiteral("<missing>");
}

// The example motor flown by a quick vehicle of 1.5 kg, 60 mm and C_D 0.5 from a 2 m rail.
ProjectData quickFlightProject()
{
    ProjectData project = test::exampleSolidProject();
    project.flight.vehicleMassKg = 1.5;
    project.flight.bodyDiameterM = 0.06;
    project.flight.dragCoefficient = 0.5;
    project.flight.railLengthM = 2.0;
    project.flight.parachuteDiameterM = 1.0;
    project.flight.parachuteDragCoefficient = 1.5;
    return project;
}

// The inputs and the result are filled by hand, so the expected texts follow from round numbers
// and no flight is solved.
TEST(MotorFlightRows, FlightRowsShowWhatTheFlightHad)
{
    test::UnitSystemScope si(true);
    FlightInputs in;
    // The rail length is part of a row's label, so the lookups for the rail speed below depend on
    // this value.
    in.railLengthM = 2.0;
    in.launchAltitudeM = 300.0;
    FlightResult f;
    f.apogee_m = 500.0;
    // Positive downrange with no sideways distance set reads as due east, hence 090°.
    f.apogee_downrange_m = 100.0;
    // Ten times 9.80665 m/s², so the row must read 10.00 g.
    f.max_acceleration_m_s2 = 98.0665;
    f.rail_exit_time_s = 0.3;
    f.rail_exit_velocity_m_s = 20.0;
    ReportRows rows = reportFlightRows(true, in, f);
    EXPECT_EQ(valueOf(rows, QStringLiteral("Apogee above the launch site")), QStringLiteral("500.0 m"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Apogee from the pad")), QStringLiteral("100.0 m toward 090°"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Highest acceleration")), QStringLiteral("10.00 g"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Speed leaving the 2.0 m rail")), QStringLiteral("20.00 m/s"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Launch site altitude")), QStringLiteral("300.0 m"));
    // The argument alone switches this row to feet, as the scope above is still SI.
    EXPECT_EQ(valueOf(reportFlightRows(false, in, f), QStringLiteral("Apogee above the launch site")),
              QStringLiteral("1640.4 ft"));  // 500 / 0.3048
    // A negative time means the rail was not left, so the row must vanish even though the exit
    // speed is still 20 m/s.
    f.rail_exit_time_s = -1.0;
    rows = reportFlightRows(true, in, f);
    EXPECT_FALSE(hasRow(rows, QStringLiteral("Speed leaving the 2.0 m rail")));
}

TEST(MotorFlightRows, RecoveryLabelsForOneAndTwoStages)
{
    test::UnitSystemScope si(true);
    FlightResult f;
    f.main_deploy_time_s = 30.0;
    f.drogue_descent_rate_m_s = 15.0;
    // The label depends on the recovery setup: a lone parachute is called Parachute, with a drogue
    // it becomes Main, and with two stages the names gain the Sustainer prefix. The opening row
    // says Main even for the lone parachute.
    const struct {
        bool twoStages;
        double drogue;
        double deploy;
        QString main;
        QString opens;
    } cases[] = {
        {false, 0.0, 0.0, QStringLiteral("Parachute: diameter / drag coefficient"), QStringLiteral("Main opens: height / time / descent rate before it")},
        {false, 0.3, 150.0, QStringLiteral("Main: diameter / drag coefficient"), QStringLiteral("Main opens: height / time / descent rate before it")},
        {true, 0.3, 150.0, QStringLiteral("Sustainer main: diameter / drag coefficient"),
         QStringLiteral("Sustainer main opens: height / time / descent rate before it")},
    };
    for (const auto& c : cases) {
        FlightInputs in;
        in.stage2.enabled = c.twoStages;
        in.parachuteDiameterM = 1.2;
        in.parachuteDragCoefficient = 1.5;
        in.drogueDiameterM = c.drogue;
        in.drogueDragCoefficient = 1.5;
        in.mainDeployAltitudeM = c.deploy;
        const ReportRows rows = reportRecoveryRows(true, in, f);
        EXPECT_EQ(valueOf(rows, c.main), QStringLiteral("1.2 m / 1.50")) << c.main.toStdString();
        EXPECT_TRUE(hasRow(rows, c.opens)) << c.opens.toStdString();
        // The drogue's drag coefficient is set in all the cases, so its diameter decides whether
        // the row appears: 0.0 hides it and 0.3 shows it.
        EXPECT_EQ(hasRow(rows, (c.twoStages ? QStringLiteral("Sustainer drogue") : QStringLiteral("Drogue")) +
                                   QStringLiteral(": diameter / drag coefficient, opens at apogee")),
                  c.drogue > 0.0);
    }
}

// US units are in force here, so the booster row mixes them on purpose: the mass stays 0.750 kg
// while the apogee of 304.8 m becomes 304.8 / 0.3048 = 1000.0 ft.
TEST(MotorFlightRows, BoosterMassStaysInKilogramsAndFlutterIsFlagged)
{
    test::UnitSystemScope us(false);
    FlightInputs in;
    in.stage2.enabled = true;
    FlightResult f;
    f.staged = true;
    f.separation_time_s = 2.0;
    f.booster.flown = true;
    f.booster.mass_kg = 0.75;
    f.booster.margin_cal = 0.4;
    f.booster.apogee_m = 304.8;
    // Equal to the separation time above, which is what selects the wording "from separation".
    f.booster.tumble_time_s = 2.0;  // at separation
    const ReportRows staging = reportStagingRows(false, in, f);
    EXPECT_EQ(valueOf(staging, QStringLiteral("Booster: mass / margin at separation / apogee")),
              QStringLiteral("0.750 kg / 0.40 cal / 1000.0 ft"));
    EXPECT_TRUE(valueOf(staging, QStringLiteral("Booster: descent / lands at (speed)"))
                    .startsWith(QStringLiteral("tumbling from separation")));
    // The inputs still enable a second stage, so it is the result that decides: without a staged
    // flight there are no rows.
    EXPECT_TRUE(reportStagingRows(false, in, FlightResult{}).isEmpty());

    VehicleInputs vehicle;
    VehicleFinSet fins;
    // Appears in the label as 2.6 GPa although the unit system is US customary.
    fins.shearModulusPa = 2.6e9;
    fins.shearModulusSource = QStringLiteral("plywood");
    vehicle.fins.append(fins);
    // The two margins sit on either side of the limit: 0.95 is flagged, and exactly 1.0 is not,
    // because the comparison is strict.
    for (const double margin : {0.95, 1.0}) {
        FlightResult flutter;
        FinFlutter entry;
        entry.lowest_margin = margin;
        flutter.fin_flutter.push_back(entry);
        const ReportRows rows = reportFlutterRows(vehicle, flutter);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].first, QStringLiteral("Fin set 1 flutter, NACA TN 4197 eq. 18 (G 2.6 GPa, plywood): at the pad / "
                                                "lowest margin"));
        EXPECT_EQ(rows[0].second.endsWith(QStringLiteral(" — ABOVE THE FLUTTER SPEED")), margin < 1.0) << margin;
    }
}

// Changes are printed with an explicit sign, so a gain reads +3.0 m. Heights and distances carry
// one decimal and speeds three, which turns -12.34 m into -12.3 m.
TEST(MotorFlightRows, SensitivityAndDispersionTexts)
{
    test::UnitSystemScope si(true);
    FlightSensitivityRow row;
    row.solved = true;
    row.apogeeChangeM = -12.34;
    row.maxVelocityChangeMS = -1.5;
    row.landingDistanceChangeM = 3.0;
    EXPECT_EQ(reportSensitivityValue(true, row),
              QStringLiteral("apogee -12.3 m, highest speed -1.500 m/s, landing distance +3.0 m"));
    row.maxVelocityChangeMS = 2.0;
    EXPECT_TRUE(reportSensitivityValue(true, row).contains(QStringLiteral("highest speed +2.000 m/s")));
    // The changes set earlier are still in the row, but an unsolved one shows its message instead.
    // The message keeps its underscore here, unlike the reason printed on the flight page.
    row.solved = false;
    row.message = QStringLiteral("no_liftoff");
    EXPECT_EQ(reportSensitivityValue(true, row), QStringLiteral("not flown: no_liftoff"));

    FlightDispersionResult d;
    d.ok = true;
    // The size of this list is the total in "97 of 100", while the landed count comes from
    // solvedCount, so default entries are enough.
    d.flights.resize(100);
    d.solvedCount = 97;
    // Equal parts east and south, which puts the mean landing point on a bearing of 135°.
    d.landingMeanEastM = 300.0;
    d.landingMeanNorthM = -300.0;
    // Half axes, while the row gives full widths: 2 × 50 = 100 m along and 2 × 20 = 40 m across.
    d.ellipseMajorM = 50.0;
    d.ellipseMinorM = 20.0;
    // Rounds to 180°, which must wrap to 000° because an axis has two ends and is written from the
    // lower one: 000°–180°, not 180°–360°.
    d.ellipseMajorBearingDeg = 179.6;
    const ReportRows rows = reportDispersionRows(true, d);
    EXPECT_EQ(valueOf(rows, QStringLiteral("Flights landed")),
              QStringLiteral("97 of 100 (draws: SplitMix64 seeded with 1, Box-Muller)"));
    EXPECT_TRUE(valueOf(rows, QStringLiteral("Mean landing point / farthest landing"))
                    .startsWith(QStringLiteral("424.3 m toward 135°")));  // 300·√2
    EXPECT_EQ(valueOf(rows, QStringLiteral("95 % of landings inside the ellipse (across, long axis)")),
              QStringLiteral("100.0 m by 40.0 m, long axis on 000°–180°"));
}

// Gives each test its own temporary folder and a helper that turns a project and result into the
// text of a solid motor report. The tests can then check which sections were drawn by searching
// for phrases.
class MotorFlightPages : public ::testing::Test {
protected:
    QString write(const ProjectData& project, const EngineSolveResult& result)
    {
        // The counter rises with each call, so a test that writes two reports gets flight1.pdf and
        // flight2.pdf instead of overwriting the first.
        const QString path = dir.filePath(QStringLiteral("flight%1.pdf").arg(++count));
        QString error;
        // A failed export is recorded without ending the test, since the fatal form cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(exportSolidPdfReport(path, project, result, QString(), error)) << error.toStdString();
        return test::spacedText(test::pdfText(path));
    }
    QTemporaryDir dir;
    int count = 0;
};

TEST_F(MotorFlightPages, AFlownQuickVehicleDrawsItsFlightSensitivityAndCharts)
{
    test::UnitSystemScope si(true);
    const ProjectData project = quickFlightProject();
    EngineSolveResult result = test::exampleSolidResult();
    // Fills the flight part of the local result from the project, so it has to run before the
    // report is written.
    solveFlight(project, result);
    // Stops the test here if the flight failed, because the checks below need its apogee and the
    // sections of a flown vehicle.
    ASSERT_TRUE(result.flight.solved);
    const QString text = write(project, result);
    EXPECT_TRUE(text.contains(QStringLiteral("VEHICLE AND FLIGHT")));
    // Label and value are searched as one phrase, which ties the height to its own row. The value
    // is formatted from the same result that was exported.
    EXPECT_TRUE(text.contains(QStringLiteral("Apogee above the launch site ") + reportHeightText(true, result.flight.apogee_m)));
    EXPECT_TRUE(text.contains(QStringLiteral("SENSITIVITY: THE VEHICLE FLOWN AGAIN WITH ONE CHANGE AT A TIME")));
    EXPECT_TRUE(text.contains(QStringLiteral("ALTITUDE TO APOGEE")));
    // A vertical flight in still air: no path chart, no wind rows; a quick vehicle: no margin chart.
    EXPECT_FALSE(text.contains(QStringLiteral("FLIGHT PATH")));
    EXPECT_FALSE(text.contains(QStringLiteral("Wind at the surface / from")));
    EXPECT_FALSE(text.contains(QStringLiteral("STABILITY MARGIN TO APOGEE")));
    EXPECT_FALSE(text.contains(QStringLiteral("DISPERSION:")));
}

TEST_F(MotorFlightPages, AFlightThatDidNotFlyDrawsItsReasonOnly)
{
    test::UnitSystemScope si(true);
    EngineSolveResult result = test::exampleSolidResult();
    // An attempt that was not solved is what brings up the reason; without an attempt the section
    // is left out, as the end of this test shows.
    result.flight.attempted = true;
    result.flight.solved = false;
    result.flight.termination_reason = QStringLiteral("no_liftoff");
    result.flight.errors = {QStringLiteral("The thrust never exceeds the weight.")};
    const QString text = write(quickFlightProject(), result);
    // The page writes the reason code in plain words, with the underscore replaced by a space.
    EXPECT_TRUE(text.contains(QStringLiteral("Not flown: no liftoff.")));
    EXPECT_TRUE(text.contains(QStringLiteral("The thrust never exceeds the weight.")));
    // No flight values or sensitivity rows may follow the reason, as there is no trajectory behind
    // them.
    EXPECT_FALSE(text.contains(QStringLiteral("Apogee above the launch site")));
    EXPECT_FALSE(text.contains(QStringLiteral("SENSITIVITY")));

    // The project still describes a vehicle, so the missing section must come from the flight not
    // having been attempted.
    EngineSolveResult none = test::exampleSolidResult();
    none.flight.attempted = false;
    EXPECT_FALSE(write(quickFlightProject(), none).contains(QStringLiteral("VEHICLE AND FLIGHT")));
}

}  // namespace
}  // namespace thlm
