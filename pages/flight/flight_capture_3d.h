#pragma once

// The 3-D pictures of the Flight section's documentation capture, past the first two: the flow in
// the CFD panel's 3-D view from a few looks, a video frame drawn nose up, a run through the flight
// and a start-up run with their dialogs and video frames, the flow with the motor's jet, and the
// Mach and angle sweep's table charts. They run on the 3-D solve the capture has just made current.

namespace thlm {

class MainWindow;
struct CaptureRun;

void captureFlow3dPictures(MainWindow& window, CaptureRun& run);

}  // namespace thlm
