/*
 * Checks how SI values are turned into display text, titles and keys in both unit systems, and how
 * display values are turned back into SI. The system in force is state shared by the whole
 * process, so the first test reads it untouched and the tests that need a particular system set it
 * through a UnitSystemScope. Most checks are tables of rows run by one loop, so a new case is
 * usually one more row.
 */
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <QTime>

#include <cmath>
#include <limits>
#include <ostream>

// Readable failure output for Qt texts.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

constexpr auto Si = EngineeringUnitSystem::Si;
constexpr auto Us = EngineeringUnitSystem::UsCustomary;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Declared first so that it runs before any test changes the system.
TEST(EngineeringUnits, ProcessStartsInUsCustomary)
{
    EXPECT_EQ(engineeringUnitSystemStorage(), Us);
    // 101325 Pa times 0.000145038 is 14.696, which two decimals round to 14.70.
    EXPECT_EQ(formatPressure(101325.0), QStringLiteral("14.70 psi"));
}

// Holding the formatter as a function pointer lets one loop run them all, which works because they
// share the signature QString(double).
struct FormatRow {
    EngineeringUnitSystem system;
    QString (*format)(double);
    double value;
    const char* expected;
};

TEST(EngineeringUnits, FormattingRows)
{
    // Decimals shrink as the size grows, and they are chosen before rounding: 9.9996 keeps three
    // and becomes 10.000, 999.96 keeps one and becomes 1000.0, while 1000.4 has none. The sign
    // does not count, so -12.3456 mm gets two. A pressure of exact zero, negative zero included,
    // prints a bare 0, but a length of 1e-9 m still prints 0.0000. Infinities and NaN become two
    // dashes, except for temperature, which prints inf or nan.
    const FormatRow rows[] = {
        {Si, formatPressure, 101325.0, "0.1013 MPa"},
        {Si, formatPressure, 0.0, "0 MPa"},
        {Si, formatPressure, -0.0, "0 MPa"},
        {Us, formatPressure, 101325.0, "14.70 psi"},
        {Si, formatLengthWithUnits, 0.0254, "25.40 mm"},
        {Us, formatLengthWithUnits, 0.0254, "1.000 in"},
        {Si, formatLengthWithUnits, 1e-9, "0.0000 mm"},
        {Si, formatLengthWithUnits, 0.0000123456, "0.0123 mm"},
        {Si, formatLengthWithUnits, -0.0123456, "-12.35 mm"},
        {Si, formatForce, 1.5e6, "1500000 N"},
        {Si, formatForce, 9.9996, "10.000 N"},
        {Si, formatForce, 1000.4, "1000 N"},
        {Si, formatForce, 999.96, "1000.0 N"},
        {Us, formatForce, 4.4482216152605, "1.000 lbf"},
        {Us, formatMassFlow, 1.0, "2.205 lb/s"},
        {Si, formatMassFlow, 2.5, "2.500 kg/s"},
        {Us, formatVelocity, 100.0, "328.1 ft/s"},
        {Si, formatVelocity, 100.0, "100.0 m/s"},
        {Us, formatPressure, kInf, "-- psi"},
        {Si, formatPressure, kNaN, "-- MPa"},
        {Us, formatForce, -kInf, "-- lbf"},
        {Si, formatForce, kNaN, "-- N"},
        {Us, formatVelocity, kNaN, "-- ft/s"},
        {Us, formatMassFlow, kInf, "-- lb/s"},
        {Si, formatLengthWithUnits, kNaN, "-- mm"},
        {Si, formatTemperature, 300.0, "300.0 K"},
        {Us, formatTemperature, 300.0, "540.0 R"},
        {Si, formatTemperature, 0.0, "0.0 K"},
        {Us, formatTemperature, 0.0, "0.0 R"},
        {Si, formatTemperature, kInf, "inf K"},
        {Si, formatTemperature, kNaN, "nan K"},
    };
    for (const FormatRow& row : rows) {
        // The scope has to sit inside the loop body, so that the formatter on the next line runs
        // under this row's system.
        UnitSystemScope scope(row.system);
        EXPECT_EQ(row.format(row.value), QString::fromUtf8(row.expected))
            << "value " << row.value << " in " << (row.system == Si ? "SI" : "US");
    }
}

TEST(EngineeringUnits, UnitLabels)
{
    // Kinds match by exact, lower-case spelling. An unknown or empty kind gives the title alone,
    // without empty brackets.
    const struct {
        EngineeringUnitSystem system;
        const char* kind;
        const char* expected;
    } rows[] = {
        {Us, "pressure", "Chamber Pressure (psi)"},
        {Si, "pressure", "Chamber Pressure (MPa)"},
        {Si, "length", "Chamber Pressure (mm)"},
        {Us, "temperature", "Chamber Pressure (R)"},
        {Us, "force", "Chamber Pressure (lbf)"},
        {Si, "mass_flow", "Chamber Pressure (kg/s)"},
        {Us, "velocity", "Chamber Pressure (ft/s)"},
        {Us, "Pressure", "Chamber Pressure"},
        {Si, "torque", "Chamber Pressure"},
        {Si, "", "Chamber Pressure"},
    };
    for (const auto& row : rows) {
        UnitSystemScope scope(row.system);
        EXPECT_EQ(unitLabelFor(QStringLiteral("Chamber Pressure"), QString::fromUtf8(row.kind)),
                  QString::fromUtf8(row.expected));
    }
}

TEST(EngineeringUnits, DisplayValuesToSi)
{
    {
        // The inner braces end this scope before the US one below begins, so the two do not
        // overlap.
        UnitSystemScope scope(Si);
        EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("pressure"), 1.0), 1.0e6);
        EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("length"), 25.4), 0.0254);
        EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("temperature"), 300.0), 300.0);
        // An unknown kind passes the number through unchanged in either system.
        EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("unknown"), 42.5), 42.5);
    }
    UnitSystemScope scope(Us);
    EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("pressure"), 1.0), 6894.757293168);
    EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("length"), 1.0), 0.0254);
    // Rankine also starts at absolute zero, so the conversion is a plain division, 540 / 1.8 =
    // 300, and 0 stays 0.
    EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("temperature"), 540.0), 300.0);
    EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("temperature"), 0.0), 0.0);
    EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("force"), 1.0), 4.4482216152605);
    EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("mass_flow"), 1.0), 0.45359237);
    EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("velocity"), 1.0), 0.3048);
    EXPECT_DOUBLE_EQ(toSiValue(QStringLiteral("Pressure"), 42.5), 42.5);

    // Converting a formatted value back lands on the SI value it came from (1 psi).
    EXPECT_NEAR(toSiValue(QStringLiteral("pressure"), 1.0) * 0.00014503773773021683, 1.0, 1e-15);
}

TEST(EngineeringUnits, UnitSystemKeys)
{
    // Space around the key and its letter case are ignored, but a space inside it is not. Whatever
    // else is given falls back to US customary.
    for (const char* key : {"si", "SI", "  si  ", "\tSi\n"})
        EXPECT_EQ(unitSystemFromKey(QString::fromUtf8(key)), Si) << key;
    for (const char* key : {"metric", "", "us_customary", "s i"})
        EXPECT_EQ(unitSystemFromKey(QString::fromUtf8(key)), Us) << key;
    EXPECT_EQ(unitSystemKey(Si), QStringLiteral("si"));
    EXPECT_EQ(unitSystemKey(Us), QStringLiteral("us_customary"));
    // A value outside the enumeration is written as the same system that the reader falls back to.
    EXPECT_EQ(unitSystemKey(static_cast<EngineeringUnitSystem>(7)), QStringLiteral("us_customary"));
}

TEST(EngineeringUnits, ClockStampIsTwentyFourHourTime)
{
    const QString stamp = clockStamp();
    // The time itself changes from run to run, so its form is checked: eight characters that parse
    // as HH:mm:ss.
    ASSERT_EQ(stamp.size(), 8);
    EXPECT_TRUE(QTime::fromString(stamp, QStringLiteral("HH:mm:ss")).isValid()) << stamp.toStdString();
}

} // namespace
} // namespace thlm
