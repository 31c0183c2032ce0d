#pragma once

// The CFD panel's status line while it plays a 3-D run: the shown frame's own conditions and
// coefficients, which follow the timeline, in place of the single 3-D solve's summary.

#include "aero3d/flight_run.h"

#include <QString>

namespace thlm {

class CfdPanel;

// The status sentence of frame `index` (clamped into the run) of a run through the flight
// (altitude in metres when `si`, else feet) or of a start-up; empty for a run without frames.
QString runFrameStatusText(const aero3d::FlightRun& run, int index, bool si);

// Puts the text of the panel's shown run and frame on its status line; nothing without a run.
void showRunFrameStatus(CfdPanel& panel);

}  // namespace thlm
