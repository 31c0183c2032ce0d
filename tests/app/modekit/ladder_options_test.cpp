#include "app/modekit/ladder_options.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

const QStringList kValueOptions = {QStringLiteral("--cells"), QStringLiteral("--cfl")};

QString readAll(const QStringList& args, QStringList& seen)
{
    return readLadderValueOptions(args, kValueOptions, [&](const QString& option, const QString& value) {
        seen << option + QLatin1Char('=') + value;
        return value == QLatin1String("bad") ? QStringLiteral("bad value for %1").arg(option) : QString();
    });
}

TEST(LadderOptions, ReadsValueOptionsInOrderAndStopsOnTheFirstMessage)
{
    struct Case {
        QStringList args;
        QString error;
        QStringList seen;
    };
    const std::vector<Case> cases = {
        {{"--converge", "--cfl", "0.5", "--cells", "2000"}, {}, {"--cfl=0.5", "--cells=2000"}},
        {{"--cfl"}, "option --cfl requires a value", {}},
        {{"--cfl", "--cells", "2000"}, "option --cfl expects a value but got the flag '--cells'", {}},
        // A negative number is a value, not a flag.
        {{"--cfl", "-1"}, {}, {"--cfl=-1"}},
        {{"--cells", "bad", "--cfl", "0.5"}, "bad value for --cells", {"--cells=bad"}},
        // The value of one option is never read as another option's name.
        {{"--json", "--cells", "3000"}, {}, {"--cells=3000"}},
    };
    for (const Case& c : cases) {
        QStringList seen;
        EXPECT_EQ(readAll(c.args, seen), c.error) << c.args.join(' ').toStdString();
        EXPECT_EQ(seen, c.seen) << c.args.join(' ').toStdString();
    }
}

TEST(LadderOptions, CellCountsAndBackendWords)
{
    std::vector<std::int64_t> cells;
    EXPECT_TRUE(parseLadderCellCounts(QStringLiteral("1000, 2e8,50000"), cells).isEmpty());
    EXPECT_EQ(cells, (std::vector<std::int64_t>{1000, 200000000, 50000}));
    EXPECT_EQ(parseLadderCellCounts(QStringLiteral("5000,999"), cells),
              QStringLiteral("invalid --cells entry '999' (need 1000..2e8)"));
    EXPECT_EQ(parseLadderCellCounts(QStringLiteral("5000,,6000"), cells),
              QStringLiteral("invalid --cells entry '' (need 1000..2e8)"));
    EXPECT_FALSE(parseLadderCellCounts(QStringLiteral("nan"), cells).isEmpty());

    EulerExecutionBackend b = EulerExecutionBackend::SerialCpu;
    EXPECT_TRUE(ladderBackendOfWord(QStringLiteral("gpu"), b));
    EXPECT_EQ(b, EulerExecutionBackend::MetalGpu);
    EXPECT_TRUE(ladderBackendOfWord(QStringLiteral("fastest"), b));
    EXPECT_EQ(b, EulerExecutionBackend::Auto);
    EXPECT_FALSE(ladderBackendOfWord(QStringLiteral("CPU"), b));
    EXPECT_EQ(b, EulerExecutionBackend::Auto);

    double v = 0.0;
    EXPECT_TRUE(parseFiniteNumber(QStringLiteral(" 2.5 "), v));
    EXPECT_FALSE(parseFiniteNumber(QStringLiteral("inf"), v));
}

}  // namespace
}  // namespace thlm
