#include "tests/app/app_process.h"

#include <gtest/gtest.h>

TEST(EvidenceBundleSelftest, FivePassLinesAndAPassResult)
{
    const thlm::test::ToolRun run = thlm::test::runTool({QStringLiteral("--flowfield-evidence-bundle-selftest")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.out),
              QStringLiteral("[flowfield-evidence-bundle-selftest]\n"
                             "  [PASS] manifest: carries the supplied build identity verbatim\n"
                             "  [PASS] manifest: nozzle-exit domain, nozzle thrust valid, not stale\n"
                             "  [PASS] manifest: can/cannot-prove + disclaimer present and honest\n"
                             "  [PASS] manifest: plume domain labeled not-nozzle-thrust + warned\n"
                             "  [PASS] manifest: stale + non-converged both flagged in status and warnings\n"
                             "RESULT: PASS\n"));
}
