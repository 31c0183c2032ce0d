// --flowfield-playback-selftest: the pace and frame selection of transient playback.
#include "app/selftests/flowfield/flowfield_studio_selftests.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"
#include "pages/flowfield/flowfield_playback_clock.h"

#include <cmath>
#include <vector>

namespace thlm {

int runFlowfieldPlaybackSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-playback-selftest]\n"));
    bool ok = true;
    // The second argument chooses the pacing. A positive value is the speed in thousandths of real
    // time, so 100 means 0.1x and a 10 s clip lasts 10 / 0.1 = 100 s. A negative value is the
    // number of wall seconds to fit the clip into, so -15 with a 0.003 s clip gives a rate of
    // 0.003 / 15 = 0.0002.
    const auto wall = flowfieldPlaybackExpectedWallSeconds;
    const auto rate = flowfieldPlaybackPhysRatePerWallSecond;
    std::vector<double> times;
    // 121 frames span 120 equal steps of about 66.7 us, so frame 60 sits at 60 * 0.008 / 120 =
    // 0.004 s.
    for (int i = 0; i <= 120; ++i)
        times.push_back(i * 0.008 / 120);
    const auto frame = [&times](double t) { return flowfieldPlaybackFrameForPhysTime(times, t); };
    // The tolerances of the pacing checks are 1e-9 plus 1e-9 times the larger of 1 and the
    // expected value: 2e-9 for 0.008, 9e-9 for 8 and 1.01e-7 for 100.
    reportCheck(ok, QStringLiteral("physical 1x: an 8 ms / 121-frame clip plays in 8 ms (not ~1.9 s)"),
                std::abs(wall(0.008, 1000) - 0.008) <= 2e-9);
    reportCheck(ok, QStringLiteral("physical 1x: rate = 1 physical second per wall second"), std::abs(rate(10, 1000) - 1) <= 2e-9);
    reportCheck(ok, QStringLiteral("physical 0.1x: a 10 s clip plays in 100 s (10x slow motion)"),
                std::abs(wall(10, 100) - 100) <= 1.01e-7);
    reportCheck(ok, QStringLiteral("physical 2x: a 10 s clip plays in 5 s"), std::abs(wall(10, 2000) - 5) <= 6e-9);
    reportCheck(ok, QStringLiteral("fit-8s: an 8 ms clip plays in ~8 s"), std::abs(wall(0.008, -8) - 8) <= 9e-9);
    reportCheck(ok, QStringLiteral("fit-8s is scale-invariant: an 8 us clip also plays in ~8 s"),
                std::abs(wall(8e-6, -8) - 8) <= 9e-9);
    reportCheck(ok, QStringLiteral("fit-15s: rate spans the clip in 15 wall seconds"),
                std::abs(rate(0.003, -15) - 0.0002) <= 2e-9);
    reportCheck(ok, QStringLiteral("speedData 0 falls back to fit ~8 s pacing"), std::abs(wall(0.008, 0) - 8) <= 9e-9);
    // Compared exactly, because a zero or negative span must give a literal 0 under both a speed
    // factor and a fit time.
    reportCheck(ok, QStringLiteral("zero physical span -> rate 0 (no pacing possible)"), rate(0, 1000) == 0 && rate(-1, -8) == 0);
    reportCheck(ok, QStringLiteral("frame selection: before the first frame -> frame 0"), frame(-1) == 0);
    reportCheck(ok, QStringLiteral("frame selection: at t=0 -> frame 0"), frame(0) == 0);
    reportCheck(ok, QStringLiteral("frame selection: mid-clip lands on the passed frame (skipping is allowed)"), frame(0.004) == 60);
    // 0.00403 s is about 60.45 steps into the clip, and the selection rounds down instead of to
    // the nearest frame.
    reportCheck(ok, QStringLiteral("frame selection: between frames holds the earlier frame"), frame(0.00403) == 60);
    reportCheck(ok, QStringLiteral("frame selection: beyond the last frame clamps to the last frame"), frame(1) == 120);
    // Fitting 8 ms into 1 s gives a rate of 0.008, so a 16 ms display tick advances 0.000128 s,
    // past frame 1 at about 0.0000667 s.
    reportCheck(ok, QStringLiteral("frame selection skips frames when the display cadence is slower than the clip"),
                frame(rate(0.008, -1) * 0.016) > 0);
    reportCheck(ok, QStringLiteral("empty frame list -> index 0 (guarded)"),
                flowfieldPlaybackFrameForPhysTime(std::vector<double>{}, 1) == 0);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
