// The Compare scenario run in this process, as the mode runs it: from the build folder, where the
// examples are copied, and from a folder without them.

#include "app/selftests/window/compare_selftest.h"
#include "tests/support/working_folder_scope.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using InFolder = thlm::WorkingFolderScope;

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
