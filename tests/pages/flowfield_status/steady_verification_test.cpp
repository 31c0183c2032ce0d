/*
 * Checks the HTML boxes that report on a steady solve: result, residual plateau, convergence,
 * reference, mass balance, plume and warnings. Each box is built by its own function from a
 * result, in some cases together with setup checks and view state, so the tests call them directly
 * and compare exact rows and box openings. The helpers below repeat the production markup, so a
 * change of style there has to be made here too. The last test goes one level up, to the function
 * that chooses between the transient box and this steady status.
 */
#include "pages/flowfield_status/steady_verification.h"
#include "pages/flowfield_status/verification_status.h"

#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Combines two hazards in one text: HTML special characters, and a %1 that a later QString::arg
// call would replace with another value.
const QString kMarkup = QStringLiteral("%1 <b>&");
const QString kMarkupEscaped = QStringLiteral("%1 &lt;b&gt;&amp;");

QString row(const char* label, const char* value)
{
    // Matching label and value together in one row keeps a value such as "n/a" from being found
    // under the wrong label. Both texts go in through one arg call, so a percent sign in the label
    // is not taken for a placeholder.
    return QStringLiteral("<tr><td style='color:#6e6e73;padding:2px 12px 2px 0;'>%1</td><td style='padding:2px 0;'><b>%2</b></td></tr>")
        .arg(QString::fromUtf8(label), QString::fromUtf8(value));
}

// Border and title share one colour, so a startsWith check on this text covers the colour and the
// title at once.
QString boxOpening(const char* colour, const char* title)
{
    return QStringLiteral("<div style='border:1px solid %1;border-radius:6px;padding:8px;margin:0 0 8px 0;'><p style='margin:0 0 "
                          "5px 0;color:%1;'><b>%2</b></p>")
        .arg(QString::fromUtf8(colour), QString::fromUtf8(title));
}

FlowfieldSteadyVerificationInputs inputsFor(const EulerSolverResult& r)
{
    FlowfieldSteadyVerificationInputs in;
    // Keeps a pointer to the caller's result, so that object must outlive the inputs, and later
    // edits to it show up in boxes built from the same inputs.
    in.result = &r;
    in.eulerViewActive = true;
    in.setup.verdict = QStringLiteral("Ready");
    return in;
}

TEST(FlowfieldSteadyVerification, BeforeTheFirstSolveEverythingIsNotRun)
{
    const EulerSolverResult none;
    const FlowfieldSteadyVerificationInputs in = inputsFor(none);
    const QString box = flowfieldResultBoxHtml(in);
    EXPECT_TRUE(box.startsWith(boxOpening("#6e6e73", "Flowfield Result")));
    for (const QString& r : {row("Result state", "not run"), row("Iterations", "n/a"), row("Stop reason", "not run"),
                             row("Mass imbalance", "n/a"), row("Execution path", "not run"), row("Setup", "Ready")})
        EXPECT_TRUE(box.contains(r)) << r.toStdString();
    // With no solve there is no plateau to explain, so this box is left out altogether and not
    // filled with n/a.
    EXPECT_TRUE(residualPlateauBoxHtml(in).isEmpty());
    const QString diagnostics = convergenceDiagnosticsBoxHtml(in);
    EXPECT_TRUE(diagnostics.contains(QLatin1String("<p style='margin:0 0 4px 0;'>Run a Flowfield solve to populate diagnostics.")));
    EXPECT_TRUE(diagnostics.contains(row("CFL at stop / min / max", "n/a")));
    const QString reference = referenceDiagnosticsBoxHtml(none);
    // Without a reference the box shrinks to one row instead of listing empty fields.
    EXPECT_EQ(reference.count(QLatin1String("<tr>")), 1);
    EXPECT_TRUE(reference.contains(row("Quasi-1D reference", "n/a")));
    const QString mass = massBalanceBoxHtml(none);
    EXPECT_TRUE(mass.startsWith(boxOpening("#d2d2d7", "Mass Balance")));
    EXPECT_EQ(mass.count(QLatin1String(">n/a<")), 5);

    // A status text is what tells a failed start from a solver that was never started; the other
    // fields are still at their defaults.
    EulerSolverResult failedInit;
    failedInit.status = QStringLiteral("Initialization failed.");
    EXPECT_EQ(steadyResultStateText(failedInit, true, false), QStringLiteral("failed / not run"));
}

TEST(FlowfieldSteadyVerification, ResultStateAndColourFollowTheStopReason)
{
    struct Case {
        EulerConvergenceReason reason;
        bool converged;
        bool stale;
        bool viewActive;
        const char* status;
        const char* state;
        const char* colour;
    };
    // Staleness hides a converged state and turns the box amber. In the last case the view is
    // inactive, which replaces the state text but leaves the green of the converged result. The
    // stagnated case also carries a near-steady status text, which its wording reflects.
    const Case cases[] = {
        {EulerConvergenceReason::Converged, true, false, true, "", "converged", "#1d7a46"},
        {EulerConvergenceReason::Converged, true, true, true, "", "STALE (settings changed since solve)", "#9a6700"},
        {EulerConvergenceReason::NonPhysicalState, false, false, true, "", "failed (non-physical)", "#9b1c1c"},
        {EulerConvergenceReason::CanceledByUser, false, false, true, "", "canceled (non-converged)", "#6e6e73"},
        {EulerConvergenceReason::ResidualStagnated, false, false, true, "Near-steady field", "near-steady / non-converged", "#9a6700"},
        {EulerConvergenceReason::Converged, true, false, false, "", "n/a (Euler not the active view)", "#1d7a46"},
    };
    for (const Case& c : cases) {
        EulerSolverResult r;
        r.valid = r.marched = true;
        r.convergenceReason = c.reason;
        r.converged = c.converged;
        r.status = QString::fromUtf8(c.status);
        SCOPED_TRACE(c.state);
        EXPECT_EQ(steadyResultStateText(r, c.viewActive, c.stale), QString::fromUtf8(c.state));
        FlowfieldSteadyVerificationInputs in = inputsFor(r);
        in.stale = c.stale;
        in.eulerViewActive = c.viewActive;
        EXPECT_TRUE(flowfieldResultBoxHtml(in).startsWith(boxOpening(c.colour, "Flowfield Result")));
    }
    EulerSolverResult hitMax;
    hitMax.valid = hitMax.marched = true;
    hitMax.convergenceReason = EulerConvergenceReason::HitMaxIterations;
    // The opening alone is compared, so the explanation in the brackets can be reworded freely.
    EXPECT_TRUE(steadyResultStateText(hitMax, true, false).startsWith(QLatin1String("non-converged (")));
}

TEST(FlowfieldSteadyVerification, ResultRowsFallBackWhereTheResultIsSilent)
{
    EulerSolverResult r = test::goodResult();
    // A cap of 0 means that the result recorded none, so the row uses the last cap from the inputs
    // and reads 4200 / 20000.
    r.iterationCap = 0;
    // A final value of 0 counts as not recorded. The convergence row then reads n/a, and the
    // plateau box quotes the final density residual of 3.5e-4 against the tolerance of 1e-5.
    r.finalValue = 0.0;
    r.residualHistory.finalDensity = 3.5e-4;
    r.stoppedByStagnation = true;
    r.converged = false;
    FlowfieldSteadyVerificationInputs in = inputsFor(r);
    in.lastIterationCap = 20000;
    in.requestedTolerance = 1e-5;
    const QString box = flowfieldResultBoxHtml(in);
    EXPECT_TRUE(box.contains(row("Iterations", "4200 / 20000")));
    EXPECT_TRUE(box.contains(row("Convergence test", "n/a")));
    EXPECT_TRUE(box.contains(row("Execution path", "Serial CPU")));
    EXPECT_TRUE(residualPlateauBoxHtml(in).contains(QLatin1String("(3.50e-04 &gt; 1.00e-05)")));
    // The row label already says "Execution path", so that prefix is dropped from the backend's
    // text. Before this line there was no backend text, and the row named the serial path.
    r.backendStatus = QStringLiteral("Execution path: Parallel CPU (multi-thread)");
    EXPECT_TRUE(flowfieldResultBoxHtml(inputsFor(r)).contains(row("Execution path", "Parallel CPU (multi-thread)")));
    // The final value is still 0 here, so the row explains why it has no number.
    EXPECT_TRUE(convergenceDiagnosticsBoxHtml(inputsFor(r))
                    .contains(row("Normalized update (dimensionless)", "n/a (the GPU march records the raw RHS only)")));
    r.meshRefinement.available = true;
    r.meshRefinement.refinementStatus = QStringLiteral("finished");
    // The refinement and residual numbers set around this line stay the same for both checks, so
    // the quality text alone moves the row from "not reliable" to "broad trends only".
    r.residualQuality = QStringLiteral("marginal");
    r.residualHistory.finalMomentum = r.residualHistory.finalEnergy = r.residualHistory.finalTotal = 1e-4;
    EXPECT_TRUE(convergenceDiagnosticsBoxHtml(inputsFor(r))
                    .contains(row("Fine features (shocks, shear layers)", "not reliable without mesh refinement and full convergence")));
    r.residualQuality = QStringLiteral("good");
    EXPECT_TRUE(convergenceDiagnosticsBoxHtml(inputsFor(r)).contains(row("Fine features (shocks, shear layers)", "broad trends only")));
}

TEST(FlowfieldSteadyVerification, MassBalanceColourBySeverityAndFailure)
{
    struct Case {
        EulerMassBalanceSeverity severity;
        bool failed;
        const char* colour;
    };
    // A Failed severity without the failed flag stays amber, while the flag turns the box red even
    // beside a Good severity. Preliminary keeps the neutral grey border.
    const Case cases[] = {{EulerMassBalanceSeverity::Poor, false, "#9a6700"},
                          {EulerMassBalanceSeverity::Preliminary, false, "#d2d2d7"},
                          {EulerMassBalanceSeverity::Failed, false, "#9a6700"},
                          {EulerMassBalanceSeverity::Good, true, "#9b1c1c"}};
    for (const Case& c : cases) {
        EulerSolverResult r = test::goodResult();
        r.massBalanceSeverity = c.severity;
        r.massBalanceFailed = c.failed;
        EXPECT_TRUE(massBalanceBoxHtml(r).startsWith(boxOpening(c.colour, "Mass Balance"))) << static_cast<int>(c.severity);
    }
}

TEST(FlowfieldSteadyVerification, ReferenceBoxShowsTheComparisonOrItsStatus)
{
    EulerSolverResult r = test::goodResult();
    r.quasi1dReference.available = true;
    r.quasi1dReference.comparison2dAvailable = false;
    // With no comparison and no status text, the box still has two rows.
    r.quasi1dReference.comparisonStatus.clear();
    EXPECT_EQ(referenceDiagnosticsBoxHtml(r).count(QLatin1String("<tr>")), 2);
    r.quasi1dReference.comparison2dAvailable = true;
    r.quasi1dReference.comparisonStatus = QStringLiteral("compared");
    const QString both = referenceDiagnosticsBoxHtml(r);
    EXPECT_TRUE(both.contains(row("2D exit Mach / p", "3.42 / 54213 Pa")));
    // The status text is set to "compared", yet its row gives way once real comparison numbers are
    // there.
    EXPECT_FALSE(both.contains(QLatin1String("2D comparison")));
    r.meshRefinement.available = true;
    r.meshRefinement.cellCount = 3840;
    r.meshRefinement.refinementStatus = QStringLiteral("not run");
    EXPECT_TRUE(referenceDiagnosticsBoxHtml(r).contains(row("Mesh/refinement", "3840 cells; not run")));
}

TEST(FlowfieldSteadyVerification, PlumeBoxDiagnosisAndRecoveryList)
{
    EulerSolverResult r = test::goodResult();
    r.plumeDiagnosticsAvailable = true;
    // The odd capitals show that the diagnosis is matched without regard to case. The box prints
    // its own sentence for it, not this text.
    r.failureDiagnosis = QStringLiteral("Open-Boundary flux dominates");
    r.shockCellDiagnosticsAvailable = true;
    r.shockCellVisibility = QStringLiteral("cells visible");
    // Eight suggestions exceed the six that are listed, so the closing line counts 8 − 6 = 2 more.
    for (int i = 1; i <= 8; ++i)
        r.recoverySuggestions.push_back(QStringLiteral("step %1").arg(i));
    // The general recommendation is held back while specific recovery steps exist, and it appears
    // below once they are cleared.
    r.setupRecommendation = QStringLiteral("enlarge");
    FlowfieldSteadyVerificationInputs in = inputsFor(r);
    in.stale = true;  // no nozzle check on a stale result
    const QString box = plumeDiagnosticsBoxHtml(in);
    EXPECT_TRUE(box.contains(QLatin1String("Failure diagnosis: plume/open-boundary mass balance is poor, not wall/axis leakage.")));
    EXPECT_TRUE(box.contains(QLatin1String("Shock-cell readiness: cells visible;")));
    EXPECT_TRUE(box.contains(QLatin1String("<li>2 more item(s) in solver details.</li>")));
    EXPECT_FALSE(box.contains(QLatin1String("Recommendation")));
    EXPECT_FALSE(box.contains(QLatin1String("Nozzle-region sanity")));
    // The inputs point at this result, so the next call sees the emptied list without being set up
    // again.
    r.recoverySuggestions.clear();
    EXPECT_TRUE(plumeDiagnosticsBoxHtml(in).contains(QLatin1String("<b>Recommendation</b></p><ul style='margin:2px 0 4px 18px;'><li>enlarge</li></ul>")));
    in.stale = false;  // a fresh result without a mesh says why the check did not run
    EXPECT_TRUE(plumeDiagnosticsBoxHtml(in).contains(QLatin1String("Nozzle-region sanity: ")));
}

TEST(FlowfieldSteadyVerification, WarningsPutSetupBlocksFirstLastFoundFirst)
{
    EulerSolverResult r;
    r.warnings.push_back({QStringLiteral("W1"), false});
    FlowfieldSetupChecks setup;
    setup.blocks = {QStringLiteral("B1"), QStringLiteral("B2")};
    setup.warnings = {QStringLiteral("S1")};
    // Blocks come out in reverse order, B2 before B1, then the solver's own warnings, then the
    // setup warnings. Four entries are few enough to be listed without a "more item(s)" line.
    EXPECT_EQ(steadyWarningItems(r, setup),
              (QStringList{QStringLiteral("Setup block: B2"), QStringLiteral("Setup block: B1"), QStringLiteral("W1"),
                           QStringLiteral("Setup warning: S1")}));
    const QString box = warningsBoxHtml(r, setup);
    EXPECT_TRUE(box.startsWith(boxOpening("#9a6700", "Warnings And Limitations")));
    EXPECT_FALSE(box.contains(QLatin1String("more item(s)")));
    const QString empty = warningsBoxHtml(EulerSolverResult(), FlowfieldSetupChecks());
    EXPECT_TRUE(empty.startsWith(boxOpening("#d2d2d7", "Warnings And Limitations")));
    EXPECT_TRUE(empty.contains(QLatin1String("No solver warnings for this run.")));
    // The second member marks a warning as blocking, which adds the prefix to its text.
    r.warnings.push_back({QStringLiteral("refused"), true});
    EXPECT_TRUE(steadyWarningItems(r, {}).contains(QStringLiteral("BLOCKING: refused")));
}

// Texts from the result and the setup are shown literally, never read as markup or placeholders.
TEST(FlowfieldSteadyVerification, InsertedTextsAreEscapedInEveryBox)
{
    EulerSolverResult r = test::goodResult();
    // The markup goes into several fields so that every box in the loop below has at least one to
    // show.
    r.stopReason = kMarkup;
    r.stopExplanation = kMarkup;
    r.quasi1dReference.available = true;
    r.quasi1dReference.interpretationNote = kMarkup;
    r.massFlowSignConvention = kMarkup;
    r.plumeDiagnosticsAvailable = true;
    r.expansionRegime = kMarkup;
    r.warnings.push_back({kMarkup, false});
    FlowfieldSteadyVerificationInputs in = inputsFor(r);
    in.solverModeText = kMarkup;
    in.stale = true;
    in.setup.blocks = {kMarkup};
    for (const QString& html : {flowfieldResultBoxHtml(in), convergenceDiagnosticsBoxHtml(in), referenceDiagnosticsBoxHtml(r),
                                massBalanceBoxHtml(r), plumeDiagnosticsBoxHtml(in), warningsBoxHtml(r, in.setup)}) {
        // Finding %1 still in the output shows that no later substitution filled it.
        EXPECT_TRUE(html.contains(kMarkupEscaped)) << html.toStdString();
        // The boxes use <b> themselves, so the search is for <b> followed directly by an
        // ampersand, which is how the raw text would look.
        EXPECT_FALSE(html.contains(QLatin1String("<b>&"))) << html.toStdString();
    }
    const QString all = flowfieldSteadyVerificationHtml(in);
    EXPECT_TRUE(all.endsWith(QLatin1String("Requires independent verification before safety-critical use.</p>")));
}

TEST(FlowfieldVerificationStatus, PlaybackWithFramesShowsTheTransientBoxElseTheSteadyStatus)
{
    TransientSolveResult run;
    FlowfieldVerificationInputs in;
    in.transient = &run;
    // Playback is on but the run has no frames yet, so the steady status is shown.
    in.playbackActive = true;
    EXPECT_TRUE(flowfieldVerificationHtml(in).contains(QLatin1String("Flowfield Result")));
    run.frames.resize(10);
    run.frames.back().physicalStep = 900;
    // Index 14 lies past the last of ten frames, so it is held to the last one and the box reads
    // 10 / 10.
    in.displayedFrameIndex = 14;
    const QString html = flowfieldVerificationHtml(in);
    EXPECT_TRUE(html.contains(QLatin1String("Transient Flowfield Result")));
    EXPECT_TRUE(html.contains(QLatin1String("10 / 10")));
    // The frames are still there, so the playback switch alone decides the return to the steady
    // status.
    in.playbackActive = false;
    EXPECT_FALSE(flowfieldVerificationHtml(in).contains(QLatin1String("Transient Flowfield Result")));
}

}  // namespace
}  // namespace thlm
