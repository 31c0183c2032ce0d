#pragma once

// The altitude-study card: the off-design estimate of a nozzle-only steady solve at a ladder of
// altitudes (thrust, Cf, equivalent Isp and the fixed-ratio separation screen) from its exit-plane
// integrals, with no flow solved again.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/ambient_study.h"

#include <QString>
#include <vector>

namespace thlm {

// One rich-text string; reads no state. The flags are read first, in this order: transient
// playback, no result, stale; then a result without nozzle-exit integrals is refused as N/A.
QString buildFlowfieldAmbientStudyHtml(const EulerSolverResult& result, bool hasResult, bool stale, bool transientPlayback);

// The study rows, exactly as eulerAmbientAltitudeStudy gives them.
std::vector<AmbientStudyRow> flowfieldAmbientStudyRows(const EulerSolverResult& result);

// "—" when not finite; "%1 kN" in fixed 2 from 1000 N in magnitude, else "%1 N" in fixed 0.
QString ambientStudyThrustText(double thrustN);

}  // namespace thlm
