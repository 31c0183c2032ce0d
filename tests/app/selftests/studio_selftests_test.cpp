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

// A flow that does not solve (here its mesh cannot be made) leaves the capture's other pictures
// as they are, but none of those whose names promise the solved flow: they would show the Design
// mode saying "Not solved" under a solved flow's name. The run fails.
TEST(StudioSelftests, ACaptureWhoseFlowDidNotSolveWritesNoPictureNamedForTheSolvedFlow)
{
    InFolder build(QStringLiteral(THLM_BUILD_DIR));
    QTemporaryDir pictures;
    thlm::StudioCaptureChanges changes;
    changes.flowMesh = [](thlm::aero3d::MeshSettings& mesh) { mesh.farRadiusLengths = 0.01; };
    const thlm::test::CapturedRun run =
        thlm::test::captureStdout([&] { return thlm::runStudioCapture(pictures.path(), changes); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("studio capture: flow not solved: the 3-D mesh could not be made: ")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("studio capture FAILED for ") + pictures.path() + QLatin1Char('\n')))
        << run.output.toStdString();
    const QStringList written = QDir(pictures.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const char* name : {"studio_07_solved_flow.png", "studio_mode_flow_results_1600x1000.png",
                             "studio_mode_flow_results_1280x800.png", "studio_07b_convergence_chart.png",
                             "studio_08_check_after_solve.png", "studio_09b_1280x800_convergence_chart.png",
                             "usab_01_studio_flow_results_1600x1000.png", "usab_10_studio_design_out_of_date_1280x800.png",
                             // taken while the flow solves, which it never did
                             "studio_06b_solving.png"})
        EXPECT_FALSE(written.contains(QString::fromLatin1(name))) << name;
    // The pictures of the vehicle, the modes and the pages are all there.
    EXPECT_EQ(written.size(), 34 - 9) << written.join(QLatin1Char(' ')).toStdString();
    for (const char* name : {"studio_01_vehicle.png", "studio_mode_design_1600x1000.png",
                             "studio_mode_advanced_setup_1280x800.png", "studio_view_2x.png", "usab_02_home_1600x1000.png"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(name))) << name;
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
