#pragma once

// The vocabulary of a time-accurate flowfield run: the solve mode, the settings record the page
// fills and the march reads, the refusal classes of the pre-launch check, and boundary values that
// change in physical time. Plain values and pure functions; the enumerations are stored as ints in
// results and JSON, so their numbering is fixed.

#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>
#include <QtGlobal>

namespace thlm {

enum class FlowfieldSolveMode : qint32 { Steady = 0, Transient = 1 };
enum class TransientTimeIntegration : qint32 { ForwardEuler = 0 };
enum class TransientTimeStepMode : qint32 { FixedDt = 0, CflLimited = 1 };
enum class TransientInitialConditionMode : qint32 {
    ColdStartAmbient = 0,
    ChamberInletInitialized = 1,  // planned: refused before launch
    WarmStartPreviousSteady = 2,
};
enum class BcProfileType : qint32 { Constant = 0, Step = 1, LinearRamp = 2 };
enum class BcDrivenQuantity : qint32 { InletTotalPressure = 0, OutletStaticPressure = 1, InletTotalTemperature = 2 };

enum class TransientBlockReason : qint32 {
    None = 0,
    UnsupportedTurbulenceModel = 1,
    PlannedNotAvailable = 2,
    UnsupportedTimeStepMode = 3,  // display only: an unknown mode is refused as InvalidTimeStepOrStop
    UnsupportedExecutionPath = 4,
    UnsupportedBoundaryProfile = 5,
    UnsupportedInitialCondition = 6,
    InvalidTimeStepOrStop = 7,
    ExcessiveFrameStorage = 8,
    InvalidGasModelOrMesh = 9,
};

struct TransientSolveSettings {
    TransientTimeIntegration timeIntegration = TransientTimeIntegration::ForwardEuler;
    TransientTimeStepMode timeStepMode = TransientTimeStepMode::FixedDt;
    TransientInitialConditionMode initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    double fixedDtS = 0.0;
    double targetCfl = 0.5;
    double finalTimeS = 0.0;     // 0 or not finite: no time limit
    int maxPhysicalSteps = 0;    // 0 or less: no step limit
    int saveEveryN = 1;
    int maxSavedFrames = 200;
    bool saveInitialFrame = true;
    double frameIntervalS = 0.0;  // 0: the step-count cadence
    bool recordStepHistory = true;
    // Self-test switches of the GPU path; the page leaves them alone.
    bool testInjectGpuFault = false;
    int testInjectGpuFaultStep = 1;
    bool testForceGpuBudgetTrip = false;
};

struct BcTimeProfile {
    BcProfileType type = BcProfileType::Constant;
    double valueBefore = 0.0;
    double valueAfter = 0.0;
    double startTimeS = 0.0;
    double endTimeS = 0.0;  // ramps only

    // A step takes its new value from the step time itself; a ramp whose window is empty or
    // reversed behaves as a step at its start.
    double valueAt(double tS) const;
};

// One profile bound to one boundary quantity. No march of this release applies a binding: an
// enabled one refuses the run before launch.
struct BcProfileBinding {
    FlowfieldBoundaryLabel boundary = FlowfieldBoundaryLabel::Inlet;
    BcDrivenQuantity quantity = BcDrivenQuantity::InletTotalPressure;
    BcTimeProfile profile;
    bool enabled = false;
};

QString flowfieldSolveModeName(FlowfieldSolveMode mode);
QString transientTimeIntegrationName(TransientTimeIntegration integration);
QString transientTimeStepModeName(TransientTimeStepMode mode);
QString transientInitialConditionModeName(TransientInitialConditionMode mode);
QString transientInitialConditionModeKey(TransientInitialConditionMode mode);
QString transientBlockReasonName(TransientBlockReason reason);
QString bcProfileTypeName(BcProfileType type);
QString bcDrivenQuantityName(BcDrivenQuantity quantity);

}  // namespace thlm
