// The rows of the hybrid Burn summary that depend on the feed and on the oxidizer's enthalpy, and
// the summary sentence of a curve that ends early, on hand-made results.

#include "ui/motor_ui_texts.h"
#include "pages/hybrid/hybrid_review_texts.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

QString rowValue(const HybridReviewRows& rows, const QString& label)
{
    for (const auto& row : rows)
        if (row.first == label)
            return row.second;
    return QStringLiteral("(no row)");
}

EngineSolveResult solved(HybridFeedMode mode)
{
    EngineSolveResult r;
    r.summary.engineType = EngineType::Hybrid;
    r.summary.convergence.converged = true;
    r.summary.convergence.terminationReason = QStringLiteral("quasi_steady_burn_complete");
    r.burn.valid = true;
    r.burn.burnTimeS = 6.5;
    r.hybrid.feed.mode = mode;
    return r;
}

TEST(HybridReviewTexts, EnthalpyAndTankRowsFollowTheFeed)
{
    const QString enthalpy = QStringLiteral("Oxidizer enthalpy from its table card");
    struct Case {
        HybridFeedMode mode;
        double offset, low, high, depletion;
        const char* enthalpyText;  // nullptr: no row
        const char* liquidText;    // nullptr: no row
    } cases[] = {
        {HybridFeedMode::PrescribedFlow, 0.0, 0.0, 0.0, -1.0, nullptr, nullptr},
        {HybridFeedMode::PrescribedFlow, -255100.0, -255100.0, -255100.0, -1.0, "-255.1 kJ/kg", nullptr},
        // Half a J/kg apart is one value; 2 kJ/kg apart is a range.
        {HybridFeedMode::NitrousBlowdown, -250000.0, -250000.5, -250000.0, 0.0, "-250.0 kJ/kg", "runs out at 0 s"},
        {HybridFeedMode::PressurizedLiquid, -250000.0, -252000.0, -250000.0, -1.0, "-252.0 to -250.0 kJ/kg",
         "lasts the burn"},
        {HybridFeedMode::RegulatedGas, 0.0, 0.0, 0.0, -1.0, "0.0 kJ/kg", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        EngineSolveResult r = solved(c.mode);
        r.hybrid.thermoOxidizerState.enthalpyOffsetJKg = c.offset;
        r.hybrid.thermoOxidizerState.enthalpyOffsetMinJKg = c.low;
        r.hybrid.thermoOxidizerState.enthalpyOffsetMaxJKg = c.high;
        r.hybrid.feed.liquidDepletionTimeS = c.depletion;
        const HybridReviewRows rows = hybridBurnSummaryRows(r, 0.03);
        EXPECT_EQ(rowValue(rows, enthalpy), c.enthalpyText ? QString::fromUtf8(c.enthalpyText) : QStringLiteral("(no row)"));
        EXPECT_EQ(rowValue(rows, QStringLiteral("Liquid in the tank")),
                  c.liquidText ? QString::fromUtf8(c.liquidText) : QStringLiteral("(no row)"));
        const bool oxygen = c.mode == HybridFeedMode::RegulatedGas;
        EXPECT_EQ(rowValue(rows, QStringLiteral("Orifice choked")) != QStringLiteral("(no row)"), oxygen);
    }
}

TEST(HybridReviewTexts, SummarySentences)
{
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    EngineSolveResult r = solved(HybridFeedMode::NitrousBlowdown);
    EXPECT_EQ(hybridSolvedSummary(r, 6.5, false),
              QStringLiteral("Solved. Quasi-steady burn fed from a nitrous oxide blowdown tank; ignition and shutdown are "
                             "not modelled."));
    r.hybrid.transients.ignitionComputed = true;
    r.hybrid.transients.ignitionTimeS = 0.0357;
    r.hybrid.transients.tailoffTimeS = 0.026;
    EXPECT_EQ(hybridSolvedSummary(r, 6.5, true),
              QStringLiteral("STALE \u2014 an input changed after this solve. Solved. Quasi-steady burn fed from a nitrous "
                             "oxide blowdown tank; ignition 35.7 ms to steady pressure and tail-off 26.0 ms after the valve "
                             "closes, 0-D."));
    r.summary.convergence.terminationReason = QStringLiteral("quasi_steady_burn_ended_at_burn_through");
    r.burn.burnTimeS = 5.25;
    EXPECT_EQ(hybridSolvedSummary(r, 6.5, false),
              QStringLiteral("Solved, but the curve ends at 5.250 s, before the 6.500 s burn time. See the warnings."));
    // A time outside the law's range gets its row only when there is one.
    EXPECT_EQ(rowValue(hybridBurnSummaryRows(r, 0.03), QStringLiteral("Time outside the law's tested flux range")),
              QStringLiteral("(no row)"));
    r.hybrid.fuelBurn.timeOutsideLawRangeS = 1.25;
    EXPECT_EQ(rowValue(hybridBurnSummaryRows(r, 0.03), QStringLiteral("Time outside the law's tested flux range")),
              motorui::secondsText(1.25));
}

} // namespace
} // namespace thlm
