/*
 * Exports solid motor reports as PDF and PNG and checks what lands on disk, or that nothing does.
 * The PDF cases share a fixture that writes into a temporary folder and reads the text back from
 * the finished file, so an assertion covers layout and writing together. The usual pattern is to
 * take the solved example motor, change a field or two in the project or the result, and look for
 * the words that change should bring or remove. The image cases check sizes, file names and the
 * presence of the port views.
 */
#include "export/reports/motor_report_pngs.h"
#include "export/reports/motor_report_routines.h"
#include "export/reports/solid_report.h"
#include "tests/export/reports/report_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Lends a temporary folder and a file counter to the PDF tests. googletest builds a new fixture
// object for each test, so neither is carried over from one test to the next.
class SolidReport : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the report tests do not run on
    // an unusable folder or on an example that no longer counts as solved.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(isSolvedSolidMotor(test::exampleSolidResult()));
    }
    // Exports to solid1.pdf, solid2.pdf and so on, then returns the text read back from that file.
    // The check is EXPECT because the ASSERT macros return without a value and will not compile in
    // a method that returns a QString. After a failed export the read therefore still goes ahead.
    QString write(const ProjectData& project, const EngineSolveResult& result)
    {
        const QString path = dir.filePath(QStringLiteral("solid%1.pdf").arg(++count));
        QString error;
        EXPECT_TRUE(exportSolidPdfReport(path, project, result, QString(), error)) << error.toStdString();
        return test::spacedText(test::pdfText(path));
    }
    QTemporaryDir dir;
    int count = 0;
};

// Takes the refusals in turn: wrong purpose, no solid motor, unconverged solve, unusable path. The
// first three share one path, so a single existence check afterwards shows that none of them left
// a file.
TEST_F(SolidReport, RefusesBeforeOpeningAFile)
{
    const QString path = dir.filePath(QStringLiteral("refused.pdf"));
    QString error;
    ProjectData vehicleFlight = test::exampleSolidProject();
    vehicleFlight.projectPurpose = ProjectPurpose::VehicleFlight;
    // The result passed here is the good example, so the refusal can come from the project's
    // purpose and from nothing in the solution.
    EXPECT_FALSE(exportSolidPdfReport(path, vehicleFlight, test::exampleSolidResult(), QString(), error));
    EXPECT_EQ(error, QStringLiteral("This export describes a designed motor; this project has none (a vehicle flown on a "
                                    "motor file)."));
    // The liquid result is a real solve of the wrong kind, which must get the same answer as no
    // solve at all.
    EXPECT_FALSE(exportSolidPdfReport(path, ProjectData{}, test::referenceLiquidResult(), QString(), error));
    EXPECT_EQ(error, QStringLiteral("There is no solved solid motor to export. Solve first."));
    EngineSolveResult unconverged = test::exampleSolidResult();
    // All other figures stay as solved, so the convergence flag by itself must be enough to
    // refuse.
    unconverged.summary.convergence.converged = false;
    EXPECT_FALSE(exportSolidPdfReport(path, test::exampleSolidProject(), unconverged, QString(), error));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Project and result are both acceptable, so the export gets as far as opening its
    // destination. The path names the temporary folder itself, and the message must carry that
    // reason.
    EXPECT_FALSE(exportSolidPdfReport(dir.path(), test::exampleSolidProject(), test::exampleSolidResult(), QString(), error));
    EXPECT_EQ(error, QStringLiteral("Unable to start PDF export. Check the destination path and permissions. The system's "
                                    "reason: it is a folder, not a file."));
}

// Checks the headings and labels that the unmodified example brings, and that sections with
// nothing to describe are left out instead of being printed empty.
TEST_F(SolidReport, ExampleMotorReport)
{
    const EngineSolveResult& r = test::exampleSolidResult();
    const QString text = write(test::exampleSolidProject(), r);
    EXPECT_TRUE(text.contains(QStringLiteral("Solid Motor Report")));
    for (const char* heading : {"AGAINST THE SIZING TARGETS", "THRUST", "CHAMBER PRESSURE", "BURN SUMMARY",
                                "AT PEAK CHAMBER PRESSURE", "MOTOR SECTION", "GRAIN AND NOZZLE", "PROPELLANT",
                                "MODEL AND LIMITS"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_TRUE(text.contains(QStringLiteral("Segment 1 (2 off): outer / core / length")));
    EXPECT_TRUE(text.contains(QStringLiteral("core, forward end, aft end")));
    EXPECT_TRUE(text.contains(QStringLiteral("[built-in KNSB-NAKKA]")));
    EXPECT_TRUE(text.contains(QStringLiteral("(target ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Motor class")));
    EXPECT_FALSE(text.contains(QStringLiteral("PORT END VIEWS")));  // a circular port
    EXPECT_FALSE(text.contains(QStringLiteral("CASE STRENGTH")));   // no case described
    EXPECT_FALSE(text.contains(QStringLiteral("Designed motor, not flown")));
}

// Changes several independent things in one export to save on PDFs: no sizing targets, an imported
// flight motor, a propellant without a built-in id, and a case whose check failed. Each has its
// own assertion below.
TEST_F(SolidReport, MotorFileFlownUserPropellantAndCase)
{
    ProjectData project = test::exampleSolidProject();
    // Resetting the sizing removes the targets, and with them the whole comparison section.
    project.solid.sizing = {};
    project.solid.motorCase.wallThicknessM = 0.002;
    project.solid.motorCase.yieldStrengthPa = 2.5e8;
    project.flight.motorSource = FlightMotorSource::File;
    project.flight.motorFile.name = QStringLiteral("K550");
    project.flight.motorFile.manufacturer = QStringLiteral("Maker");
    // The two lists are read in pairs, time with thrust: 100 N falling to 0 over 1 s.
    project.flight.motorFile.timeS = {0.0, 1.0};
    project.flight.motorFile.thrustN = {100.0, 0.0};
    EngineSolveResult r = test::exampleSolidResult();
    // A flight that was attempted and solved turns the title into the combined motor and flight
    // report.
    r.flight.attempted = true;
    r.flight.solved = true;
    // An empty id is what marks the propellant as user-defined. The rest of its data stays that of
    // the example.
    r.solid.propellant->builtInId.clear();
    r.solid.caseCheck.checked = false;
    // Two errors are needed to show the separator: the report joins them as "no bore; no data".
    r.solid.caseCheck.errors = {QStringLiteral("no bore"), QStringLiteral("no data")};
    const QString text = write(project, r);
    EXPECT_TRUE(text.contains(QStringLiteral("Solid Motor and Flight Report")));
    EXPECT_TRUE(text.contains(QStringLiteral("Designed motor, not flown: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Flight motor: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("These figures, and the motor pages after them, are this project's designed motor.")));
    EXPECT_FALSE(text.contains(QStringLiteral("AGAINST THE SIZING TARGETS")));
    EXPECT_TRUE(text.contains(QStringLiteral("[user-defined]")));
    EXPECT_TRUE(text.contains(QStringLiteral("User-defined entry: values and sources as entered by the user")));
    EXPECT_TRUE(text.contains(QStringLiteral("CASE STRENGTH")));
    EXPECT_TRUE(text.contains(QStringLiteral("not checked: no bore; no data")));
}

// With an ambient pressure of exactly zero the impulse label must say vacuum, and the figure at
// ambient is labelled 0 psi.
TEST_F(SolidReport, VacuumFiguresWithoutAmbientPressure)
{
    EngineSolveResult r = test::exampleSolidResult();
    r.solid.operatingPoint.ambientPressurePa = 0.0;
    const QString text = write(test::exampleSolidProject(), r);
    EXPECT_TRUE(text.contains(QStringLiteral("Total impulse, vacuum")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total impulse at 0 psi")));
}

// Renders the pictures without a PDF. The result is the same in both calls and only the project's
// segments change, so the port views must follow the project's geometry.
TEST(SolidReportImages, PortEndViewsOnlyForShapedPorts)
{
    const EngineSolveResult& r = test::exampleSolidResult();
    ProjectData project = test::exampleSolidProject();
    const SolidReportImages plain = renderSolidReportImages(project, r, QSize(600, 300));
    EXPECT_EQ(plain.thrustChart.size(), QSize(600, 300));
    EXPECT_FALSE(plain.motorSection.isNull());
    EXPECT_TRUE(plain.portEndViews.isNull());

    // This is a copy, so the circular first segment stays as it was. The star joins it at the end,
    // which shows that one shaped port among round ones is enough to bring the views.
    SolidGrainSegment star = project.solid.segments.first();
    star.port = SolidPortKind::Star;
    star.portPoints = 5;
    star.portTipDiameterM = 0.03;
    project.solid.segments.append(star);
    EXPECT_FALSE(renderSolidReportImages(project, r, QSize(600, 300)).portEndViews.isNull());
}

TEST(SolidReportPngs, WritesEachPictureAndRefusesWithoutADesignedMotor)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("made/on/demand"));
    // Starts with one entry so that appending can be told from replacing. The new files take
    // indices 1 to 4.
    QList<QString> paths{QStringLiteral("kept")};
    QString error;
    ASSERT_TRUE(exportSolidReportPngs(folder, QStringLiteral("motor"), test::exampleSolidProject(), test::exampleSolidResult(),
                                      paths, error))
        << error.toStdString();
    ASSERT_EQ(paths.size(), 5);  // appended, not cleared; no port-sections file for a circular port
    EXPECT_EQ(paths[1], QDir(folder).filePath(QStringLiteral("motor_thrust.png")));
    EXPECT_EQ(paths[4], QDir(folder).filePath(QStringLiteral("motor_motor_section.png")));
    EXPECT_EQ(QImage(paths[2]).size(), QSize(1800, 1000));
    // An existing file of the same name is overwritten.
    ASSERT_TRUE(exportSolidReportPngs(folder, QStringLiteral("motor"), test::exampleSolidProject(), test::exampleSolidResult(),
                                      paths, error));

    ProjectData vehicleFlight = test::exampleSolidProject();
    vehicleFlight.projectPurpose = ProjectPurpose::VehicleFlight;
    const QString other = dir.filePath(QStringLiteral("other"));
    // The refusal has to come before the folder is created, hence the check that it does not
    // exist.
    EXPECT_FALSE(exportSolidReportPngs(other, QStringLiteral("m"), vehicleFlight, test::exampleSolidResult(), paths, error));
    EXPECT_FALSE(QFileInfo::exists(other));

    // On Linux /proc/version is a file, so no folder can be made beneath it, even by root. An
    // ordinary read-only folder would not stop root.
    EXPECT_FALSE(exportSolidReportPngs(QStringLiteral("/proc/version/pngs"), QStringLiteral("m"), test::exampleSolidProject(),
                                       test::exampleSolidResult(), paths, error));
    EXPECT_EQ(error, QStringLiteral("Could not create the export folder /proc/version/pngs"));
}

}  // namespace
}  // namespace thlm
