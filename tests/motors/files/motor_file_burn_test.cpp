#include "motors/files/motor_file_burn.h"

#include <gtest/gtest.h>

#include <numeric>

namespace thlm {
namespace {

MotorFileData eClassFile()
{
    MotorFileData f;
    f.name = "E20";
    f.diameterM = 0.024;
    f.lengthM = 0.095;
    f.propellantMassKg = 0.02;
    f.loadedMassKg = 0.05;
    f.timeS = {0.0, 0.1, 1.9, 2.0};
    f.thrustN = {0.0, 20.0, 20.0, 0.0};  // 1 + 36 + 1 = 38 N·s: class E
    return f;
}

double flowIntegral(const BurnHistory& h)
{
    double sum = 0.0;
    for (size_t i = 0; i + 1 < h.curve.timeS.size(); ++i)
        sum += h.curve.massFlowKgS[i] * (h.curve.timeS[i + 1] - h.curve.timeS[i]);
    return sum;
}

TEST(MotorFileBurn, ResampledCurveAndTotals)
{
    const BurnHistory h = motorFileBurn(eClassFile());
    ASSERT_TRUE(h.valid);
    EXPECT_EQ(h.curve.timeS.size(), 32u * 3u + 1u);
    EXPECT_DOUBLE_EQ(h.curve.timeS[16], 0.05);
    EXPECT_DOUBLE_EQ(h.curve.thrustVacN[16], 10.0);
    EXPECT_EQ(h.curve.thrustVacN, h.curve.thrustAmbientN);
    EXPECT_EQ(h.curve.chamberPressurePa, std::vector<double>(97, 0.0));
    EXPECT_NEAR(h.totalImpulseVacNS, 38.0, 1e-12);  // linear pieces integrate exactly
    EXPECT_DOUBLE_EQ(h.burnTimeS, 2.0);
    EXPECT_NEAR(h.averageThrustAmbientN, 19.0, 1e-12);
    EXPECT_NEAR(h.deliveredIspVacS, 38.0 / (0.02 * 9.80665), 1e-9);
    EXPECT_EQ(h.motorClass, "E");
    EXPECT_EQ(h.motorDesignation, "E19");
    // Propellant falls with the impulse burnt, and the mass flow carries all of it out.
    EXPECT_DOUBLE_EQ(h.curve.propellantMassKg.front(), 0.02);
    EXPECT_NEAR(h.curve.propellantMassKg.back(), 0.0, 1e-15);
    EXPECT_NEAR(flowIntegral(h), 0.02, 1e-15);
    EXPECT_DOUBLE_EQ(h.curve.massFlowKgS.back(), 0.0);
}

TEST(MotorFileBurn, MassColumnDrivesPropellantWhenItFalls)
{
    MotorFileData f = eClassFile();
    f.massKg = {0.05, 0.05, 0.03, 0.03};  // propellant leaves during the plateau only
    BurnHistory h = motorFileBurn(f);
    ASSERT_TRUE(h.valid);
    EXPECT_DOUBLE_EQ(h.curve.propellantMassKg[32], 0.02);  // end of the ramp: nothing burnt yet
    EXPECT_NEAR(h.curve.propellantMassKg[64], 0.0, 1e-15);
    EXPECT_NEAR(h.curve.propellantMassKg[48], 0.01, 1e-15);

    f.massKg = {0.05, 0.05, 0.05, 0.06};  // rising: ignored, the impulse fraction is used
    h = motorFileBurn(f);
    EXPECT_NEAR(h.curve.propellantMassKg[48], 0.02 * (1.0 - 19.0 / 38.0), 1e-12);
}

TEST(MotorFileBurn, ZeroThrustAndUnusableRecords)
{
    MotorFileData f = eClassFile();
    f.thrustN = {0.0, 0.0, 0.0, 0.0};
    const BurnHistory h = motorFileBurn(f);
    ASSERT_TRUE(h.valid);
    EXPECT_EQ(h.curve.propellantMassKg, std::vector<double>(97, 0.02));
    EXPECT_EQ(h.curve.massFlowKgS, std::vector<double>(97, 0.0));
    EXPECT_DOUBLE_EQ(h.averageThrustVacN, 0.0);
    EXPECT_DOUBLE_EQ(h.deliveredIspAmbientS, 0.0);
    EXPECT_TRUE(h.motorClass.isEmpty());
    EXPECT_TRUE(h.motorDesignation.isEmpty());

    // A motor of propellant alone burns; one lighter than its own propellant is unusable.
    f = eClassFile();
    f.loadedMassKg = f.propellantMassKg;
    EXPECT_TRUE(motorFileBurn(f).valid);
    f.loadedMassKg = 0.9 * f.propellantMassKg;
    const BurnHistory bad = motorFileBurn(f);
    EXPECT_FALSE(bad.valid);
    EXPECT_TRUE(bad.curve.timeS.empty());
    EXPECT_DOUBLE_EQ(bad.totalImpulseVacNS, 0.0);
}

}  // namespace
}  // namespace thlm
