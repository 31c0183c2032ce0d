/*
 * Starts the settings of a steady solve from their defaults and overwrites only the gas model and
 * chamber totals with the reference field's values.
 */
#include "flowfield/euler/euler_settings.h"

#include "flowfield/mesh/quasi1d_flowfield.h"

namespace thlm {

EulerSolverSettings eulerSettingsFromQuasi1D(const FlowfieldSolution& reference)
{
    EulerSolverSettings settings;
    settings.gamma = reference.gamma;
    settings.gasConstantJKgK = reference.gasConstantJKgK;
    settings.chamberTotalPressurePa = reference.chamberPressurePa;
    settings.chamberTotalTemperatureK = reference.chamberTemperatureK;
    return settings;
}

}  // namespace thlm
