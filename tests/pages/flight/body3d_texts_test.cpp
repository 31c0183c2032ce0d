// The texts and preset mesh of one 3-D solve.
#include "pages/flight/body3d_texts.h"

#include "aero3d/aero3d_mesh.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(Body3dTexts, ElapsedTimeIsMinutesAndSecondsWithoutWrappingTheHour)
{
    EXPECT_EQ(formatElapsedMinutesSeconds(75000), QStringLiteral("01:15"));
    EXPECT_EQ(formatElapsedMinutesSeconds(3725000), QStringLiteral("62:05"));
    EXPECT_EQ(formatElapsedMinutesSeconds(999), QStringLiteral("00:00"));
}

TEST(Body3dTexts, ModelNames)
{
    EXPECT_EQ(body3dModelName(0), QStringLiteral("inviscid Euler"));
    EXPECT_EQ(body3dModelName(1), QStringLiteral("laminar Navier-Stokes"));
    EXPECT_EQ(body3dModelName(2), QStringLiteral("turbulent Navier-Stokes (Spalart-Allmaras)"));
    EXPECT_EQ(body3dModelName(7), QStringLiteral("inviscid Euler"));
}

TEST(Body3dTexts, PresetsScaleTheStandardMesh)
{
    const aero3d::MeshSettings coarse = body3dPresetMeshSettings(0.5, false);
    EXPECT_EQ(coarse.bodyColumns, 120);
    EXPECT_EQ(coarse.aheadColumns, 20);
    EXPECT_EQ(coarse.wakeColumns, 30);
    EXPECT_EQ(coarse.radialCells, 50);
    EXPECT_EQ(coarse.finSpanCells, 8);
    EXPECT_EQ(coarse.wakeRadialCells, 12);
    EXPECT_EQ(coarse.azimuthalCells, 16);
    EXPECT_TRUE(coarse.sting);
    EXPECT_EQ(coarse.firstCellM, 0.0);
    const aero3d::MeshSettings veryFine = body3dPresetMeshSettings(2.0, true);
    EXPECT_EQ(veryFine.bodyColumns, 480);
    EXPECT_FALSE(veryFine.sting);
    EXPECT_DOUBLE_EQ(veryFine.firstCellM, 2e-5);
    // "Very fine" on the default vehicle is far beyond a desktop's memory: the guard refuses it.
    const aero3d::MeshCounts counts = aero3d::meshCountsFor(veryFine);
    EXPECT_GT(counts.cells, 5000000);
}

TEST(Body3dTexts, ProgressAndOutcome)
{
    EXPECT_EQ(body3dProgressText(QStringLiteral("Solving"), 6000, 0, 0.0, 1e-6, 75000, true),
              QStringLiteral("Solving\nIteration 0 of at most 6000 (the solver reports every 25)\nElapsed 01:15\n"
                             "Cancelling: the solver stops at its next report."));
    EXPECT_EQ(body3dProgressText(QStringLiteral("Solving"), 6000, 50, 3.2e-4, 1e-6, 1000, false),
              QStringLiteral("Solving\nIteration 50 of at most 6000\nUpdate RMS 0.00032, tolerance 1e-06\nElapsed 00:01"));
    EXPECT_EQ(body3dOutcomeText(false, 10, 10, 0.02, 1e-6, QStringLiteral("00:03")),
              QStringLiteral("NOT CONVERGED: stopped after 10 iterations (limit 10) with update RMS 0.02 against the "
                             "tolerance 1e-06, in 00:03. The coefficients are those of the last iteration."));
}

}  // namespace
}  // namespace thlm
