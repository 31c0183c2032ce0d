// A kept wind-tunnel study solved again from its record: what a hostile or incomplete record is
// refused with before anything is built, the settings the record gives back, and the comparison's
// lines.
#include "pages/flight/kept_study_again.h"

#include "aero3d/flow_result.h"
#include "aero3d/run_memory.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

WindTunnelStudy recordedStudy()
{
    WindTunnelStudy study;
    study.name = QStringLiteral("Baseline");
    study.model = QStringLiteral("inviscid");
    study.mach = 2.0;
    study.alphaDeg = 4.0;
    study.vehicleRecorded = true;
    study.settingsKnown = true;
    aero3d::MeshSettings& m = study.meshSettings;
    m.bodyColumns = 64;
    m.aheadColumns = 8;
    m.wakeColumns = 8;
    m.radialCells = 30;
    m.wakeRadialCells = 6;
    m.azimuthalCells = 18;
    study.flowSettings.maxIterations = 1500;
    return study;
}

TEST(KeptStudyAgain, CellsOfTheHalfModelWithoutOverflow)
{
    WindTunnelStudy study = recordedStudy();
    // 18 x (30 x 80 + 6 x 8) with the real base; a sting has no wake core.
    EXPECT_EQ(keptStudyCells(study), 18.0 * (30 * 80 + 6 * 8));
    study.sting = true;
    EXPECT_EQ(keptStudyCells(study), 18.0 * 30 * 80);
    study.meshSettings.bodyColumns = std::numeric_limits<qint32>::max();
    study.meshSettings.radialCells = std::numeric_limits<qint32>::max();
    study.meshSettings.azimuthalCells = std::numeric_limits<qint32>::max();
    EXPECT_GT(keptStudyCells(study), 9e27);  // no wrap-around to a small or negative count
    study.meshSettings.azimuthalCells = -4;
    EXPECT_EQ(keptStudyCells(study), 0.0);
}

TEST(KeptStudyAgain, RefusesWhatCannotOrShouldNotBeMeshedBeforeAnythingIsBuilt)
{
    EXPECT_TRUE(keptStudySolveProblem(recordedStudy(), 8 * kGiB).isEmpty());
    const QString notUsable = QStringLiteral("the recorded mesh could not be made: The body or the mesh settings are "
                                             "not usable.");
    const QString noRecord = QStringLiteral("this record was kept without its vehicle and settings, so it cannot be "
                                            "solved again.");
    struct Case {
        void (*change)(WindTunnelStudy&);
        QString expected;  // the whole sentence, or its start when it ends in a count
        bool whole;
    } const cases[] = {
        {[](WindTunnelStudy& s) { s.vehicleRecorded = false; }, noRecord, true},
        {[](WindTunnelStudy& s) { s.settingsKnown = false; }, noRecord, true},
        {[](WindTunnelStudy& s) { s.flowSettings.jet.on = true; },
         QStringLiteral("this record was solved with the motor's jet, which depends on the motor as it then was; it "
                        "is not solved again from the record."),
         true},
        {[](WindTunnelStudy& s) { s.meshSettings.bodyColumns = 15; }, notUsable, true},
        {[](WindTunnelStudy& s) { s.meshSettings.aheadColumns = 3; }, notUsable, true},
        {[](WindTunnelStudy& s) { s.meshSettings.radialCells = 11; }, notUsable, true},
        {[](WindTunnelStudy& s) { s.meshSettings.azimuthalCells = -4; }, notUsable, true},
        {[](WindTunnelStudy& s) { s.meshSettings.finSpanCells = 0; }, notUsable, true},
        {[](WindTunnelStudy& s) { s.meshSettings.wakeLengths = -1.0; }, notUsable, true},
        {[](WindTunnelStudy& s) { s.meshSettings.farRadiusLengths = 0.0; }, notUsable, true},
        {[](WindTunnelStudy& s) { s.meshSettings.firstCellM = -1e-5; }, notUsable, true},
        {[](WindTunnelStudy& s) {
             s.meshSettings.bodyColumns = 100000;
             s.meshSettings.radialCells = 100000;
             s.meshSettings.azimuthalCells = 100000;
         },
         QStringLiteral("This kept solve asks for 1,000,"), false},
    };
    for (const Case& c : cases) {
        WindTunnelStudy study = recordedStudy();
        c.change(study);
        const QString problem = keptStudySolveProblem(study, 8 * kGiB);
        if (c.whole)
            EXPECT_EQ(problem, c.expected);
        else
            EXPECT_TRUE(problem.startsWith(c.expected)) << problem.toStdString();
    }
}

TEST(KeptStudyAgain, TheMemoryBoundIsTheOneEvery3dSolveKeeps)
{
    // The guard of every 3-D solve lets one picture's plan use 80 % of the memory.
    const double memory = 1.0 * kGiB;
    const double base = aero3d::runMemoryBytes(0, 1);
    const double perCell = aero3d::runMemoryBytes(1, 1) - base;
    const double fit = std::floor((0.8 * memory - base) / perCell);
    WindTunnelStudy study = recordedStudy();
    study.sting = true;
    study.meshSettings.aheadColumns = 4;
    study.meshSettings.wakeColumns = 4;
    study.meshSettings.radialCells = 100;
    study.meshSettings.azimuthalCells = 100;
    // Cells = 100 x 100 x (8 + N_x): the largest body column count that fits, and one more.
    const int columns = int(std::floor(fit / 10000.0)) - 8;
    study.meshSettings.bodyColumns = columns;
    EXPECT_TRUE(keptStudySolveProblem(study, memory).isEmpty()) << keptStudyCells(study) << " of " << fit;
    study.meshSettings.bodyColumns = columns + 1;
    const QString refused = keptStudySolveProblem(study, memory);
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("This kept solve asks for %1 cells, more than this computer can "
                                                  "hold: about %2 cells")
                                       .arg(grouped.toString(qlonglong(keptStudyCells(study))),
                                            grouped.toString(qlonglong(fit)))))
        << refused.toStdString();
    EXPECT_TRUE(refused.endsWith(QStringLiteral(" cells in 1.0 GB of memory."))) << refused.toStdString();
    // Unknown memory never blocks, but no mesh numbers more cells than 32-bit integers hold.
    EXPECT_TRUE(keptStudySolveProblem(study, 0.0).isEmpty());
    study.meshSettings.bodyColumns = 300000;
    EXPECT_TRUE(keptStudySolveProblem(study, 0.0).endsWith(
        QStringLiteral("more than this computer can hold: a 3-D mesh numbers at most 2,147,483,647 cells.")))
        << keptStudySolveProblem(study, 0.0).toStdString();
}

TEST(KeptStudyAgain, TheRecordAloneGivesTheSettings)
{
    WindTunnelStudy study = recordedStudy();
    study.model = QStringLiteral("laminar");
    study.pressurePa = 89874.6;
    study.temperatureK = 281.65;
    study.momentReferenceXM = 0.71;
    study.sting = true;
    study.meshSettings.finInPitchPlane = false;
    aero3d::FlowSettings& kept = study.flowSettings;
    kept.freeStreamTurbulenceRatio = 5.0;
    kept.pitchRateRadS = 0.25;
    kept.secondOrder = false;
    kept.firstOrderIterations = 70;
    kept.sweeps = 3;
    kept.tolerance = 3e-6;
    kept.cfl = 4.0;
    kept.freezeLimiterBelow = 0.01;
    kept.threads = 7;
    kept.jet.exitPressurePa = 5e4;

    const aero3d::MeshSettings mesh = keptStudyMeshSettings(study);
    EXPECT_TRUE(mesh.sting);
    EXPECT_FALSE(mesh.finInPitchPlane);
    EXPECT_EQ(mesh.bodyColumns, 64);

    const aero3d::FlowSettings s = keptStudyFlowSettings(study);
    EXPECT_EQ(s.model, aero3d::FlowModel::Laminar);
    EXPECT_EQ(s.mach, 2.0);
    EXPECT_NEAR(s.alphaRad, 0.069813170079773182, 1e-17);  // 4 degrees
    EXPECT_EQ(s.pressurePa, 89874.6);
    EXPECT_EQ(s.temperatureK, 281.65);
    EXPECT_EQ(s.momentReferenceXM, 0.71);
    EXPECT_EQ(s.freeStreamTurbulenceRatio, 5.0);
    EXPECT_EQ(s.pitchRateRadS, 0.25);
    EXPECT_FALSE(s.secondOrder);
    EXPECT_EQ(s.firstOrderIterations, 70);
    EXPECT_EQ(s.maxIterations, 1500);
    EXPECT_EQ(s.sweeps, 3);
    EXPECT_EQ(s.tolerance, 3e-6);
    EXPECT_EQ(s.cfl, 4.0);
    EXPECT_EQ(s.freezeLimiterBelow, 0.01);
    // Nothing else comes from the record: the jet stays off and the threads are this computer's.
    EXPECT_FALSE(s.jet.on);
    EXPECT_EQ(s.jet.exitPressurePa, 0.0);
    EXPECT_EQ(s.threads, aero3d::FlowSettings{}.threads);
    EXPECT_FALSE(s.onProgress);

    for (const auto& [word, index] : {std::pair{"turbulent", 2}, {"laminar", 1}, {"inviscid", 0}, {"Turbulent", 0}})
        EXPECT_EQ(keptStudyModelIndex(QString::fromLatin1(word)), index) << word;
}

TEST(KeptStudyAgain, TheComparisonSetsNowBesideRecorded)
{
    WindTunnelStudy study = recordedStudy();
    study.model = QStringLiteral("turbulent");
    study.cells = 12345;
    study.converged = true;
    study.iterations = 900;
    study.buildCommit = QStringLiteral("abc1234");
    study.cn = 0.5;
    study.ca = 0.25;
    study.cm = -1.5;
    study.xcpM = 0.8;
    aero3d::FlowResult now;
    now.converged = false;
    now.iterations = 1500;
    now.cn = 0.5004;
    now.ca = 0.25;
    now.cm = -1.5;
    now.xcpM = 0.81;
    const QStringList lines = keptStudyAgainText(study, now, QStringLiteral("def5678")).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Mach 2.00, 4.0\u00b0, turbulent, 12345 cells, from the record alone."));
    EXPECT_EQ(lines[1], QStringLiteral("Recorded: converged after 900 iterations (build abc1234). Now: NOT CONVERGED "
                                       "after 1500 iterations (build def5678)."));
    EXPECT_EQ(lines[2], QStringLiteral("C_N: recorded 0.500000, now 0.500400 (difference 4.0e-04)"));
    EXPECT_EQ(lines[3], QStringLiteral("C_A: recorded 0.250000, now 0.250000 (difference 0.0e+00)"));
    EXPECT_EQ(lines[4], QStringLiteral("C_m: recorded -1.500000, now -1.500000 (difference 0.0e+00)"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Centre of pressure: recorded "))) << lines[5].toStdString();
    EXPECT_EQ(lines[6], QStringLiteral("The present vehicle and the flow shown are unchanged."));

    // Without a centre of pressure on either side, its line is left out.
    now.xcpM = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(keptStudyAgainText(study, now, QString()).split(QLatin1Char('\n')).size(), 6);
}

}  // namespace
}  // namespace thlm
