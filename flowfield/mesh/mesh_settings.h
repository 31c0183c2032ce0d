#pragma once

// What the axisymmetric mesh generator is asked to build: cell counts and refinements of the
// nozzle, and the optional plume domain downstream of the exit with its farfield shape, upstream
// ambient offset and shock-cell targeting. A default record is the recommended 120 x 32 nozzle-only
// mesh.

#include <QString>
#include <QtGlobal>

namespace thlm {

// The top boundary of a plume domain downstream of the exit.
enum class FlowfieldFarfieldBoundaryShape : qint32 {
    SmoothOutwardCurve = 0,
    TangentToNozzle = 1,
    StraightCone = 2,
    Rectangular = 3,
};

// Display name; a value outside 0..2 shows as "Rectangular farfield".
QString flowfieldFarfieldBoundaryShapeName(FlowfieldFarfieldBoundaryShape shape);

struct FlowfieldMeshSettings {
    int axialCells = 120;  // nozzle part, used as at least 2
    int radialCells = 32;  // axis to wall, used as at least 1
    double throatRefinement = 3.0;  // peak of the axial density bump at the throat
    double wallRefinement = 3.0;    // radial density growth towards the wall
    double exitRefinement = 1.0;    // axial bump at the exit; also scales the lip-line clustering
    double maxAspectRatio = 60.0;   // advisory only
    double maxGrowthRatio = 1.6;    // advisory; also the multiblock outer-band growth
    bool includePlume = false;
    double plumeLengthExitDiam = 6.0;
    double plumeRadiusExitDiam = 4.0;
    int plumeAxialCells = 60;
    FlowfieldFarfieldBoundaryShape farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    double ambientPressurePa = 0.0;  // for the solver; the generator does not read it
    double ambientTemperatureK = 0.0;
    // Multiblock only: the ambient plane behind the exit, with its explicit permission.
    double upstreamBoundaryOffsetExitDiam = 0.0;
    bool allowUpstreamBoundaryExtension = false;
    double nozzleLipClearanceExitDiam = 0.75;
    QString presetName = QStringLiteral("Custom");
    double shockCellSpacingEstimateExitDiam = 0.0;  // used when positive and finite
    int minCellsPerShockCellSpacing = 0;            // used when positive
    double plumeSeamFlareTangentOverride = 0.0;     // not positive and finite: automatic (0.12)
};

}  // namespace thlm
