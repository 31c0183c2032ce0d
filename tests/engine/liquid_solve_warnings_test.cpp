// The warnings a liquid solve hands on: every warning of the thermochemistry, in its order, and
// the expansion screen's own after them; and the discharge coefficients that differ between the
// streams among the input checks.
#include "engine/liquid_input_checks.h"
#include "engine/liquid_solver.h"
#include "project/project_data.h"
#include "thermo/thermo_backend.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>

namespace thlm {
namespace {

// The reference engine (expansion ratio 45.6, exit near 1.1 kPa) at sea level, at the ambient
// pressure its exit nearly matches, and in vacuum. At sea level the thermochemistry and the
// expansion screen each say in their own words that the exit is far below ambient; near the match
// the screen has nothing to say; in vacuum it says that no matched ratio exists.
TEST(LiquidSolveWarnings, EveryThermochemistryWarningIsCarriedOver)
{
    const struct {
        double ambientPa;
        bool screenWarns;
    } cases[] = {{101325.0, true}, {1100.0, false}, {0.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ambient " << c.ambientPa << " Pa");
        ProjectData p;
        p.ambientPressurePa = c.ambientPa;
        const std::vector<QString> thermo = liquidThermoBackend().evaluate(p).warnings;
        ASSERT_FALSE(thermo.empty());
        const EngineSolveResult r = Solver().solve(p, nullptr);
        const std::vector<QString>& solved = r.summary.warnings;
        EXPECT_NE(std::search(solved.begin(), solved.end(), thermo.begin(), thermo.end()), solved.end());
        const QString screen = QStringLiteral("NOZZLE EXPANSION — ") + r.expansionDiagnostics.warning;
        EXPECT_EQ(std::find(solved.begin(), solved.end(), screen) != solved.end(), c.screenWarns);
    }
    // At sea level the thermochemistry's negative Cf_amb and its exit far below ambient both stand
    // beside the screen's sentence.
    const EngineSolveResult seaLevel = Solver().solve(ProjectData{}, nullptr);
    ASSERT_LT(seaLevel.expansionDiagnostics.peOverPa, 0.4);
    const auto& w = seaLevel.summary.warnings;
    for (const char* start : {"Nozzle is severely over-expanded at ambient conditions: Cf_amb = ",
                              "Exit pressure is far below current ambient pressure. ",
                              "NOZZLE EXPANSION — Nozzle is severely overexpanded"})
        EXPECT_TRUE(std::any_of(w.begin(), w.end(), [&](const QString& s) { return s.startsWith(QString::fromUtf8(start)); }))
            << start;
}

// The difference the fuel Cd field's tooltip announces: above 0.05 either way is one warning
// under the fuel Cd, 0.05 itself none, and a coefficient outside (0, 1] only its own error.
TEST(LiquidSolveWarnings, DischargeCoefficientsThatDifferAreAnInputWarning)
{
    const QString sentence =
        QStringLiteral("Oxidizer and fuel Cd values differ by more than 0.05; verify this is intentional and not an input error.");
    const struct {
        double oxidizerCd, fuelCd;
        int warnings;
    } cases[] = {{0.80, 0.80, 0}, {0.80, 0.85, 0}, {0.80, 0.86, 1}, {0.86, 0.80, 1},
                 {0.60, 0.90, 1}, {0.80, 0.0, 0},  {1.2, 0.8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oxidizerCd << " / " << c.fuelCd);
        ProjectData p;
        p.oxidizerDischargeCoefficient = c.oxidizerCd;
        p.fuelDischargeCoefficient = c.fuelCd;
        int found = 0;
        for (const InputIssue& issue : validateInputs(p, nullptr))
            if (issue.message == sentence) {
                ++found;
                EXPECT_FALSE(issue.isError);
                EXPECT_EQ(issue.fieldKey, QStringLiteral("fuelCd"));
            }
        EXPECT_EQ(found, c.warnings);
    }
}

}  // namespace
}  // namespace thlm
