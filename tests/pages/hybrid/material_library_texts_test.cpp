#include "pages/hybrid/material_library_texts.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(MaterialLibraryTexts, LongListsEndWithACount)
{
    QStringList problems;
    for (int i = 1; i <= 15; ++i)
        problems << QStringLiteral("problem %1").arg(i);
    const QStringList lines = listWithMore(problems).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[11], QStringLiteral("problem 12"));
    EXPECT_EQ(lines[12], QStringLiteral("\u2026 and 3 more."));
    EXPECT_EQ(listWithMore(problems.mid(0, 12)).split(QLatin1Char('\n')).size(), 12);
    EXPECT_EQ(listWithMore({QStringLiteral("one")}), QStringLiteral("one"));
    EXPECT_EQ(listWithMore({}), QString());
}

TEST(MaterialLibraryTexts, ProposedFileNames)
{
    const struct {
        QStringList names;
        const char* file;
    } cases[] = {
        {{QStringLiteral("a/b:c?d")}, "a_b_c_d.json"},
        {{QStringLiteral("KNSB 65/35")}, "KNSB 65_35.json"},
        {{QStringLiteral("  two   spaces ")}, "two spaces.json"},
        {{QStringLiteral("///")}, "_.json"},
        {{QString()}, "material library.json"},
        {{QStringLiteral("a"), QStringLiteral("b")}, "material library.json"},
        {{}, "material library.json"},
        {{QStringLiteral("\u00e9t\u00e9 law")}, "_t_ law.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(materialLibraryFileName(c.names), QString::fromUtf8(c.file)) << c.names.join(QLatin1Char('|')).toStdString();
    const QString longName(100, QLatin1Char('x'));
    EXPECT_EQ(materialLibraryFileName({longName}), QString(60, QLatin1Char('x')) + QStringLiteral(".json"));
}

} // namespace
} // namespace thlm
