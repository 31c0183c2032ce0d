// The stability screen against the closed forms of a cylindrical chamber's acoustics: the ideal-gas
// sound speed and the Bessel-function zeros of the tangential and radial modes.

#include "pages/liquid_review/stability_screen.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Runs the acoustic stability screen on small made-up engines and compares it with values worked
// out by hand. Each test builds a Chamber, overwrites the solve-result or project fields it is
// about, and passes both to screenCombustionStability. The assessment that comes back carries the
// sound speed, the modes, the injection frequencies and the verdict, and stabilityNotesText turns
// that assessment alone into text. The chamber values are picked so that limits fall on exact
// numbers, so a changed Chamber default shifts expected values in several tests.
constexpr double kPi = 3.14159265358979323846;

// A chamber whose gas gives a sound speed of exactly 400 m/s (γ = 1, MW = R, Tc = 160,000 K), so
// that 1L = 400 / (2·Lc) is exact; no orifice data unless a test sets it.
struct Chamber {
    EngineSolveResult result;
    ProjectData project;
    Chamber(double lengthM, double diameterM)
    {
        result.geometry.chamberLengthM = lengthM;
        result.geometry.chamberDiameterM = diameterM;
        result.summary.chamber.gamma = 1.0;
        // The molecular weight cancels the gas constant in a = sqrt(γ·R·T/MW), which leaves
        // sqrt(160,000) = 400 m/s.
        result.summary.chamber.molecularWeightKgKmol = kStabilityGasConstant;
        result.performance.chamberTemperatureK = 160000.0;
        project.oxidizerOrificeDiameterM = 0.0;
        project.fuelOrificeDiameterM = 0.0;
    }
};

TEST(StabilityScreen, SoundSpeedOfSeaLevelAirIsThePublishedValue)
{
    Chamber c(1.0, 0.1);
    // Air replaces the artificial gas, so here the value and units of the gas constant matter.
    // With 8314.32 J/(kmol·K) the formula gives 340.294 m/s and with 8314.46 it gives 340.297,
    // both inside the 0.01 tolerance.
    c.result.summary.chamber.gamma = 1.4;
    c.result.summary.chamber.molecularWeightKgKmol = 28.9644;
    c.result.performance.chamberTemperatureK = 288.15;
    const StabilityAssessment s = screenCombustionStability(c.result, c.project);
    ASSERT_TRUE(s.valid);
    // Standard atmosphere at sea level: 340.294 m/s.
    EXPECT_NEAR(s.soundSpeedMs, 340.294, 0.01);
    EXPECT_DOUBLE_EQ(s.chamberDiameterM, 0.1);
    EXPECT_DOUBLE_EQ(s.chamberLengthM, 1.0);
}

TEST(StabilityScreen, ModesFollowTheBesselZerosOfACylinder)
{
    Chamber c(0.5, 0.2);
    const StabilityAssessment s = screenCombustionStability(c.result, c.project);
    // The loop below indexes four entries, so a wrong count must end the test here.
    ASSERT_EQ(s.modes.size(), 4u);
    // First zeros of J1' (1.841184), J2' (3.054237) and J1 (3.831706), from the tables.
    const std::pair<const char*, double> expected[] = {{"1L", 400.0 / (2.0 * 0.5)},
                                                       {"1T", 1.841184 * 400.0 / (kPi * 0.2)},
                                                       {"2T", 3.054237 * 400.0 / (kPi * 0.2)},
                                                       {"1R", 3.831706 * 400.0 / (kPi * 0.2)}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.modes[i].name, QString::fromLatin1(expected[i].first));
        // The tolerance is relative, 0.04 Hz for 1L at 400 Hz and about 0.12 Hz for 1T at 1172 Hz,
        // so zeros rounded to fewer digits still pass.
        EXPECT_NEAR(s.modes[i].frequencyHz, expected[i].second, 1e-4 * expected[i].second) << expected[i].first;
        EXPECT_FALSE(s.modes[i].coupled);
    }
    EXPECT_EQ(s.oxidizerInjectionFrequencyHz, 0.0);
    EXPECT_EQ(s.status, QStringLiteral("No acoustic coupling flagged"));
    EXPECT_TRUE(stabilityNotesText(s).contains(
        QStringLiteral("  Not computed (injection velocity or orifice data unavailable).\n")));
}

TEST(StabilityScreen, VerdictAtTheChuggingAndCouplingBounds)
{
    struct Case {
        const char* what;
        double lengthM;         // 1L = 200 / lengthM Hz
        double oxVelocityMs;    // injection frequency v / (0.5 · 2 · 0.5) = v / 0.5 Hz
        const char* status;
        bool firstCoupled;
    };
    // The rows sit on either side of two strict bounds. 1L is marginal below 200 Hz but not at
    // 200. Coupling needs a gap under 30 % of the mode frequency: 70 m/s gives 140 Hz, exactly 30
    // % below 200, and is not coupled, while 70.1 m/s gives 140.2 Hz and is.
    const Case cases[] = {
        {"1L at 199 Hz, no injection data", 400.0 / 398.0, 0.0, "Marginal", false},
        {"1L at exactly 200 Hz", 1.0, 0.0, "No acoustic coupling flagged", false},
        {"injection exactly 30 % below 1L", 1.0, 70.0, "No acoustic coupling flagged", false},
        {"injection 29.9 % below 1L", 1.0, 70.1, "Concern", true},
        {"injection at 1L", 1.0, 100.0, "Concern", true},
    };
    for (const Case& k : cases) {
        // At 10 m the 1T mode is near 23 Hz and 1R near 49 Hz, so only 1L can couple. The 200 Hz
        // row also shows that such low transverse modes do not make the verdict marginal.
        Chamber c(k.lengthM, 10.0);  // tangential and radial modes far below the injection
        // The ratio times the orifice diameter is the orifice length, 0.25 m, and the injection
        // frequency is the velocity over twice that length.
        c.project.injectorLengthToDiameter = 0.5;
        c.project.oxidizerOrificeDiameterM = 0.5;
        c.result.injector.oxidizer.injectionVelocityMS = k.oxVelocityMs;
        const StabilityAssessment s = screenCombustionStability(c.result, c.project);
        ASSERT_TRUE(s.valid) << k.what;
        EXPECT_EQ(s.status, QString::fromLatin1(k.status)) << k.what;
        EXPECT_EQ(s.modes[0].coupled, k.firstCoupled) << k.what;
        // Exact comparison works because dividing by a power of two does not round.
        EXPECT_EQ(s.oxidizerInjectionFrequencyHz, k.oxVelocityMs / 0.5) << k.what;
    }
}

TEST(StabilityScreen, GasPropertiesAndGeometryThatStopTheScreen)
{
    struct Case {
        const char* what;
        double chamberGamma, thermoGamma, chamberMw, thermoMw, tc, dc;
        bool valid;
        const char* status;
        double soundSpeed;  // 0: not computed
    };
    const double r = kStabilityGasConstant;
    // The chamber's own gas values are tried first and the summary's values replace them when
    // unusable. In the first row 2.5 is above the limit of 2, so 1.2 is used and the sound speed
    // is sqrt(192,000), about 438.2 m/s. A missing temperature or diameter leaves the sound speed
    // at 0 even though the gas properties are usable.
    const Case cases[] = {
        {"γ 2.5 falls back to 1.2", 2.5, 1.2, r, r, 160000.0, 0.2, true, "", std::sqrt(1.2 * 160000.0)},
        {"γ exactly 2 is accepted", 2.0, 1.2, r, r, 160000.0, 0.2, true, "", std::sqrt(2.0 * 160000.0)},
        {"γ NaN falls back", std::nan(""), 1.0, r, r, 160000.0, 0.2, true, "", 400.0},
        {"both γ out of range", 2.5, 0.9, r, r, 160000.0, 0.2, false, "Not assessed", 0.0},
        {"molecular weight falls back", 1.0, 1.0, 0.0, r, 160000.0, 0.2, true, "", 400.0},
        {"no molecular weight", 1.0, 1.0, 0.0, 0.0, 160000.0, 0.2, false, "Not assessed", 0.0},
        {"no chamber temperature", 1.0, 1.0, r, r, 0.0, 0.2, false, "", 0.0},
        {"no chamber diameter", 1.0, 1.0, r, r, 160000.0, 0.0, false, "", 0.0},
    };
    for (const Case& k : cases) {
        Chamber c(1.0, k.dc);
        c.result.summary.chamber.gamma = k.chamberGamma;
        c.result.summary.gamma = k.thermoGamma;
        c.result.summary.chamber.molecularWeightKgKmol = k.chamberMw;
        c.result.summary.molecularWeightKgKmol = k.thermoMw;
        c.result.performance.chamberTemperatureK = k.tc;
        const StabilityAssessment s = screenCombustionStability(c.result, c.project);
        EXPECT_EQ(s.valid, k.valid) << k.what;
        // An empty status in a row means that the status is not checked for it.
        if (*k.status)
            EXPECT_EQ(s.status, QString::fromUtf8(k.status)) << k.what;
        // The tolerance shrinks to zero with the expected value, so a sound speed that was not
        // computed must be exactly 0.
        EXPECT_NEAR(s.soundSpeedMs, k.soundSpeed, 1e-9 * k.soundSpeed) << k.what;
        if (!k.valid) {
            EXPECT_TRUE(s.modes.empty()) << k.what;
            // The notes give this one sentence whatever stopped the screen; the specific reason is
            // in the message.
            EXPECT_EQ(stabilityNotesText(s), QStringLiteral("Stability analysis requires a completed solve."));
        }
    }
    Chamber gas(1.0, 0.2);
    // Both values have to be out of range, or the screen would fall back to the usable one.
    gas.result.summary.chamber.gamma = gas.result.summary.gamma = 3.0;
    EXPECT_TRUE(screenCombustionStability(gas.result, gas.project).message.startsWith(
        QStringLiteral("Acoustic screen requires valid chamber gamma (1 < \u03b3 \u2264 2).")));
}

TEST(StabilityScreen, NotesListOnlyTheComputedInjectionFrequencies)
{
    Chamber c(1.0, 10.0);
    c.project.injectorLengthToDiameter = 0.5;
    // Only the fuel orifice gets a size. The oxidizer diameter stays at the Chamber's zero, which
    // keeps its frequency uncomputed.
    c.project.fuelOrificeDiameterM = 0.5;
    c.result.injector.fuel.injectionVelocityMS = 1000.0;  // 2000 Hz, far from every mode
    const QString notes = stabilityNotesText(screenCombustionStability(c.result, c.project));
    // Matching through to the next heading proves that no other line follows the fuel entry.
    EXPECT_TRUE(notes.contains(QStringLiteral("Injection frequencies\n  Fuel: 2000.0 Hz\n\nMode formulae\n")));
    EXPECT_FALSE(notes.contains(QStringLiteral("Oxidizer:")));
    EXPECT_FALSE(notes.contains(QStringLiteral("Not computed")));
}

} // namespace
} // namespace thlm
