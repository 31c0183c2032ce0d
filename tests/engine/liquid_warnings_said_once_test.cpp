// Warnings a user reads once: the over-expansion of a sea-level nozzle in one sentence, and the
// discharge coefficients that differ between the streams already among the input checks.
#include "engine/liquid_input_checks.h"
#include "engine/liquid_solver.h"
#include "engine/nozzle_screens.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>

namespace thlm {
namespace {

bool aboutOverExpansion(const QString& w)
{
    return w.contains(QLatin1String("over-expanded"), Qt::CaseInsensitive) ||
           w.contains(QLatin1String("overexpanded"), Qt::CaseInsensitive) ||
           w.contains(QLatin1String("far below"), Qt::CaseInsensitive);
}

// The reference engine (expansion ratio 45.6 at 101.325 kPa) exhausts far below ambient: the
// thermochemistry's negative Cf_amb, its "far below ambient" and the expansion screen all say so,
// and the user reads it once, as the screen's sentence with its Pe/Pa.
TEST(LiquidWarningsSaidOnce, SeverelyOverExpandedNozzle)
{
    const EngineSolveResult r = Solver().solve(ProjectData{}, nullptr);
    ASSERT_LT(r.expansionDiagnostics.peOverPa, 0.4);
    const auto& w = r.summary.warnings;
    EXPECT_EQ(std::count_if(w.begin(), w.end(), aboutOverExpansion), 1);
    EXPECT_EQ(std::count_if(w.begin(), w.end(),
                            [](const QString& s) {
                                return s.startsWith(QStringLiteral("NOZZLE EXPANSION — Nozzle is severely overexpanded"));
                            }),
              1);
    EXPECT_TRUE(std::none_of(w.begin(), w.end(), restatesNozzleExpansion));
}

// Vacuum: nothing is over-expanded and nothing says so.
TEST(LiquidWarningsSaidOnce, VacuumNozzleSaysNothingOfOverExpansion)
{
    ProjectData p;
    p.ambientPressurePa = 0.0;
    const EngineSolveResult r = Solver().solve(p, nullptr);
    const auto& w = r.summary.warnings;
    EXPECT_EQ(std::count_if(w.begin(), w.end(), aboutOverExpansion), 0);
}

// The difference the fuel Cd field's tooltip announces: above 0.05 either way is one warning
// under the fuel Cd, 0.05 itself none, and a coefficient outside (0, 1] only its own error.
TEST(LiquidWarningsSaidOnce, DischargeCoefficientsThatDifferAreAnInputWarning)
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
