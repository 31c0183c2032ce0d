/*
 * Gathers the operating point a flowfield starts from out of a solved project, then decides
 * whether that point can carry a flowfield. A motor's recorded burn instant selects the label and
 * mass flow, while the gas states, throat area and convergence come from the result's summary and
 * geometry. The gate tests the gas state first, then the areas, the contour and convergence, and
 * compares the two throat areas last. Both overloads of the gate end in the same checks, so a new
 * check belongs in the one that takes a source.
 */
#include "flowfield/mesh/flow_source.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <cmath>

namespace thlm {
namespace {

// The defaults mean that no burn instant applies: a null format marks an engine that is neither
// solid nor hybrid, and index -1 fails the range check in flowSourceFromSolve.
struct FlowInstant {
    int index = -1;
    double timeS = 0.0;
    const char* labelFormat = nullptr;
};

// Each format string holds one %1, which flowSourceFromSolve fills with the time.
FlowInstant recordedInstant(const ProjectData& project, const EngineSolveResult& result)
{
    switch (project.engineType) {
    case EngineType::Solid:
        return {result.solid.operatingPoint.flowInstantIndex, result.solid.operatingPoint.flowInstantTimeS,
                "Solid motor at t = %1 s"};
    case EngineType::Hybrid:
        return {result.hybrid.operatingPoint.flowInstantIndex, result.hybrid.operatingPoint.flowInstantTimeS,
                "Hybrid motor at t = %1 s"};
    default:
        return {};
    }
}

// Fixed-mode solves count as converged: they have no iteration to converge.
bool sourceSolveConverged(const SolveConvergence& convergence)
{
    return convergence.terminationReason == QLatin1String("fixed_mode") || convergence.converged;
}

// The message must not be empty, since an empty one stands for a passed check.
FlowfieldInputCheck refused(const QString& message)
{
    return {false, message};
}

}  // namespace

// Copies values without judging them, so missing or non-finite numbers pass through to
// validateFlowfieldInputs.
FlowSource flowSourceFromSolve(const ProjectData& project, const EngineSolveResult& result)
{
    FlowSource source;
    const FlowInstant instant = recordedInstant(project, result);
    const std::vector<double>& massFlow = result.burn.curve.massFlowKgS;
    // The sign test comes before the cast because a negative index would turn into a huge unsigned
    // value. A motor whose index lies outside the mass flow curve, or whose curve is empty, takes
    // the liquid branch with the performance total.
    if (instant.labelFormat && instant.index >= 0 && static_cast<size_t>(instant.index) < massFlow.size()) {
        // Three fixed decimals, so a solid motor at 1.5 s reads "Solid motor at t = 1.500 s".
        source.label = QString::fromLatin1(instant.labelFormat).arg(QString::number(instant.timeS, 'f', 3));
        source.massFlowKgS = massFlow[static_cast<size_t>(instant.index)];
    } else {
        source.label = QStringLiteral("Liquid operating point");
        source.massFlowKgS = result.performance.totalMassFlowKgS;
    }
    source.contour = nozzleContourSpec(project, result);
    source.chamber = result.summary.chamber;
    source.throat = result.summary.throat;
    source.exit = result.summary.exit;
    source.throatAreaM2 = result.geometry.throatAreaM2;
    source.converged = sourceSolveConverged(result.summary.convergence);
    source.terminationReason = result.summary.convergence.terminationReason;
    // The coupled solve's backend takes precedence when it was reported; otherwise the summary's
    // own entry is used.
    source.thermoBackend = result.summary.coupledThermo.reported ? result.summary.coupledThermo.thermoBackendUsed
                                                                 : result.summary.thermoBackend;
    return source;
}

// The order decides which message the user sees when several inputs are bad, and later steps rely
// on earlier ones: the area comparison divides by a value that the profile check has shown to come
// from a positive radius.
FlowfieldInputCheck validateFlowfieldInputs(const FlowSource& source, const EngineProfile& profile)
{
    const EngineStationState& chamber = source.chamber;
    if (!positiveFinite(chamber.pressurePa))
        return refused(QStringLiteral("Chamber pressure is unavailable or non-finite in the solved state. Solve the "
                                      "engine first; flowfield generation is blocked."));
    if (!positiveFinite(chamber.temperatureK))
        return refused(QStringLiteral("Chamber temperature is unavailable or non-finite in the solved state. Solve "
                                      "the engine first; flowfield generation is blocked."));
    // Gamma of exactly 1 is refused too, because the isentropic relations divide by gamma - 1.
    if (!(std::isfinite(chamber.gamma) && chamber.gamma > 1.0))
        return refused(QStringLiteral("Specific-heat ratio gamma is unavailable, non-finite, or invalid (must be > 1) "
                                      "in the solved state. Flowfield generation is blocked."));
    if (!positiveFinite(chamber.gasConstantJKgK))
        return refused(QStringLiteral("Specific gas constant R is unavailable, non-finite, or invalid in the solved "
                                      "state (no molecular weight resolved). Flowfield generation is blocked."));
    if (!positiveFinite(source.throatAreaM2))
        return refused(QStringLiteral("Throat area is unavailable, non-finite, or non-positive in the solved "
                                      "geometry. Flowfield generation is blocked."));
    // Written as !(radius > 0) so that a NaN radius is refused as well; radius <= 0 would let it
    // through.
    if (!profile.valid || !(profile.throatRadiusM > 0.0) || profile.segments.empty()) {
        QString message = QStringLiteral("The nozzle contour is invalid; flowfield generation is blocked.");
        // Only the first profile message is quoted; the others are dropped.
        if (!profile.messages.empty())
            message += QStringLiteral(" (") + profile.messages.front() + QStringLiteral(")");
        return refused(message);
    }
    if (!source.converged) {
        // The underscores are replaced in a copy, since the source is const and its raw reason is
        // what sourceSolveConverged compares with "fixed_mode".
        const QString detail = source.terminationReason.isEmpty()
                                   ? QStringLiteral("the result is tagged non-converged")
                                   : QStringLiteral("termination reason: %1")
                                         .arg(QString(source.terminationReason).replace(QLatin1Char('_'), QLatin1Char(' ')));
        return refused(QStringLiteral("The source solve did not converge (") + detail
                       + QStringLiteral("); the result is a non-converged preliminary estimate. Flowfield generation "
                                        "is blocked until the solve converges."));
    }
    // The mismatch is relative to the contour's area. With a throat radius of 0.05 m the contour
    // area is about 0.007854 m²; a solved area of 0.0079 m² differs by about 0.6 % and passes,
    // while 0.0080 m² differs by about 1.9 % and is refused.
    const double contourArea = M_PI * profile.throatRadiusM * profile.throatRadiusM;
    const double mismatch = std::fabs(source.throatAreaM2 - contourArea) / contourArea;
    // A rounding hair above exactly 1 % still passes.
    if (mismatch > 0.01 + 1e-12)
        return refused(QStringLiteral("Solved throat area (%1 mm^2) and the nozzle-contour throat area (%2 mm^2) "
                                      "disagree by %3%; the quasi-1D area mapping would be inconsistent. Re-solve so "
                                      "the solved geometry and contour match.")
                           .arg(fixedText(source.throatAreaM2 * 1e6, 2), fixedText(contourArea * 1e6, 2), fixedText(mismatch * 100.0, 2)));
    return {true, QString()};
}

// Fills only the fields that the other overload reads. Label, contour, mass flow and the throat
// and exit states keep their defaults, so a check added there on one of them must also be filled
// in here.
FlowfieldInputCheck validateFlowfieldInputs(const EngineSolveResult& result, const EngineProfile& profile)
{
    FlowSource source;
    source.chamber = result.summary.chamber;
    source.throatAreaM2 = result.geometry.throatAreaM2;
    source.converged = sourceSolveConverged(result.summary.convergence);
    source.terminationReason = result.summary.convergence.terminationReason;
    return validateFlowfieldInputs(source, profile);
}

}  // namespace thlm
