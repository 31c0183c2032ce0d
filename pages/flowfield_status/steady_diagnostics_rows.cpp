// The diagnostics-table rows of a steady result: the nozzle exit plane and plume, the mass-flow
// conservation and how the march ended.
#include "pages/flowfield_status/diagnostics_workspace.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_enums.h"
#include "pages/flowfield_status/status_card_html.h"
#include "project/units.h"

#include <cmath>

namespace thlm {
namespace {

using Rows = QList<QStringList>;
// Shown for a value that is absent or cannot be given, so a row can keep its place in the table.
const QString kMissing = QStringLiteral("--");

void add(Rows& rows, const char* label, const QString& value)
{
    rows.append(QStringList{QString::fromUtf8(label), value});
}

// Four significant digits; NaN and infinity become "--" and do not reach the table as "nan" or
// "inf".
QString general4(double value)
{
    return std::isfinite(value) ? generalText(value, 4) : kMissing;
}

QString orMissing(const QString& text)
{
    return text.isEmpty() ? kMissing : text;
}

// Appends in three stages, each needing more than the one before: the quasi-1D mass flow, the exit
// plane and plume, then the shock cells. Where a stage's data is unavailable, the function returns
// and its rows are left out, not filled with "--".
void exitPlumeRows(const FlowfieldDiagnosticsInputs& in, const FlowfieldDiagnosticsFlags& f, Rows& rows)
{
    // A missing solution counts as zero flow, and zero, negative and NaN flows all end up as "--".
    const double mdot = in.solution ? in.solution->massFlowKgS : 0.0;
    add(rows, "Quasi-1D mass flow", mdot > 0.0 ? formatMassFlow(mdot) : kMissing);
    // The flag is tested before in.result is dereferenced, so it may be true only when a result
    // exists.
    if (!f.eulerFieldUsable || !in.result->plumeDiagnosticsAvailable)
        return;
    const EulerSolverResult& r = *in.result;
    add(rows, "Nozzle exit pressure Pe", formatPressure(r.nozzleExitPressurePa));
    add(rows, "Ambient pressure Pa", formatPressure(r.ambientPressurePa));
    add(rows, "Pe/Pa", general4(r.exitToAmbientPressureRatio) + QStringLiteral(" — ") + r.expansionRegime);
    add(rows, "Nozzle exit Mach", general4(r.nozzleExitMach));
    add(rows, "Initial plume half-angle", formatNumberWithUnit(r.initialPlumeHalfAngleDeg, 4, QStringLiteral("deg")));
    add(rows, "Near-exit radial velocity ratio", general4(r.nearExitRadialVelocityRatio));
    if (!r.shockCellDiagnosticsAvailable)
        return;
    add(rows, "Shock-cell resolution", orMissing(r.shockCellResolution));
    if (!r.shockCellInterpretation.isEmpty())
        add(rows, "Shock-cell interpretation", r.shockCellInterpretation);
    add(rows, "Shock-cell visibility", orMissing(r.shockCellVisibility));
    add(rows, "Shock-cell domain adequacy", orMissing(r.domainAdequacy));
    add(rows, "Numerical diffusion risk", orMissing(r.numericalDiffusionAssessment));
    // Fallback counts are listed only for the second-order scheme; a first-order result gets no
    // such row.
    if (r.accuracyUsed == EulerAccuracy::SecondOrderMuscl)
        add(rows, "Shock-capturing fallback", QStringLiteral("%1 shock-sensor / %2 reconstruction / %3 non-physical")
                                                  .arg(QString::number(r.shockSensorFallbacks), QString::number(r.reconstructionFallbacks),
                                                       QString::number(r.nonPhysicalFallbacks)));
    // The modulation is stored as a fraction: 0.03 is shown as 3 %.
    add(rows, "Centerline pressure modulation",
        formatNumberWithUnit(100.0 * r.centerlineModulation, 4, QStringLiteral("%")) +
            QStringLiteral(" / %1 extrema").arg(r.centerlineExtremaCount));
    // Pairs the expected spacing in exit diameters with the number of mesh cells across it, which
    // tells whether the mesh can resolve a shock cell.
    add(rows, "Expected shock-cell spacing",
        formatNumberWithUnit(r.expectedShockCellSpacingExitDiam, 4, QStringLiteral("De")) +
            QStringLiteral(" / %1 cells").arg(fixedText(r.cellsPerExpectedShockCell, 1)));
    add(rows, "Plume mesh spacing", QStringLiteral("dx %1 De, axis dr %2 De, length %3 De, farfield R %4 De")
                                        .arg(fixedText(r.nearExitAxialSpacingExitDiam, 3), fixedText(r.nearAxisRadialSpacingExitDiam, 3),
                                             fixedText(r.plumeLengthExitDiamActual, 2), fixedText(r.plumeFarfieldRadiusExitDiamActual, 2)));
    add(rows, "Max plume density gradient", formatNumberWithUnit(r.maxPlumeDensityGradientKgM4, 4, QStringLiteral("kg/m^4")));
}

// Inlet, outlet and imbalance rows are present in every case, with "--" when the field is not
// usable; the farfield, wall and axis rows appear only with a usable field.
void massFlowRows(const FlowfieldDiagnosticsInputs& in, const FlowfieldDiagnosticsFlags& f, Rows& rows)
{
    const auto kgS = [](double v) { return formatNumberWithUnit(v, 5, QStringLiteral("kg/s")); };
    const bool ok = f.eulerFieldUsable;
    const EulerSolverResult* r = in.result;
    add(rows, "Euler inlet mdot", ok ? kgS(r->inletMassFlowKgS) : kMissing);
    add(rows, "Euler outlet mdot", ok ? kgS(r->outletMassFlowKgS) : kMissing);
    // True for a nonzero flow of either sign and false for zero or NaN. Testing ok first keeps the
    // null result from being read, and the outcome also picks the label of the imbalance row
    // below.
    const bool farfield = ok && (r->farfieldMassFlowKgS < 0.0 || r->farfieldMassFlowKgS > 0.0);
    if (ok) {
        if (farfield)
            add(rows, "Euler farfield mdot (net out)", kgS(r->farfieldMassFlowKgS));
        add(rows, "Euler wall mdot leakage", kgS(r->wallMassFlowKgS));
        add(rows, "Euler axis mdot leakage", kgS(r->axisMassFlowKgS));
    }
    QString value = kMissing;
    // An inlet flow of zero or NaN leaves the imbalance at "--", since a fraction of no inflow
    // says nothing. Otherwise the fraction becomes a percentage, 0.0025 giving 0.25 %, followed by
    // the mass-balance text in brackets.
    if (ok && (r->inletMassFlowKgS < 0.0 || r->inletMassFlowKgS > 0.0))
        value = formatNumberWithUnit(100.0 * r->massImbalanceFraction, 5, QStringLiteral("%")) + QStringLiteral(" (") +
                eulerMassBalanceShownText(*r) +
                QLatin1Char(')');
    // The label names the flows that enter the balance: with a nonzero farfield flow it lists the
    // farfield, wall and axis as well as the outlet.
    add(rows, farfield ? "Euler mass imbalance (out+far+wall+axis)" : "Euler mass imbalance (outlet)", value);
}

// Describes how the march ended. Rows keep their number and order without a usable result, except
// the retained-points row, which is then left out.
void convergenceRows(const FlowfieldDiagnosticsInputs& in, const FlowfieldDiagnosticsFlags& f, Rows& rows)
{
    const bool ok = f.eulerFieldUsable;
    // Lets r be a valid reference even when the result is null, so the expressions below need no
    // null checks of their own.
    static const EulerSolverResult none;  // immutable: read while no usable result exists
    const EulerSolverResult& r = ok ? *in.result : none;
    const EulerResidualHistory& h = r.residualHistory;
    // The value is worked out before the lambda replaces it with "--", so each expression passed
    // in must also be harmless on a default result.
    const auto row = [&](const char* label, const QString& value) { add(rows, label, ok ? value : kMissing); };
    // The state text recorded by the solver wins; the converged flag is consulted only when that
    // text is empty.
    row("Euler result state", !r.resultState.isEmpty() ? r.resultState
                              : r.converged            ? QStringLiteral("Converged")
                                                       : QStringLiteral("Non-converged"));
    row("Euler stop reason", r.stopReason.isEmpty() ? eulerConvergenceReasonName(r.convergenceReason) : r.stopReason);
    row("Euler stop trigger", orMissing(r.stopTrigger));
    row("Euler solver strategy", orMissing(in.strategyText));
    // A cap below 1 means none is known and is shown as "--".
    row("Euler iteration cap used", in.maxIterations < 1 ? kMissing : QString::number(in.maxIterations));
    row("Euler iterations", QString::number(h.iterations));
    // Prefers the cap stored with the result and falls back to the page's: 12000 iterations with a
    // stored cap of 0 and a page cap of 50000 read "12000 / 50000".
    row("Euler iterations / cap",
        QStringLiteral("%1 / %2").arg(QString::number(h.iterations), QString::number(r.iterationCap > 0 ? r.iterationCap : in.maxIterations)));
    row("Residual tolerance used", generalText(in.tolerance, 4));
    row("Convergence measure", eulerConvergenceMetricName(r.metricUsed));
    // The final value is set against the tolerance kept in the result, not the one in the inputs.
    // A value of 0, below 0 or NaN counts as not recorded.
    row("Convergence measure, final value",
        r.finalValue > 0.0 ? QStringLiteral("%1 vs tol %2").arg(expText(r.finalValue, 2), expText(r.tolerance, 2)) : kMissing);
    const EulerStateScaledUpdate& u = h.stateScaledUpdateFinal;
    // Added directly and not through row, because the text for an empty update history carries its
    // own explanation after the "--".
    add(rows, "Normalized update (rho/mom/ene)",
        ok && !h.updateNormHistory.empty()
            ? QStringLiteral("%1 / %2 / %3 (max %4, dimensionless)")
                  .arg(expText(u.density, 2), expText(u.momentum, 2), expText(u.energy, 2), expText(u.max, 2))
            : QStringLiteral("-- (the GPU march records the raw RHS only)"));
    // Only a positive final norm is shown, together with the initial one so that the drop can be
    // read off; 0 or NaN gives "--".
    const double volumeFinal = h.volumeNormalizedFinalL2.density;
    row("Volume-normalized rho RHS L2", volumeFinal > 0.0 ? QStringLiteral("%1 kg/(m^3 s) (initial %2)")
                                                                .arg(expText(volumeFinal, 2), expText(h.volumeNormalizedInitialL2.density, 2))
                                                          : kMissing);
    row("Stagnation policy used", eulerStagnationPolicyName(r.stagnationPolicyUsed));
    row("Stagnation window / factor", QStringLiteral("%1 / %2").arg(QString::number(r.stagnationWindowUsed),
                                                                     generalText(r.stagnationImprovementFactorUsed, 4)));
    row("Best density residual", QStringLiteral("%1 at iter %2 (%3 since)")
                                     .arg(expText(r.bestDensity, 2), QString::number(r.bestDensityIteration),
                                          QString::number(r.iterationsSinceBestDensity)));
    row("Continuity RHS max norm", QStringLiteral("raw %1 / normalized %2")
                                       .arg(expText(h.rawFinalL2.densityMaxAbsRhs, 2), expText(h.rawFinalL2.densityMaxAbsRhsNormalized, 2)));
    // Compares the number of stored residual points with the cap on them. A cap below 1 is shown
    // as "full", so 800 points without a cap read "800 retained / cap full".
    if (ok)
        add(rows, "Residual points retained",
            QStringLiteral("%1 retained / cap %2%3")
                .arg(QString::number(h.densityResidualHistory.size()),
                     in.residualHistoryCap < 1 ? QStringLiteral("full") : QString::number(in.residualHistoryCap),
                     in.residualHistoryDownsampled ? QStringLiteral(" (downsampled)") : QString()));
    row("Euler accuracy mode", eulerAccuracyName(r.accuracyUsed));
    // The status text recorded with the result is preferred, and the model's name is the fallback.
    row("Euler turbulence mode", r.turbulenceStatus.isEmpty() ? flowfieldTurbulenceModelName(r.turbulenceModelUsed) : r.turbulenceStatus);
    // Limiter and fallback counts belong to the second-order scheme, so other accuracy modes show
    // "--". The order here is reconstruction, shock, non-physical, unlike the shock-first order of
    // the plume row.
    row("Euler limiter / recon. fallbacks",
        r.accuracyUsed == EulerAccuracy::SecondOrderMuscl
            ? QStringLiteral("%1 / recon %2 / shock %3 / nonphys %4")
                  .arg(r.limiterName, QString::number(r.reconstructionFallbacks), QString::number(r.shockSensorFallbacks),
                       QString::number(r.nonPhysicalFallbacks))
            : kMissing);
}

}  // namespace

// Appends to the rows already in the list without clearing them; the order of the calls is the
// order of the table, with the performance rows last.
void appendSteadyDiagnosticsRows(const FlowfieldDiagnosticsInputs& in, const FlowfieldDiagnosticsFlags& f, QList<QStringList>& rows)
{
    exitPlumeRows(in, f, rows);
    massFlowRows(in, f, rows);
    convergenceRows(in, f, rows);
    appendPerformanceRows(in, f, rows);
}

}  // namespace thlm
