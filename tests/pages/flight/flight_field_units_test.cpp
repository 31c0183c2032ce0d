// Reading and showing Flight tab fields: the C-locale readers with their refusals, the unit
// conversions both ways, the wind-layer sentinels.
#include "pages/flight/flight_field_units.h"

#include "project/flight_inputs.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>

#include <cmath>

namespace thlm {
namespace {

TEST(FlightFieldReading, BadTextsReadAsZeroAndAreCollectedOnce)
{
    const char* bad[] = {"abc", "1,5", "1,500", "1e400", "nan", "inf", "-inf", "0x10", "2 m"};
    QList<QLineEdit*> collected;
    unreadableFieldCollector() = &collected;
    for (const char* text : bad) {
        QLineEdit edit(QString::fromLatin1(text));
        EXPECT_EQ(readFlightNumber(&edit), 0.0) << text;
        EXPECT_EQ(readFlightNumber(&edit), 0.0) << text;  // read twice, collected once
        EXPECT_EQ(collected.count(&edit), 1) << text;
        collected.clear();
    }
    QLineEdit empty(QStringLiteral("   "));
    EXPECT_EQ(readFlightNumber(&empty), 0.0);
    EXPECT_TRUE(collected.isEmpty()) << "an empty field means 0";
    unreadableFieldCollector() = nullptr;

    QLineEdit unread(QStringLiteral("abc"));
    EXPECT_EQ(readFlightNumber(&unread), 0.0);  // no collector set: nothing to note
}

TEST(FlightFieldReading, GoodTextsInTheCLocale)
{
    const std::pair<const char*, double> cases[] = {
        {"1.5", 1.5}, {"  -2.25 ", -2.25}, {"1e3", 1000.0}, {"3.5E-2", 0.035}, {"+7", 7.0}, {"0", 0.0},
    };
    for (const auto& [text, value] : cases) {
        QLineEdit edit(QString::fromLatin1(text));
        EXPECT_DOUBLE_EQ(readFlightNumber(&edit), value) << text;
        EXPECT_DOUBLE_EQ(readFlightNumberOr(&edit, 90.0), value) << text;
    }
}

TEST(FlightFieldReading, DefaultsAndTableCells)
{
    QLineEdit empty;
    QLineEdit bad(QStringLiteral("east"));
    EXPECT_EQ(readFlightNumberOr(&empty, 270.0), 270.0);
    EXPECT_TRUE(std::isnan(readFlightNumberOr(&bad, 90.0)));

    QTableWidget table(2, 2);
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("12.5")));
    table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("x")));
    table.setItem(1, 0, new QTableWidgetItem(QString()));
    EXPECT_EQ(tableCellNumber(&table, 0, 0), 12.5);
    EXPECT_EQ(tableCellNumber(&table, 0, 1), 0.0);
    EXPECT_EQ(tableCellNumber(&table, 1, 0), 0.0);
    EXPECT_EQ(tableCellNumber(&table, 1, 1), 0.0);  // no item
    EXPECT_EQ(tableCellNumber(&table, 5, 0), 0.0);  // no row
}

TEST(FlightFieldUnits, ConversionsAgainstTheUnitDefinitions)
{
    struct Case {
        FlightUnitKind kind;
        double shownUs;  // shown value in US customary units of 1 SI unit
        double shownSi;
    };
    // 1 ft = 0.3048 m, 1 in = 0.0254 m, 1 lb = 0.45359237 kg.
    const Case cases[] = {
        {FlightUnitKind::LongLength, 1.0 / 0.3048, 1.0},  {FlightUnitKind::ShortLength, 1.0 / 0.0254, 1000.0},
        {FlightUnitKind::Mass, 1.0 / 0.45359237, 1.0},    {FlightUnitKind::Speed, 1.0 / 0.3048, 1.0},
        {FlightUnitKind::Roughness, 1e6, 1e6},            {FlightUnitKind::ShearModulus, 1e-9, 1e-9},
        {FlightUnitKind::Plain, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        {
            UnitSystemScope units(EngineeringUnitSystem::UsCustomary);
            EXPECT_NEAR(flightFromSi(c.kind, 1.0), c.shownUs, 1e-12 * c.shownUs);
            EXPECT_NEAR(flightToSi(c.kind, c.shownUs), 1.0, 1e-12);
        }
        UnitSystemScope units(EngineeringUnitSystem::Si);
        EXPECT_NEAR(flightFromSi(c.kind, 1.0), c.shownSi, 1e-12 * c.shownSi);
        EXPECT_NEAR(flightToSi(c.kind, c.shownSi), 1.0, 1e-12);
        EXPECT_EQ(flightToSi(c.kind, 0.0), 0.0);
    }
}

// A unit that is a power of ten of the SI one gives back the very number a file holds: 20 µm is
// 2e-05 m, not 1.9999999999999998e-05 m.
TEST(FlightFieldUnits, PowerOfTenUnitsReadBackTheSameNumber)
{
    const std::pair<FlightUnitKind, double> cases[] = {
        {FlightUnitKind::Roughness, 2e-5}, {FlightUnitKind::Roughness, 5e-6}, {FlightUnitKind::Roughness, 3.3e-5},
        {FlightUnitKind::ShearModulus, 2.6e9}, {FlightUnitKind::ShearModulus, 7e9},
    };
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        UnitSystemScope units(system);
        for (const auto& [kind, si] : cases) {
            QLineEdit edit(flightFieldText(si, kind, true, true));
            EXPECT_EQ(readFlightSi(&edit, kind), si) << edit.text().toStdString();
        }
    }
}

TEST(FlightFieldUnits, TextFormsShowWhatIsReadBack)
{
    UnitSystemScope units(EngineeringUnitSystem::UsCustomary);
    // 10 m/s is 32.8084 ft/s in six digits; reading that back is a little off 10 m/s.
    const QString wind = flightFieldText(10.0, FlightUnitKind::Speed, true, true);
    EXPECT_EQ(wind, QStringLiteral("32.8084"));
    QLineEdit edit(wind);
    EXPECT_NEAR(flightToSi(FlightUnitKind::Speed, readFlightNumber(&edit)), 10.0, 1e-5);
    EXPECT_EQ(flightFieldText(0.0, FlightUnitKind::Speed, true, true), QString());
    EXPECT_EQ(flightFieldText(0.0, FlightUnitKind::LongLength, false, false), QStringLiteral("0"));

    UnitSystemScope si(EngineeringUnitSystem::Si);
    EXPECT_EQ(flightFieldText(0.0254, FlightUnitKind::ShortLength, false, true), QStringLiteral("25.4"));
    EXPECT_EQ(flightFieldText(-0.012, FlightUnitKind::ShortLength, false, true), QStringLiteral("-12"));
    EXPECT_EQ(flightSixDigitText(269.5), QStringLiteral("269.5"));
}

TEST(FlightFieldUnits, WindLayerCellsAndSentinels)
{
    UnitSystemScope units(EngineeringUnitSystem::Si);
    struct Case {
        const char* height;
        const char* speed;
        const char* bearing;
        bool layer;
        double altitudeM;  // NaN: refused later by the flight's checks
        double speedMS;
        double bearingDeg;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"", "5", "90", false, 0, 0, 0},
        {"300", "5", "90", true, 300, 5, 90},
        {"300", "", "", true, 300, 0, nan},
        {"high", "5", "90", true, nan, 5, 90},
        {"300", "fast", "west", true, 300, nan, 1e9},
    };
    for (const Case& c : cases) {
        WindAloftLayer layer;
        ASSERT_EQ(windLayerFromCells(QString::fromLatin1(c.height), QString::fromLatin1(c.speed),
                                     QString::fromLatin1(c.bearing), layer),
                  c.layer)
            << c.height;
        if (!c.layer)
            continue;
        auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
        EXPECT_TRUE(same(layer.altitudeM, c.altitudeM)) << c.height;
        EXPECT_TRUE(same(layer.speedMS, c.speedMS)) << c.speed;
        EXPECT_TRUE(same(layer.directionDeg, c.bearingDeg)) << c.bearing;
    }

    WindAloftLayer surface;  // height 0 and speed 0 still show; a missing bearing is empty
    EXPECT_EQ(windLayerCells(surface), (QList<QString>{QStringLiteral("0"), QStringLiteral("0"), QString()}));
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    WindAloftLayer layer;
    ASSERT_TRUE(windLayerFromCells(QStringLiteral("984.252"), QStringLiteral("10"), QStringLiteral("45"), layer));
    EXPECT_NEAR(layer.altitudeM, 300.0, 1e-4);
    EXPECT_NEAR(layer.speedMS, 3.048, 1e-12);
}

}  // namespace
}  // namespace thlm
