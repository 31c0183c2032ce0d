// The exports of a solved hybrid motor: the .eng of a sized blowdown motor read back and
// integrated against the solve, its masses, the note lines of each feed, the CSV, the file names,
// the refusals and the stale reports.

#include "hybrid_window.h"

#include "motors/files/motor_file_reader.h"
#include "motors/hybrid/hybrid_sizing.h"
#include "pages/hybrid/hybrid_curve_export.h"
#include "pages/solid/solid_curve_export.h"
#include "pages/solid/solid_pages.h"
#include "tests/pages/motor_export_checks.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace thlm::test {
namespace {

class HybridExports : public HybridWindow {
protected:
    void SetUp() override
    {
        HybridWindow::SetUp();
        SolidPageDialogs& d = window->solidPages->dialogs;
        answerSaveAndFolderDialogs(d, answerFile, suggestedFile, asked);
        d.messageBox = [this](QMessageBox& box) { boxes << box.windowTitle() + QStringLiteral(": ") + box.text(); };
    }
    void solve(const ProjectData& p)
    {
        show(p);
        window->readProjectFromUi();
        window->solveHybridCase();
        ASSERT_TRUE(window->lastResult.summary.convergence.converged) << window->testStatusText().toStdString();
    }
    // The example sized for a nitrous oxide blowdown tank, everything of the feed proposed.
    static ProjectData blowdown()
    {
        ProjectData p = example();
        HybridFeedInputs& f = p.hybrid.feed;
        f = HybridFeedInputs();
        f.mode = HybridFeedMode::NitrousBlowdown;
        const HybridSizingResult sized = sizeHybridMotor(p);
        EXPECT_TRUE(sized.ok) << sized.message.toStdString();
        p.hybrid = sized.inputs;
        p.hybrid.hardwareMassKg = 1.5;
        return p;
    }
    QString path(const QString& name) { return folder.filePath(name); }

    QString answerFile, suggestedFile;
    QStringList asked, boxes;
};

TEST_F(HybridExports, SizedBlowdownEngReadsBackToTheSolvedImpulseAndItsMasses)
{
    solve(blowdown());
    const EngineSolveResult& r = window->lastResult;
    answerFile = path(QStringLiteral("blowdown"));
    window->exportHybridCurve(true);
    EXPECT_EQ(asked.last(), QStringLiteral("Thrust curve export"));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Thrust curve export written to blowdown.eng"));
    const QString text = readAll(path(QStringLiteral("blowdown.eng")));
    QStringList problems;
    const std::vector<MotorFileData> motors = readMotorFile(text, QStringLiteral("eng"), QStringLiteral("blowdown.eng"), problems);
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
    const MotorFileData& m = motors[0];
    const double impulse = raspCurveImpulse(m);
    EXPECT_NEAR(impulse, r.burn.totalImpulseAmbientNS, 0.01 * r.burn.totalImpulseAmbientNS);
    const QRegularExpressionMatch quoted = QRegularExpression(QStringLiteral("curve rebuilt from them has ([0-9.]+) N s")).match(text);
    ASSERT_TRUE(quoted.hasMatch());
    EXPECT_NEAR(quoted.captured(1).toDouble(), impulse, 5e-4 * impulse);
    // Loaded mass = propellant (oxidizer used + fuel burnt) + fuel left in the grain + hardware.
    const HybridFuelBurn& f = r.hybrid.fuelBurn;
    EXPECT_NEAR(m.propellantMassKg, f.oxidizerUsedKg + f.fuelBurntKg, 1e-3 * m.propellantMassKg + 1e-4);
    EXPECT_NEAR(m.loadedMassKg, r.burn.propellantMassKg + f.fuelRemainingKg + 1.5, 1e-3 * m.loadedMassKg);
    EXPECT_NEAR(m.diameterM, window->solvedProject.hybrid.grainOuterDiameterM, 5e-4);
    EXPECT_NEAR(m.lengthM, window->solvedProject.hybrid.grainLengthM, 5e-4);
    EXPECT_TRUE(text.contains(QStringLiteral("fed from a nitrous oxide blowdown tank")));
    EXPECT_TRUE(text.contains(QStringLiteral("Nitrous oxide left in the tank at the end (%1 kg)")
                                  .arg(r.hybrid.feed.oxidizerRemainingKg, 0, 'f', 4)));
    EXPECT_TRUE(text.contains(QStringLiteral("Loaded mass = propellant + fuel left in the grain %1 kg + hardware mass 1.5000 kg")
                                  .arg(f.fuelRemainingKg, 0, 'f', 4)));
}

TEST_F(HybridExports, EveryExportedMotorReadsBackAndFliesWithAndWithoutHardwareMass)
{
    struct Case {
        const char* name;
        ProjectData project;
    };
    ProjectData bare = blowdown();
    bare.hybrid.hardwareMassKg = 0.0;
    ProjectData prescribedWithHardware = example();
    prescribedWithHardware.hybrid.hardwareMassKg = 0.8;
    ProjectData prescribedBare = example();
    prescribedBare.hybrid.hardwareMassKg = 0.0;
    const Case cases[] = {{"blowdown, 1.5 kg hardware", blowdown()},
                          {"blowdown, no hardware", bare},
                          {"prescribed flow, 0.8 kg hardware", prescribedWithHardware},
                          {"prescribed flow, no hardware", prescribedBare}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        solve(c.project);
        answerFile = path(QStringLiteral("hybrid_%1.eng").arg(i++));
        window->exportHybridCurve(true);
        const double hardwareKg = c.project.hybrid.hardwareMassKg;
        EXPECT_EQ(window->testStatusText().endsWith(QStringLiteral("so the file carries none.")), hardwareKg == 0.0)
            << window->testStatusText().toStdString();
        // The fuel left in the grain stays in the motor: a hybrid is never propellant alone unless
        // its grain burns out.
        const bool bareMotor = hardwareKg == 0.0 && window->lastResult.hybrid.fuelBurn.fuelRemainingKg < 5e-5;
        expectExportedMotorFlies(answerFile, hardwareKg, bareMotor);
    }
}

TEST_F(HybridExports, NoteLinesFollowTheFeedTheAmbientAndTheHardware)
{
    ProjectData p = example();
    p.ambientPressurePa = 0.0;
    p.hybrid.hardwareMassKg = 0.0;
    solve(p);
    const EngineSolveResult& r = window->lastResult;
    const QStringList notes = hybridCurveNotes(window->solvedProject, r);
    ASSERT_EQ(notes.size(), 5);
    EXPECT_TRUE(notes[1].startsWith(QStringLiteral("KVR Thrustloom, hybrid motor, quasi-steady burn with a constant oxidizer flow ")));
    EXPECT_TRUE(notes[2].startsWith(QStringLiteral("Propellants: N2O / HTPB; regression law: ")));
    EXPECT_EQ(notes[3], QStringLiteral("Thrust at ambient pressure 0 Pa (vacuum)"));
    EXPECT_TRUE(notes[4].contains(QStringLiteral("total impulse %1 N s").arg(r.burn.totalImpulseVacNS, 0, 'f', 2)));
    const RaspMotor motor = hybridRaspMotor(window->solvedProject, r);
    EXPECT_NEAR(motor.loadedMassKg, r.burn.propellantMassKg + r.hybrid.fuelBurn.fuelRemainingKg, 1e-12);
    const QString comments = motor.comments.join('\n');
    EXPECT_TRUE(comments.contains(QStringLiteral("No hardware mass was given: loaded mass is the propellant and the fuel "
                                                 "left in the grain")));
    EXPECT_FALSE(comments.contains(QStringLiteral("Nitrous oxide left in the tank")));
    // The vacuum points: the .eng integrates to the vacuum impulse.
    answerFile = path(QStringLiteral("vac.ENG"));
    window->exportHybridCurve(true);
    QStringList problems;
    const std::vector<MotorFileData> motors =
        readMotorFile(readAll(answerFile), QStringLiteral("eng"), QStringLiteral("vac.ENG"), problems);
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_NEAR(raspCurveImpulse(motors[0]), r.burn.totalImpulseVacNS, 0.01 * r.burn.totalImpulseVacNS);
    // The CSV carries the five notes and none of the .eng lines.
    answerFile = path(QStringLiteral("curve.txt"));
    window->exportHybridCurve(false);
    const QString csv = readAll(path(QStringLiteral("curve.txt.csv")));
    EXPECT_TRUE(csv.contains(notes[3]));
    EXPECT_FALSE(csv.contains(QStringLiteral("Diameter and length")));
    EXPECT_FALSE(csv.contains(QStringLiteral("Points:")));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Curve export written to curve.txt.csv"));
}

TEST_F(HybridExports, FileNamesRefusalsAndUnwritableFiles)
{
    solve(example());
    const QString designation = window->lastResult.burn.motorDesignation;
    answerFile.clear();
    window->exportHybridCurve(true);  // cancelled: nothing written, nothing said
    EXPECT_EQ(suggestedFile, QDir(QDir::homePath()).filePath((designation.isEmpty() ? QStringLiteral("Motor") : designation) +
                                                             QStringLiteral(".eng")));
    window->lastResult.burn.motorDesignation = QStringLiteral("a/b");
    window->exportHybridCurve(false);
    EXPECT_EQ(suggestedFile, QDir(QDir::homePath()).filePath(QStringLiteral("a_b.csv")));
    window->lastResult.burn.motorDesignation.clear();
    EXPECT_TRUE(hybridCurveNotes(window->solvedProject, window->lastResult)[0].startsWith(QStringLiteral("Motor, project ")));

    QFile blocker(path(QStringLiteral("not_a_folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    window->setStatus(QStringLiteral("before"));
    answerFile = path(QStringLiteral("not_a_folder/motor.eng"));
    window->exportHybridCurve(true);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Thrust curve export: Could not write ") + answerFile + ": "));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("before"));

    window->hasResult = false;
    window->exportHybridCurve(true);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Thrust curve export needs a solved hybrid motor. Solve first."));
    window->exportHybridReport(true);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Report images needs a solved hybrid motor. Solve first."));
}

TEST_F(HybridExports, StaleReportsSaySoAndAReSolveClearsIt)
{
    solve(example());
    type(pages().hybridExpansionRatioEdit, QStringLiteral("5"));
    ASSERT_TRUE(window->resultsStale);
    answerFile = path(QStringLiteral("Report"));
    pressInNextBox(QStringLiteral("Export stale anyway"));
    window->exportReport();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Report exported (STALE: inputs changed since the solve)."));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Report.pdf"))));
    EXPECT_TRUE(suggestedFile.endsWith(QStringLiteral("/Example hybrid motor.pdf"))) << suggestedFile.toStdString();
    // The page names a blank project for the shell; the report's own fallback is the motor kind.
    EXPECT_EQ(reportBaseName(QStringLiteral("   "), QStringLiteral("Hybrid motor")), QStringLiteral("Hybrid motor"));
    pressInNextBox(QStringLiteral("Re-solve now"));
    window->exportHybridReport(false);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Report exported."));
    EXPECT_FALSE(window->resultsStale);
    answerFile = path(QStringLiteral("images"));
    QDir().mkpath(answerFile);
    window->exportReportPngs();
    EXPECT_TRUE(window->testStatusText().endsWith(QStringLiteral(" report images written to images")))
        << window->testStatusText().toStdString();
}

} // namespace
} // namespace thlm::test
