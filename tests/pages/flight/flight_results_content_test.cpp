// What the Flight results page shows for a result: the three states and their notes, the tiles,
// the choice of the trajectory chart, the cut at apogee and the Mach charts, in both unit
// systems (1 ft = 0.3048 m, g = 9.80665 m/s²).
#include "pages/flight/flight_results_content.h"

#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// A vertical ascent under constant deceleration g from 100 m/s: apogee 100²/(2g) at t = 100/g,
// then a fall; sampled every 0.5 s for 25 s.
EngineSolveResult coastingFlight()
{
    EngineSolveResult r;
    r.summary.engineType = EngineType::Solid;
    FlightResult& f = r.flight;
    f.attempted = true;
    f.solved = true;
    const double g = 9.80665;
    f.apogee_time_s = 100.0 / g;
    f.apogee_m = 100.0 * 100.0 / (2.0 * g);
    f.max_velocity_m_s = 100.0;
    f.max_mach = 100.0 / 340.3;
    f.max_acceleration_m_s2 = 2.0 * g;
    f.liftoff_mass_kg = 1.0;
    f.rail_exit_time_s = 0.2;
    f.rail_exit_velocity_m_s = 20.0;
    f.landing_velocity_m_s = 5.0;
    f.basis = QStringLiteral("Point mass & standard air.");
    for (int i = 0; i <= 50; ++i) {
        const double t = 0.5 * i;
        f.curve.time_s.push_back(t);
        f.curve.altitude_m.push_back(100.0 * t - 0.5 * g * t * t);
        f.curve.downrange_m.push_back(0.1 * t);
        f.curve.crossrange_m.push_back(0.0);
        f.curve.airspeed_m_s.push_back(std::fabs(100.0 - g * t));
        f.curve.acceleration_m_s2.push_back(-g);
    }
    return r;
}

FlightResultsContent contentOf(const ProjectData& project, const EngineSolveResult* result, bool stale = false)
{
    FlightResultsSource source;
    source.project = &project;
    source.solved = &project;
    source.result = result;
    source.stale = stale;
    return flightResultsContent(source);
}

TEST(FlightResultsContent, StatesAndTheirNotes)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    ProjectData none;  // no vehicle at all
    ProjectData quick;
    quick.flight.vehicleMassKg = 0.5;

    EngineSolveResult liquid = coastingFlight();
    liquid.summary.engineType = EngineType::Liquid;
    EngineSolveResult unattempted = coastingFlight();
    unattempted.flight.attempted = false;
    EngineSolveResult failed = coastingFlight();
    failed.flight.solved = false;
    failed.flight.termination_reason = QStringLiteral("no_liftoff");
    failed.flight.errors = {QStringLiteral("Thrust < weight.")};
    failed.flight.warnings = {QStringLiteral("Rail short.")};
    EngineSolveResult one = coastingFlight();
    one.flight.warnings = {QStringLiteral("a")};
    EngineSolveResult two = coastingFlight();
    two.flight.warnings = {QStringLiteral("a"), QStringLiteral("b")};
    const EngineSolveResult clean = coastingFlight();

    struct Case {
        const char* name;
        const ProjectData* project;
        const EngineSolveResult* result;
        bool stale;
        FlightResultsState state;
        QString note;
        bool visible;
    };
    const QString failedNote = QStringLiteral("NOT FLOWN: no liftoff. See Warnings and basis on Flight results.");
    const Case cases[] = {
        {"no result, no vehicle", &none, nullptr, false, FlightResultsState::NoFlight, QStringLiteral("No vehicle."), true},
        {"no result, quick vehicle", &quick, nullptr, false, FlightResultsState::NoFlight,
         QStringLiteral("Not flown. Solve to fly it."), true},
        {"liquid result", &quick, &liquid, false, FlightResultsState::NoFlight, QStringLiteral("Not flown. Solve to fly it."),
         true},
        {"not attempted", &none, &unattempted, false, FlightResultsState::NoFlight, QStringLiteral("No vehicle."), true},
        {"failed", &quick, &failed, false, FlightResultsState::FailedFlight, failedNote, true},
        {"one warning", &quick, &one, false, FlightResultsState::ShownFlight,
         QStringLiteral("1 warning, under Warnings and basis on Flight results."), true},
        {"two warnings", &quick, &two, false, FlightResultsState::ShownFlight,
         QStringLiteral("2 warnings, under Warnings and basis on Flight results."), true},
        {"stale, no warnings", &quick, &clean, true, FlightResultsState::ShownFlight,
         QStringLiteral("STALE: an input changed after this solve. "), true},
        {"current, no warnings", &quick, &clean, false, FlightResultsState::ShownFlight, QString(), false},
    };
    for (const Case& c : cases) {
        const FlightResultsContent content = contentOf(*c.project, c.result, c.stale);
        EXPECT_EQ(content.state, c.state) << c.name;
        EXPECT_EQ(content.note, c.note) << c.name;
        EXPECT_EQ(content.noteVisible, c.visible) << c.name;
        EXPECT_EQ(content.replayShown, c.state == FlightResultsState::ShownFlight && !c.stale) << c.name;
        if (c.state != FlightResultsState::ShownFlight) {
            EXPECT_EQ(content.tiles, QStringList(8, QStringLiteral("\u2013"))) << c.name;
            EXPECT_TRUE(content.flightRows.isEmpty()) << c.name;
            EXPECT_TRUE(content.flightPath.cleared) << c.name;
        }
    }
    // Errors before warnings, escaped, and no basis paragraph for a failed flight.
    EXPECT_EQ(contentOf(quick, &failed).warningsHtml, QStringLiteral("<p>Thrust &lt; weight.</p><p>Rail short.</p>"));
    EXPECT_EQ(contentOf(quick, &clean).warningsHtml, QStringLiteral("<p><b>Basis.</b> Point mass &amp; standard air.</p>"));
}

TEST(FlightResultsContent, TilesInBothUnitSystems)
{
    ProjectData quick;
    quick.flight.vehicleMassKg = 0.5;
    EngineSolveResult r = coastingFlight();
    EngineSolveResult noRail = coastingFlight();
    noRail.flight.rail_exit_time_s = -1.0;
    EngineSolveResult notFinite = coastingFlight();
    notFinite.flight.apogee_m = std::numeric_limits<double>::quiet_NaN();
    {
        UnitSystemScope si(EngineeringUnitSystem::Si);
        const QStringList t = contentOf(quick, &r).tiles;
        ASSERT_EQ(t.size(), 8);
        EXPECT_EQ(t[0], QStringLiteral("509.9 m"));  // 100² / (2 g) = 509.858 m
        EXPECT_EQ(t[1], QStringLiteral("100.0 m/s  M 0.29"));
        EXPECT_EQ(t[2], QStringLiteral("2.0 g"));
        EXPECT_EQ(t[3], QStringLiteral("20.00 m/s"));
        EXPECT_EQ(t[4], QStringLiteral("n/a"));  // a quick vehicle has no margin
        EXPECT_EQ(t[5], QStringLiteral("0.0 m"));
        EXPECT_EQ(t[7], QStringLiteral("1.00 kg"));
        EXPECT_EQ(contentOf(quick, &noRail).tiles[3], QStringLiteral("no rail"));
        EXPECT_EQ(contentOf(quick, &notFinite).tiles[0], QStringLiteral("--"));
    }
    {
        UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
        const QStringList t = contentOf(quick, &r).tiles;
        EXPECT_EQ(t[0], QStringLiteral("1672.8 ft"));  // 509.858 m / 0.3048
        EXPECT_EQ(t[7], QStringLiteral("2.20 lb"));
    }
}

TEST(FlightResultsContent, TrajectoryIsSeenFromAboveOnceTheFlightLeavesItsPlane)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    ProjectData quick;
    quick.flight.vehicleMassKg = 0.5;
    const struct {
        double north;
        QString series;
        QString yTitle;
    } cases[] = {
        {0.5, QStringLiteral("Flight path"), QStringLiteral("Altitude (m)")},
        {-0.5, QStringLiteral("Flight path"), QStringLiteral("Altitude (m)")},
        {0.51, QStringLiteral("Ground track"), QStringLiteral("North of the pad (m)")},
        {-0.51, QStringLiteral("Ground track"), QStringLiteral("North of the pad (m)")},
    };
    for (const auto& c : cases) {
        EngineSolveResult r = coastingFlight();
        r.flight.curve.crossrange_m[10] = c.north;
        const FlightResultsContent content = contentOf(quick, &r);
        ASSERT_EQ(content.flightPath.series.size(), 1);
        EXPECT_EQ(content.flightPath.series[0].name, c.series) << c.north;
        EXPECT_EQ(content.flightPath.yTitle, c.yTitle) << c.north;
        EXPECT_EQ(content.flightPath.xTitle, QStringLiteral("East of the pad (m)"));
        // The trajectory keeps the whole flight; the other charts stop at apogee.
        EXPECT_EQ(content.flightPath.series[0].points.size(), 51);
    }
}

TEST(FlightResultsContent, AscentChartsStopAtApogeeAndConvertUnits)
{
    ProjectData quick;
    quick.flight.vehicleMassKg = 0.5;
    const EngineSolveResult r = coastingFlight();
    const int toApogee = int(std::floor(r.flight.apogee_time_s / 0.5)) + 1;  // t = 0 … 10.0 s
    for (const bool si : {true, false}) {
        UnitSystemScope units(si ? EngineeringUnitSystem::Si : EngineeringUnitSystem::UsCustomary);
        const FlightResultsContent c = contentOf(quick, &r);
        ASSERT_EQ(c.altitude.series.size(), 1);
        const QList<QPointF>& altitude = c.altitude.series[0].points;
        ASSERT_EQ(altitude.size(), toApogee);
        const double scale = si ? 1.0 : 1.0 / 0.3048;
        // The highest sample lies within g·Δt²/8 of the parabola's top.
        double highest = 0.0;
        for (const QPointF& p : altitude)
            highest = std::max(highest, p.y());
        EXPECT_NEAR(highest, r.flight.apogee_m * scale, 9.80665 * 0.25 / 8.0 * scale + 1e-9);
        EXPECT_EQ(c.altitude.yTitle, si ? QStringLiteral("Altitude (m)") : QStringLiteral("Altitude (ft)"));
        EXPECT_EQ(c.speed.yTitle, si ? QStringLiteral("Airspeed (m/s)") : QStringLiteral("Airspeed (ft/s)"));
        EXPECT_EQ(c.speed.series.size(), 1);  // no flutter curve, no flutter series
        for (const QPointF& p : c.acceleration.series[0].points)
            EXPECT_DOUBLE_EQ(p.y(), -1.0);  // a coast against gravity alone is −1 g
        EXPECT_TRUE(c.margin.cleared);  // a quick vehicle has no stability charts
        EXPECT_TRUE(c.dragMach.cleared);
    }
}

TEST(FlightResultsContent, MachChartsOfAnAnalysedVehicle)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    ProjectData quick;
    quick.flight.vehicleMassKg = 0.5;
    EngineSolveResult r = coastingFlight();
    VehicleResult& v = r.flight.vehicle;
    v.valid = true;
    v.reference_diameter_m = 0.1;
    v.cg_liftoff_m = 0.6;
    v.cg_burnout_m = 0.5;
    VehicleMachSweep& s = v.mach_sweep;
    for (int i = 0; i <= 20; ++i) {
        s.mach.push_back(0.1 * i);
        s.cp_station_m.push_back(0.8);
        for (std::vector<double>* column : {&s.cd_power_off, &s.cd_power_on, &s.cd_friction, &s.cd_base,
                                            &s.cd_fin_pressure, &s.cd_body_pressure})
            column->push_back(0.5);
        s.cd_launch_guides.push_back(0.0);
    }
    for (size_t i = 0; i < r.flight.curve.time_s.size(); ++i)
        r.flight.curve.stability_margin_cal.push_back(2.0);
    r.flight.curve.cg_station_m.assign(r.flight.curve.time_s.size(), 0.6);
    r.flight.curve.cp_station_m.assign(r.flight.curve.time_s.size(), 0.8);

    const struct {
        double maxMach;
        double limit;
        int points;  // sweep samples up to the limit
    } cases[] = {{0.5, 1.2, 13}, {1.3, 1.7, 18}, {1.5, 1.9, 20}};
    for (const auto& c : cases) {
        r.flight.max_mach = c.maxMach;
        const FlightResultsContent content = contentOf(quick, &r);
        EXPECT_TRUE(content.dragMach.xRangeFixed);
        EXPECT_DOUBLE_EQ(content.dragMach.xMax, c.limit) << c.maxMach;
        EXPECT_DOUBLE_EQ(content.marginMach.xMax, c.limit) << c.maxMach;
        // Six drag series; the launch guides only when they add drag.
        ASSERT_EQ(content.dragMach.series.size(), 6);
        EXPECT_EQ(content.dragMach.series[5].name, QStringLiteral("Nose, transitions"));
        EXPECT_TRUE(content.dragMach.series[1].dashed);
        EXPECT_EQ(content.dragMach.series[0].points.size(), c.points) << c.maxMach;
        // (cp − cg) / d: (0.8 − 0.6) / 0.1 = 2 cal at lift-off, (0.8 − 0.5) / 0.1 = 3 at burnout.
        ASSERT_EQ(content.marginMach.series.size(), 2);
        EXPECT_NEAR(content.marginMach.series[0].points.front().y(), 2.0, 1e-12);
        EXPECT_NEAR(content.marginMach.series[1].points.back().y(), 3.0, 1e-12);
        EXPECT_DOUBLE_EQ(content.marginMach.referenceY, 1.0);
        EXPECT_EQ(content.stations.series[0].name, QStringLiteral("Centre of pressure"));
        EXPECT_DOUBLE_EQ(content.stations.series[0].points.front().y(), 800.0);  // mm
    }
    v.cd_body_pressure_label = QStringLiteral("Body (CFD)");
    s.cd_launch_guides.assign(s.mach.size(), 0.02);
    const FlightResultsContent labelled = contentOf(quick, &r);
    ASSERT_EQ(labelled.dragMach.series.size(), 7);
    EXPECT_EQ(labelled.dragMach.series[5].name, QStringLiteral("Body (CFD)"));
    EXPECT_EQ(labelled.dragMach.series[6].name, QStringLiteral("Launch guides"));
}

TEST(FlightResultsContent, FlutterSpeedSkipsValuesThatAreNotFinite)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    ProjectData quick;
    quick.flight.vehicleMassKg = 0.5;
    EngineSolveResult r = coastingFlight();
    r.flight.flutter_speed_curve_m_s = {300.0, std::numeric_limits<double>::infinity(), 310.0,
                                        std::numeric_limits<double>::quiet_NaN(), 320.0};
    const FlightResultsContent c = contentOf(quick, &r);
    ASSERT_EQ(c.speed.series.size(), 2);
    EXPECT_EQ(c.speed.series[1].name, QStringLiteral("Fin flutter speed (NACA TN 4197)"));
    EXPECT_TRUE(c.speed.series[1].dashed);
    EXPECT_EQ(c.speed.series[1].points.size(), 3);
}

}  // namespace
}  // namespace thlm
