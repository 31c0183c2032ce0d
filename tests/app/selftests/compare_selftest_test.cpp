// The Compare scenario run in this process, as the mode runs it: from the build folder, where the
// examples are copied, and from a folder without them. The 3-D solves use the coarse tunnel mesh so
// that the run stays short on two cores; the mode itself solves on the reduced mesh.

#include "app/selftests/window/compare_selftest.h"
#include "tests/app/stdout_capture.h"
#include "tests/support/working_folder_scope.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using InFolder = thlm::WorkingFolderScope;

TEST(CompareSelftest, RunsEveryPhaseFromTheBuildFolderWithPictures)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    QTemporaryDir pictures;
    const thlm::test::CapturedRun run = thlm::test::captureStdout(
        [&] { return thlm::runCompareSelftest(pictures.path(), thlm::CompareTunnelMesh::Coarse); });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS (72 passed, 0 failed)")) << run.output.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("SKIP")).isEmpty());
    // Page pictures are reported by their check alone.
    EXPECT_TRUE(lines.filter(QStringLiteral(": page ")).isEmpty());

    // One label of each phase, in scenario order.
    qsizetype at = 0;
    for (const char* label :
         {"  [PASS] keep A: kept, one record", "  [PASS] study A: a reduced-mesh 3-D solve of A, kept with its name",
          "  [PASS] edit: the first fin set's span to 110 mm through the studio",
          "  [PASS] studies: a record without a name is shown by its description",
          "  [PASS] study compare: x_cp undefined where C_N is 0",
          "  [PASS] save: the file's resultState counts the kept results",
          "  [PASS] load: solved again, the loaded inputs give record A's apogee",
          "  [PASS] liquid: the Compare tab is hidden and keeping is refused"}) {
        const qsizetype next = lines.indexOf(QString::fromUtf8(label), at);
        EXPECT_GT(next, at) << label;
        at = std::max(at, next);
    }
    const QStringList saved = QDir(pictures.path()).entryList({QStringLiteral("compare04_*.png")}, QDir::Files);
    EXPECT_EQ(saved.size(), 6) << saved.join(QLatin1Char(' ')).toStdString();
}

TEST(CompareSelftest, FailsWithoutTheExamplesAndSaysWhereToRunFrom)
{
    QTemporaryDir empty;
    InFolder folder(empty.path());
    const thlm::test::CapturedRun run = thlm::test::captureStdout(
        [] { return thlm::runCompareSelftest(QString(), thlm::CompareTunnelMesh::Coarse); });
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "  [FAIL] fixture: the solid example with its vehicle reads (run from the build or source folder)")))
        << run.output.toStdString();
}

}  // namespace
