/*
 * Checks how the motors of a flight are named in a motor report, first as text lines worked out
 * from a project and its result, then as those lines are drawn into a real PDF page. The first
 * test fills a fresh project and result for each table row. The second keeps one document open
 * throughout and judges the drawing by returned numbers and by how far page.y moves, so its steps
 * depend on the y set before them.
 */
#include "export/reports/flown_motors.h"
#include "export/reports/motor_report_routines.h"
#include "export/reports/report_document.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

MotorFileData motorFile(const QString& maker, const QString& name)
{
    // A minimal thrust curve of two points, falling from 10 N to zero in 1 s.
    MotorFileData file;
    file.manufacturer = maker;
    file.name = name;
    file.fileName = name + QStringLiteral(".eng");
    file.timeS = {0.0, 1.0};
    file.thrustN = {10.0, 0.0};
    return file;
}

TEST(FlownMotors, NamesTheMotorsTheFlightFlew)
{
    // The source and the presence of a file are separate columns, so a row can ask for a file that
    // was never imported.
    struct Case {
        const char* what;
        bool flown;
        FlightMotorSource source;
        bool withFile;
        bool twoStage;
        bool sustainerFile;
        const char* designation;
        bool designedFlown;
        QList<QString> lines;
    };
    const MotorFileData file = motorFile(QStringLiteral("Maker"), QStringLiteral("K100"));
    // The display name comes from the report code's own helper, so the table pins the suffix and
    // the stage labels, not how maker and name are joined.
    const QString fileName = motorFileDisplayName(file) + QStringLiteral(" (motor file)");
    const Case cases[] = {
        {"no flight", false, FlightMotorSource::File, true, true, true, "H120", true, {}},
        {"own motor", true, FlightMotorSource::Project, false, false, false, "H120", true,
         {QStringLiteral("Flight motor: this project's motor (H120)")}},
        {"file chosen but none imported", true, FlightMotorSource::File, false, false, false, "H120", true,
         {QStringLiteral("Flight motor: this project's motor (H120)")}},
        {"above class O", true, FlightMotorSource::Project, false, false, false, "", true,
         {QStringLiteral("Flight motor: this project's motor (above class O)")}},
        {"two stages, no sustainer file", true, FlightMotorSource::Project, false, true, false, "G80", true,
         {QStringLiteral("Booster: this project's motor (G80)"), QStringLiteral("Sustainer: no motor file chosen")}},
        {"file booster", true, FlightMotorSource::File, true, true, true, "G80", false,
         {QStringLiteral("Booster: ") + fileName, QStringLiteral("Sustainer: ") + fileName}},
    };
    for (const Case& c : cases) {
        ProjectData project;
        project.flight.motorSource = c.source;
        if (c.withFile)
            project.flight.motorFile = file;
        project.flight.stage2.enabled = c.twoStage;
        if (c.sustainerFile)
            project.flight.stage2.motor = file;
        EngineSolveResult result;
        // Rows set attempted and not solved, so the expected lines rest on the attempt alone.
        result.flight.attempted = c.flown;
        result.burn.motorDesignation = QString::fromUtf8(c.designation);
        const FlownMotorsReport report = reportFlownMotors(project, result);
        EXPECT_EQ(report.designedMotorFlown, c.designedFlown) << c.what;
        EXPECT_EQ(report.lines, c.lines) << c.what;
    }
}

TEST(MotorReportRoutines, WrappedAndFlownMotorLines)
{
    // Declared before the document so that it is destroyed after it, keeping the folder in place
    // while the PDF is open.
    QTemporaryDir dir;
    ReportDocument document;
    QString error;
    ASSERT_TRUE(openReportDocument(document, dir.filePath(QStringLiteral("lines.pdf")), error));
    QPainter& p = *document.painter;
    p.setFont(reportSansFont(9));
    EXPECT_EQ(drawReportWrappedLine(p, 200, QStringLiteral("One short line")), 0);
    EXPECT_GT(drawReportWrappedLine(p, 300, QString(QStringLiteral("wrapping words ")).repeated(200)), 0);

    // A reference, so the y set here is the one the drawing functions read and advance.
    ReportPageContext& page = document.page;
    page.y = 400;
    drawFlownMotorLines(page, p, FlownMotorsReport{});
    EXPECT_EQ(page.y, 400);
    FlownMotorsReport shortLines{true, {QStringLiteral("Booster: A"), QStringLiteral("Sustainer: B")}};
    drawFlownMotorLines(page, p, shortLines);
    EXPECT_EQ(page.y, 421);  // joined on one line
    FlownMotorsReport longLines{false, {QString(QStringLiteral("Booster ")).repeated(60), QStringLiteral("Sustainer: B")}};
    const int before = page.y;
    drawFlownMotorLines(page, p, longLines);
    EXPECT_GT(page.y, before + 21);  // each on its own line

    page.y = 600;
    // A source of blanks counts as none, which makes this row the baseline height.
    drawSourcedReportRow(page, QStringLiteral("Density"), QStringLiteral("1.0"), QStringLiteral("   "));
    const int rowOnly = page.y - 600;
    drawSourcedReportRow(page, QStringLiteral("Density"), QStringLiteral("1.0"), QStringLiteral("Handbook"));
    // Subtracting the first row leaves the second row's own height, which must exceed the baseline
    // because it also carries its source.
    EXPECT_GT(page.y - 600 - rowOnly, rowOnly);
    EXPECT_TRUE(closeReportDocument(document, error));
}

}  // namespace
}  // namespace thlm
