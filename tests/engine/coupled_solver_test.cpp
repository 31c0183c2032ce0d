/*
 * Runs the coupled steady-state solver on a default project with a few settings changed, and
 * checks the numbers, codes and texts it returns. The solve takes its starting point and its
 * hardware sizes from the one-pass solver, then iterates on chamber pressure and O/F, reporting to
 * an optional hook that can stop it. A converged solve returns the coupled values; one that stops
 * for another reason returns the first pass with a termination code and a detail text. A
 * thermochemistry report is filled alongside, and the two free functions that label it are also
 * tested directly. Expected figures such as 841.2 kPa rest on the project defaults, so changing a
 * default moves them.
 */
#include "engine/coupled_solver.h"

#include "engine/liquid_solver.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <functional>

using namespace thlm;

namespace {

// Sets the solve mode and leaves the other fields at their defaults, so each test's own edits are
// its whole difference from the reference case.
ProjectData coupledProject()
{
    ProjectData p;
    p.solveMode = SolveMode::CoupledSteadyState;
    return p;
}

// Matches the whole text, so a change in wording, number format or punctuation makes it fail. An
// empty warning list gives false.
bool hasWarning(const EngineSolveResult& r, const QString& text)
{
    for (const QString& w : r.summary.warnings)
        if (w == text)
            return true;
    return false;
}

}  // namespace

TEST(CoupledSolver, ReferenceHardwareSettlesAtItsDesignPoint)
{
    const ProjectData p = coupledProject();
    std::vector<CoupledProgress> seen;
    CoupledHooks hooks;
    // Copies each step and answers Continue, so the solve runs to its own end and the copies can
    // be counted against the iterations and the history below.
    hooks.progress = [&](const CoupledProgress& step) {
        seen.push_back(step);
        return CoupledControl::Continue;
    };
    const EngineSolveResult r = CoupledSolver().solve(p, nullptr, &hooks);
    const SolveConvergence& conv = r.summary.convergence;

    // Asserted rather than expected: the figures below describe a converged solve, and after
    // another ending they would only add noise. The failure detail is printed to show why it
    // stopped.
    ASSERT_EQ(conv.terminationReason, QStringLiteral("converged")) << conv.failureDetail.toStdString();
    EXPECT_TRUE(conv.converged);
    EXPECT_EQ(r.summary.solveMode, SolveMode::CoupledSteadyState);
    EXPECT_EQ(r.summary.mode, QStringLiteral("target_thrust"));
    EXPECT_GE(conv.iterations, 2);
    // The hook runs once per iteration and each run leaves one history entry. Indices start at 1,
    // so the last entry's index equals the iteration count.
    EXPECT_EQ(int(seen.size()), conv.iterations);
    ASSERT_EQ(conv.history.size(), seen.size());
    EXPECT_EQ(conv.history.back().index, conv.iterations);
    EXPECT_DOUBLE_EQ(conv.relaxationFactor, 0.4);
    EXPECT_LT(conv.pcResidual, 0.001);

    // The hardware of the first pass at the injector pressure drop it was sized for reproduces the
    // design point; the final solve keeps the first pass's throat. The first pass solved again here
    // starts its chemistry from the answers before it, so it agrees within the equilibrium's
    // convergence rather than bit for bit.
    const EngineSolveResult first = Solver().solve(p, nullptr);
    // The tolerance is relative: one part in 1e9 of the throat diameter, loose enough for a
    // warm-started chemistry solve yet far too tight for a resized throat.
    EXPECT_NEAR(r.geometry.throatDiameterM, first.geometry.throatDiameterM, 1e-9 * first.geometry.throatDiameterM);
    EXPECT_NEAR(r.summary.chamber.pressurePa, p.chamberPressurePa, 0.01 * p.chamberPressurePa);
    EXPECT_NEAR(r.performance.thrustN, p.targetThrustN, 0.02 * p.targetThrustN);
    // Ties three reported values together through F = Isp·g0·ṁ, so a thrust left over from another
    // pass than the mass flow would show up here.
    EXPECT_NEAR(r.performance.thrustN, r.performance.ispVacS * kStandardGravity * r.performance.totalMassFlowKgS, 1e-6);
    // The definition of c* gives At·Pc = ṁ·c*. It is met to 0.2 % and not exactly, since the
    // iteration stops at a finite residual.
    EXPECT_NEAR(r.geometry.throatAreaM2 * r.summary.chamber.pressurePa,
                r.performance.totalMassFlowKgS * r.performance.cstarMS, 0.002 * r.geometry.throatAreaM2 * p.chamberPressurePa);

    // The source text tells which solver produced the figures. A converged solve drops the
    // one-pass label; the table of endings below checks that the other endings keep it.
    EXPECT_TRUE(r.summary.source.contains(QStringLiteral(" [Coupled steady-state solve: ")));
    EXPECT_FALSE(r.summary.source.contains(QStringLiteral("One-pass solver")));
    const FeedBoundary& b = r.feedSystem.feedBoundary;
    EXPECT_TRUE(b.present);
    EXPECT_EQ(b.mode, QStringLiteral("fixed_injector_dp_fraction"));
    // The drop follows the solved chamber pressure, not the design one: at 841.2 kPa, 20 % is
    // about 168.2 kPa, and the tolerance is about 1.7 kPa.
    EXPECT_NEAR(b.oxidizerInjectorDpPa, 0.2 * r.summary.chamber.pressurePa, 0.002 * p.chamberPressurePa);
    EXPECT_EQ(b.note, QStringLiteral("Injector ΔP fixed as a fraction of Pc (ox 20.0%, fuel 20.0%) — a design/sizing "
                                     "assumption. No feed-line losses are modeled."));
    // The orifices are hardware, so the iteration must leave the area of the first pass unchanged
    // while pressure and flow move.
    EXPECT_NEAR(r.injector.oxidizer.totalOrificeAreaM2, first.injector.oxidizer.totalOrificeAreaM2,
                1e-9 * first.injector.oxidizer.totalOrificeAreaM2);

    const CoupledThermoReport& t = r.summary.coupledThermo;
    EXPECT_TRUE(t.reported);
    EXPECT_EQ(t.fidelityRequested, QStringLiteral("high_fidelity_equilibrium"));
    EXPECT_EQ(t.thermoBackendUsed, QStringLiteral("equilibrium"));
    EXPECT_GE(t.equilibriumCalls, 1);
    EXPECT_EQ(r.summary.fidelity, ResultFidelity::ChemicalEquilibrium);
    // Time spent on chemistry is part of the whole solve time, so it can equal the total but not
    // exceed it.
    EXPECT_GE(t.totalSolveTimeMs, t.thermoTimeMs);
}

// Drives the solver to a different ending with each row: the row edits a fresh project, fixes the
// hook's answer and names the expected code and the start of the detail text. The checks after the
// loop's early exit hold for the rows that do not converge.
TEST(CoupledSolver, EveryTerminationCode)
{
    struct Case {
        const char* code;
        std::function<void(ProjectData&)> edit;
        CoupledControl answer;
        // Null marks the row that must converge. Otherwise it is a UTF-8 prefix, so a row can
        // leave out the trailing residuals or pressures that depend on the solve.
        const char* detailStart;
    };
    // The second max_iterations row asks for 0 iterations but expects the text to name a cap of 1,
    // so a cap below one still runs one iteration.
    const Case cases[] = {
        {"converged", [](ProjectData&) {}, CoupledControl::Continue, nullptr},
        {"max_iterations", [](ProjectData& p) { p.coupledMaxIterations = 1; }, CoupledControl::Continue,
         "Reached the iteration cap (1) without meeting all tolerances. Worst residuals: Pc="},
        {"max_iterations", [](ProjectData& p) { p.coupledMaxIterations = 0; }, CoupledControl::Continue,
         "Reached the iteration cap (1) without meeting all tolerances."},
        {"negative_injector_dp",
         [](ProjectData& p) {
             p.feedBoundaryMode = FeedBoundaryMode::FixedInjectorInletPressure;
             // Inlet pressure equal to Pc gives a drop of exactly zero, the edge of the rule:
             // 841.2 − 841.2 = 0 already counts as non-positive.
             p.oxidizerInjectorInletPressurePa = p.chamberPressurePa;
         },
         CoupledControl::Continue,
         "Injector ΔP went non-positive on the oxidizer side at iteration 1 (inlet 841.2 kPa ≤ Pc 841.2 kPa). The "
         "oxidizer injector inlet pressure cannot sustain flow at this chamber pressure — raise the oxidizer "
         "inlet/supply pressure or ΔP, or lower the design chamber pressure."},
        {"negative_injector_dp",
         [](ProjectData& p) {
             p.feedBoundaryMode = FeedBoundaryMode::FixedSupplyWithEstimatedLosses;
             // Half of Pc is about 420.6 kPa, below the chamber before any line or valve loss is
             // taken off, so this row does not depend on the loss fractions.
             p.feedSupplyPressurePa = 0.5 * p.chamberPressurePa;
         },
         CoupledControl::Continue, "Injector ΔP went non-positive on the oxidizer side at iteration 1"},
        {"diverged_pc_bounds",
         [](ProjectData& p) {
             // Both inlets are raised, so neither side's drop can go non-positive first. The
             // limits in the expected text, 42.1 and 16823.2 kPa, match 0.05 and 20 times a design
             // pressure of about 841.16 kPa.
             p.feedBoundaryMode = FeedBoundaryMode::FixedInjectorInletPressure;
             p.oxidizerInjectorInletPressurePa = 1000.0 * p.chamberPressurePa;
             p.fuelInjectorInletPressurePa = 1000.0 * p.chamberPressurePa;
             p.coupledRelaxationFactor = 2.0;  // clamped to 0.95
             p.coupledThermoFidelity = CoupledThermoFidelity::EmbeddedTable;
         },
         CoupledControl::Continue, "Chamber pressure left the allowed envelope [42.1, 16823.2] kPa at iteration 1 (Pc="},
        {"diverged_of_bounds",
         [](ProjectData& p) {
             p.feedBoundaryMode = FeedBoundaryMode::FixedInjectorInletPressure;
             // The oxidizer keeps a drop of 20 % of Pc while the fuel is left with 1e-8 of Pc,
             // about 0.0084 Pa. Orifice flow goes as the square root of the drop, so fuel flow
             // falls to about √(1e-8 / 0.2) ≈ 2.2e-4 of its value at a 20 % drop and O/F shoots
             // past 1000.
             p.oxidizerInjectorInletPressurePa = 1.2 * p.chamberPressurePa;
             p.fuelInjectorInletPressurePa = p.chamberPressurePa * (1.0 + 1e-8);
             p.coupledRelaxationFactor = 0.95;
             p.coupledThermoFidelity = CoupledThermoFidelity::EmbeddedTable;
         },
         CoupledControl::Continue, "O/F left the allowed envelope [0.001, 1000] at iteration 1 (O/F="},
        {"non_finite",
         [](ProjectData& p) {
             // An inlet pressure at the top of the double range drives an infinite orifice flow.
             p.feedBoundaryMode = FeedBoundaryMode::FixedInjectorInletPressure;
             p.oxidizerInjectorInletPressurePa = 1e308;
             p.coupledThermoFidelity = CoupledThermoFidelity::EmbeddedTable;
         },
         CoupledControl::Continue, "Non-finite or non-positive iterate at iteration 1 (Pc="},
        {"canceled_to_previous", [](ProjectData&) {}, CoupledControl::CancelKeepPrevious,
         "Solve canceled by the user at iteration 1. The previous valid result (if any) is retained unchanged."},
        {"canceled_use_first_pass", [](ProjectData&) {}, CoupledControl::CancelUseFirstPass,
         "Solve canceled by the user at iteration 1. Showing the first-pass sizing result, labeled non-converged."},
    };
    for (const Case& c : cases) {
        // Two codes appear in more than one row, and those rows print the same trace. The failure
        // detail printed below tells them apart.
        SCOPED_TRACE(c.code);
        ProjectData p = coupledProject();
        c.edit(p);
        CoupledHooks hooks;
        // Gives the row's answer at each step, so a canceling row stops at the first one, as its
        // text with "iteration 1" expects.
        hooks.progress = [&](const CoupledProgress&) { return c.answer; };
        const EngineSolveResult r = CoupledSolver().solve(p, nullptr, &hooks);
        const SolveConvergence& conv = r.summary.convergence;
        EXPECT_EQ(conv.terminationReason, QLatin1String(c.code)) << conv.failureDetail.toStdString();
        EXPECT_EQ(r.summary.solveMode, SolveMode::CoupledSteadyState);
        EXPECT_TRUE(r.summary.coupledThermo.reported);
        if (!c.detailStart) {
            EXPECT_TRUE(conv.converged);
            continue;
        }
        EXPECT_FALSE(conv.converged);
        // The table's texts hold characters such as Δ and ≤, so they must be decoded as UTF-8. The
        // codes are plain ASCII, for which Latin-1 is enough.
        EXPECT_TRUE(conv.failureDetail.startsWith(QString::fromUtf8(c.detailStart))) << conv.failureDetail.toStdString();
        // A solve that did not converge shows the first pass, with its one-pass provenance.
        EXPECT_TRUE(r.summary.source.contains(QStringLiteral("One-pass solver")));
        // The feed boundary belongs to the coupled result, so it must be absent when the first
        // pass is shown. This holds for canceled_to_previous too: the solver still returns a first
        // pass, and keeping the earlier result is left to the caller.
        EXPECT_FALSE(r.feedSystem.feedBoundary.present);
        const QString code = QLatin1String(c.code);
        // The prefix of the code picks the wording: a cancel is the user's choice, while the other
        // endings explain that a first-pass estimate is shown. The two-argument arg() fills both
        // places in one go, so a percent sign inside the detail is not taken for a placeholder.
        const QString warning = code.startsWith(QLatin1String("canceled_"))
                                    ? QStringLiteral("COUPLED SOLVE CANCELED (%1). %2").arg(code, conv.failureDetail)
                                    : QStringLiteral("COUPLED SOLVE DID NOT CONVERGE (%1). %2 Showing the first-pass sizing "
                                                     "result instead — treat it as a non-converged preliminary estimate, "
                                                     "not a steady-state operating point.")
                                          .arg(code, conv.failureDetail);
        EXPECT_TRUE(hasWarning(r, warning));
    }
}

// A zero fuel inlet makes the drop −Pc in the first step. The solve ends before that step is
// recorded, so the history stays empty, whereas a step canceled by the hook does keep its entry.
// The null hooks pointer shows that the hooks are optional.
TEST(CoupledSolver, StepsThatEndEarlyAddNoHistoryEntry)
{
    ProjectData p = coupledProject();
    p.feedBoundaryMode = FeedBoundaryMode::FixedInjectorInletPressure;
    p.fuelInjectorInletPressurePa = 0.0;
    const EngineSolveResult r = CoupledSolver().solve(p, nullptr, nullptr);
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("negative_injector_dp"));
    EXPECT_TRUE(r.summary.convergence.history.empty());
    EXPECT_TRUE(r.summary.convergence.failureDetail.contains(QStringLiteral("on the fuel side")));
}

// An unknown fuel makes the first pass fail, and its own code, unknown_propellant, is passed on
// instead of a coupled one. The relaxation factor stays 0 because the iteration was never set up,
// yet the mode still names the coupled solve that was asked for.
TEST(CoupledSolver, InvalidFirstPassIsReturnedWithItsReason)
{
    ProjectData p = coupledProject();
    p.fuel = QStringLiteral("Phlogiston");
    const EngineSolveResult r = CoupledSolver().solve(p, nullptr, nullptr);
    EXPECT_EQ(r.summary.fidelity, ResultFidelity::Invalid);
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("unknown_propellant"));
    EXPECT_EQ(r.summary.solveMode, SolveMode::CoupledSteadyState);
    EXPECT_EQ(r.summary.convergence.relaxationFactor, 0.0);
    EXPECT_TRUE(r.summary.convergence.failureDetail.startsWith(
        QStringLiteral("Coupled solve aborted before iteration: the first-pass initial guess is invalid")));
}

TEST(CoupledSolver, FastApproximationEvaluatesTheChemistryOnce)
{
    ProjectData p = coupledProject();
    p.coupledThermoFidelity = CoupledThermoFidelity::FastApproximate;
    const EngineSolveResult r = CoupledSolver().solve(p, nullptr, nullptr);
    const CoupledThermoReport& t = r.summary.coupledThermo;
    EXPECT_EQ(t.thermoBackendUsed, QStringLiteral("fast_cached"));
    // The first iteration evaluates the chemistry and the later ones reuse it, so a solve of five
    // iterations would report four hits.
    EXPECT_EQ(t.cachedThermoHits, r.summary.convergence.iterations - 1);
    EXPECT_EQ(t.equilibriumCalls, 0);
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("converged"));
    EXPECT_EQ(r.summary.fidelity, ResultFidelity::EmbeddedCeaTable);
}

// Works on hand-filled reports without a solve. The summary function picks a label from what was
// requested and counted; the reconcile function then corrects it against the fidelity of the
// result that is really returned, so it has to run second.
TEST(CoupledSolver, ThermoReportIsRelabelledByTheReturnedFidelity)
{
    CoupledThermoReport equilibrium;
    equilibrium.fidelityRequested = QStringLiteral("high_fidelity_equilibrium");
    equilibrium.equilibriumCalls = 3;
    summarizeCoupledThermo(equilibrium, false);
    EXPECT_EQ(equilibrium.thermoBackendUsed, QStringLiteral("equilibrium"));
    // Copied so that the plain equilibrium report stays as it was for the next case. Its label
    // says equilibrium but the result is a table one, so the label must admit the switch and a
    // reason must be filled in.
    CoupledThermoReport relabelled = equilibrium;
    reconcileCoupledThermoSource(relabelled, ResultFidelity::EmbeddedCeaTable);
    EXPECT_EQ(relabelled.thermoBackendUsed, QStringLiteral("equilibrium_then_embedded"));
    EXPECT_FALSE(relabelled.fallbackReason.isEmpty());

    // Starts from an already labelled report, which shows that a second summary replaces the old
    // label. The reason set here must end the summary text unchanged.
    CoupledThermoReport failedMidway = equilibrium;
    failedMidway.fallbackReason = QStringLiteral("No card.");
    summarizeCoupledThermo(failedMidway, true);
    EXPECT_EQ(failedMidway.thermoBackendUsed, QStringLiteral("equilibrium_then_embedded"));
    EXPECT_TRUE(failedMidway.summary.endsWith(QStringLiteral("remaining iterations. No card.")));

    CoupledThermoReport screening;
    screening.fidelityRequested = QStringLiteral("embedded_table");
    summarizeCoupledThermo(screening, false);
    // A table was requested but the result is a screening correlation, so both the label and the
    // reason are replaced.
    reconcileCoupledThermoSource(screening, ResultFidelity::ScreeningCorrelation);
    EXPECT_EQ(screening.thermoBackendUsed, QStringLiteral("screening_fallback"));
    EXPECT_EQ(screening.fallbackReason, QStringLiteral("No embedded CEA table for this propellant pair; a screening "
                                                       "correlation was used (not chemistry-resolved)."));
}

// Follows the fallback through a whole solve: a pair without a table must end in a screening
// result, a matching report label and a warning the user can see.
TEST(CoupledSolver, ScreeningPairReportsItsFallbackAsAWarning)
{
    ProjectData p = coupledProject();
    p.coupledThermoFidelity = CoupledThermoFidelity::EmbeddedTable;
    p.thermoModelSelection = ThermoModelSelection::EnhancedFallback;
    p.oxidizer = QStringLiteral("OF2");  // no embedded table for this pair
    p.fuel = QStringLiteral("Ethanol");
    const EngineSolveResult r = CoupledSolver().solve(p, nullptr, nullptr);
    ASSERT_EQ(r.summary.fidelity, ResultFidelity::ScreeningCorrelation);
    EXPECT_EQ(r.summary.coupledThermo.thermoBackendUsed, QStringLiteral("screening_fallback"));
    bool warned = false;
    // Compares the start of the text only, so hasWarning, which needs the full text, does not fit
    // here.
    for (const QString& w : r.summary.warnings)
        warned = warned || w.startsWith(QStringLiteral("COUPLED THERMO — Coupled solve thermochemistry used the SCREENING"));
    EXPECT_TRUE(warned);
}

TEST(CoupledSolver, HardwareWithoutOrificeAreaCannotStart)
{
    // A custom fuel of unbounded density: the first pass sizes fuel orifices of no area.
    std::vector<CustomPropellant> custom(1);
    custom[0].name = QStringLiteral("Neutronium");
    custom[0].type = QStringLiteral("fuel");
    // The value is finite, but twice it exceeds the largest double, about 1.8e308. An orifice area
    // divides by √(2·ρ·ΔP), so an infinite root leaves an area of zero.
    custom[0].densityKgM3 = 1e308;
    custom[0].viscosityPaS = 1e-3;
    ProjectData dense = coupledProject();
    dense.fuel = custom[0].name;
    dense.coupledThermoFidelity = CoupledThermoFidelity::EmbeddedTable;
    const EngineSolveResult guard = CoupledSolver().solve(dense, &custom, nullptr);
    // The code is the same one a non-finite iterate gives; the detail text is what sets the two
    // apart. The check comes before the loop, hence the zero relaxation factor, the empty history
    // and the unreported chemistry below.
    EXPECT_EQ(guard.summary.convergence.terminationReason.toStdString(), "non_finite");
    const QString detail = QStringLiteral("Coupled solve cannot start: first-pass throat or injector orifice area is "
                                          "non-positive. Showing the first-pass result instead.");
    EXPECT_EQ(guard.summary.convergence.failureDetail, detail);
    EXPECT_TRUE(hasWarning(guard, QStringLiteral("COUPLED SOLVE — ") + detail));
    EXPECT_EQ(guard.summary.convergence.relaxationFactor, 0.0);
    EXPECT_TRUE(guard.summary.convergence.history.empty());
    EXPECT_FALSE(guard.summary.coupledThermo.reported);
}

// With the 2.0 held at 0.95 in the table of endings, this gives the usable range of the relaxation
// factor as 0.05 to 0.95. The other two parts cover a solve that ends before any chemistry and one
// canceled after several steps.
TEST(CoupledSolver, SettingsClampsAndEarlyEndings)
{
    // A relaxation factor below the clamp is used, and reported, as 0.05.
    ProjectData slow = coupledProject();
    slow.coupledRelaxationFactor = 0.01;
    slow.coupledThermoFidelity = CoupledThermoFidelity::EmbeddedTable;
    EXPECT_DOUBLE_EQ(CoupledSolver().solve(slow, nullptr, nullptr).summary.convergence.relaxationFactor, 0.05);

    // Supply losses of 120 % are held at 95 %: the estimated inlet is 5 % of the supply, below Pc,
    // so the solve ends before any chemistry and reports the tables with no fallback reason.
    ProjectData lossy = coupledProject();
    lossy.feedBoundaryMode = FeedBoundaryMode::FixedSupplyWithEstimatedLosses;
    // 0.8 + 0.4 = 1.2 is cut to 0.95. The expected inlet of 150.0 kPa is then 5 % of a 3000 kPa
    // supply; without the cut the inlet would come out negative.
    lossy.feedSupplyLineLossFraction = 0.8;
    lossy.feedSupplyValveLossFraction = 0.4;
    const EngineSolveResult early = CoupledSolver().solve(lossy, nullptr, nullptr);
    const SolveConvergence& conv = early.summary.convergence;
    EXPECT_EQ(conv.terminationReason, QStringLiteral("negative_injector_dp"));
    EXPECT_TRUE(conv.failureDetail.contains(QStringLiteral("(inlet 150.0 kPa ≤ Pc 841.2 kPa)")))
        << conv.failureDetail.toStdString();
    // The failing first step is not counted, so the iteration count is 0 although the solve did
    // enter the loop.
    EXPECT_EQ(conv.iterations, 0);
    EXPECT_TRUE(conv.history.empty());
    const CoupledThermoReport& t = early.summary.coupledThermo;
    // No equilibrium call was made, so the label falls to the tables. That is not a fallback after
    // a failure, so there must be neither a reason nor a thermochemistry warning.
    EXPECT_EQ(t.thermoBackendUsed, QStringLiteral("embedded"));
    EXPECT_TRUE(t.fallbackReason.isEmpty());
    EXPECT_EQ(t.equilibriumCalls, 0);
    for (const QString& w : early.summary.warnings)
        EXPECT_FALSE(w.startsWith(QStringLiteral("COUPLED THERMO")));

    // Inlet pressures well above the design point need several iterations; a hook that cancels in
    // the fourth keeps four history entries.
    ProjectData far = coupledProject();
    far.feedBoundaryMode = FeedBoundaryMode::FixedInjectorInletPressure;
    far.coupledThermoFidelity = CoupledThermoFidelity::EmbeddedTable;
    CoupledHooks hooks;
    hooks.progress = [](const CoupledProgress& step) {
        // Needs a case that is still running at step 4; if it converged sooner, the hook would not
        // cancel and the code below would differ. The canceled step is recorded before the hook's
        // answer takes effect, which gives four entries and not three.
        return step.index == 4 ? CoupledControl::CancelUseFirstPass : CoupledControl::Continue;
    };
    const EngineSolveResult canceled = CoupledSolver().solve(far, nullptr, &hooks);
    EXPECT_EQ(canceled.summary.convergence.terminationReason, QStringLiteral("canceled_use_first_pass"));
    EXPECT_EQ(canceled.summary.convergence.history.size(), 4u);
    EXPECT_TRUE(hasWarning(canceled, QStringLiteral("COUPLED SOLVE CANCELED (canceled_use_first_pass). Solve canceled "
                                                    "by the user at iteration 4. Showing the first-pass sizing result, "
                                                    "labeled non-converged.")));
}
