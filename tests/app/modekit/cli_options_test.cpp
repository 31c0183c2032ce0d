// The two ways a mode reads the argument after its option, and the range-checked number reader.
#include "app/modekit/cli_options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Feeds hand-written argument lists to the option readers and checks both what they return and the
// error text they leave. Presence is an exact match on a whole argument. The two text readers
// differ in whether a following option counts as the value. The ranged readers return a number and
// report trouble only through the error string, so a caller has to look at that string and not at
// the number. They leave an earlier message standing when a later option reads well, which lets a
// mode read several options in a row and check once.
QStringList args(std::initializer_list<const char*> words)
{
    QStringList list{QStringLiteral("thrustloom")};
    for (const char* word : words)
        list << QString::fromUtf8(word);
    return list;
}

TEST(CliOptions, OptionPresenceIsExactAndCaseSensitive)
{
    // "--solve=x.json" is one argument and is not split at the equals sign, so it does not count
    // as "--solve".
    const QStringList given = args({"--Version", "--solve=x.json"});
    EXPECT_FALSE(hasOption(given, QStringLiteral("--version")));
    EXPECT_FALSE(hasOption(given, QStringLiteral("--solve")));
    EXPECT_TRUE(hasOption(args({"x", "--half"}), QStringLiteral("--half")));
}

// A path option followed by another option reads as not given, so `--solve --export-dxf x` reads
// standard input; the studies' reader takes whatever follows and falls back to its default only
// when nothing does.
TEST(CliOptions, PathValuesRefuseAFollowingOptionOtherValuesDoNot)
{
    struct Case {
        QStringList given;
        const char* path;
        const char* value;
    };
    // With a repeated option the first occurrence wins. A lone "-" is accepted as a path, not
    // taken for an option, and an empty argument is a given value: the second reader returns it as
    // it stands and not the fallback.
    const Case cases[] = {
        {args({"--solve", "p.json"}), "p.json", "p.json"},
        {args({"--solve", "--export-dxf", "x.dxf"}), "", "--export-dxf"},
        {args({"--solve"}), "", "fallback"},
        {args({"other"}), "", "fallback"},
        {args({"a", "--solve", "first", "--solve", "second"}), "first", "first"},
        {args({"--solve", "-"}), "-", "-"},
        {args({"--solve", ""}), "", ""},
    };
    for (const Case& c : cases) {
        const std::string where = c.given.join(QLatin1Char(' ')).toStdString();
        // QString compares a null and an empty string as equal, so this does not tell which of the
        // two a missing path gives.
        EXPECT_EQ(pathOptionValue(c.given, QStringLiteral("--solve")), QString::fromUtf8(c.path)) << where;
        EXPECT_EQ(optionValue(c.given, QStringLiteral("--solve"), QStringLiteral("fallback")), QString::fromUtf8(c.value))
            << where;
    }
}

struct RangedCase {
    QStringList given;
    double value;         // what the reader returns
    const char* message;  // the error text afterwards; "" when untouched
};

TEST(CliOptions, RangedDecimalsRefuseMissingUnreadableNonFiniteAndOutOfRange)
{
    // The ranged reader takes the next argument whatever it is, so "--fps" is refused as an
    // unreadable number and not reported as missing; "<missing>" appears when nothing follows.
    const RangedCase cases[] = {
        {args({}), 0.25, ""},  // absent: the default, unchecked
        {args({"--final-time", "0.5"}), 0.5, ""},
        {args({"--final-time", "10"}), 10.0, ""},   // bounds are inclusive
        {args({"--final-time", "1e-9"}), 1e-9, ""},
        {args({"--final-time", "abc"}), 0.0, "invalid --final-time 'abc' (need 1e-09..10)"},
        {args({"--final-time"}), 0.0, "invalid --final-time '<missing>' (need 1e-09..10)"},
        {args({"--final-time", "11"}), 11.0, "invalid --final-time '11' (need 1e-09..10)"},
        {args({"--final-time", "0"}), 0.0, "invalid --final-time '0' (need 1e-09..10)"},
        {args({"--final-time", "--fps"}), 0.0, "invalid --final-time '--fps' (need 1e-09..10)"},
        {args({"--final-time", "2", "--final-time", "abc"}), 2.0, ""},  // the first occurrence counts
    };
    for (const RangedCase& c : cases) {
        // A fresh string for each row, since a reader that succeeds does not clear an earlier
        // message.
        QString error;
        const double value = parseRangedOption(c.given, error, QStringLiteral("--final-time"), 0.25, 1e-9, 10.0);
        const std::string where = c.given.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(value, c.value) << where;
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << where;
    }
    for (const char* word : {"inf", "-inf", "nan"}) {
        QString error;
        const double value = parseRangedOption(args({"--scale", word}), error, QStringLiteral("--scale"), 1.0,
                                               -1e300, 1e300);
        // The returned value is not pinned, as NaN never equals itself; what must not happen is a
        // finite number with no error. The message is checked separately below.
        EXPECT_FALSE(std::isfinite(value) && error.isEmpty()) << word;
        EXPECT_EQ(error, QStringLiteral("invalid --scale '%1' (need -1e+300..1e+300)").arg(QString::fromUtf8(word)));
    }
}

TEST(CliOptions, RangedIntegersRefuseFractionsAndKeepTheLastMessage)
{
    struct Case {
        QStringList given;
        std::int64_t value;
        const char* message;
    };
    // A count may be written with an exponent if it comes out whole: 1.2e2 is 120 and passes,
    // while 1.25e1 is 12.5 and is refused with 0. A whole number out of range, such as 2e3, is
    // returned as 2000 with its message. The last row has no "--fps" at all and gets the default
    // 30.
    const Case cases[] = {
        {args({"--fps"}), 0, "invalid --fps '<missing>' (need 1..120)"},
        {args({"--fps", "1.5"}), 0, "invalid --fps '1.5' (need 1..120)"},
        {args({"--fps", "121"}), 121, "invalid --fps '121' (need 1..120)"},
        {args({"--fps", "--width", "640"}), 0, "invalid --fps '--width' (need 1..120)"},
        {args({"--fps", "120"}), 120, ""},
        {args({"--fps", "1"}), 1, ""},
        {args({"--fps", "1.2e2"}), 120, ""},  // a whole count in exponent form, as the ladders read theirs
        {args({"--fps", "2e3"}), 2000, "invalid --fps '2e3' (need 1..120)"},
        {args({"--fps", "1.25e1"}), 0, "invalid --fps '1.25e1' (need 1..120)"},
        {args({"--width", "640"}), 30, ""},
    };
    for (const Case& c : cases) {
        QString error;
        const std::int64_t value = parseRangedOption(c.given, error, QStringLiteral("--fps"), std::int64_t{30},
                                                     std::int64_t{1}, std::int64_t{120});
        const std::string where = c.given.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(value, c.value) << where;
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << where;
    }

    // A mode reads every option, then stops on the one message left: the last failure's.
    const QStringList given = args({"--fps", "0", "--width", "huge", "--height", "480"});
    QString error;
    parseRangedOption(given, error, QStringLiteral("--fps"), std::int64_t{30}, std::int64_t{1}, std::int64_t{120});
    parseRangedOption(given, error, QStringLiteral("--width"), std::int64_t{1920}, std::int64_t{64}, std::int64_t{7680});
    parseRangedOption(given, error, QStringLiteral("--height"), std::int64_t{1080}, std::int64_t{64}, std::int64_t{4320});
    EXPECT_EQ(error, QStringLiteral("invalid --width 'huge' (need 64..7680)"));

    // 64-bit values beyond an int are read whole.
    QString wide;
    // 5000000000 is above 2147483647, the largest 32-bit signed value, so a pass through a 32-bit
    // int would change it.
    EXPECT_EQ(parseRangedOption(args({"--cells", "5000000000"}), wide, QStringLiteral("--cells"), std::int64_t{1},
                                std::int64_t{1}, std::int64_t{10000000000}),
              std::int64_t{5000000000});
    EXPECT_TRUE(wide.isEmpty());
}

} // namespace
} // namespace thlm
