// The Compare scenario run in this process, as the mode runs it: from the build folder, where the
// examples are copied, and from a folder without them.

#include "app/selftests/window/compare_selftest.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class InFolder {
public:
    explicit InFolder(const QString& path) : saved_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~InFolder() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

TEST(CompareSelftest, PassesFromTheBuildFolderWithPictures)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    QTemporaryDir pictures;
    EXPECT_EQ(thlm::runCompareSelftest(pictures.path()), 0);
    EXPECT_GE(QDir(pictures.path()).entryList({QStringLiteral("compare04_*.png")}, QDir::Files).size(), 6);
}

TEST(CompareSelftest, FailsWithoutTheExamplesAndDoesNotCrash)
{
    QTemporaryDir empty;
    InFolder folder(empty.path());
    EXPECT_EQ(thlm::runCompareSelftest(QString()), 1);
}

}  // namespace
