// The exports of a solved solid motor: the .eng read back and integrated against the solve, the
// CSV, the file names, failures that keep the old file, the stale question, and the reports.

#include "motors/files/motor_file_reader.h"
#include "pages/solid/solid_curve_export.h"
#include "tests/pages/motor_export_checks.h"
#include "tests/pages/solid/solid_window.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <csignal>
#include <sys/resource.h>

namespace thlm {
namespace {

using test::pressInNextBox;
using test::raspCurveImpulse;
using test::readAll;
using test::SolidWindow;

// Exports the example motor's thrust curve and reports through the window, then checks the written
// files, the status text and the message boxes. SetUp solves the motor, so a test body begins with
// a converged lastResult. answerFile plays the user's choice in the file dialog, and asked and
// suggestedFile record what the dialog was given. Changing an input makes the result stale, so a
// test then either solves again or uses pressInNextBox to line up the answer to the stale question
// before it exports. The flag of exportSolidCurve picks .eng over CSV, and that of
// exportSolidReport picks images over PDF.
class SolidExports : public SolidWindow {
protected:
    // The base SetUp has to come first because solve works on its window. A failed ASSERT here
    // makes GoogleTest skip the test body, so no export is checked against an unconverged motor.
    void SetUp() override
    {
        SolidWindow::SetUp();
        solve();
        ASSERT_TRUE(window->lastResult.summary.convergence.converged);
    }
    QString path(const QString& name) { return folder.filePath(name); }
};

TEST_F(SolidExports, EngReadsBackToTheSolvedImpulseWithTheGrainAsItsHeader)
{
    // Given without a suffix: the export has to add it, so "motor" becomes motor.eng below.
    answerFile = path(QStringLiteral("motor"));
    window->exportSolidCurve(true);
    EXPECT_EQ(asked.last(), QStringLiteral("Thrust curve export"));
    EXPECT_EQ(suggestedFile, QDir(QDir::homePath()).filePath(window->lastResult.burn.motorDesignation + ".eng"));
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Thrust curve export written to motor.eng. No hardware mass was given, so the file carries none."));
    const QString text = readAll(path(QStringLiteral("motor.eng")));
    QStringList problems;
    const std::vector<MotorFileData> motors = readMotorFile(text, QStringLiteral("eng"), QStringLiteral("motor.eng"), problems);
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
    const MotorFileData& m = motors[0];
    // Header: the example's 50 mm grain, two 85 mm segments stacked.
    EXPECT_NEAR(m.diameterM, 0.05, 5e-4);
    // The tolerance is half a millimetre, so a header rounded to whole millimetres still passes.
    EXPECT_NEAR(m.lengthM, 0.17, 5e-4);
    // The points line quotes the impulse of the curve rebuilt from the points.
    const QRegularExpression pointsLine(QStringLiteral("curve rebuilt from them has ([0-9.]+) N s"));
    const QRegularExpressionMatch quoted = pointsLine.match(text);
    ASSERT_TRUE(quoted.hasMatch());
    const double impulse = raspCurveImpulse(m);
    // The quoted figure may differ by 0.05 percent, which leaves room for its printed rounding.
    // The solved impulse gets 1 percent, since the file holds the curve only as points. For 100 N
    // s that is 0.05 N s against 1 N s.
    EXPECT_NEAR(impulse, quoted.captured(1).toDouble(), 5e-4 * impulse);
    EXPECT_NEAR(impulse, window->lastResult.burn.totalImpulseAmbientNS, 0.01 * impulse);
    // The example computes ignition and tail-off: the model line says so.
    EXPECT_TRUE(text.contains(QStringLiteral("quasi-steady burn with 0-D ignition and tail-off")));
    EXPECT_TRUE(text.contains(QStringLiteral("No hardware mass was given")));
}

TEST_F(SolidExports, EveryExportedMotorReadsBackAndFliesWithAndWithoutHardwareMass)
{
    for (const double hardwareKg : {0.0, 0.35}) {
        SCOPED_TRACE(hardwareKg);
        type(pages().hardwareMassEdit, QString::number(hardwareKg));
        // Solved again after typing so that the export meets a current result and raises no stale
        // question.
        solve();
        ASSERT_TRUE(window->lastResult.summary.convergence.converged);
        answerFile = path(QStringLiteral("motor_%1.eng").arg(hardwareKg));
        window->exportSolidCurve(true);
        // Compares two truth values, so the sentence must be present at 0 kg and absent at 0.35
        // kg.
        EXPECT_EQ(window->testStatusText().endsWith(QStringLiteral("so the file carries none.")), hardwareKg == 0.0)
            << window->testStatusText().toStdString();
        test::expectExportedMotorFlies(answerFile, hardwareKg, hardwareKg == 0.0);
    }
}

TEST_F(SolidExports, CsvCarriesTheFiveNotesAndNoRaspLines)
{
    // The upper-case suffix must be accepted as it stands. Were a second .csv added, the read
    // below would miss the file and the status text would name another.
    answerFile = path(QStringLiteral("curve.CSV"));
    window->exportSolidCurve(false);
    const QString text = readAll(answerFile);
    EXPECT_TRUE(text.startsWith(QStringLiteral("# ") + window->lastResult.burn.motorDesignation + ", project "));
    EXPECT_FALSE(text.contains(QStringLiteral("Diameter and length")));
    EXPECT_FALSE(text.contains(QStringLiteral("Points:")));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Curve export written to curve.CSV"));
}

TEST_F(SolidExports, AFileThatCannotBeWrittenWarnsAndKeepsTheOldOne)
{
    // A folder that is a plain file cannot hold the export.
    QFile blocker(path(QStringLiteral("not_a_folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A marker text: a failed export must report through its box alone and leave the status as it
    // was.
    window->setStatus(QStringLiteral("before"));
    answerFile = path(QStringLiteral("not_a_folder/motor.eng"));
    window->exportSolidCurve(true);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Thrust curve export: Could not write ") + answerFile + ": "));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("before"));

    // A full disk: the writes stop at a file-size limit, and the old file stays whole.
    const QString old = path(QStringLiteral("old.eng"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents\n");
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file-size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with an error instead, and the export can report it.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, to 200 bytes, because an ordinary process can raise that
    // again up to the unchanged hard limit.
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    answerFile = old;
    window->exportSolidCurve(true);
    // The limit covers every file this process writes, so it is lifted before the checks that
    // follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // The list was not cleared after the first failure, so the second box brings the count to two.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Thrust curve export: Could not write ") + old));
    EXPECT_EQ(readAll(old), QStringLiteral("old contents\n"));
}

TEST_F(SolidExports, NothingIsWrittenWithoutASolvedMotor)
{
    // Only the flag is dropped. lastResult still holds the converged motor, so the refusal must
    // follow hasResult.
    window->hasResult = false;
    answerFile = path(QStringLiteral("x.eng"));
    window->exportSolidCurve(true);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Thrust curve export needs a solved solid motor. Solve first."));
    // The refusal has to come before the file dialog, so no dialog title was recorded.
    EXPECT_TRUE(asked.isEmpty());
    window->exportSolidReport(false);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("PDF report needs a solved solid motor. Solve first."));
}

TEST_F(SolidExports, AReSolveThatEndsUnsolvedWritesNothing)
{
    // A throat as wide as the case: the re-solve runs and does not solve.
    type(pages().throatDiameterEdit, QStringLiteral("49"));
    ASSERT_TRUE(window->resultsStale);
    answerFile = path(QStringLiteral("after.eng"));
    // Arranged before the export because the question opens inside that call, which would
    // otherwise wait for an answer.
    pressInNextBox(QStringLiteral("Re-solve now"));
    window->exportSolidCurve(true);
    EXPECT_FALSE(window->lastResult.summary.convergence.converged);
    EXPECT_FALSE(QFile::exists(answerFile));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Thrust curve export needs a solved solid motor. Solve first."));
}

TEST_F(SolidExports, StaleReportsSaySoAndAReSolveClearsIt)
{
    type(pages().expansionRatioEdit, QStringLiteral("6"));
    // Returns a result with the stale warning placed first. The checks below also make sure that
    // the window's own lastResult did not gain it, with a guard because front() on an empty list
    // is undefined.
    const EngineSolveResult marked = window->solidReportResult();
    ASSERT_FALSE(marked.summary.warnings.empty());
    EXPECT_TRUE(marked.summary.warnings.front().startsWith(QStringLiteral("STALE RESULT \u2014 input values changed")));
    EXPECT_NE(window->lastResult.summary.warnings.empty() ? QString() : window->lastResult.summary.warnings.front(),
              marked.summary.warnings.front());
    answerFile = path(QStringLiteral("Report"));
    pressInNextBox(QStringLiteral("Export stale anyway"));
    window->exportSolidReport(false);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Report exported (STALE: inputs changed since the solve)."));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Report.pdf"))));
    EXPECT_TRUE(suggestedFile.endsWith(QStringLiteral("/Example solid motor.pdf")));
    // The export above left the result stale, so the question comes up again. This time the
    // re-solve must bring back the plain status text.
    pressInNextBox(QStringLiteral("Re-solve now"));
    window->exportSolidReport(false);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Report exported."));
}

// A fresh home has no Documents folder: the report dialogs open in one made for them, not in the
// working folder (the PDF's) or with the folder's name typed in as a file name (the images').
TEST_F(SolidExports, TheReportDialogsOpenInTheDocumentsFolderOfAFreshHome)
{
    const QString documents = QDir::homePath() + QStringLiteral("/Documents");
    // Removed first, so that finding the folder afterwards shows that the export made it.
    QDir(documents).removeRecursively();
    window->defaultExportDirectory.clear();
    answerFile.clear();
    window->exportSolidReport(false);
    EXPECT_EQ(QFileInfo(suggestedFile).absolutePath(), documents);
    EXPECT_TRUE(QDir(documents).exists());
    QDir(documents).removeRecursively();
    // The second case names the folder as the default explicitly, after deleting it again, so the
    // image export must create it too.
    window->defaultExportDirectory = documents;
    window->exportSolidReport(true);
    // The image export asks for a folder, so the suggestion is the folder itself, while the PDF
    // suggestion above is a file inside it.
    EXPECT_EQ(suggestedFile, documents);
    EXPECT_TRUE(QDir(documents).exists());
}

TEST_F(SolidExports, ReportImagesAndTheSelfTestExport)
{
    // For images the answer is a folder, and the files in it start with the project's name.
    answerFile = path(QStringLiteral("images"));
    window->exportSolidReport(true);
    EXPECT_TRUE(window->testStatusText().endsWith(QStringLiteral(" report images written to images")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("images/Example solid motor_thrust.png"))));
    QString error;
    // Takes its path and error text as arguments, so it needs no answerFile.
    EXPECT_TRUE(window->testExportSolidReport(path(QStringLiteral("self.pdf")), error)) << error.toStdString();
    // A vehicle-flight project has no designed motor to report.
    window->project.projectPurpose = ProjectPurpose::VehicleFlight;
    // The solved result is still there, so the project's purpose alone has to stop this export.
    window->exportSolidReport(false);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Not exported: This export describes a designed motor; this project "
                                                       "has none (a vehicle flown on a motor file)."));
}

} // namespace
} // namespace thlm
