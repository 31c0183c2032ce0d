// The window's own project dialogs in a fresh home (no Documents folder): each opens in a folder
// that exists, with no folder name typed in as the file name. The Engineering Settings' folder
// chooser opens near the typed folder and makes nothing.

#include "app/window/main_window.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_environment.h"
#include "tests/support/working_folder_scope.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace thlm;

namespace {

struct SeenDialog {
    bool opened = false;
    QString folder;
    QString typedName;
};

// Reads the next file dialog once it is the active modal widget, then cancels it.
void readNextFileDialog(SeenDialog& seen)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, &seen]() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 250)
            return;
        poll->stop();
        poll->deleteLater();
        if (!dialog)
            return;
        seen.opened = true;
        seen.folder = dialog->directory().absolutePath();
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen.typedName = name->text();
        dialog->reject();
    });
    poll->start(20);
}

struct BrowseRun {
    SeenDialog chooser;
    QString textAfterChooser;  // the export folder's line edit once the chooser is cancelled
};

// Opens the Engineering Settings, types `typed` as the export folder, opens Browse..., cancels the
// chooser and then the settings.
BrowseRun browseAndCancel(MainWindow& window, const QString& typed)
{
    BrowseRun run;
    QTimer::singleShot(0, [&run, typed]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("exportDirectoryEdit"));
        auto* browse = dialog->findChild<QPushButton*>(QStringLiteral("exportDirectoryBrowseButton"));
        if (edit && browse) {
            edit->setText(typed);
            readNextFileDialog(run.chooser);
            browse->click();  // returns once the chooser is cancelled
            run.textAfterChooser = edit->text();
        }
        dialog->reject();
    });
    window.openEngineeringSettingsDialog();
    return run;
}

} // namespace

TEST(DialogFoldersWindow, LoadAndSaveAsOpenInTheDocumentsFolderOfAFreshHome)
{
    QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).clear();
    const QString home = test::isolatedHome();
    const QString data = home + QStringLiteral("/.thlm_native");
    QDir().mkpath(data);
    const QString documents = home + QStringLiteral("/Documents");
    QDir(documents).removeRecursively();
    auto window = std::make_unique<MainWindow>(data + QStringLiteral("/dialog_folders.sqlite3"));
    window->show();
    QApplication::processEvents();

    window->currentFilePath.clear();
    SeenDialog load;
    readNextFileDialog(load);
    window->loadProject();
    ASSERT_TRUE(load.opened);
    EXPECT_EQ(load.folder, documents);
    EXPECT_TRUE(load.typedName.isEmpty()) << load.typedName.toStdString();

    // A project whose folder has gone since: Load opens in the documents folder again.
    QDir(documents).removeRecursively();
    window->currentFilePath = home + QStringLiteral("/gone/p.kvrproj");
    SeenDialog again;
    readNextFileDialog(again);
    window->loadProject();
    ASSERT_TRUE(again.opened);
    EXPECT_EQ(again.folder, documents);
    EXPECT_TRUE(again.typedName.isEmpty()) << again.typedName.toStdString();

    // The settings' default export folder is the documents folder, missing here too.
    QDir(documents).removeRecursively();
    ASSERT_EQ(window->defaultExportDirectory, documents);
    SeenDialog save;
    readNextFileDialog(save);
    window->saveProjectAs();
    ASSERT_TRUE(save.opened);
    EXPECT_EQ(save.folder, documents);
    EXPECT_TRUE(save.typedName.endsWith(QStringLiteral(".kvrproj"))) << save.typedName.toStdString();

    window->projectModified = false;
    window->presetSaveAnswer = QMessageBox::Discard;
    window->presetSaveAnswerSet = true;
}

// Browse... opens where the typed folder is, a relative one read below the working folder, or its
// nearest existing parent, or the documents folder for an empty text; neither it nor Cancel makes
// a folder or changes the setting.
TEST(DialogFoldersWindow, BrowseStartsNearTheTypedFolderAndCancelMakesNothing)
{
    QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).clear();
    const QString home = test::isolatedHome();
    const QString data = home + QStringLiteral("/.thlm_native");
    QDir().mkpath(data);
    const QString documents = home + QStringLiteral("/Documents");
    const QString reports = home + QStringLiteral("/reports");
    auto window = std::make_unique<MainWindow>(data + QStringLiteral("/browse.sqlite3"));
    window->show();
    QApplication::processEvents();
    const QString setting = window->defaultExportDirectory;

    struct Case {
        const char* name;
        QString typed;
        QString start;
    };
    const Case cases[] = {
        {"an existing folder", reports, reports},
        {"a missing folder: its parent", reports + QStringLiteral("/flight 3"), reports},
        {"a missing folder two deep: the nearest parent", reports + QStringLiteral("/2027/flight 3"), reports},
        {"empty: the documents folder", QString(), documents},
        // The working folder is the home folder here.
        {"a relative folder: below the working folder", QStringLiteral("reports"), reports},
        {"a relative missing folder: its nearest parent", QStringLiteral("reports/2027/flight 3"), reports},
    };
    const WorkingFolderScope working(home);
    ASSERT_EQ(QDir::currentPath(), home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(reports).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(reports));
        ASSERT_TRUE(QDir().mkpath(documents));
        const BrowseRun run = browseAndCancel(*window, c.typed);
        ASSERT_TRUE(run.chooser.opened);
        EXPECT_EQ(run.chooser.folder, c.start);
        EXPECT_EQ(run.textAfterChooser, c.typed);
        EXPECT_FALSE(QDir(reports + QStringLiteral("/flight 3")).exists());
        EXPECT_FALSE(QDir(reports + QStringLiteral("/2027")).exists());
        EXPECT_EQ(window->defaultExportDirectory, setting);
    }

    // With no documents folder, an empty text opens the chooser in its parent, and nothing is made.
    QDir(documents).removeRecursively();
    const BrowseRun run = browseAndCancel(*window, QString());
    ASSERT_TRUE(run.chooser.opened);
    EXPECT_EQ(run.chooser.folder, home);
    EXPECT_FALSE(QDir(documents).exists());
    EXPECT_FALSE(window->projectModified);
    QDir(reports).removeRecursively();
}
