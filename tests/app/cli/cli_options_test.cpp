/*
 * Pins how options are read from an argument list: presence by exact match, a value as the
 * argument after its option, and a mode by its place in the table that findCliMode searches.
 */
#include "app/cli/cli_modes.h"
#include "app/cli/support/cli_options.h"

#include <gtest/gtest.h>

using namespace thlm;

TEST(CliOptions, OptionPresenceIsExactAndCaseSensitive)
{
    // Each near miss differs in one way, a capital letter or a value joined with "=", so folding
    // case or matching a prefix would fail here.
    const QStringList args = {QStringLiteral("app"), QStringLiteral("--Version"), QStringLiteral("--solve=x.json")};
    EXPECT_FALSE(hasOption(args, QStringLiteral("--version")));
    EXPECT_FALSE(hasOption(args, QStringLiteral("--solve")));
    EXPECT_TRUE(hasOption({QStringLiteral("app"), QStringLiteral("x"), QStringLiteral("--half")}, QStringLiteral("--half")));
}

TEST(CliOptions, OptionValueRefusesAFollowingOption)
{
    struct Case { QStringList args; const char* value; };
    // An empty value stands for a following option and for a missing argument alike.
    const Case cases[] = {
        {{"app", "--solve", "p.json"}, "p.json"},
        {{"app", "--solve", "--export-dxf", "x.dxf"}, ""},
        {{"app", "--solve"}, ""},
        {{"app", "a", "--solve", "first", "--solve", "second"}, "first"},
        {{"app", "--solve", "-"}, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(optionValue(c.args, QStringLiteral("--solve")), QString::fromUtf8(c.value)) << c.args.join(' ').toStdString();
}

TEST(CliOptions, FirstModeInTheOrderWins)
{
    // --build-info comes first here, but --version is earlier in the table.
    const QStringList args = {QStringLiteral("app"), QStringLiteral("--build-info"), QStringLiteral("--version")};
    const CliMode* mode = findCliMode(earlyCliModes(), args);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->option, QStringLiteral("--version"));
    EXPECT_EQ(findCliMode(earlyCliModes(), {QStringLiteral("app"), QStringLiteral("--versions")}), nullptr);
}
