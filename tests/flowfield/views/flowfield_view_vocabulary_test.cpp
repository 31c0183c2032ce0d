/*
 * Checks the names, keys and labels of the view's enums and the lookup of single values in a probe
 * sample. Enum values outside the known set are made by casting integers, and each lookup must
 * answer them with a default, an empty key or NaN. A sample gives a number only if it is valid
 * and, for optional quantities, if the matching flag is set.
 */
#include "flowfield/views/flowfield_view_vocabulary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(FlowfieldViewVocabulary, NamesFallBackForUnknownValues)
{
    EXPECT_EQ(flowfieldToolModeName(static_cast<FlowfieldToolMode>(7)), QStringLiteral("Pan / Zoom"));
    EXPECT_TRUE(flowfieldToolModeImplemented(FlowfieldToolMode::Traces));
    // An unknown mode gets a usable name but must not count as implemented, on either side of the
    // known values.
    EXPECT_FALSE(flowfieldToolModeImplemented(static_cast<FlowfieldToolMode>(3)));
    EXPECT_FALSE(flowfieldToolModeImplemented(static_cast<FlowfieldToolMode>(-1)));
    EXPECT_EQ(flowfieldTraceColorModeName(static_cast<FlowfieldTraceColorMode>(9)), QStringLiteral("Fixed color"));
    EXPECT_EQ(flowfieldTraceDirectionName(static_cast<FlowfieldTraceDirection>(5)), QStringLiteral("Forward"));
    EXPECT_EQ(flowfieldProbeValueKey(static_cast<FlowfieldProbeValue>(15)), QString());
    EXPECT_EQ(flowfieldProbeValueLabel(FlowfieldProbeValue::Density), QStringLiteral("rho (kg/m^3)"));
    EXPECT_EQ(flowfieldProbeValueKey(FlowfieldProbeValue::NuTilde), QStringLiteral("nu_tilde"));
    const QList<FlowfieldProbeValue> expected = {FlowfieldProbeValue::X,        FlowfieldProbeValue::R,
                                                 FlowfieldProbeValue::Mach,     FlowfieldProbeValue::Pressure,
                                                 FlowfieldProbeValue::Temperature, FlowfieldProbeValue::Density};
    // QList compares element by element, so the order is checked as well as the choice.
    EXPECT_EQ(flowfieldProbeDefaultValues(), expected);
}

TEST(FlowfieldViewVocabulary, SampleValueHonoursAvailability)
{
    FlowfieldProbeSample s;
    s.x = 1.0;
    EXPECT_TRUE(std::isnan(s.value(FlowfieldProbeValue::X)));  // invalid sample
    s.valid = true;
    // The numbers are filled in while their flags are still off, so the NaN results below come
    // from the flags and not from empty fields.
    s.effectiveViscosity = 2.0;
    s.turbulentViscosity = 3.0;
    s.radialVelocity = 4.0;
    EXPECT_EQ(s.value(FlowfieldProbeValue::X), 1.0);
    EXPECT_TRUE(std::isnan(s.value(FlowfieldProbeValue::EffectiveViscosity)));
    EXPECT_TRUE(std::isnan(s.value(FlowfieldProbeValue::TurbulentViscosity)));
    EXPECT_TRUE(std::isnan(s.value(FlowfieldProbeValue::RadialVelocity)));
    // One flag opens both viscosities; radial velocity has its own.
    s.hasViscosity = true;
    s.hasRadialVelocity = true;
    EXPECT_EQ(s.value(FlowfieldProbeValue::EffectiveViscosity), 2.0);
    EXPECT_EQ(s.value(FlowfieldProbeValue::TurbulentViscosity), 3.0);
    EXPECT_EQ(s.value(FlowfieldProbeValue::RadialVelocity), 4.0);
    // Even a valid sample has no number for a quantity it doesn't know.
    EXPECT_TRUE(std::isnan(s.value(static_cast<FlowfieldProbeValue>(15))));
}

}  // namespace
}  // namespace thlm
