#pragma once

// The nine plume-domain presets with their complete mesh settings and solver guidance, adapted to
// the solved operating point, and the two small laws they rest on: the expected shock-cell spacing
// of an underexpanded jet and the flare of the multiblock shear seam.

#include "flowfield/mesh/mesh_settings.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace thlm {

enum class FlowfieldPlumeDomainPreset : qint32 {
    InternalNozzleOnly = 0,
    CompactPlume = 1,
    StandardPlume = 2,
    CustomPlume = 3,
    FineMeshPlume = 4,
    ShockCellStudy = 5,
    NearOptimalStability = 6,
    ExtremePlumeDetail = 7,
    ShearLayerPlume = 8,
};

// The plume-domain sizes a custom domain may take, in exit diameters: they span every preset's
// (4 to 10 De long, 3 to 10 De wide) with room either side, as the page's mesh controls do.
inline constexpr double kPlumeLengthMinExitDiam = 0.5;
inline constexpr double kPlumeLengthMaxExitDiam = 30.0;
inline constexpr double kPlumeRadiusMinExitDiam = 1.0;
inline constexpr double kPlumeRadiusMaxExitDiam = 30.0;

// Display name; a value outside 0..8 is "Standard plume".
QString flowfieldPlumeDomainPresetName(FlowfieldPlumeDomainPreset preset);
// All nine, in value order.
std::vector<FlowfieldPlumeDomainPreset> flowfieldPlumeDomainPresets();

struct FlowfieldPlumeDomainPresetConfig {
    FlowfieldPlumeDomainPreset preset = FlowfieldPlumeDomainPreset::StandardPlume;
    FlowfieldMeshSettings settings;
    int maxIterations = 150000;
    int solveStrategy = 0;  // 0 engineering solve, 1 preview solve, 2 extended offline
    QString solveStrategyName;
    QString accuracyName;
    QString limiterName;
    QString backendName;
    QString farfieldShapeName;
    QString centerlineWeightingNote;
    QString description;
};

// The preset at exit Mach number exitMach and exit-to-ambient pressure ratio; NaN for either when
// it is not known.
FlowfieldPlumeDomainPresetConfig flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset preset, double exitMach,
                                                                  double pressureRatio);

// 1.1 sqrt(M^2 - 1) exit diameters for a finite M > 1, else NaN. The one shock-cell spacing law of
// the flowfield code.
double flowfieldExpectedShockCellSpacingExitDiam(double exitMach);

// The seam flare tangent: 0.08 + 0.02 (M - 1) (0.12 without a usable Mach number), scaled by
// 1 + 0.15 ln(Pe/Pa) within [0.2, 5], kept within [0.06, 0.25]. Mach 3 at Pe/Pa 1 gives 0.12.
double flowfieldPlumeFlareTangent(double exitMach, double pressureRatio);

}  // namespace thlm
