#pragma once

// The monitor card: the compact numeric read-out of the last steady 2-D solve (exit-plane flow,
// inviscid exit-plane thrust where the solver computed it, the separation screen, mass
// conservation, the quasi-1D sanity check and the convergence record). Formats fields of the
// result and computes nothing but unit scaling.

#include "flowfield/euler/euler_solver_result.h"

#include <QString>

namespace thlm {

// One rich-text string. The flags are read first, in this order: transient playback, no result,
// stale; each gives its short state without reading the result.
QString buildFlowfieldMonitorHtml(const EulerSolverResult& result, bool hasResult, bool stale, bool transientPlayback);

// "—" when not finite; "%1 kN" in fixed 3 from 1000 N in magnitude, else "%1 N" in fixed 1.
QString monitorThrustText(double thrustN);

}  // namespace thlm
