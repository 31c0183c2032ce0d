#pragma once

// The flow pictures of the Flight section's documentation capture: the body flow with the
// Aerodynamics card, its loads and its panel, and (the solid capture only) the panel on the
// pressure with its settings open and the 3-D flows: a solve with its views, a video frame drawn
// nose up, a run through the flight and a start-up run with their dialogs and video frames, the
// flow with the motor's jet, and the Mach and angle sweep's table charts.

#include <QString>

namespace thlm {

class MainWindow;
struct CaptureRun;

// The window on the Flight tab page of that text, saved as the prefix + name + ".png", and the
// whole scrolled page as + "_full.png".
void captureFlightTab(MainWindow& window, CaptureRun& run, const QString& name, const QString& tabText);

void captureVehicleFlows(MainWindow& window, CaptureRun& run, bool solid);

}  // namespace thlm
