// The rows of the flight and stability tables: which rows a flight shows, their labels for one and
// two stages, and values checked against closed forms (g = 9.80665 m/s², 1 ft = 0.3048 m).
#include "pages/flight/flight_result_rows.h"

#include "project/flight_inputs.h"
#include "project/flight_result.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

QStringList labelsOf(const TextRows& rows)
{
    QStringList labels;
    for (const auto& row : rows)
        labels.append(row.first);
    return labels;
}

QString valueOf(const TextRows& rows, const QString& label)
{
    for (const auto& row : rows) {
        if (row.first == label)
            return row.second;
    }
    return QStringLiteral("<missing>");
}

FlightResult singleStage()
{
    FlightResult r;
    r.solved = true;
    r.apogee_m = 304.8;
    r.max_acceleration_m_s2 = 98.0665;  // 10 g
    r.rail_exit_time_s = -1.0;          // flew without a rail
    r.landing_downrange_m = 100.0;
    r.main_deploy_time_s = -1.0;
    return r;
}

TEST(FlightResultRows, SingleStageRowsAndValues)
{
    FlightInputs calm;
    calm.windSpeedMS = 0.0;
    FlightResult r = singleStage();
    {
        UnitSystemScope units(EngineeringUnitSystem::Si);
        const TextRows rows = flightTableRows(calm, r);
        EXPECT_EQ(rows.size(), 13);  // no rail, no main deploy, no flutter entries
        EXPECT_EQ(rows.front().second, QStringLiteral("304.8 m"));
        EXPECT_EQ(valueOf(rows, QStringLiteral("Highest acceleration")), QString::fromUtf8("98.1 m/s² (10.00 g)"));
        EXPECT_EQ(valueOf(rows, QStringLiteral("Landing from the pad")), QString::fromUtf8("100.0 m toward 090°"));
        const QStringList labels = labelsOf(rows);
        EXPECT_FALSE(labels.contains(QStringLiteral("Off the rail: time / speed")));
        EXPECT_TRUE(labels.contains(QStringLiteral("Burnout: time / altitude / speed")));
        EXPECT_FALSE(labels.contains(QStringLiteral("Main opens: time / descent rate before it")));
    }
    UnitSystemScope units(EngineeringUnitSystem::UsCustomary);
    const TextRows rows = flightTableRows(calm, r);
    EXPECT_EQ(rows.front().second, QStringLiteral("1000.0 ft"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Highest acceleration")), QString::fromUtf8("321.7 ft/s² (10.00 g)"));

    r.rail_exit_time_s = 0.3;
    r.main_deploy_time_s = 20.0;
    const QStringList labels = labelsOf(flightTableRows(calm, r));
    EXPECT_TRUE(labels.contains(QStringLiteral("Off the rail: time / speed")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Main opens: time / descent rate before it")));
}

TEST(FlightResultRows, TwoStagesWithTheBooster)
{
    UnitSystemScope units(EngineeringUnitSystem::Si);
    FlightInputs calm;
    FlightResult r = singleStage();
    r.staged = true;
    r.separation_time_s = 3.0;
    r.booster.flown = true;
    r.booster.main_deploy_time_s = -1.0;
    const QStringList labels = labelsOf(flightTableRows(calm, r));
    for (const char* label : {"Booster burnout: time / altitude / speed", "Separation: time / altitude / speed",
                              "Sustainer lights: time / altitude / airspeed", "Booster lands from the pad",
                              "Sustainer: Landing from the pad", "Sustainer: Descent rate at the ground"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(label))) << label;
    EXPECT_FALSE(labels.contains(QStringLiteral("Booster main opens: time / descent rate before it")));

    struct Case {
        double tumbleS;
        const char* phrase;
    };
    const Case cases[] = {{-1.0, "nose first (stable on its own)"},
                          {3.0, "tumbling from separation (unstable on its own)"},
                          {5.5, "nose first, tumbling from 5.500 s (margin reaches zero)"}};
    for (const Case& c : cases) {
        r.booster.tumble_time_s = c.tumbleS;
        EXPECT_EQ(boosterTumblingPhrase(r), QString::fromLatin1(c.phrase)) << c.tumbleS;
    }
}

TEST(FlightResultRows, FlutterWarningBelowOne)
{
    UnitSystemScope units(EngineeringUnitSystem::Si);
    FlightInputs calm;
    FlightResult r = singleStage();
    FinFlutter close;
    close.lowest_margin = 0.98;
    FinFlutter safe;
    safe.fin_set = 1;
    safe.lowest_margin = 1.0;
    r.fin_flutter = {close, safe};
    const TextRows rows = flightTableRows(calm, r);
    ASSERT_GE(rows.size(), 2);
    EXPECT_TRUE(rows[rows.size() - 2].first.startsWith(QStringLiteral("Fin set 1 flutter")));
    EXPECT_TRUE(rows[rows.size() - 2].second.endsWith(QStringLiteral("  ABOVE THE FLUTTER SPEED")));
    EXPECT_TRUE(rows.back().first.startsWith(QStringLiteral("Fin set 2 flutter")));
    EXPECT_FALSE(rows.back().second.contains(QStringLiteral("ABOVE")));
}

TEST(FlightResultRows, StabilityParameters)
{
    UnitSystemScope units(EngineeringUnitSystem::Si);
    FlightResult r = singleStage();
    EXPECT_TRUE(stabilityParameterRows(r).isEmpty()) << "no vehicle analysis";
    r.vehicle.valid = true;
    r.vehicle.length_m = 1.2;
    r.vehicle.reference_diameter_m = 0.1;
    r.vehicle.margin_min_cal = -0.126;
    r.vehicle.margin_min_time_s = 1.234;
    r.vehicle.margin_min_mach = 0.5;
    TextRows rows = stabilityParameterRows(r);
    EXPECT_EQ(rows.size(), 6);
    EXPECT_EQ(valueOf(rows, QStringLiteral("Length / calibre")), QStringLiteral("1200.0 mm / 100.0 mm"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Lowest margin on the ascent")), QStringLiteral("-0.13 cal at 1.23 s, Mach 0.50"));
    r.rail_exit_time_s = 0.2;
    r.vehicle.wind_speed_m_s = 5.0;
    rows = stabilityParameterRows(r);
    EXPECT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows.back().first.startsWith(QStringLiteral("Off the rail in ")));
}

}  // namespace
}  // namespace thlm
