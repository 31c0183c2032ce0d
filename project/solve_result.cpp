/*
 * Names the fidelity of a result for JSON and answers what readers ask before using its numbers:
 * whether the solve counts, whether the ambient figures stand, and which exhaust velocity applies.
 * The functions read just their arguments and keep no state.
 */
#include "project/solve_result.h"

namespace thlm {

QString resultFidelityKey(ResultFidelity fidelity)
{
    switch (fidelity) {
    case ResultFidelity::Invalid: return QStringLiteral("invalid");
    case ResultFidelity::Placeholder: return QStringLiteral("placeholder");
    case ResultFidelity::EmbeddedCeaTable: return QStringLiteral("embedded_cea_table");
    case ResultFidelity::ChemicalEquilibrium: return QStringLiteral("chemical_equilibrium");
    // Leaves the switch for the shared return below, which also catches values outside the
    // enumeration.
    case ResultFidelity::ScreeningCorrelation: break;
    }
    return QStringLiteral("screening_correlation");
}

// Differs from resultFidelityKey for Invalid and ScreeningCorrelation, so the two key sets are not
// interchangeable.
QString resultFidelityStationKey(ResultFidelity fidelity)
{
    switch (fidelity) {
    case ResultFidelity::Invalid: return QStringLiteral("validation_failure");
    case ResultFidelity::Placeholder: return QStringLiteral("placeholder");
    case ResultFidelity::EmbeddedCeaTable: return QStringLiteral("embedded_cea_table");
    case ResultFidelity::ChemicalEquilibrium: return QStringLiteral("chemical_equilibrium");
    case ResultFidelity::ScreeningCorrelation: break;
    }
    return QStringLiteral("isentropic_estimate");
}

ResultFidelity resultFidelityFromBackendText(const QString& backendText)
{
    // Tested first, so a text naming both "chemical_equilibrium" and "embedded" counts as
    // equilibrium.
    if (backendText.contains(QLatin1String("chemical_equilibrium"), Qt::CaseInsensitive))
        return ResultFidelity::ChemicalEquilibrium;
    if (backendText.contains(QLatin1String("tabulated"), Qt::CaseInsensitive)
        || backendText.contains(QLatin1String("embedded"), Qt::CaseInsensitive))
        return ResultFidelity::EmbeddedCeaTable;
    return ResultFidelity::ScreeningCorrelation;
}

double effectiveExhaustVelocityMS(const PerformanceResult& performance)
{
    constexpr double standardGravity = 9.80665;
    // A stored zero, negative or NaN falls through to the Isp: 300 s gives 300 * 9.80665 =
    // 2941.995 m/s.
    if (performance.effectiveExhaustVelocityMS > 0.0)
        return performance.effectiveExhaustVelocityMS;
    return performance.ispVacS * standardGravity;
}

bool solveResultOk(const EngineSolveResult& result)
{
    // Returns before the fidelity is looked at, so a solved flight passes whatever its fidelity
    // says.
    if (result.summary.mode == QLatin1String(kVehicleFlightMode))
        return result.flight.attempted && result.flight.solved;
    return result.summary.fidelity != ResultFidelity::Invalid;
}

bool ambientPerformanceAttached(const EngineSolveResult& result)
{
    // The separated flag counts only if the screen was valid; otherwise the regime text and the
    // Isp decide.
    if (result.separation.valid && result.separation.separated)
        return false;
    if (result.performance.nozzleRegime.contains(QStringLiteral("separated"), Qt::CaseInsensitive))
        return false;
    // Written so that NaN is not attached; a negative Isp means the ambient pressure on the exit
    // outweighs the jet, which only separated flow could stand.
    return result.performance.ispAmbientS > 1.0;
}

QString separatedFlowText()
{
    return QStringLiteral("N/A \u2014 separated flow");
}

}  // namespace thlm
