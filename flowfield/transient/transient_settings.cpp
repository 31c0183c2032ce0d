/*
 * Evaluates a time-dependent boundary value and turns the enumerations of a transient run into
 * fixed text. The functions share no state and call none of each other, so they can be used in any
 * order. Each result depends only on the arguments, plus the profile's own fields in the case of
 * the evaluation. An enumeration value without a branch of its own gets the fallback text and
 * raises no error, so a new enumerator needs a branch here to be told apart.
 */
#include "flowfield/transient/transient_settings.h"

namespace thlm {

double BcTimeProfile::valueAt(double tS) const
{
    // Constant profiles take the default branch, which ignores valueAfter and both times.
    switch (type) {
    case BcProfileType::Step:
        return tS < startTimeS ? valueBefore : valueAfter;
    case BcProfileType::LinearRamp:
        // Tested before the window check, so even an empty or reversed window yields valueBefore
        // ahead of the start.
        if (tS < startTimeS)
            return valueBefore;
        // Must precede the interpolation: it keeps the divisor below positive, and from the end
        // time onward it returns valueAfter exactly, with no extrapolation.
        if (endTimeS <= startTimeS || tS >= endTimeS)
            return valueAfter;
        // With values 100 to 200 over 1 s to 3 s, tS = 1.5 gives 100 + 100 * 0.5 / 2 = 125.
        return valueBefore + (valueAfter - valueBefore) * (tS - startTimeS) / (endTimeS - startTimeS);
    default:
        return valueBefore;
    }
}

QString flowfieldSolveModeName(FlowfieldSolveMode mode)
{
    return mode == FlowfieldSolveMode::Transient ? QStringLiteral("Transient (time-accurate)")
                                                 : QStringLiteral("Steady-state");
}

// The parameter is unnamed because forward Euler is the sole enumerator; a second scheme would
// have to be switched on here.
QString transientTimeIntegrationName(TransientTimeIntegration)
{
    return QStringLiteral("First-order forward Euler (explicit)");
}

QString transientTimeStepModeName(TransientTimeStepMode mode)
{
    return mode == TransientTimeStepMode::CflLimited ? QStringLiteral("CFL-limited dt") : QStringLiteral("Fixed user dt");
}

QString transientInitialConditionModeName(TransientInitialConditionMode mode)
{
    switch (mode) {
    case TransientInitialConditionMode::ChamberInletInitialized:
        return QStringLiteral("Chamber/inlet initialized, plume ambient (not available)");
    case TransientInitialConditionMode::WarmStartPreviousSteady:
        return QStringLiteral("Previous steady/warm start (explicit)");
    default:
        return QStringLiteral("Cold start / ambient external domain");
    }
}

// Falls back to the cold start for an unknown mode, as the label function above does, so key and
// label stay in agreement.
QString transientInitialConditionModeKey(TransientInitialConditionMode mode)
{
    switch (mode) {
    case TransientInitialConditionMode::ChamberInletInitialized:
        return QStringLiteral("chamber_inlet_initialized_plume_ambient");
    case TransientInitialConditionMode::WarmStartPreviousSteady:
        return QStringLiteral("warm_start_previous_steady");
    default:
        return QStringLiteral("cold_start_ambient_external");
    }
}

QString transientBlockReasonName(TransientBlockReason reason)
{
    switch (reason) {
    case TransientBlockReason::UnsupportedTurbulenceModel:
        return QStringLiteral("Unsupported turbulence model in transient mode");
    case TransientBlockReason::PlannedNotAvailable:
        return QStringLiteral("Planned, not available in this release");
    case TransientBlockReason::UnsupportedTimeStepMode:
        return QStringLiteral("Unsupported time-step mode");
    case TransientBlockReason::UnsupportedExecutionPath:
        return QStringLiteral("Unsupported execution path in transient mode");
    case TransientBlockReason::UnsupportedBoundaryProfile:
        return QStringLiteral("Unsupported transient boundary profile");
    case TransientBlockReason::UnsupportedInitialCondition:
        return QStringLiteral("Unsupported transient initial condition");
    case TransientBlockReason::InvalidTimeStepOrStop:
        return QStringLiteral("Invalid time step / stop condition");
    case TransientBlockReason::ExcessiveFrameStorage:
        return QStringLiteral("Excessive frame storage");
    case TransientBlockReason::InvalidGasModelOrMesh:
        return QStringLiteral("Invalid gas model or mesh");
    // Covers None and also unlisted values, so a reason added without a case would read as no
    // block.
    default:
        return QStringLiteral("None");
    }
}

QString bcProfileTypeName(BcProfileType type)
{
    switch (type) {
    case BcProfileType::Step:
        return QStringLiteral("Step change");
    case BcProfileType::LinearRamp:
        return QStringLiteral("Linear ramp");
    default:
        return QStringLiteral("Constant");
    }
}

QString bcDrivenQuantityName(BcDrivenQuantity quantity)
{
    switch (quantity) {
    case BcDrivenQuantity::OutletStaticPressure:
        return QStringLiteral("Outlet static pressure (Pa)");
    case BcDrivenQuantity::InletTotalTemperature:
        return QStringLiteral("Inlet total temperature (K)");
    // Inlet total pressure lands here. The unit is part of the text only; no value is converted.
    default:
        return QStringLiteral("Inlet total pressure (Pa)");
    }
}

}  // namespace thlm
