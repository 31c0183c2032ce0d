/*
 * Checks which folder a dialog opens in, using an isolated home folder that is cleaned before each
 * case. The first test covers functions that make the suggested folder or fall back to another
 * one. The second covers the chooser's function, which may only pick a folder that already exists.
 * Both run a table of cases, because a folder or file left by one case would change the answer of
 * the next.
 */
#include "ui/dialog_folders.h"

#include "tests/support/qt_print.h"
#include "tests/support/test_environment.h"
#include "tests/support/working_folder_scope.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <functional>

#include <gtest/gtest.h>

using namespace thlm;

namespace {

QString home() { return test::isolatedHome(); }

// A fresh home: neither Documents nor Videos, and nothing else the cases leave behind.
void freshHome()
{
    // Each name is removed both as a folder tree and as a file, since the cases put either kind at
    // these paths. The call for the wrong kind, or for a missing path, does nothing.
    for (const char* name : {"Documents", "Videos", "exports", "blocker"}) {
        const QString path = home() + QLatin1Char('/') + QString::fromLatin1(name);
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

// A plain file where a folder would go, so that the folder cannot be made.
QString blockedFolder()
{
    QFile file(home() + QStringLiteral("/blocker"));
    // Opening for writing creates the empty file, and the QFile destructor closes it on return. No
    // folder can be made below a plain file, so making "blocker/inside" fails.
    file.open(QIODevice::WriteOnly);
    return file.fileName() + QStringLiteral("/inside");
}

} // namespace

// Every dialog's start folder exists once asked for: the suggested one made, or the home folder.
TEST(DialogFolders, EverySuggestedFolderExistsOrTheHomeFolderStandsIn)
{
    // These checks come before the first freshHome(), which deletes whole trees: with an empty
    // home it would work on "/Documents" at the root.
    ASSERT_FALSE(home().isEmpty());
    ASSERT_EQ(QDir::homePath(), home());
    const QString documents = home() + QStringLiteral("/Documents");
    const QString movies = home() + QStringLiteral("/Videos");
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation), movies);

    struct Case {
        const char* name;
        // Held as a function so that it runs after freshHome(). Called while the table is built,
        // blockedFolder() would have its file deleted before the case used it.
        std::function<QString()> folder;
        QString expected;
    };
    const Case cases[] = {
        {"documents made", [] { return uiDocumentsFolder(); }, documents},
        {"movies made", [] { return uiMoviesFolder(); }, movies},
        {"no export folder named: documents", [] { return uiExportStartFolder(QString()); }, documents},
        {"blank export folder: documents", [] { return uiExportStartFolder(QStringLiteral("  ")); }, documents},
        {"missing export folder made", [] { return uiExportStartFolder(home() + QStringLiteral("/exports/a")); },
         home() + QStringLiteral("/exports/a")},
        {"export folder that cannot be made: documents", [] { return uiExportStartFolder(blockedFolder()); }, documents},
        {"relative export folder: documents", [] { return uiExportStartFolder(QStringLiteral("rel/dir")); }, documents},
        {"video folder: movies before the export folder",
         [] { return videoSaveFolder(home() + QStringLiteral("/exports")); }, movies},
        {"a folder that cannot be made: home", [] { return uiDialogFolder(blockedFolder()); }, home()},
        {"no folder: home", [] { return uiDialogFolder(QString()); }, home()},
    };
    for (const Case& c : cases) {
        freshHome();
        const QString folder = c.folder();
        EXPECT_EQ(folder, c.expected) << c.name;
        // The path alone could match without the folder having been made, so its existence is
        // checked too.
        EXPECT_TRUE(QDir(folder).exists()) << c.name;
    }

    // Where the documents folder itself cannot be made, the home folder is the start.
    freshHome();
    // A file now holds the name Documents. An empty export folder therefore falls back twice,
    // first to documents and then to home.
    QFile file(documents);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(uiDocumentsFolder(), home());
    EXPECT_EQ(uiExportStartFolder(QString()), home());
    QFile::remove(documents);
    freshHome();
}

// A folder chooser opens where the typed folder is, or as near to it as exists, and makes nothing:
// the user may still cancel. A relative text is read below the working folder, here the home folder.
TEST(DialogFolders, AChooserStartsAtTheNearestExistingFolderAndMakesNothing)
{
    const QString documents = home() + QStringLiteral("/Documents");
    const QString exports = home() + QStringLiteral("/exports");
    const WorkingFolderScope working(home());
    struct Case {
        const char* name;
        // Both the state set up before the call and the state required after it.
        bool documentsExist;
        QString typed;
        QString expected;
    };
    // Results are compared as exact text, so " ./Documents/../exports/ " must lose its blanks,
    // dots and last slash. For "exports/new/deeper" neither of the last two parts exists, which
    // leaves exports.
    const Case cases[] = {
        {"an existing folder", false, exports, exports},
        {"an existing folder, typed with blanks and a trailing slash", false, QStringLiteral("  ") + exports + QStringLiteral("/ "),
         exports},
        {"a missing folder: its parent", false, exports + QStringLiteral("/new"), exports},
        {"a missing folder two deep: the nearest parent", false, exports + QStringLiteral("/new/deeper"), exports},
        {"a file on the path: its folder", false, home() + QStringLiteral("/blocker/inside"), home()},
        {"empty: documents", true, QString(), documents},
        {"blank: documents", true, QStringLiteral("   "), documents},
        {"relative, existing", true, QStringLiteral("exports"), exports},
        {"relative, with dots", true, QStringLiteral(" ./Documents/../exports/ "), exports},
        {"relative, missing two deep: the nearest parent", true, QStringLiteral("exports/new/deeper"), exports},
        {"relative, none of it exists: the working folder", true, QStringLiteral("rel/dir"), home()},
        {"relative, a file on the path: its folder", false, QStringLiteral("blocker/inside"), home()},
        {"empty, no documents folder: its parent", false, QString(), home()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        ASSERT_TRUE(QDir().mkpath(exports));
        // Only the file it creates matters here; the returned path is not used.
        blockedFolder();
        if (c.documentsExist)
            ASSERT_TRUE(QDir().mkpath(documents));
        EXPECT_EQ(uiChooserStartFolder(c.typed), c.expected);
        EXPECT_FALSE(QDir(exports + QStringLiteral("/new")).exists());
        EXPECT_EQ(QDir(documents).exists(), c.documentsExist);
        // A relative path, looked up below the same working folder as the typed text.
        EXPECT_FALSE(QDir(QStringLiteral("rel")).exists());
    }
    freshHome();
}
