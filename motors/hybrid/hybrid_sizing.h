#pragma once

// Sizing a hybrid motor from its targets (thrust, burn time, chamber pressure, O/F, grain diameter):
// a motor with a prescribed oxidizer flow first, then its feed system around it, each trial design
// judged by a full burn solve.

#include "project/hybrid_inputs.h"
#include "project/project_data.h"

#include <QString>

namespace thlm {

struct HybridSizingResult {
    bool ok = false;
    QString message;  // the reason on failure, the design's summary on success
    HybridMotorInputs inputs;  // the proposal; the project's inputs unchanged on failure
    qint32 burnSolves = 0;
    double averageThrustN = 0.0;  // ambient when the project has an ambient pressure, else vacuum
    double ignitionPressurePa = 0.0;
    double averageMixtureRatio = 0.0;
};

// Never throws and never changes the project.
HybridSizingResult sizeHybridMotor(const ProjectData& project);

}  // namespace thlm
