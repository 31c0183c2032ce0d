#pragma once

// The pace of transient playback: how many simulated seconds pass per wall second for a speed
// code, how long a clip then plays, which saved frame a physical time lands on, how play turns at
// the clip's ends, and how the two stored page settings (speed code and execution backend) are
// read back safely.

#include <QString>
#include <QVariant>

#include <vector>

namespace thlm {

// A speed code above 0 plays code/1000 simulated seconds per wall second; below 0 fits the clip
// into -code wall seconds; 0 fits it into 8 s.
constexpr int kFlowfieldDefaultPlaybackSpeedCode = -8;
// The codes the custom pacing dialog can produce: -3600 s fits up to a 1000x physical rate.
constexpr int kFlowfieldMinPlaybackSpeedCode = -3600;
constexpr int kFlowfieldMaxPlaybackSpeedCode = 1000000;

// Simulated seconds per wall second for a clip spanning `physicalSpanS`; 0 when the span is not a
// positive finite number, so that nothing can be paced.
double flowfieldPlaybackPhysRatePerWallSecond(double physicalSpanS, int speedCode);
// Wall seconds the whole clip takes at that pace; 0 when it cannot be paced.
double flowfieldPlaybackExpectedWallSeconds(double physicalSpanS, int speedCode);
// The last frame whose time does not exceed `timeS`, frame 0 when none does or the list is empty.
int flowfieldPlaybackFrameForPhysTime(const std::vector<double>& frameTimesS, double timeS);

// What playback does on reaching an end of a clip of `frameCount` frames: after the end frame is
// shown, the frame it goes on from, the direction it plays in (+1 forward, -1 backward) and whether
// it keeps playing. Ping-pong comes before Loop, so with both on the clip bounces; with neither,
// forward play stops on the last frame and backward play on the first, facing forward again.
struct FlowfieldPlaybackTurn {
    int frame = 0;
    int direction = 1;
    bool playing = false;
};
FlowfieldPlaybackTurn flowfieldPlaybackTurnAtEnd(int frameCount, bool atLastFrame, bool loop, bool pingPong);

// The text of a speed entry the combo does not list: "Custom: fit clip to ~12 s" or
// "Custom: Physical 0.042x".
QString flowfieldCustomPlaybackSpeedText(int speedCode);
// The code the custom pacing dialog's value gives: a positive multiplier becomes round(v*1000) (at
// least 1), a negative fit becomes -max(1, round(-v)); 0 or a value that is not finite gives
// `fallback`.
int flowfieldPlaybackSpeedCodeFromCustomValue(double value, int fallback);

// The stored speed code, or -8 when the setting is absent, is no integer or is out of range.
int flowfieldStoredPlaybackSpeedCode(const QVariant& stored);
// The stored execution backend (0 Auto .. 3 GPU), or 0 when absent, no integer or out of range.
int flowfieldStoredExecutionBackend(const QVariant& stored);

}  // namespace thlm
