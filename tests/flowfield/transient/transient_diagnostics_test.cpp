// The run's account of itself: the first non-physical cell and where it lies, the frame-sequence
// manifest, the residency row and the 32-bit clamp-counter note.

#include "flowfield/transient/transient_diagnostics.h"

#include "tests/flowfield/transient/transient_test_cases.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <limits>

namespace thlm {
namespace {

// The tests build small results by hand and check what the diagnostic functions write into them or
// say about them. The cell diagnosis fills the first-bad-cell fields of a result once, while the
// text functions turn a result's fields into manifest lines, table rows and notes. Several tests
// change one result in stages, so the order of their lines matters.
TEST(TransientDiagnostics, FirstBadCellMechanismAndRegion)
{
    // Four cells across 0.01 m are 0.0025 m wide, with centroids at 0.09625, 0.09875, 0.10125 and
    // 0.10375.
    FlowfieldMesh mesh = test::rectangleMesh(4, 1, 0.095, 0.105, 0.0, 0.01);
    mesh.throatX = 0.1;
    TransientSolveResult r;
    // Gamma is needed to get pressure from the conserved state, and the gas constant to get
    // temperature from pressure and density.
    r.gamma = 1.4;
    r.gasConstant = 287.0;
    std::vector<EulerConservedState> u(4, primitiveToConserved({1.2, 10.0, 0.0, 1e5}, 1.4));
    u[2].rho = std::numeric_limits<double>::quiet_NaN();
    diagnoseNonPhysicalCell(r, mesh, u, {}, {}, {});
    EXPECT_EQ(r.firstBadCell, 2);
    EXPECT_EQ(r.firstBadCellMechanism, QStringLiteral("non-finite density/pressure"));
    // The derived values stay NaN, since a NaN density leaves no meaningful Mach number or
    // temperature to report.
    EXPECT_TRUE(std::isnan(r.firstBadCellMach));
    EXPECT_TRUE(std::isnan(r.firstBadCellTemperatureK));
    EXPECT_EQ(r.firstBadCellRegion, QStringLiteral("throat"));  // centroid at x = 0.10125 m
    // Already diagnosed: left alone.
    u[0].rhoE = -1.0;
    // Cell 0 now has negative energy and so negative pressure, and a fresh scan would stop there
    // first. The index staying at 2 shows that the earlier finding is kept.
    diagnoseNonPhysicalCell(r, mesh, u, {}, {}, {});
    EXPECT_EQ(r.firstBadCell, 2);

    // The throat counts as a band, not a point: 1 mm upstream of 0.1 is still throat, 3 mm is not.
    EXPECT_EQ(transientCellRegion(0.099, 0.1), QStringLiteral("throat"));
    EXPECT_EQ(transientCellRegion(0.097, 0.1), QStringLiteral("upstream of throat (chamber/converging)"));
    EXPECT_EQ(transientCellRegion(0.2, 0.1), QStringLiteral("downstream of throat (nozzle/plume)"));

    // A fresh result is needed, because the first one already holds a diagnosis and would be left
    // alone.
    TransientSolveResult sst;
    sst.gamma = 1.4;
    sst.gasConstant = 287.0;
    sst.actualTurbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    std::vector<EulerConservedState> ok(4, primitiveToConserved({1.2, 0.0, 0.0, 1e5}, 1.4));
    // The flow state is sound in all four cells, so only the negative k in cell 2 can be the
    // cause.
    diagnoseNonPhysicalCell(sst, mesh, ok, {}, {1.0, 1.0, -1e-3, 1.0}, {5.0, 5.0, 5.0, 5.0});
    EXPECT_EQ(sst.firstBadCell, 2);
    EXPECT_EQ(sst.firstBadCellMechanism, QStringLiteral("negative k"));
    EXPECT_EQ(sst.firstBadCellK, -1e-3);
    // The temperature is still worked out from the sound flow state: 1e5 / (1.2 * 287) is about
    // 290.4 K.
    EXPECT_NEAR(sst.firstBadCellTemperatureK, 1e5 / (1.2 * 287.0), 1e-9);
}

TEST(TransientDiagnostics, ManifestOfTwoFrames)
{
    TransientSolveResult r;
    r.initialConditionLabel = transientInitialConditionModeName(TransientInitialConditionMode::ColdStartAmbient);
    TransientFrame f0, f1;
    f1.frameIndex = 1;
    f1.physicalStep = 5;
    f1.physicalTimeS = 1.25e-5;
    f1.dtS = 2.5e-6;
    f1.cfl = 0.5;
    r.frames = {f0, f1};
    const QString text = transientFrameSequenceMetadataText(r, QStringLiteral("Mach number"), 0, 1, 1, 30, 1280, 720,
                                                            false, 0.0, 0.0, false, {}, {0, 1, 2});
    // Skipping empty parts drops the piece after the last newline, so the closing newline is
    // checked separately below.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 18);
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(lines[7], QStringLiteral("color_scale=auto"));
    EXPECT_EQ(lines[8], QStringLiteral("frames_written=3"));  // the index past the end is counted, not listed
    EXPECT_EQ(lines[9], QStringLiteral("solver_mode=first-order inviscid transient preview"));
    EXPECT_EQ(lines[13], QStringLiteral("run_status=completed"));
    EXPECT_EQ(lines[16], QStringLiteral("flowfield_frame_00001.png,1,0,0.000000000e+00,0.000000e+00,0.0000"));
    // File numbers start at 1, so frame index 1 becomes 00002, followed by step 5, the time, the
    // time step and the CFL number.
    EXPECT_EQ(lines[17], QStringLiteral("flowfield_frame_00002.png,2,5,1.250000000e-05,2.500000e-06,0.5000"));

    r.diverged = true;
    r.firstBadStep = 7;
    const QString failed = transientFrameSequenceMetadataText(r, QStringLiteral("Density"), 0, 1, 1, 30, 64, 64, true,
                                                              0.5, 2.0, false, QStringLiteral("disk full"), {0});
    // The leading newline pins the key to the start of a line, and the range must follow directly;
    // 2.0 is printed as 2.
    EXPECT_TRUE(failed.contains(QStringLiteral("\ncolor_scale=fixed\nrange=0.5,2\n")));
    EXPECT_TRUE(failed.contains(QStringLiteral("run_status=DIVERGED at step 7; frames after that step were discarded\n")));
    EXPECT_TRUE(failed.contains(QStringLiteral("export_status=INCOMPLETE — export stopped on error (disk full); only the "
                                               "frames listed below were written\n")));
}

TEST(TransientDiagnostics, ResidencyRowAndClampTexts)
{
    // The note starts exactly at 2^31 steps, one past the largest signed 32-bit value. The 64-bit
    // literal keeps the shift from overflowing an int.
    EXPECT_EQ(transientGpuClampWrapNote((std::int64_t{1} << 31) - 1, true), QString());
    EXPECT_TRUE(transientGpuClampWrapNote(std::int64_t{1} << 31, true).startsWith(QStringLiteral(" NOTE: ")));
    EXPECT_EQ(transientGpuClampWrapNote(std::int64_t{1} << 31, false), QString());

    TransientSolveResult r;
    EXPECT_TRUE(transientGpuResidencyRowText(r).startsWith(QStringLiteral("no completed physical step")));
    r.physicalStepsCompleted = 3;
    EXPECT_EQ(transientGpuResidencyRowText(r), QStringLiteral("no — Serial CPU reference"));
    // The three completed steps are still set, so this shows that a blocked run takes precedence
    // over the step count.
    r.blockedBeforeLaunch = true;
    EXPECT_TRUE(transientGpuResidencyRowText(r).startsWith(QStringLiteral("not run")));

    EXPECT_EQ(transientTurbulenceClampSummaryText(r), QString());
    r.actualTurbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    r.saClampedLowTotal = 4;
    EXPECT_EQ(transientTurbulenceClampSummaryText(r), QStringLiteral("SA-noft2 nu_tilde: low 4 / high 0 (cpu-march-total)"));
    r.actualTurbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    // Each model has its own completeness flag. The SST totals are still 0 here, and without the
    // warning they would read as a run that never clamped.
    r.sstClampCountsComplete = false;
    EXPECT_TRUE(transientTurbulenceClampSummaryText(r).endsWith(QStringLiteral("(INCOMPLETE — GPU clamp readback failed; "
                                                                                "do not read as no clamping)")));
}

TEST(TransientRecords, DefaultsStandForARunThatNeverRan)
{
    // -1 stands for "none" in the step, cell and frame fields, because 0 is a valid index. The
    // completeness flags start true, so only a failed readback has to change them.
    const TransientSolveResult r;
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.firstBadStep, -1);
    EXPECT_EQ(r.firstBadCell, -1);
    EXPECT_TRUE(r.saClampCountsComplete);
    EXPECT_TRUE(r.sstClampCountsComplete);
    EXPECT_TRUE(r.wallFaceMuTMeasured);
    EXPECT_EQ(r.saveCadenceUsed, 1);
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::SerialCpu);
    EXPECT_EQ(r.boundaryReflection.firstBoundaryAffectedFrame, -1);
    EXPECT_EQ(r.boundaryReflection.firstInteriorReturnFrame, -1);
}

}  // namespace
}  // namespace thlm
