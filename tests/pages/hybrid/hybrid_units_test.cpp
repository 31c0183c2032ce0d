#include "pages/hybrid/hybrid_grain_summary.h"
#include "pages/hybrid/hybrid_units.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

TEST(HybridUnits, TemperaturesReadAsCelsiusOrFahrenheit)
{
    {
        UnitSystemScope si(EngineeringUnitSystem::Si);
        EXPECT_DOUBLE_EQ(hybridTemperatureFromDisplay(20.0), 293.15);
        EXPECT_NEAR(hybridTemperatureDisplay(273.15), 0.0, 1e-12);
        EXPECT_EQ(hybridTemperatureUnit(), QStringLiteral("\u00b0C"));
    }
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    // 20 °F is 6.6667 °C below freezing.
    EXPECT_NEAR(hybridTemperatureFromDisplay(20.0), 266.483333, 1e-6);
    // Water freezes at 32 °F and boils at 212 °F.
    EXPECT_NEAR(hybridTemperatureDisplay(273.15), 32.0, 1e-12);
    EXPECT_NEAR(hybridTemperatureDisplay(373.15), 212.0, 1e-9);
    // -40 is the same in both scales.
    EXPECT_NEAR(hybridTemperatureFromDisplay(-40.0), 233.15, 1e-9);
    EXPECT_EQ(hybridTemperatureUnit(), QStringLiteral("\u00b0F"));
}

TEST(HybridUnits, VolumesShowInLitresOrCubicInches)
{
    {
        UnitSystemScope si(EngineeringUnitSystem::Si);
        EXPECT_DOUBLE_EQ(hybridVolumeDisplay(0.001), 1.0);
        EXPECT_DOUBLE_EQ(hybridVolumeFromDisplay(2.5), 0.0025);
    }
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    // One litre is 1000 cm³ over 2.54³ cm³ per cubic inch.
    EXPECT_NEAR(hybridVolumeDisplay(0.001), 1000.0 / (2.54 * 2.54 * 2.54), 1e-9);
    EXPECT_EQ(QString::number(hybridVolumeDisplay(0.001), 'g', 6), QStringLiteral("61.0237"));
    EXPECT_NEAR(hybridVolumeFromDisplay(61.0237440947323), 0.001, 1e-15);
    EXPECT_EQ(hybridVolumeUnit(), QStringLiteral("in\u00b3"));
}

TEST(HybridUnits, MassAndMassFlowInPounds)
{
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    // The avoirdupois pound is exactly 0.45359237 kg.
    EXPECT_DOUBLE_EQ(hybridMassFlowFromDisplay(1.0), 0.45359237);
    EXPECT_NEAR(hybridMassFromDisplay(hybridMassDisplay(3.7)), 3.7, 1e-14);
    EXPECT_NEAR(hybridMassFromDisplay(1.0), 0.45359237, 1e-15);
}

TEST(HybridUnits, OrificeCountKeepsWholeNumbersUpToAMillion)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double typed;
        int count;
    } cases[] = {{2.5, 0}, {-1.0, 0}, {2000000.0, 0}, {1000001.0, 0}, {nan, 0},
                 {std::numeric_limits<double>::infinity(), 0}, {0.0, 0}, {1.0, 1}, {12.0, 12}, {1000000.0, 1000000}};
    for (const auto& c : cases)
        EXPECT_EQ(hybridOrificeCount(c.typed), c.count) << c.typed;
}

TEST(HybridGrainSummary, ClosedFormsOfTheGrain)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    HybridGrainSummaryValues v;
    v.grainOuterDiameterM = 0.080;
    v.portDiameterM = 0.030;
    v.grainLengthM = 0.300;
    v.fuelDensityKgM3 = 930.0;
    v.oxidizerMassFlowKgS = 1.0;
    v.throatDiameterM = 0.020;
    // Wall (80 - 30)/2; mass 930·0.3·π/4·(0.08² - 0.03²) = 1.2052 kg; flux 1/(π/4·0.03²) = 1414.7;
    // area ratio (30/20)².
    EXPECT_EQ(hybridGrainSummaryText(v),
              QStringLiteral("Wall thickness 25.00 mm, fuel mass 1.205 kg, oxidizer mass flux at ignition 1415 "
                             "kg/(m\u00b2\u00b7s), port area over throat area 2.25."));

    // Parts whose input is not given are left out, in order.
    HybridGrainSummaryValues partial = v;
    partial.oxidizerMassFlowKgS = 0.0;
    partial.throatDiameterM = 0.0;
    EXPECT_EQ(hybridGrainSummaryText(partial), QStringLiteral("Wall thickness 25.00 mm, fuel mass 1.205 kg."));
    partial.fuelDensityKgM3 = 0.0;
    EXPECT_EQ(hybridGrainSummaryText(partial), QStringLiteral("Wall thickness 25.00 mm."));
}

TEST(HybridGrainSummary, UndrawableGrainsAskForOne)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    const QString ask = QStringLiteral("Enter the grain outer diameter, a smaller port diameter and the length.");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double D, d, L;
    } cases[] = {{0.08, 0.08, 0.3}, {0.08, 0.09, 0.3}, {0.0, 0.03, 0.3}, {0.08, 0.0, 0.3},
                 {0.08, 0.03, 0.0}, {nan, 0.03, 0.3}, {0.08, 0.03, nan}, {0.08, -0.03, 0.3}};
    for (const auto& c : cases) {
        HybridGrainSummaryValues v;
        v.grainOuterDiameterM = c.D;
        v.portDiameterM = c.d;
        v.grainLengthM = c.L;
        v.fuelDensityKgM3 = 930.0;
        EXPECT_EQ(hybridGrainSummaryText(v), ask) << c.D << " " << c.d << " " << c.L;
    }
}

TEST(HybridGrainSummary, InchesAreConvertedBeforeAnyPart)
{
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    HybridGrainSummaryValues v;
    v.grainOuterDiameterM = 3.15 * 0.0254;
    v.portDiameterM = 1.18 * 0.0254;
    v.grainLengthM = 12.0 * 0.0254;
    v.throatDiameterM = 0.59 * 0.0254;
    // (3.15 - 1.18)/2 = 0.985 in; (1.18/0.59)² = 4.
    EXPECT_EQ(hybridGrainSummaryText(v), QStringLiteral("Wall thickness 0.9850 in, port area over throat area 4.00."));
}

} // namespace
} // namespace thlm
