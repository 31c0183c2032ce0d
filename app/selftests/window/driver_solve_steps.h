#pragma once

// The window's solves as a driver's steps. The window stores a motor whose solve ran out of memory
// with a result that says so (no burn, no flight); a driver that went on would check and print that
// result's empty figures as findings. These steps end the driver there in its memory failure
// (std::bad_alloc, which the mode reports in its memory form) and otherwise do what the window's
// hooks do.

#include "project/aero3d_settings.h"
#include "studio/studio_tunnel.h"

#include <QString>

namespace thlm {

class MainWindow;

// MainWindow::testSolveMotorCase: the solid or hybrid project on the pages solved and flown.
void solveMotorCaseStep(MainWindow& window);

// MainWindow::testSolveStudioFlow, which solves the motor and the flight before the 3-D flow. A 3-D
// mesh or solve that refuses for want of memory says so in `error`, as the window does.
bool solveStudioFlowStep(MainWindow& window, const studio::TunnelRequest& request,
                         const aero3d::MeshSettings& meshSettings, int maxIterations, QString& error, bool interactive);

} // namespace thlm
