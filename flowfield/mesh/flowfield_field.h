#pragma once

// The scalar fields a flowfield can show, with the texts every view, export and command-line mode
// uses for them. The numbering is stable: records and settings store the value.

#include <QString>
#include <QtGlobal>

namespace thlm {

enum class FlowfieldField : qint32 {
    Mach = 0,
    StaticPressure = 1,
    StaticTemperature = 2,
    Density = 3,
    Velocity = 4,
    AreaRatio = 5,
    DensityGradient = 6,
    EddyViscosity = 7,
    TurbViscosityRatio = 8,
    EffectiveViscosity = 9,
    Vorticity = 10,
    RadialVelocity = 11,
    ExhaustFraction = 12,
    TurbulentKineticEnergy = 13,
    SpecificDissipationRate = 14,
    PressureCoefficient = 15,
};

inline constexpr int kFlowfieldFieldCount = 16;

// A value outside the enumeration reads as Mach.
QString flowfieldFieldLabel(FlowfieldField field);
QString flowfieldFieldUnit(FlowfieldField field);
QString flowfieldFieldKey(FlowfieldField field);
// Only the radial velocity takes both signs.
bool flowfieldFieldIsSigned(FlowfieldField field);

}  // namespace thlm
