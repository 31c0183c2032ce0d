// Display conversion, value texts and part keys of the studio.
#include "studio/studio_units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace thlm;
using namespace thlm::studio;

// Checks the conversion between stored SI values and displayed ones, the texts made from them, and
// the keys that stand for parts. The functions take no unit argument: they follow the unit system
// in force, which the tests switch with UnitSystemScope objects, so the expected result depends on
// which scope is alive at the call.
TEST(StudioUnits, ExactConversionFactorsBothWays)
{
    {
        // Limited to the inner block, so that it is gone before the SI checks below.
        UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
        // An inch is exactly 0.0254 m, so 0.254 m gives 10.
        EXPECT_NEAR(toDisplay(PropertyKind::Length, 0.254), 10.0, 1e-15);
        EXPECT_NEAR(fromDisplay(PropertyKind::Length, 10.0), 0.254, 1e-15);
        EXPECT_NEAR(fromDisplay(PropertyKind::Mass, 2.0), 0.90718474, 1e-12);
        EXPECT_NEAR(toDisplay(PropertyKind::Mass, 0.90718474), 2.0, 1e-12);
        EXPECT_EQ(unitLabel(PropertyKind::Length), "in");
        EXPECT_EQ(unitLabel(PropertyKind::Mass), "lb");
        // Modulus is shown in GPa under both systems, unlike length and mass.
        EXPECT_EQ(unitLabel(PropertyKind::Modulus), "GPa");
    }
    UnitSystemScope si(EngineeringUnitSystem::Si);
    EXPECT_DOUBLE_EQ(toDisplay(PropertyKind::Length, 0.9), 900.0);
    EXPECT_EQ(unitLabel(PropertyKind::Length), "mm");
    EXPECT_EQ(unitLabel(PropertyKind::WholeNumber), "");
    EXPECT_DOUBLE_EQ(fromDisplay(PropertyKind::Modulus, 2.5), 2.5e9);
    // Kinds without a unit pass through untouched.
    EXPECT_EQ(toDisplay(PropertyKind::Choice, 3.0), 3.0);
}

TEST(StudioUnits, ValueTextsFollowTheUnitSystem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Texts carry four significant digits, with two limits: whole digits are not dropped, so
    // 12345.6 mm becomes 12346, and there are at most four decimals, so 0.01234 mm becomes 0.0123.
    // Zero is a bare 0, and a value that is not finite shows as dashes with its unit kept.
    struct Case {
        EngineeringUnitSystem system;
        PropertyKind kind;
        double si;
        const char* text;
    } const cases[] = {
        {EngineeringUnitSystem::Si, PropertyKind::Length, 0.0254, "25.40 mm"},
        {EngineeringUnitSystem::UsCustomary, PropertyKind::Length, 0.0254, "1.000 in"},
        {EngineeringUnitSystem::Si, PropertyKind::Modulus, 2.5e9, "2.500 GPa"},
        {EngineeringUnitSystem::UsCustomary, PropertyKind::Modulus, 2.5e9, "2.500 GPa"},
        {EngineeringUnitSystem::Si, PropertyKind::Length, nan, "-- mm"},
        {EngineeringUnitSystem::UsCustomary, PropertyKind::Length, inf, "-- in"},
        {EngineeringUnitSystem::Si, PropertyKind::Length, 0.0, "0 mm"},
        {EngineeringUnitSystem::Si, PropertyKind::Length, 12.3456, "12346 mm"},
        {EngineeringUnitSystem::Si, PropertyKind::Length, 0.00001234, "0.0123 mm"},
        {EngineeringUnitSystem::Si, PropertyKind::WholeNumber, 3.0, "3.000"},
        {EngineeringUnitSystem::UsCustomary, PropertyKind::Mass, 0.45359237, "1.000 lb"},
    };
    for (const Case& c : cases) {
        UnitSystemScope scope(c.system);
        EXPECT_EQ(formatValue(c.kind, c.si).toStdString(), c.text) << c.si;
    }
    UnitSystemScope si(EngineeringUnitSystem::Si);
    EXPECT_EQ(formatArea(0.0019), "19.00 cm²");
    // Declared while the SI scope is still alive; the newer one takes effect.
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    // One square inch is 0.0254 × 0.0254 = 6.4516e-4 m².
    EXPECT_EQ(formatArea(6.4516e-4), "1.000 in²");
}

TEST(StudioUnits, PartKeysReadBackOrAreRefused)
{
    struct Good {
        PartId id;
        const char* key;
    } const good[] = {{{0, -1}, "vehicle"}, {{1, -1}, "nose"},   {{2, 0}, "body:0"}, {{3, 2}, "fins:2"},
                      {{4, 7}, "mass:7"},   {{5, -1}, "motor"}, {{6, -1}, "guides"}};
    for (const Good& g : good) {
        EXPECT_EQ(partKey(g.id).toStdString(), g.key);
        // Matches no part in the table, so a parse that returned true without writing the id would
        // be caught.
        PartId read{9, 9};
        ASSERT_TRUE(partFromKey(QString::fromLatin1(g.key), read)) << g.key;
        EXPECT_EQ(read, g.id) << g.key;
    }
    // Writing does not check the index: this key comes out, yet partFromKey refuses it in the list
    // below. An unknown kind gives an empty key, which is refused as well.
    EXPECT_EQ(partKey({2, -1}), "body:-1");
    EXPECT_EQ(partKey({42, 0}), "");
    for (const char* bad : {"fins:x", "body:-1", "Nose", "tube:1", "fins:", "", "body:1.5"}) {
        PartId read{3, 1};
        EXPECT_FALSE(partFromKey(QString::fromLatin1(bad), read)) << bad;
        // A refused key must leave the caller's id as it was, even when the kind could be read, as
        // in "fins:x".
        EXPECT_EQ(read, (PartId{3, 1})) << bad;
    }
}
