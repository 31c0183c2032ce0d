// The progress of one 3-D solve: what its text says at each stage and report, Cancel on its dialog
// saying at once, in the dialog that stays up, that the solver stops at its next report, and
// nothing changing once it finished.
#include "pages/flight/body3d_solve_progress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(Body3dSolveProgress, TheSinkFollowsStagesAndReportsUntilTheRecordFinishes)
{
    QStringList sunk;
    auto progress = openSolveProgress(nullptr, false, QStringLiteral("Vehicle aerodynamics"),
                                      [&sunk](const QString& text) { sunk << text; });
    EXPECT_FALSE(progress->dialog);
    setSolveStage(*progress, QStringLiteral("Making the mesh"));
    ASSERT_EQ(sunk.size(), 1);
    EXPECT_TRUE(sunk.back().startsWith(QStringLiteral("Making the mesh\nElapsed ")));
    setSolveIterationLimit(*progress, QStringLiteral("Solving the flow"), 6000, 1e-6);
    EXPECT_TRUE(sunk.back().startsWith(
        QStringLiteral("Solving the flow\nIteration 0 of at most 6000 (the solver reports every 25)\nElapsed ")));
    reportSolveProgress(*progress, 25, 3.2e-3);
    EXPECT_TRUE(sunk.back().startsWith(
        QStringLiteral("Solving the flow\nIteration 25 of at most 6000\nUpdate RMS 0.0032, tolerance 1e-06\nElapsed ")));
    finishSolveProgress(*progress);
    const qsizetype before = sunk.size();
    reportSolveProgress(*progress, 50, 1e-3);
    refreshSolveProgress(*progress);
    EXPECT_EQ(sunk.size(), before);
    EXPECT_EQ(progress->iteration, 25);
}

TEST(Body3dSolveProgress, CancelSaysAtOnceThatTheSolverStopsAtItsNextReport)
{
    QStringList sunk;
    auto progress = openSolveProgress(nullptr, true, QStringLiteral("Vehicle aerodynamics"),
                                      [&sunk](const QString& text) { sunk << text; });
    ASSERT_TRUE(progress->dialog);
    EXPECT_EQ(progress->dialog->windowTitle(), QStringLiteral("Vehicle aerodynamics"));
    EXPECT_EQ(progress->dialog->maximum(), 0);  // a busy bar
    EXPECT_EQ(progress->dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(progress->timer.isActive());
    setSolveIterationLimit(*progress, QStringLiteral("Solving the flow"), 200, 1e-6);
    ASSERT_TRUE(progress->dialog->isVisible());
    QPushButton* cancel = progress->dialog->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    EXPECT_TRUE(progress->cancelled.load());
    EXPECT_TRUE(sunk.back().endsWith(QStringLiteral("\nCancelling: the solver stops at its next report.")))
        << sunk.back().toStdString();
    EXPECT_EQ(progress->dialog->labelText(), sunk.back());
    EXPECT_TRUE(progress->dialog->isVisible());  // up until the solver's next report ends the solve
    finishSolveProgress(*progress);
    EXPECT_FALSE(progress->timer.isActive());
    EXPECT_FALSE(progress->dialog->isVisible());
}

}  // namespace
}  // namespace thlm
