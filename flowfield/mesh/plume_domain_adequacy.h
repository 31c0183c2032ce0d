#pragma once

// Judging and proposing a plume domain before anything is meshed or solved: the adequacy check
// grades plume-domain settings against the operating point, the auto-size proposes a domain for a
// study type.

#include "flowfield/mesh/mesh_settings.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace thlm {

enum class FlowfieldPlumeStudyType : qint32 { Preview = 0, Stability = 1, ShockCell = 2, HighResolution = 3 };
enum class FlowfieldPlumeDomainReadiness : qint32 { Ready = 0, ReadyWithWarnings = 1, Blocked = 2 };

// Display names; values out of range are "Preview" and "Ready".
QString flowfieldPlumeStudyTypeName(FlowfieldPlumeStudyType type);
QString flowfieldPlumeDomainReadinessName(FlowfieldPlumeDomainReadiness readiness);

struct FlowfieldPlumeDomainAdequacy {
    bool plumeEnabled = false;
    FlowfieldPlumeDomainReadiness readiness = FlowfieldPlumeDomainReadiness::Ready;
    QString readinessName = QStringLiteral("Ready");
    QString regime;
    QString recommendation;
    std::vector<QString> blockingIssues;  // each blocks a plume solve
    std::vector<QString> warnings;
    double pressureRatio = 0.0;  // Pe/Pa, 0 when unavailable
    double exitMach = 0.0;
    double exitDiameterM = 0.0;
    double plumeLengthExitDiam = 0.0;
    double plumeRadiusExitDiam = 0.0;
    FlowfieldFarfieldBoundaryShape farfieldShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    double nearExitClearanceExitDiam = 0.0;
    double expectedShockCellSpacingExitDiam = 0.0;  // underexpanded cases; NaN without a spacing
    double cellsPerExpectedShockCell = 0.0;
    bool nearOptimalCloseBoundary = false;
};

struct FlowfieldPlumeAutoSize {
    FlowfieldPlumeStudyType studyType = FlowfieldPlumeStudyType::Preview;
    FlowfieldMeshSettings settings;  // the proposal: always a single block
    QString summary;
    double pressureRatio = 0.0;  // 0 when unavailable
    double exitDiameterM = 0.0;
    double expectedShockCellSpacingExitDiam = 0.0;  // 0 when unavailable
};

// NaN stands for an operating-point value that is not known.
FlowfieldPlumeDomainAdequacy assessFlowfieldPlumeDomainAdequacy(const FlowfieldMeshSettings& settings, double exitMach,
                                                                double exitPressurePa, double ambientPressurePa,
                                                                double exitDiameterM);
FlowfieldPlumeAutoSize autoSizeFlowfieldPlumeDomain(const FlowfieldMeshSettings& settings, FlowfieldPlumeStudyType type,
                                                    double exitMach, double exitPressurePa, double ambientPressurePa,
                                                    double exitDiameterM);

}  // namespace thlm
