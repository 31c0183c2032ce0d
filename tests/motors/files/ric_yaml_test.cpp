/*
 * Pins down the subset of YAML that the .ric parser accepts, the exact message for what it
 * refuses, and its limits on depth and length. The parser returns nested maps and lists whose
 * scalars stay strings, so "3" is not turned into a number, and reports failure through an error
 * string next to a null value. Two helpers split the tests: one expects no error and hands back
 * the value, the other expects a null value and hands back the message. The last test only asks
 * that broken input returns and keeps that pairing.
 */
#include "motors/files/ric_yaml.h"
#include "tests/motors/files/fixture_text.h"

#include <QRandomGenerator>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace thlm {
namespace {

QVariant parseOk(const QString& text)
{
    QString error;
    const QVariant v = parseRicYaml(text, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << text.toStdString();
    return v;
}

// Checks the null value here, so that a refusal cannot hand back a half-parsed document in any
// test that uses this helper.
QString parseError(const QString& text)
{
    QString error;
    const QVariant v = parseRicYaml(text, error);
    EXPECT_TRUE(v.isNull());
    return error;
}

TEST(RicYaml, EmptyDocuments)
{
    for (const char* text : {"", "\n\n", "# comment\n---\n...\n", "\t# a tab-indented comment\n"}) {
        // Starts non-empty, so the test fails unless the parser clears an old error itself. A null
        // value alone cannot tell an empty document from a refused one.
        QString error = "x";
        EXPECT_TRUE(parseRicYaml(text, error).isNull());
        EXPECT_TRUE(error.isEmpty()) << text;
    }
}

TEST(RicYaml, MappingsListsAndTags)
{
    // Covers forms that are easy to break: a repeated key where the last value wins, a list at the
    // same indent as its key, tags that are dropped, and an indented line that continues a plain
    // value even though it looks like "key: value".
    const QVariantMap top = parseOk("a: 1\n"
                                    "a: 2\n"
                                    "version: !!python/tuple\n"
                                    "- 0\n"
                                    "- 5\n"
                                    "items:\n"
                                    "  - name: x\n"
                                    "    size: 3\n"
                                    "  - - inner\n"
                                    "  -\n"
                                    "    deep: yes\n"
                                    "flow: !!tag [1, 2, 3]\n"
                                    "comment: word # not a comment\n"
                                    "joined: first\n"
                                    "  second: part\n"
                                    "data:")
                                .toMap();
    EXPECT_EQ(top.value("a").toString(), "2");
    EXPECT_EQ(top.value("version").toList(), (QVariantList{"0", "5"}));
    const QVariantList items = top.value("items").toList();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].toMap(), (QVariantMap{{"name", "x"}, {"size", "3"}}));
    EXPECT_EQ(items[1].toList(), QVariantList{"inner"});
    EXPECT_EQ(items[2].toMap().value("deep").toString(), "yes");
    EXPECT_EQ(top.value("flow").toList(), (QVariantList{"1", "2", "3"}));
    EXPECT_EQ(top.value("comment").toString(), "word # not a comment");
    EXPECT_EQ(top.value("joined").toString(), "first second: part");
    // Looking up a missing key also gives a null value, so the key's presence is checked
    // separately.
    EXPECT_TRUE(top.contains("data"));
    EXPECT_TRUE(top.value("data").isNull());

    const QVariantMap tagged = parseOk("key: !tag\n- only\n").toMap();
    EXPECT_EQ(tagged.value("key").toList(), QVariantList{"only"});
    EXPECT_EQ(parseOk("- a\n- b\n").toList(), (QVariantList{"a", "b"}));
}

TEST(RicYaml, NestedBlockListsAsOutlinePointsAreWritten)
{
    // The first line opens three lists at once: the outlines, the points of one outline, and the
    // coordinates of one point. The indent of each later dash tells which of them it continues.
    const QVariantMap top = parseOk("points:\n"
                                    "- - - 0.0\n"
                                    "    - 0.5\n"
                                    "  - - 1.0\n"
                                    "    - 0.0\n")
                                .toMap();
    const QVariantList outlines = top.value("points").toList();
    ASSERT_EQ(outlines.size(), 1);
    EXPECT_EQ(outlines[0].toList(),
              (QVariantList{QVariantList{"0.0", "0.5"}, QVariantList{"1.0", "0.0"}}));
}

TEST(RicYaml, FlowCollectionsAndScalars)
{
    // The line ends are CRLF, and both a list and a quoted value run over two lines. In the flow
    // map an empty place between commas gives an empty string, while a comma before the closing
    // bracket adds nothing.
    const QVariantMap top = parseOk("points: [[0.0, 0.0],\r\n"
                                    "   [1.0, 0.5]]\r\n"
                                    "map: {a: 1, a: 2, 'b c': [x, , y],}\r\n"
                                    "empty: []\r\n"
                                    "nul: ~\r\n"
                                    "single: 'it''s'\r\n"
                                    "double: \"a\\tb \\u00e9 \\\\ \\\"\"\r\n"
                                    "spread: 'one\r\n"
                                    "     two'\r\n"
                                    "bar: |+\r\n")
                                .toMap();
    EXPECT_EQ(top.value("points").toList(),
              (QVariantList{QVariantList{"0.0", "0.0"}, QVariantList{"1.0", "0.5"}}));
    const QVariantMap map = top.value("map").toMap();
    EXPECT_EQ(map.value("a").toString(), "2");
    EXPECT_EQ(map.value("b c").toList(), (QVariantList{"x", "", "y"}));
    EXPECT_TRUE(top.value("empty").toList().isEmpty());
    EXPECT_TRUE(top.value("nul").isNull());
    EXPECT_EQ(top.value("single").toString(), "it's");
    EXPECT_EQ(top.value("double").toString(), QString::fromUtf8("a\tb \u00e9 \\ \""));
    EXPECT_EQ(top.value("spread").toString(), "one two");
    EXPECT_EQ(top.value("bar").toString(), "|+");
    EXPECT_EQ(parseOk("m: {k: v}").toMap().value("m").toMap(), (QVariantMap{{"k", "v"}}));
    EXPECT_EQ(parseOk("m: {k: v,}").toMap().value("m").toMap(), (QVariantMap{{"k", "v"}}));
}

TEST(RicYaml, Refusals)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Messages are compared in full, line number included. Some rows are valid YAML, such as the
    // block text and the anchor, but lie outside the subset. In {k:1} the colon has no blank after
    // it, so it does not end the key. In ["x] the open quote swallows the brackets that follow, so
    // the bracket is what gets reported.
    const Case cases[] = {
        {"a: 1\n\tb: 2\n", "line 2 is indented with a tab"},
        {"a:\n  b: 1\n c: 2\n", "line 3 is indented more than its mapping"},
        {"a: 'x'\n  b: 1\n", "line 2 is indented more than its mapping"},
        {"a: 1\njust text\n", "line 2 is not \"key: value\""},
        {"a: |\n  text\n", "line 1 uses a YAML form .ric files do not use"},
        {"a: 1\nb: &anchor 2\n", "line 2 uses a YAML form .ric files do not use"},
        {"a: [1, 2\n", "a { or [ is not closed before the end of the file"},
        {"a: [1, 2] extra\n", "unexpected text after a closing bracket near line 1"},
        {"a: 'open\n", "a quoted value is not closed before the end of the file"},
        {"a: [1, 2}\n", "a [ ] list is not closed"},
        {"a: {k: 1]\n", "a { } mapping is not closed"},
        {"a: {k:1}\n", "a key in { } has no ':'"},
        {"a: [\"x]\n]\n", "a { or [ is not closed before the end of the file"},
        {"a: [a', 'b]\n", "a quoted value is not closed"},
        {"  a: 1\nb: 2\n", "line 2 is not part of the document's structure"},
        {"a: 'x' tail\n", "line 1 has text after a closing quote"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseError(c.text), c.error) << c.text;
}

TEST(RicYaml, DeepNestingIsRefusedNotOverflowed)
{
    // Without a depth limit, a parser that calls itself for each bracket would run out of stack
    // here.
    const QString brackets = "a: " + QString(100000, '[') + QString(100000, ']');
    EXPECT_TRUE(parseError(brackets).startsWith("the document nests more than"));
    QString blocks;
    // Each key is indented one blank more than the one before, which gives 1500 nested mappings,
    // so block nesting has to be limited as well as brackets.
    for (int i = 0; i < 1500; ++i)
        blocks += QString(i, ' ') + "k:\n";
    EXPECT_TRUE(parseError(blocks).startsWith("the document nests more than")) << parseError(blocks).toStdString();
    // Splitting on the empty string and joining with blanks turns the run into "- - - ...", 20,000
    // lists opened on a single line.
    EXPECT_TRUE(parseError(QString(20000, '-').split("").join(" ").trimmed()).startsWith("the document nests"));
    EXPECT_TRUE(parseError(QString(kRicMaxChars + 1, 'a')).contains("may be at most"));
}

TEST(RicYaml, FuzzRandomAndTruncatedInputReturns)
{
    const QString text = test::fixtureText("bates_two_grains.ric");
    // An empty fixture would leave a single cut to try, and the loop would pass without testing
    // anything.
    ASSERT_FALSE(text.isEmpty());
    QString error;
    // Cuts the file after each character, from nothing to the whole text. Results are not
    // compared, since many prefixes are valid documents.
    for (qsizetype cut = 0; cut <= text.size(); ++cut)
        parseRicYaml(text.left(cut), error);
    // A fixed seed gives the same 300 texts on each run, so a failure can be repeated.
    QRandomGenerator rng(99);
    // Mostly characters that carry structure, so that random text gets into the parser's branches
    // instead of reading as one plain word.
    const QString alphabet = QStringLiteral("-:[]{},'\"\\!&* \n\t#abc01");
    for (int round = 0; round < 300; ++round) {
        QString s;
        const int n = int(rng.bounded(400));
        for (int i = 0; i < n; ++i)
            s += alphabet[int(rng.bounded(quint32(alphabet.size())))];
        const QVariant v = parseRicYaml(s, error);
        // Any text may be accepted or refused, but an error must come with a null value.
        EXPECT_TRUE(error.isEmpty() || v.isNull());
    }
}

}  // namespace
}  // namespace thlm
