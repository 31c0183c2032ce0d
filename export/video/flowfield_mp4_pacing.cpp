/*
 * Works out how long each frame is shown and how long the whole clip should last. Under
 * time-calibrated pacing the length is the sum of the per-frame durations, otherwise frame count
 * over playback rate. Nothing is kept between calls.
 */
#include "export/video/flowfield_mp4.h"

#include "export/video/video_encoder.h"

#include <algorithm>

namespace thlm {

QString flowfieldMp4PacingName(FlowfieldMp4Pacing pacing)
{
    return pacing == FlowfieldMp4Pacing::TimeCalibrated ? QStringLiteral("time-calibrated")
                                                        : QStringLiteral("presentation-fps");
}

bool flowfieldMp4EncoderAvailable(QString* reason, bool* outOfMemory)
{
    return nativeVideoEncoderAvailable(reason, outOfMemory);
}

int flowfieldMp4EffectivePlaybackFps(const FlowfieldMp4Settings& settings)
{
    return settings.playbackFps >= 2 ? settings.playbackFps : 1;
}

double flowfieldMp4TimeCalibratedFrameDurationS(const std::vector<double>& physicalTimesS, size_t index,
                                                size_t count, const FlowfieldMp4Settings& settings)
{
    // The last frame has no following time to measure a gap to, so it gets one playback period.
    if (index + 1 >= count || index + 1 >= physicalTimesS.size())
        return 1.0 / double(flowfieldMp4EffectivePlaybackFps(settings));
    const double gap = physicalTimesS[index + 1] - physicalTimesS[index];
    // The division needs a positive time scale, which flowfieldMp4ExpectedDurationSeconds checks
    // before it calls. A repeated or falling time gets the minimum.
    if (gap > 0.0)
        return std::max(gap / settings.timeScale, settings.minFrameDurationS);
    return settings.minFrameDurationS;
}

double flowfieldMp4ExpectedDurationSeconds(int frameCount, const std::vector<double>& physicalTimesS,
                                           const FlowfieldMp4Settings& settings)
{
    if (frameCount < 1)
        return 0.0;
    if (settings.pacing != FlowfieldMp4Pacing::PresentationFps && settings.timeScale > 0.0) {
        const size_t count = std::min(size_t(frameCount), physicalTimesS.size());
        // Times 0, 2 and 3 s at time scale 4 and 24 fps give 0.5 + 0.25 + 1/24, about 0.79 s.
        double total = 0.0;
        for (size_t i = 0; i < count; ++i)
            total += flowfieldMp4TimeCalibratedFrameDurationS(physicalTimesS, i, count, settings);
        return total;
    }
    return double(frameCount) / double(flowfieldMp4EffectivePlaybackFps(settings));
}

} // namespace thlm
