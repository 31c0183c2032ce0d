/*
 * Checks how outcomes are written as text in SI and in US customary units: plain values, signed
 * differences, mass fluxes and regression rates. One parameterised test runs a table of cases,
 * choosing the formatter through textOf(). The formatters take SI numbers and get the unit system
 * from a shared setting instead of an argument, so each check is made while a scope object holds
 * that setting. Two further tests cover the digit rule and the conversion factors apart from the
 * table.
 */
#include "pages/compare/compare_texts.h"

#include "ui/motor_ui_texts.h"
#include "tests/support/qt_print.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// NaN and both infinities must read "not available", without a unit, in either unit system.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One input with its two expected texts. value is in SI units for both: a length of 0.0254 reads
// 25.40 mm or 1.000 in. The pointers refer to string literals, so copies of a case stay valid.
struct TextCase {
    const char* function;  // "value", "difference", "flux", "rate"
    const char* quantity;
    double value;
    const char* si;
    const char* us;
};

// A new function name needs a branch of its own here, because a name that matches none of the
// three goes to compareValueText(), as "value" does. The flux and rate formatters take no
// quantity, so their cases leave it empty.
QString textOf(const TextCase& c)
{
    const QString q = QString::fromUtf8(c.quantity);
    const QLatin1String f(c.function);
    if (f == QLatin1String("difference"))
        return compareDifferenceText(q, c.value);
    if (f == QLatin1String("flux"))
        return massFluxText(c.value);
    if (f == QLatin1String("rate"))
        return regressionRateText(c.value);
    return compareValueText(q, c.value);
}

class CompareTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(CompareTextTable, ReadsInBothUnitSystems)
{
    const TextCase& c = GetParam();
    {
        // The braces end the life of this scope object before the one for the other unit system is
        // made.
        UnitSystemScope si(EngineeringUnitSystem::Si);
        EXPECT_EQ(textOf(c), QString::fromUtf8(c.si));
    }
    {
        UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
        EXPECT_EQ(textOf(c), QString::fromUtf8(c.us));
    }
}

// The US texts are the four-digit forms of the SI values times the published factors: 1 ft =
// 0.3048 m, 1 lbf = 4.4482216152605 N, 1 psi = 6894.757293168 Pa, 1 in = 0.0254 m, 1 lb =
// 0.45359237 kg.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareTextTable,
    ::testing::Values(TextCase{"value", "height", 1234.56, "1235 m", "4050 ft"},
                      TextCase{"value", "force", 1500, "1500 N", "337.2 lbf"},
                      TextCase{"value", "pressure", 2068427, "2.068 MPa", "300.0 psi"},
                      TextCase{"value", "length", 0.0254, "25.40 mm", "1.000 in"},
                      TextCase{"value", "acceleration", 9.80665, "9.807 m/s\u00b2", "32.17 ft/s\u00b2"},
                      TextCase{"value", "calibres", 1.534, "1.53 cal", "1.53 cal"},
                      TextCase{"value", "calibres", -0.25, "-0.25 cal", "-0.25 cal"},
                      TextCase{"value", "specific_impulse_s", 201.34, "201.3 s", "201.3 s"},
                      TextCase{"value", "ratio", 0.0005, "0.0005", "0.0005"},
                      TextCase{"value", "ratio", 0.000123, "0.000123", "0.000123"},
                      TextCase{"value", "ratio", 1.23e-6, "1.23e-06", "1.23e-06"},
                      TextCase{"value", "ratio", 2.5, "2.500", "2.500"},
                      TextCase{"value", "ratio", 0, "0", "0"},
                      TextCase{"value", "impulse", 1234, "1234 N\u00b7s", "277.4 lbf\u00b7s"},
                      TextCase{"value", "mass", 2.0, "2.000 kg", "4.409 lb"},
                      TextCase{"value", "time", 3.5, "3.500 s", "3.500 s"},
                      TextCase{"value", "speed", 100, "100.0 m/s", "328.1 ft/s"},
                      TextCase{"value", "temperature", 300, "300.0 K", "540.0 R"},
                      TextCase{"value", "count", 120000, "120000", "120000"},
                      TextCase{"value", "reference area", 98765.4, "98765", "98765"},
                      TextCase{"value", "mass_flux", 250, "250.0 kg/(m\u00b2\u00b7s)", "0.3556 lb/(in\u00b2\u00b7s)"},
                      TextCase{"value", "regression_rate", 0.00123, "1.230 mm/s", "0.0484 in/s"},
                      TextCase{"value", "height", kNaN, "not available", "not available"},
                      TextCase{"value", "force", kInf, "not available", "not available"},
                      TextCase{"value", "ratio", -kInf, "not available", "not available"},
                      TextCase{"difference", "force", 12.3456, "+12.35 N", "+2.775 lbf"},
                      TextCase{"difference", "force", -12.3456, "-12.35 N", "-2.775 lbf"},
                      TextCase{"difference", "force", 0, "0 N", "0 lbf"},
                      TextCase{"difference", "height", kNaN, "not available", "not available"},
                      TextCase{"flux", "", 250, "250.0 kg/(m\u00b2\u00b7s)", "0.3556 lb/(in\u00b2\u00b7s)"},
                      TextCase{"flux", "", 0, "0 kg/(m\u00b2\u00b7s)", "0 lb/(in\u00b2\u00b7s)"},
                      TextCase{"rate", "", 0.00123, "1.230 mm/s", "0.0484 in/s"}));

// The four-digit rule at its decade edges, independent of any unit.
TEST(CompareTexts, FourDigitNumberKeepsFourSignificantDigitsAndNoGrouping)
{
    // No unit belongs to "other", so the number stands alone. Decimals shrink as the number grows:
    // 0.0123 has four, 2.500 three, 12.35 two and 98765 none. Four is the most here, so 0.00001
    // reads 0.0000, while the small ratios in the table switch to an exponent.
    UnitSystemScope si(EngineeringUnitSystem::Si);
    EXPECT_EQ(compareValueText(QStringLiteral("other"), 98765.4), QStringLiteral("98765"));
    EXPECT_EQ(compareValueText(QStringLiteral("other"), 1000.0), QStringLiteral("1000"));
    EXPECT_EQ(compareValueText(QStringLiteral("other"), 12.3456), QStringLiteral("12.35"));
    EXPECT_EQ(compareValueText(QStringLiteral("other"), 0.012345), QStringLiteral("0.0123"));
    EXPECT_EQ(compareValueText(QStringLiteral("other"), 0.00001), QStringLiteral("0.0000"));
    EXPECT_EQ(compareValueText(QStringLiteral("other"), -2.5), QStringLiteral("-2.500"));
    EXPECT_EQ(compareValueText(QStringLiteral("height"), 1234567.0), QStringLiteral("1234567 m"));
}

// Independently of the formatter: the US numbers are the SI numbers times the factors of the Part.
TEST(CompareTexts, UsNumbersAreTheSiNumbersTimesTheirFactors)
{
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    // factor is how many US units make one SI unit, the reciprocal of the unit's size: 321 m /
    // 0.3048 = 1053.15, shown as 1053 ft.
    const struct {
        const char* quantity;
        double si;
        double factor;
    } cases[] = {{"height", 321.0, 1 / 0.3048}, {"force", 777.0, 1 / 4.4482216152605}, {"length", 0.5, 1 / 0.0254}};
    for (const auto& c : cases) {
        const QString text = compareValueText(QString::fromLatin1(c.quantity), c.si);
        const double shown = text.section(QLatin1Char(' '), 0, 0).toDouble();
        // Rounding to four significant digits moves a number by at most half a unit in the last
        // one, at worst 0.5 in 1000, which is the relative tolerance of 5e-4.
        EXPECT_NEAR(shown, c.si * c.factor, 5e-4 * c.si * c.factor) << c.quantity;
    }
}

}  // namespace
}  // namespace thlm
