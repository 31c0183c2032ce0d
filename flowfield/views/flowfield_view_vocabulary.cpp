/*
 * Turns the enum values shared by the flowfield picture and its page into display text and lookup
 * keys, and reads single quantities out of a probe sample. Mode, colour and direction names come
 * from switches whose default also answers for numbers without an enumerator. Probe labels and
 * keys come from one table indexed by the enum's number, so enum, table and count have to change
 * together. A quantity that cannot be given is an empty string as text and NaN as a number.
 */
#include "flowfield/views/flowfield_view_vocabulary.h"

#include <limits>

namespace thlm {
namespace {

struct ProbeValueText {
    const char* label;
    const char* key;
};

// The row position is the enum's number: Mach = 2 picks the third row, "Mach" and "mach". A
// quantity added to the enum needs its row at the same place, or later ones take their neighbour's
// text.
constexpr ProbeValueText kProbeValueTexts[] = {
    {"x (m)", "x"},
    {"r (m)", "r"},
    {"Mach", "mach"},
    {"p (Pa)", "pressure"},
    {"T (K)", "temperature"},
    {"rho (kg/m^3)", "density"},
    {"|V| (m/s)", "velocity"},
    {"u_x (m/s)", "axial_velocity"},
    {"u_r (m/s)", "radial_velocity"},
    {"|grad rho| (kg/m^4)", "density_gradient"},
    {"|omega| (1/s)", "vorticity"},
    {"exhaust frac", "exhaust_fraction"},
    {"mu_eff (Pa-s)", "effective_viscosity"},
    {"mu_t (Pa-s)", "turbulent_viscosity"},
    {"nu_tilde (m^2/s)", "nu_tilde"},
};

// Must equal the number of rows above, because it is the only bound checked before the table is
// indexed.
constexpr int kProbeValueCount = 15;

bool probeValueInRange(FlowfieldProbeValue value)
{
    // The enum has a fixed underlying type, so any qint32 can arrive through a cast. Both ends are
    // tested: -1 and 15 fail, 14 (NuTilde) passes.
    const int v = static_cast<int>(value);
    return v >= 0 && v < kProbeValueCount;
}

}  // namespace

QString flowfieldToolModeName(FlowfieldToolMode mode)
{
    switch (mode) {
    case FlowfieldToolMode::Probe: return QStringLiteral("Probe");
    case FlowfieldToolMode::Traces: return QStringLiteral("Traces");
    default: return QStringLiteral("Pan / Zoom");
    }
}

bool flowfieldToolModeImplemented(FlowfieldToolMode mode)
{
    // The unsigned cast folds both bounds into one comparison: -1 becomes 4294967295 and fails
    // like 3 does, while 0 to 2 pass.
    return static_cast<quint32>(mode) <= 2u;
}

QString flowfieldTraceColorModeName(FlowfieldTraceColorMode mode)
{
    switch (mode) {
    case FlowfieldTraceColorMode::VelocityMagnitude: return QStringLiteral("Velocity magnitude");
    case FlowfieldTraceColorMode::Mach: return QStringLiteral("Mach");
    case FlowfieldTraceColorMode::Temperature: return QStringLiteral("Temperature");
    case FlowfieldTraceColorMode::Pressure: return QStringLiteral("Pressure");
    case FlowfieldTraceColorMode::Density: return QStringLiteral("Density");
    // FixedColor has no case of its own and shares this text with unknown numbers.
    default: return QStringLiteral("Fixed color");
    }
}

QString flowfieldTraceDirectionName(FlowfieldTraceDirection direction)
{
    switch (direction) {
    case FlowfieldTraceDirection::Both: return QStringLiteral("Both");
    case FlowfieldTraceDirection::Backward: return QStringLiteral("Backward");
    default: return QStringLiteral("Forward");
    }
}

QString flowfieldProbeValueLabel(FlowfieldProbeValue value)
{
    if (!probeValueInRange(value))
        return QString();
    return QString::fromUtf8(kProbeValueTexts[static_cast<int>(value)].label);
}

QString flowfieldProbeValueKey(FlowfieldProbeValue value)
{
    if (!probeValueInRange(value))
        return QString();
    return QString::fromUtf8(kProbeValueTexts[static_cast<int>(value)].key);
}

const QList<FlowfieldProbeValue>& flowfieldProbeDefaultValues()
{
    // Built on the first call and kept, so the returned reference stays good for later use.
    static const QList<FlowfieldProbeValue> values = {
        FlowfieldProbeValue::X,        FlowfieldProbeValue::R,           FlowfieldProbeValue::Mach,
        FlowfieldProbeValue::Pressure, FlowfieldProbeValue::Temperature, FlowfieldProbeValue::Density,
    };
    return values;
}

double FlowfieldProbeSample::value(FlowfieldProbeValue quantity) const
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fields of an unfilled sample are 0.0, which would otherwise read as real values.
    if (!valid)
        return nan;
    switch (quantity) {
    case FlowfieldProbeValue::X: return x;
    case FlowfieldProbeValue::R: return r;
    case FlowfieldProbeValue::Mach: return mach;
    case FlowfieldProbeValue::Pressure: return pressure;
    case FlowfieldProbeValue::Temperature: return temperature;
    case FlowfieldProbeValue::Density: return density;
    case FlowfieldProbeValue::VelocityMagnitude: return speed;
    case FlowfieldProbeValue::AxialVelocity: return axialVelocity;
    // The has flags tell a quantity that is absent from one that is truly zero; both viscosities
    // hang on the same flag.
    case FlowfieldProbeValue::RadialVelocity: return hasRadialVelocity ? radialVelocity : nan;
    case FlowfieldProbeValue::DensityGradient: return hasDensityGradient ? densityGradient : nan;
    case FlowfieldProbeValue::Vorticity: return hasVorticity ? vorticity : nan;
    case FlowfieldProbeValue::ExhaustFraction: return hasExhaustFraction ? exhaustFraction : nan;
    case FlowfieldProbeValue::EffectiveViscosity: return hasViscosity ? effectiveViscosity : nan;
    case FlowfieldProbeValue::TurbulentViscosity: return hasViscosity ? turbulentViscosity : nan;
    case FlowfieldProbeValue::NuTilde: return hasNuTilde ? nuTilde : nan;
    }
    // Reached only by a number without an enumerator. With no default in the switch, a compiler
    // can warn when a new enumerator lacks its case.
    return nan;
}

}  // namespace thlm
