#include "pages/hybrid/hybrid_sizing_text.h"
#include "project/units.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

HybridSizingResult sized(HybridFeedMode mode)
{
    HybridSizingResult r;
    r.ok = true;
    r.burnSolves = 12;
    r.averageThrustN = 1500.0;
    r.ignitionPressurePa = 3.0e6;
    r.averageMixtureRatio = 6.5;
    HybridMotorInputs& p = r.inputs;
    p.grainOuterDiameterM = 0.08;
    p.grainLengthM = 0.3;
    p.portDiameterM = 0.03;
    p.throatDiameterM = 0.02;
    p.expansionRatio = 4.0;
    p.oxidizerMassFlowKgS = 1.0;
    p.feed.mode = mode;
    p.feed.tankVolumeM3 = 0.01;
    p.feed.tankLiquidFraction = 0.8;
    p.feed.tankTemperatureK = 293.15;
    p.feed.injectorOrificeCount = 12;
    p.feed.injectorOrificeDiameterM = 0.0015;
    p.feed.injectorDischargeCoefficient = 0.65;
    p.feed.supplyPressurePa = 5.0e6;
    p.feed.supplyTemperatureK = 283.15;
    return r;
}

TEST(HybridSizingText, FeedSentenceByMode)
{
    const EngineeringUnitSystem old = engineeringUnitSystemStorage();
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    const QString flow = hybridSizingSummary(sized(HybridFeedMode::PrescribedFlow));
    EXPECT_TRUE(flow.startsWith(QStringLiteral("Proposed in 12 burn solves: fuel grain "))) << flow.toStdString();
    EXPECT_TRUE(flow.contains(QStringLiteral("on average. Average thrust "))) << flow.toStdString();
    EXPECT_TRUE(flow.contains(QStringLiteral("expansion ratio 4.000,"))) << flow.toStdString();
    EXPECT_TRUE(flow.endsWith(QStringLiteral(", average O/F 6.500."))) << flow.toStdString();

    // 0.01 m³ is 10 L; 293.15 K is 20 °C; 80 % of the tank is liquid.
    const QString blowdown = hybridSizingSummary(sized(HybridFeedMode::NitrousBlowdown));
    EXPECT_TRUE(blowdown.contains(QStringLiteral(" Tank 10.00 L, 80.00 % liquid at 20.00 \u00b0C; injector 12 \u00d7 ")))
        << blowdown.toStdString();
    EXPECT_TRUE(blowdown.contains(QStringLiteral(", discharge coefficient 0.6500. Average thrust")))
        << blowdown.toStdString();
    const QString pressurized = hybridSizingSummary(sized(HybridFeedMode::PressurizedLiquid));
    EXPECT_TRUE(pressurized.contains(QStringLiteral("at 20.00 \u00b0C held at "))) << pressurized.toStdString();
    const QString gas = hybridSizingSummary(sized(HybridFeedMode::RegulatedGas));
    EXPECT_TRUE(gas.contains(QStringLiteral(" and 10.00 \u00b0C; orifice 12 \u00d7 "))) << gas.toStdString();
    EXPECT_FALSE(gas.contains(QStringLiteral("Tank")));

    // 10 L is 610.2 in³; 20 °C is 68 °F.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    const QString us = hybridSizingSummary(sized(HybridFeedMode::NitrousBlowdown));
    EXPECT_TRUE(us.contains(QStringLiteral(" Tank 610.2 in\u00b3, 80.00 % liquid at 68.00 \u00b0F;"))) << us.toStdString();
    engineeringUnitSystemStorage() = old;
}

} // namespace
} // namespace thlm
