#pragma once

// The words the flowfield picture and its page share: the mouse tools, the trace colouring and
// direction, the quantities a probe can show, and the record of the values sampled at one point.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace thlm {

enum class FlowfieldToolMode : qint32 { PanZoom = 0, Probe = 1, Traces = 2 };

enum class FlowfieldTraceColorMode : qint32 {
    FixedColor = 0,
    VelocityMagnitude = 1,
    Mach = 2,
    Temperature = 3,
    Pressure = 4,
    Density = 5,
};

enum class FlowfieldTraceDirection : qint32 { Forward = 0, Backward = 1, Both = 2 };

enum class FlowfieldProbeValue : qint32 {
    X = 0,
    R = 1,
    Mach = 2,
    Pressure = 3,
    Temperature = 4,
    Density = 5,
    VelocityMagnitude = 6,
    AxialVelocity = 7,
    RadialVelocity = 8,
    DensityGradient = 9,
    Vorticity = 10,
    ExhaustFraction = 11,
    EffectiveViscosity = 12,
    TurbulentViscosity = 13,
    NuTilde = 14,
};

// 0 quasi-1D mapped field, 1 axisymmetric mesh preview, 2 the two-dimensional field.
enum class FlowfieldViewMode : qint32 { Quasi1D = 0, MeshPreview = 1, Field2D = 2 };

QString flowfieldToolModeName(FlowfieldToolMode mode);
bool flowfieldToolModeImplemented(FlowfieldToolMode mode);
QString flowfieldTraceColorModeName(FlowfieldTraceColorMode mode);
QString flowfieldTraceDirectionName(FlowfieldTraceDirection direction);
// Empty outside 0..14.
QString flowfieldProbeValueLabel(FlowfieldProbeValue value);
QString flowfieldProbeValueKey(FlowfieldProbeValue value);
// x, r, Mach, p, T, rho.
const QList<FlowfieldProbeValue>& flowfieldProbeDefaultValues();

struct FlowfieldProbeSample {
    bool valid = false;
    QString source;
    qint32 cellIndex = -1;
    double x = 0.0;
    double r = 0.0;
    double mach = 0.0;
    double pressure = 0.0;
    double temperature = 0.0;
    double density = 0.0;
    double speed = 0.0;
    double axialVelocity = 0.0;
    double radialVelocity = 0.0;
    double densityGradient = 0.0;
    double vorticity = 0.0;
    double exhaustFraction = 0.0;
    double effectiveViscosity = 0.0;
    double turbulentViscosity = 0.0;
    double nuTilde = 0.0;
    double turbulentKineticEnergy = 0.0;
    double specificDissipation = 0.0;
    bool hasRadialVelocity = false;
    bool hasDensityGradient = false;
    bool hasVorticity = false;
    bool hasExhaustFraction = false;
    bool hasViscosity = false;
    bool hasNuTilde = false;
    bool hasSst = false;

    // NaN for an invalid sample, a quantity the sample lacks, or a value outside 0..14.
    double value(FlowfieldProbeValue quantity) const;
};

}  // namespace thlm
