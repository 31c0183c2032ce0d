/*
 * Checks how a finished solve is graded into a badge, a level from 0 to 3 with a short text. A
 * table drives the single test: each row takes the same successful result, changes a field or two,
 * and states the badge that must come out. Level 0 has no text, 1 is a good result, 2 asks for
 * caution and 3 marks a result not to be used. The rows that set two conditions at once pin down
 * which of them wins.
 */
#include "flowfield/euler/euler_quality_badge.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// The unchanged result has to grade as level 1, because the rows list just their differences from
// it. A new condition in the grading needs its harmless value set here.
EulerSolverResult marchedResult()
{
    EulerSolverResult r;
    r.valid = true;
    r.marched = true;
    r.converged = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    r.residualQuality = QStringLiteral("good for broad trends");
    return r;
}

TEST(EulerQualityBadge, GradesAResultByItsFailureConvergenceAndQuality)
{
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas in the table convert to it because they capture
        // nothing.
        void (*change)(EulerSolverResult&);
        int level;
        // UTF-8 bytes, since the texts hold a dash and a middle dot; the comparison decodes them
        // with fromUtf8.
        const char* text;
    };
    // The quality text is matched without regard to case, as the MARGINAL and GOOD rows show. A
    // text with neither word, such as "poor", falls to "check quality" at level 2.
    const Case cases[] = {
        {"good", [](EulerSolverResult&) {}, 1, "Converged"},
        {"not valid", [](EulerSolverResult& r) { r.valid = false; }, 0, ""},
        {"not marched", [](EulerSolverResult& r) { r.marched = false; }, 0, ""},
        {"failed balance", [](EulerSolverResult& r) { r.massBalanceFailed = true; }, 3, "Failed — do not trust"},
        {"severe balance", [](EulerSolverResult& r) { r.massBalanceSevere = true; }, 3, "Failed — do not trust"},
        {"non-physical", [](EulerSolverResult& r) { r.convergenceReason = EulerConvergenceReason::NonPhysicalState; }, 3,
         "Failed — do not trust"},
        {"CFL floor", [](EulerSolverResult& r) { r.convergenceReason = EulerConvergenceReason::AdaptiveCflFloorStall; }, 3,
         "Failed — do not trust"},
        {"diverged", [](EulerSolverResult& r) { r.convergenceReason = EulerConvergenceReason::ResidualDiverged; }, 3,
         "Failed — do not trust"},
        // A failure outranks a converged flag, and non-convergence outranks the quality text.
        {"failed but converged flag",
         [](EulerSolverResult& r) {
             r.massBalanceFailed = true;
             // Already true in the starting result; it is repeated so that the row shows the
             // conflict it tests.
             r.converged = true;
         },
         3, "Failed — do not trust"},
        {"not converged", [](EulerSolverResult& r) { r.converged = false; }, 2, "Not converged"},
        {"marginal", [](EulerSolverResult& r) { r.residualQuality = QStringLiteral("MARGINAL for fine features"); }, 2,
         "Converged · marginal"},
        {"other quality", [](EulerSolverResult& r) { r.residualQuality = QStringLiteral("poor"); }, 2, "Converged · check quality"},
        {"good in capitals", [](EulerSolverResult& r) { r.residualQuality = QStringLiteral("GOOD"); }, 1, "Converged"},
        // A regime the plume model does not describe is never graded as usable, settled or not.
        {"outlet backflow", [](EulerSolverResult& r) { r.plumeOutletBackflow = true; }, 3,
         "Converged · invalid regime (outlet backflow)"},
        {"outlet backflow, not converged",
         [](EulerSolverResult& r) {
             r.plumeOutletBackflow = true;
             // The level stays 3 with or without convergence; just the first half of the text
             // follows the flag.
             r.converged = false;
         },
         3, "Not converged · invalid regime (outlet backflow)"},
        {"outlet backflow, failed balance",
         [](EulerSolverResult& r) {
             r.plumeOutletBackflow = true;
             // Both conditions give level 3, so the text alone shows that the failed balance
             // outranks the backflow.
             r.massBalanceFailed = true;
         },
         3, "Failed — do not trust"},
    };
    for (const Case& c : cases) {
        // A fresh result for each row, so no change carries over into the next one.
        EulerSolverResult r = marchedResult();
        c.change(r);
        const EulerQualityBadge badge = eulerResultQualityBadge(r);
        // A mismatch does not end the loop, and the row's name in the output tells which cases
        // disagree.
        EXPECT_EQ(badge.level, c.level) << c.name;
        EXPECT_EQ(badge.text, QString::fromUtf8(c.text)) << c.name;
    }
}

}  // namespace
}  // namespace thlm
