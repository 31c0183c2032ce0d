// The validation suite run as a script runs it under an address-space limit: memory that runs out
// in a case's solve ends the suite in its memory failure, never as a case whose physics missed.
#include "tests/app/app_process.h"
#include "tests/app/child_limits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

using thlm::test::addressSpaceLimitKiB;
using thlm::test::kAddressSanitizerBuild;

// One liquid case, whose solve reads the thermochemical data. Across these limits the memory runs
// out before the suite reaches the case, or in the case's solve (here from about 240 to 360 MB),
// or not at all: the suite then passes. A case whose solve ran out is never reported as a case
// that failed its checks.
TEST(ValidateSuiteMemory, MemoryThatRunsOutInACasesSolveIsTheSuitesMemoryFailure)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space limit leaves room for";
    QTemporaryDir cases;
    ASSERT_TRUE(QFile::copy(QStringLiteral(THLM_SOURCE_DIR "/validation_cases/001_liquid_lox_rp1_chamber_against_cea2.json"),
                            cases.filePath(QStringLiteral("001_liquid_lox_rp1_chamber_against_cea2.json"))));
    for (const rlim_t kib : {250000, 300000, 350000}) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        const thlm::test::ToolRun run = thlm::test::runTool({QStringLiteral("--validate-suite"), cases.path()}, {},
                                                            thlm::test::ToolRunSetup{{}, {}, addressSpaceLimitKiB(kib)});
        EXPECT_FALSE(run.out.contains("[FAIL")) << run.out.toStdString();
        if (run.exitCode == 0) {
            EXPECT_TRUE(run.out.contains("Summary: 1 cases, 1 passed, 0 failed")) << run.out.toStdString();
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.err, QByteArray("--validate-suite stopped: the memory this process may use ran out (an allocation "
                                      "failed).\n"));
        EXPECT_FALSE(run.out.contains("Case result")) << run.out.toStdString();
    }
}
