/*
 * Checks the predicted video length under both pacings, then two inputs that the encoder must
 * refuse, and finally runs the video encoder's own self-test. The length checks are arithmetic on
 * frame times and encode nothing. The outcomes of all three parts meet in one ok flag, which picks
 * the RESULT line and the exit code.
 */
#include "app/selftests/flowfield/video_modes.h"
#include "project/memory_outcome.h"
#include "app/selftests/selftest_report.h"

#include "export/video/flowfield_mp4.h"
#include "export/video/video_encoder_selftest.h"

#include <QDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace thlm {

namespace {

// Each time is i * step and not a running sum, so rounding errors do not build up over a long
// list. The first time is 0, and a count of 0 gives an empty list.
std::vector<double> evenTimes(int count, double step)
{
    std::vector<double> times;
    times.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        times.push_back(i * step);
    return times;
}

// timeScale is the flow time shown in one second of video, so 0.001 plays 1 ms per second. The
// presentation cases pass 0.0, as their length comes from the frame count and the rate alone.
FlowfieldMp4Settings settingsOf(int fps, FlowfieldMp4Pacing pacing, double timeScale)
{
    FlowfieldMp4Settings settings;
    settings.playbackFps = fps;
    settings.pacing = pacing;
    settings.timeScale = timeScale;
    // No calibrated frame is shown for less than this, about 8.33 ms; the uneven-gap case below
    // depends on it.
    settings.minFrameDurationS = 1.0 / 120.0;
    return settings;
}

} // namespace

int runFlowfieldMp4SelftestMode(const CliContext&)
{
    std::fprintf(stdout, "[flowfield-mp4-selftest]\n");
    std::fflush(stdout);
    bool ok = true;
    const auto presentation = FlowfieldMp4Pacing::PresentationFps;
    const auto calibrated = FlowfieldMp4Pacing::TimeCalibrated;

    const double fiveAt24 =
        flowfieldMp4ExpectedDurationSeconds(5, {0.0, 1e-5, 2e-5, 3e-5, 4e-5}, settingsOf(24, presentation, 0.0));
    reportCheck(ok, QStringLiteral("presentation duration = frames/fps (5/24)"), std::abs(fiveAt24 - 5.0 / 24.0) <= 1.001e-6);

    const double hundredTwentyAt30 =
        flowfieldMp4ExpectedDurationSeconds(120, evenTimes(120, 6.667e-5), settingsOf(30, presentation, 0.0));
    reportCheck(ok, QStringLiteral("presentation 120 frames @30fps = 4s"), std::abs(hundredTwentyAt30 - 4.0) <= 4.001e-6);

    // The 121 frames enclose 120 gaps that add up to 8 ms, or 8 s of video at this scale. The last
    // frame has no gap after it and adds 1/24 s, giving 8.0416667; the tolerance is 5 percent of
    // that.
    const double eightMs =
        flowfieldMp4ExpectedDurationSeconds(121, evenTimes(121, 0.008 / 120.0), settingsOf(24, calibrated, 0.001));
    reportCheck(ok, QStringLiteral("calibrated 8ms @ 1ms/s ~ 8s video"), std::abs(eightMs - 8.0416667) <= 0.4020833);

    // The 2 ms gap plays for 2 s. The three gaps of 1 µs would last 1 ms each and are raised to
    // 1/120 s, together 0.025 s. The last frame adds 1/24 s, for a total of 2.0666667 s.
    const double variable = flowfieldMp4ExpectedDurationSeconds(5, {0.0, 0.002, 0.002001, 0.002002, 0.002003},
                                                                settingsOf(24, calibrated, 0.001));
    reportCheck(ok, QStringLiteral("calibrated variable-dt sums per-frame gaps with a min floor"),
                variable > 2.0 && std::abs(variable - 2.0666667) <= 2.0676667e-6);

    const QString temporary = QDir::tempPath();
    const QString output = temporary + QStringLiteral("/media-output.mp4");
    // A refusal for want of memory (the video libraries could not be mapped) says nothing of the
    // input it refused: the mode ends in its memory failure instead of a line on it.
    const FlowfieldMp4Result none = unlessOutOfMemory(
        flowfieldEncodeTransientMp4(temporary, 0, {}, settingsOf(24, presentation, 0.0), output, {}));
    reportCheck(ok, QStringLiteral("zero frames -> honest error, ok=false"), !none.ok && !none.error.isEmpty());

    // Three frames are announced with a single time. The check needs the word count in the error,
    // so that a refusal for another reason does not pass.
    const FlowfieldMp4Result mismatch = unlessOutOfMemory(
        flowfieldEncodeTransientMp4(temporary, 3, {0.0}, settingsOf(24, presentation, 0.0), output, {}));
    reportCheck(ok, QStringLiteral("frame-time/count mismatch -> honest error, ok=false"),
                !mismatch.ok && mismatch.error.contains(QStringLiteral("count")));

    // The callback sends each of the encoder's own checks through the same ok flag, so one failure
    // there fails the whole mode.
    runVideoEncoderSelfTest([&ok](const QString& label, bool passed) { reportCheck(ok, label, passed); });

    std::fprintf(stdout, "RESULT: %s\n", ok ? "PASS" : "FAIL");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace thlm
