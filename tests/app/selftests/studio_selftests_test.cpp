// The Vehicle Studio's self-tests run in this process, as the modes run them: from the build
// folder, where the examples are copied, and from a folder without them. The whole fin outline run
// solves two 3-D flows (about two minutes on two cores): it stays a command-line mode, and its fast
// parts are tested in fin_outline_selftest_test.cpp.

#include "app/selftests/studio/studio_selftests.h"
#include "app/selftests/unanswered_box_guard.h"
#include "project/aero3d_settings.h"
#include "tests/app/stdout_capture.h"
#include "tests/support/working_folder_scope.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using InFolder = thlm::WorkingFolderScope;

TEST(StudioSelftests, StudioSelftestPassesFromTheBuildFolder)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    EXPECT_EQ(thlm::runStudioSelftestMode(thlm::CliContext{}), 0);
}

// The one solve under the progress dialog warns in a box when its mesh cannot be made (as where
// memory runs short). Nobody can answer it in a mode: the run goes on to its end, and that check
// fails with the box's title and text, the only check to fail.
TEST(StudioSelftests, ADialogSolveWhoseMeshCannotBeMadeFailsWithTheBoxsTextAndTheRunEnds)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    const thlm::UnansweredBoxGuard guard;
    thlm::StudioSelftestChanges changes;
    changes.dialogSolveMesh = [](thlm::aero3d::MeshSettings& mesh) { mesh.farRadiusLengths = 0.01; };
    const thlm::test::CapturedRun run = thlm::test::captureStdout([&changes] { return thlm::runStudioSelftest(changes); });
    EXPECT_EQ(run.exitCode, 1);
    QStringList failed;
    for (const QString& line : run.output.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("  [FAIL] ")))
            failed << line;
    ASSERT_EQ(failed.size(), 1) << run.output.toStdString();
    EXPECT_TRUE(failed[0].startsWith(QStringLiteral("  [FAIL] with the progress dialog: "))) << failed[0].toStdString();
    EXPECT_TRUE(failed[0].contains(QStringLiteral(" \u2014 a box nobody could answer was closed: \u201cAerodynamics not "
                                                  "solved\u201d: The 3-D mesh could not be made: ")))
        << failed[0].toStdString();
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("RESULT: FAIL\n")));
}

TEST(StudioSelftests, CaptureWritesEveryPicture)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    QTemporaryDir pictures;
    EXPECT_EQ(thlm::runStudioCapture(pictures.path()), 0);
    EXPECT_EQ(QDir(pictures.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 34);
}

TEST(StudioSelftests, CaptureWithoutAFolderFails)
{
    EXPECT_EQ(thlm::runStudioCapture(QString()), 1);
}

TEST(StudioSelftests, CaptureWithoutTheExamplesMakesTheFolderAndWritesNothing)
{
    QTemporaryDir empty;
    InFolder folder(empty.path());
    const thlm::test::CapturedRun run = thlm::test::captureStdout([] { return thlm::runStudioCapture(QStringLiteral("pictures")); });
    EXPECT_EQ(run.exitCode, 1);
    // The line says where to run from, then what is missing.
    EXPECT_EQ(run.output, QStringLiteral("studio capture: run from the build or source folder (examples/ not found)\n"));
    const QDir pictures(empty.filePath(QStringLiteral("pictures")));
    EXPECT_TRUE(pictures.exists());
    EXPECT_TRUE(pictures.entryList(QDir::Files).isEmpty());
}

TEST(StudioSelftests, FailWithoutTheExamplesAndDoNotCrash)
{
    QTemporaryDir empty;
    InFolder folder(empty.path());
    EXPECT_EQ(thlm::runFinOutlineSelftest(QString()), 1);
    const thlm::test::CapturedRun studio =
        thlm::test::captureStdout([] { return thlm::runStudioSelftestMode(thlm::CliContext{}); });
    EXPECT_EQ(studio.exitCode, 1);
    // The fixture's line names the folders the examples are found from.
    EXPECT_TRUE(studio.output.split(QLatin1Char('\n')).contains(QStringLiteral(
        "  [FAIL] fixture: the solid example with its vehicle reads (run from the build or source folder)")))
        << studio.output.toStdString();
}

}  // namespace
