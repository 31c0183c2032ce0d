// The step-controller, SA-noft2 and k-omega SST self-tests of the time-accurate march called as
// mode functions, and the helpers they share: every check passes on a machine without a Metal
// device, where the explicit Metal runs must block before launch.
#include "app/selftests/flowfield/transient_march_selftest_modes.h"
#include "app/selftests/flowfield/transient_selftest_runs.h"

#include "flowfield/euler/metal_device_info.h"
#include "tests/app/stdout_capture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace thlm {
namespace {

struct ModeExpectation {
    const char* header;
    int printedChecks;
};

void expectPass(const test::CapturedRun& run, const ModeExpectation& e)
{
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QString::fromUtf8(e.header));
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), e.printedChecks) << run.output.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
}

TEST(TransientMarchSelftestModes, StabilitySelftestPassesItsEighteenChecks)
{
    expectPass(test::captureStdout([] { return runTransientStabilitySelftestMode(CliContext{}); }),
               {"[flowfield-transient-stability-selftest] (Stage-1 step controller + Stage-0", 18});
}

TEST(TransientMarchSelftestModes, TurbulenceSelftestPassesItsTwentyFiveChecks)
{
    expectPass(test::captureStdout([] { return runTransientTurbulenceSelftestMode(CliContext{}); }),
               {"[flowfield-transient-turbulence-selftest] (transient SA-noft2: transported", 25});
}

TEST(TransientMarchSelftestModes, SstSelftestPrintsOneOfItsTwoMetalRows)
{
    // Rows 1 to 29, of which row 20 has a with-device and a without-device label.
    const test::CapturedRun run = test::captureStdout([] { return runTransientSstSelftestMode(CliContext{}); });
    expectPass(run, {"[flowfield-transient-sst-selftest] (time-accurate k-omega SST on the CPU", 29});
    const bool device = flowfieldMetalBackendInfo().available;
    EXPECT_EQ(run.output.contains(QStringLiteral("explicit Metal transient SST without a device is blocked")), !device);
    EXPECT_TRUE(run.output.contains(QStringLiteral("  CPU 0-step diverge: backend=Serial CPU steps=0 diverged=1 blocked=0 "
                                                   "transported=0\n")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("  diag: frames="))) << run.output.toStdString();
}

TEST(TransientSelftestRuns, StableTransientClaimIsFoundInAnyText)
{
    EXPECT_TRUE(noneClaimsStableTransient({}));
    EXPECT_TRUE(noneClaimsStableTransient({QStringLiteral("Stable transient with active safeguards")}));  // exact case
    EXPECT_FALSE(noneClaimsStableTransient(
        {QStringLiteral("dt reduced"), QStringLiteral("a stable transient with active safeguards (2 retries)")}));
}

}  // namespace
}  // namespace thlm
