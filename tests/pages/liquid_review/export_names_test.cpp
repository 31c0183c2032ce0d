// Names from a project name never leave the chosen folder.

#include "pages/liquid_review/export_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Checks how export names are made from free text and how an export folder is created under a
// chosen one. The first test covers cleaning the text alone; the second works in a temporary tree,
// where the result of each call and the folders on disk are both checked.
TEST(ExportNames, SeparatorsColonsDotDotAndControlCharactersAreReplaced)
{
    // Each separator, colon or control character becomes "_", and each ".." shrinks to ".":
    // "../../etc/passwd" gives "._._etc_passwd". A single dot, as in v1.2, stays. Names with
    // nothing left but dots or blanks take the fallback.
    const std::pair<const char*, const char*> cases[] = {
        {"Demo", "Demo"},
        {"  Demo engine ", "Demo engine"},
        {"a/b", "a_b"},
        {"..\\..\\evil", "._._evil"},
        {"../../etc/passwd", "._._etc_passwd"},
        {"C:report", "C_report"},
        {"tab\there", "tab_here"},
        {"v1.2", "v1.2"},
        {"...", "engine_report"},
        {"..", "engine_report"},
        {"", "engine_report"},
        {"\n", "engine_report"},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(safeExportName(QString::fromUtf8(name), QStringLiteral("engine_report")), QString::fromUtf8(safe))
            << name;
    EXPECT_EQ(suggestedExportPath(QStringLiteral("/docs"), QStringLiteral("a/b"), QStringLiteral("_sweep.png")),
              QStringLiteral("/docs/a_b_sweep.png"));
    // An empty project name gets no fallback here; the suffix alone forms the file name.
    EXPECT_EQ(suggestedExportPath(QStringLiteral("/docs"), QString(), QStringLiteral("_sweep.svg")),
              QStringLiteral("/docs/_sweep.svg"));
}

TEST(ExportNames, FoldersAreMadeOnlyInsideTheChosenOne)
{
    QTemporaryDir root;
    // The chosen folder sits one level down, so a folder made outside it would still land in the
    // temporary tree and be noticed.
    const QDir chosen(root.filePath(QStringLiteral("chosen")));
    ASSERT_TRUE(QDir().mkpath(chosen.path()));
    const QString made = makeExportFolderInside(chosen.path(), QStringLiteral("Demo_png_exports"));
    EXPECT_EQ(made, chosen.filePath(QStringLiteral("Demo_png_exports")));
    EXPECT_TRUE(QDir(made).exists());
    for (const char* bad : {"../outside", "a/b", "..", ".", ""})
        EXPECT_TRUE(makeExportFolderInside(chosen.path(), QString::fromLatin1(bad)).isEmpty()) << bad;
    // An empty return is not enough: the refused name must not have created anything either.
    EXPECT_FALSE(QDir(root.filePath(QStringLiteral("outside"))).exists());
    // A link in the chosen folder that points elsewhere is not a folder inside it.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("elsewhere"))));
    // The name "link" is harmless as text, so checking the characters cannot catch this case;
    // where the link leads has to be examined.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("elsewhere")), chosen.filePath(QStringLiteral("link"))));
    EXPECT_TRUE(makeExportFolderInside(chosen.path(), QStringLiteral("link")).isEmpty());
    EXPECT_TRUE(makeExportFolderInside(QString(), QStringLiteral("x")).isEmpty());
}

} // namespace
} // namespace thlm
