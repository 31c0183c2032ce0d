#include "ui/video_save_folder.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace thlm;

// A fresh home has no Movies folder: the dialog's folder is made, so the dialog opens there and
// not in the working folder.
TEST(VideoSaveFolder, TheMoviesFolderIsMadeWhenItIsMissing)
{
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    ASSERT_FALSE(movies.isEmpty());
    QDir(movies).removeRecursively();
    ASSERT_FALSE(QDir(movies).exists());
    const QString folder = videoSaveFolder(QStringLiteral("/nowhere/named"));
    EXPECT_EQ(folder, movies);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QDir::isAbsolutePath(folder));
}
