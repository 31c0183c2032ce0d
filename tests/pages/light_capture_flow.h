#pragma once

// The page captures' launch flow on the coarsest meshes that still solve: the capture's checks
// are that each picture is drawn from a solved flow, not the flow's resolution, and the capture's
// own settings make the flight pages most of a capture's processor time.

#include "smallflow/launch_flow.h"

namespace thlm::test {

inline LaunchFlowSettings lightCaptureLaunchFlow()
{
    LaunchFlowSettings s = launchFlowCaptureSettings();
    s.burnInstants = 2;
    s.ignitionInstants = 1;
    s.nozzleAxialCells = 40;
    s.nozzleRadialCells = 30;
    s.plumeAxialCells = 80;
    s.portAxialCells = 50;
    s.portRadialCells = 12;
    s.airMachs = 2;
    s.airMeshSettings = BodyMeshSettings{80, 20, 30, 36, 0.5, 0.6, 0.8, 0.004};
    return s;
}

} // namespace thlm::test
