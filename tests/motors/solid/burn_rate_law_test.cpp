/*
 * Checks the solid motor's burn rate law and the strength check of its case against reference
 * numbers. The burn rate part goes from a built-in propellant to rate, steady pressure and
 * characteristic velocity, with NaN as the answer where no value exists. The case part starts from
 * one steel tube and varies single inputs to reach the margins, the explanatory text and the error
 * list.
 */
#include "motors/solid/burn_rate_law.h"
#include "motors/solid/motor_case_check.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(BurnRateLaw, PublishedValues)
{
    const SolidPropellant& knsb = *findBuiltInSolidPropellant(QStringLiteral("KNSB-NAKKA"));
    // The coefficient 3.907 is in mm/s with pressure in MPa, so 5e6 Pa enters as 5.0 and the
    // factor 0.001 turns the rate into m/s.
    EXPECT_NEAR(burnRateMS(knsb.burnRateRanges[3], 5e6), 0.001 * 3.907 * std::pow(5.0, 0.535), 1e-15);
    EXPECT_NEAR(burnRateMS(knsb.burnRateRanges[0], 1e6), 0.01071, 1e-12);
    const double p = steadyChamberPressurePa(knsb.burnRateRanges[3], 300, 1841, 908.3);
    EXPECT_NEAR(p, 4250987, 5);
    // The steady pressure closes the mass balance ρ·r·A_b = p·A_t/c*.
    EXPECT_NEAR(1841 * burnRateMS(knsb.burnRateRanges[3], p) * 300, p / 908.3, 1e-9 * p / 908.3);
    EXPECT_NEAR(idealCharacteristicVelocityMS(1.137, 1600, 39.87), 908.23, 0.01);
    EXPECT_NEAR(idealCharacteristicVelocityMS(1.131, 1710, 42.42), 912.03, 0.01);
    BurnRateRange unit = knsb.burnRateRanges[0];
    // Steady pressure scales with the power 1/(1 - n), which has no finite value at n = 1, so NaN
    // is expected.
    unit.exponent = 1.0;
    EXPECT_TRUE(std::isnan(steadyChamberPressurePa(unit, 300, 1841, 908.3)));
    unit.coefficientBasis = BurnRateCoefficientBasis::NotGiven;
    EXPECT_TRUE(std::isnan(burnRateMS(unit, 1e6)));
    double rate = 0, pressure = 0;
    EXPECT_TRUE(burnRateBasisUnits(BurnRateCoefficientBasis::InSPsi, rate, pressure));
    EXPECT_EQ(rate, 0.0254);
    EXPECT_EQ(pressure, 6894.757293168);
    // A value outside the enum must return false and overwrite rate with NaN, so the 0.0254 left
    // from the call above cannot be mistaken for an answer.
    EXPECT_FALSE(burnRateBasisUnits(static_cast<BurnRateCoefficientBasis>(9), rate, pressure));
    EXPECT_TRUE(std::isnan(rate));
    // The upper limit admits 5/3, the value of a monatomic ideal gas. The lower one lies just
    // above 1, where terms in 1/(γ - 1) blow up.
    EXPECT_TRUE(solidGammaUsable(5.0 / 3.0));
    EXPECT_TRUE(solidGammaUsable(1.000001));
    EXPECT_FALSE(solidGammaUsable(1.7));
    EXPECT_FALSE(solidGammaUsable(1.0000009));
}

// Reference tube with a 50 mm inner and a 53 mm outer radius; the design factors stay at their
// defaults.
MotorCaseInputs steelCase()
{
    MotorCaseInputs c;
    c.wallThicknessM = 0.003;
    c.innerDiameterM = 0.1;
    c.yieldStrengthPa = 250e6;
    c.ultimateStrengthPa = 310e6;
    return c;
}

// With radii of 50 and 53 mm at 6 MPa, hoop stress is 6·(53² + 50²)/(53² - 50²) = 103.09 MPa. The
// equivalent stress adds the pressure on the inner wall, giving 109.09 MPa.
TEST(MotorCaseCheck, ThickWallReferenceCase)
{
    const MotorCaseResult r = checkMotorCase(steelCase(), 0.1, 6e6, 1.5);
    ASSERT_TRUE(r.checked);
    EXPECT_NEAR(r.hoopStressPa, 103.09e6, 0.01e6);
    EXPECT_NEAR(r.axialStressPa, 48.54e6, 0.01e6);
    EXPECT_NEAR(r.equivalentStressPa, 109.09e6, 0.01e6);
    // The margin is strength over factored stress, minus 1: 250/(1.25·109.09) - 1 = 0.83 on yield
    // and 310/(1.4·109.09) - 1 = 1.03 on ultimate. Yield is the smaller, so the allowed pressure
    // is 6·1.833 = 11.0 MPa.
    EXPECT_NEAR(r.yieldMargin, 0.83, 0.005);
    EXPECT_NEAR(r.ultimateMargin, 1.03, 0.005);
    EXPECT_NEAR(r.allowedPeakPressurePa, 11.0e6, 0.01e6);
    const QString basis = motorCaseBasis(steelCase(), r);
    EXPECT_TRUE(basis.contains(QStringLiteral("on yield (NASA-STD-5001B Table 1, metallic structures, protoflight). The")));
    EXPECT_TRUE(basis.contains(QStringLiteral("at the peak chamber pressure 6 MPa (t = 1.5 s)")));
    MotorCaseInputs userFactor = steelCase();
    userFactor.yieldFactor = 1.5;
    // The %1 is deliberate: user text that looks like a QString::arg placeholder must come through
    // unchanged.
    userFactor.material = QStringLiteral("4130 %1 steel");
    const QString userBasis = motorCaseBasis(userFactor, checkMotorCase(userFactor, 0.1, 6e6, 1.5));
    EXPECT_TRUE(userBasis.contains(QStringLiteral(" (entered by the user;")));
    EXPECT_TRUE(userBasis.contains(QStringLiteral("; material: 4130 %1 steel.")));
}

// All problems are collected in a fixed order instead of stopping at the first, and a failed check
// leaves the stresses at zero.
TEST(MotorCaseCheck, InputProblemsAreAllReported)
{
    MotorCaseInputs weak = steelCase();
    weak.wallThicknessM = 0;
    weak.yieldStrengthPa = 300e6;
    weak.ultimateStrengthPa = 250e6;
    const MotorCaseResult r = checkMotorCase(weak, 0.1, 6e6, 1);
    EXPECT_FALSE(r.checked);
    EXPECT_EQ(r.errors, (QList<QString>{QStringLiteral("the case wall thickness must be above 0"),
                                        QStringLiteral("the ultimate strength is below the yield strength")}));
    EXPECT_EQ(r.hoopStressPa, 0.0);
    MotorCaseInputs noDiameter = steelCase();
    noDiameter.innerDiameterM = 0;
    EXPECT_EQ(checkMotorCase(noDiameter, 0, 6e6, 1).errors,
              QList<QString>{QStringLiteral("the case inner diameter is not known (no grain outer diameter)")});
    MotorCaseInputs narrow = steelCase();
    narrow.innerDiameterM = 0.098;
    EXPECT_EQ(checkMotorCase(narrow, 0.1, 6e6, 1).errors,
              QList<QString>{QStringLiteral("the case inner diameter is smaller than the grain")});
    MotorCaseInputs nanFactor = steelCase();
    // NaN compares false with everything, so a plain "below 1" test would let it pass.
    nanFactor.yieldFactor = std::nan("");
    EXPECT_EQ(checkMotorCase(nanFactor, 0.1, 6e6, 1).errors,
              QList<QString>{QStringLiteral("the yield design factor must be at least 1")});
    // Untouched inputs mean that no case was entered: nothing is checked, and that is not an
    // error.
    EXPECT_FALSE(checkMotorCase(MotorCaseInputs(), 0.1, 6e6, 1).checked);
    EXPECT_TRUE(checkMotorCase(MotorCaseInputs(), 0.1, 6e6, 1).errors.isEmpty());
}

} // namespace
} // namespace thlm
