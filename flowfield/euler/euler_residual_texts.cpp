/*
 * Supplies the fixed English texts that explain the solver's residual and update norms to whoever
 * reads its results. One function writes four descriptions into a residual history, while the
 * other two return a single definition each. Nothing here computes a norm, so the wording has to
 * be kept in step with the code that does.
 */
#include "flowfield/euler/euler_residual_texts.h"

namespace thlm {

// Overwrites these four text fields whatever they held and leaves the rest of the history
// untouched, so calling it again is harmless.
void writeEulerResidualDefinitions(EulerResidualHistory& h)
{
    // The adjacent literals join into one string with nothing between them, so each fragment must
    // keep its trailing space or two words will run together.
    h.residualDefinition = QStringLiteral(
        "Raw residual is the per-cell L2 norm of the finite-volume RHS (the steady residual, before the CFL/time-step "
        "scaling that forms the applied update) for each conserved equation group: density/continuity, combined "
        "momentum, energy, and their combined total. The total residual sums squared RHS components with different "
        "physical units, so it is a mixed-unit aggregate dominated by the largest-magnitude equation; use the "
        "per-equation residuals for interpretation.");
    // As an example of this scaling, a first density sample of 2000 and a later one of 20 give a
    // normalized residual of 0.01.
    h.normalizationMethod = QStringLiteral(
        "Each component is normalized by that component's first recorded marched raw L2 residual sample. The total "
        "residual is normalized by the first recorded combined raw L2 sample. The raw L2 norms divide the squared RHS "
        "sum by cell count.");
    h.normType = QStringLiteral("L2 over cells");
    h.comparisonCaveat = QStringLiteral(
        "Residual magnitude is normalized using the first recorded RHS L2 sample over cells. The total residual is a "
        "mixed-unit aggregate dominated by the largest-magnitude equation; use the per-equation residuals for "
        "interpretation. This raw-RHS ratio depends on cell sizes and clustering and is NOT comparable to the "
        "normalized residuals other CFD codes report; on heavily clustered meshes it can plateau while per-cell updates "
        "become negligible. Use the state-scaled update norm for a far less mesh-sensitive convergence judgment. "
        "Compare convergence trends and component behavior before comparing any value directly to other CFD solvers.");
}

QString eulerUpdateNormDefinitionText()
{
    // Worked through for continuity, a CFL 1 update of 1.2e-6 in a cell with rho 1.2 contributes
    // 1e-6. If the three group norms are then 1e-7, 3e-6 and 2e-7, the value tested is 3e-6, so
    // one slow group is enough to hold it up.
    return QStringLiteral(
        "State-scaled update norm (dimensionless): per cell, the pseudo-time update at CFL = 1 (RHS_c / specrad_c — the "
        "applied explicit update divided by the effective CFL) scaled by the local state magnitude (rho for continuity, "
        "rho*a for momentum, rho*E for energy), reduced as an RMS over cells. The value tested is the max over the three "
        "equation groups. It measures the fractional state change still occurring per pseudo-time step; it carries no "
        "cell-volume/clustering weighting and does not depend on the CFL actually used, so it is far less mesh-sensitive "
        "than the raw RHS norm — but it remains a property of the discretization (scheme, limiter, boundary treatment, "
        "mesh quality), not a mesh-independent error measure. Values near 1e-6 mean the field changes by about one part "
        "per million per step at CFL 1; values at 1e-10 and below indicate a numerically stationary field.");
}

QString eulerVolumeNormDefinitionText()
{
    // Dividing by volume makes small cells weigh more: an RHS of 2e-6 kg/s in a cell of 1e-6 m^3
    // reads as 2 kg/(m^3 s), but in a cell of 1e-3 m^3 as only 0.002.
    return QStringLiteral(
        "Volume-normalized RHS L2: L2 over cells of RHS_c / V_c, the rate of change of the conserved quantity per unit "
        "volume. Units: density kg/(m^3 s); momentum kg/(m^2 s^2); energy W/m^3. Diagnostic only — dimensional, so it is "
        "not used to judge convergence.");
}

}  // namespace thlm
