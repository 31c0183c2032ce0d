// The window's own project dialogs in a fresh home (no Documents folder): each opens in a folder
// that exists, with no folder name typed in as the file name.

#include "app/window/main_window.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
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
