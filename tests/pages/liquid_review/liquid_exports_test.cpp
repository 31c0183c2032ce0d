// The liquid report, PNG and DXF exports on a window: what they refuse, ask and write, with the
// file names made from the project name kept inside the chosen folder.

#include "tests/pages/liquid_review/review_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace thlm::test {
namespace {

using LiquidExports = ReviewWindow;

// Runs the PDF, PNG and DXF exports of a window with their dialogs answered in advance, then
// judges them by the status line and the files written. The three differ in what they need: PDF
// solves by itself, while PNG asks for a solved case first. Queued answers and hooks must be in
// place before an export starts, since the dialogs open inside the call.
TEST_F(LiquidExports, VehicleFlightProjectsAreRefusedBeforeAnyPageIsRead)
{
    window->project.projectPurpose = ProjectPurpose::VehicleFlight;
    for (void (MainWindow::*command)() : {&MainWindow::exportReport, &MainWindow::exportReportPngs, &MainWindow::exportDxf}) {
        // Cleared on each round, so the message of one command cannot pass for that of the next.
        window->setStatus(QString());
        (window.get()->*command)();
        EXPECT_EQ(status(), QStringLiteral("Not exported: This export describes a designed motor; this project has none "
                                           "(a vehicle flown on a motor file)."));
    }
    // The PDF export would otherwise solve, so the absence of a result shows that the refusal came
    // first.
    EXPECT_FALSE(window->hasResult);
}

TEST_F(LiquidExports, PdfSolvesFirstAndMarksAStaleReport)
{
    ProjectData demo;
    demo.projectName = QStringLiteral("Demo");
    show(demo);
    // Given without a suffix; the export has to add ".pdf" itself, as the file opened below
    // confirms.
    const QString path = folder.filePath(QStringLiteral("report"));
    answerFileDialogs(path);
    window->exportReport();
    ASSERT_TRUE(window->hasResult) << status().toStdString();
    EXPECT_EQ(lastCaption, QStringLiteral("Export PDF Report"));
    EXPECT_TRUE(lastSuggested.endsWith(QStringLiteral("/Demo.pdf")));
    EXPECT_EQ(status(), QStringLiteral("Report exported."));
    QFile pdf(path + QStringLiteral(".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));

    // After an edit the stale question comes first; "Export stale anyway" writes a marked report.
    window->project.chamberPressurePa *= 1.1;
    // The changed pressure also goes to the page, so that its fields agree with the project when
    // the export reads them.
    window->applyProjectToUi();
    pressOnNextBox(QStringLiteral("Export stale anyway"));
    window->exportReport();
    // Exporting anyway does not solve again, so the result remains stale and the next export asks
    // once more.
    EXPECT_TRUE(window->resultsStale);
    EXPECT_EQ(status(), QStringLiteral("Report exported (STALE \u2014 inputs changed since solve)."));
    EXPECT_TRUE(header().startsWith(QStringLiteral("Exported STALE PDF at ")));
    pressOnNextBox(QStringLiteral("Cancel"));
    window->exportReport();
    EXPECT_EQ(status(), QStringLiteral("Export cancelled."));
}

TEST_F(LiquidExports, PngFolderStaysInsideTheChosenOne)
{
    // Without a result this export stops, where the PDF export would have solved.
    window->exportReportPngs();
    EXPECT_EQ(status(), QStringLiteral("Solve a case before exporting PNG charts."));
    solve();
    QDir chosen(folder.filePath(QStringLiteral("chosen")));
    ASSERT_TRUE(QDir().mkpath(chosen.path()));
    // The folder is the cleaned project name plus a suffix: "../../escape" becomes "._._escape",
    // and ".." alone has nothing usable, so it takes the fallback name.
    for (const auto& [name, made] : {std::pair{"../../escape", "._._escape_png_exports"},
                                     std::pair{"..", "engine_report_png_exports"}}) {
        window->project.projectName = QString::fromLatin1(name);
        window->applyProjectToUi();
        answerFileDialogs(QString(), chosen.path());
        window->exportReportPngs();
        EXPECT_TRUE(status().startsWith(QStringLiteral("Exported "))) << status().toStdString();
        EXPECT_TRUE(QDir(chosen.filePath(QString::fromLatin1(made))).exists()) << made << " " << status().toStdString();
        EXPECT_FALSE(QDir(chosen.filePath(QStringLiteral("../escape_png_exports"))).exists());
    }
    // The folder the user picked is remembered, not the one created in it, so repeated exports do
    // not nest.
    EXPECT_EQ(window->defaultExportDirectory, chosen.path());
}

TEST_F(LiquidExports, DxfOptionsAndTheirChordTolerance)
{
    solve();
    const QString path = folder.filePath(QStringLiteral("engine"));
    answerFileDialogs(path);
    // The tolerance is typed in millimetres whatever the drawing's units (1 inches, 0 millimetres);
    // one that is not a length above 0 keeps the 0.05 mm default.
    const struct {
        const char* typed;
        int units;
        const char* toleranceMm;
    } cases[] = {{"0", 1, "0.05"}, {"-1", 0, "0.05"}, {"fine", 1, "0.05"}, {"0.2", 0, "0.2"}, {"0.2", 1, "0.2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " with units " << c.units);
        QString label, shown, tip;
        // The hook receives the finished dialog and its return value stands for the user's answer.
        // It holds references to this round's strings, so it has to be replaced before an export
        // runs outside the loop.
        window->dxfOptionsDialogHook = [&](QDialog& dialog) {
            auto* entity = dialog.findChildren<QComboBox*>().at(0);
            // Picked by the item's data, not its row. The value 2 is the polyline compatibility
            // mode, the one that uses the tolerance.
            entity->setCurrentIndex(entity->findData(2));
            auto* units = dialog.findChildren<QComboBox*>().at(1);
            units->setCurrentIndex(units->findData(c.units));
            auto* tolerance = dialog.findChild<QLineEdit*>();
            // Read before it is overwritten: each dialog opens at 0.05 again, even after a round
            // that typed 0.2.
            shown = tolerance->text();
            tip = tolerance->toolTip();
            tolerance->setText(QString::fromLatin1(c.typed));
            if (auto* form = dialog.findChild<QFormLayout*>())
                if (auto* l = qobject_cast<QLabel*>(form->labelForField(tolerance)))
                    label = l->text();
            return int(QDialog::Accepted);
        };
        window->exportDxf();
        EXPECT_EQ(label, QStringLiteral("Chord tolerance (mm)"));
        EXPECT_EQ(shown, QStringLiteral("0.05"));
        EXPECT_EQ(tip, QStringLiteral("Compatibility mode only: max chord deviation when sampling arcs/splines (mm)."));
        EXPECT_TRUE(status().startsWith(QStringLiteral("DXF exported (polyline compatibility mode): ")))
            << status().toStdString();
        // With inches chosen, 0.2 is still reported as 0.2 mm and not as 5.08, so the unit choice
        // does not scale the tolerance.
        EXPECT_TRUE(status().endsWith(QStringLiteral("(chord tol %1 mm).").arg(QString::fromLatin1(c.toleranceMm))))
            << status().toStdString();
    }
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".dxf")));
    window->dxfOptionsDialogHook = [](QDialog&) { return int(QDialog::Rejected); };
    window->exportDxf();
    EXPECT_EQ(status(), QStringLiteral("DXF export cancelled."));
    // Equal exit and throat diameters leave no expansion. The hook above still rejects, so seeing
    // "aborted" and not "cancelled" shows that the geometry is checked before the options are
    // asked.
    window->lastResult.geometry.exitDiameterM = window->lastResult.geometry.throatDiameterM;
    window->exportDxf();
    EXPECT_TRUE(status().startsWith(QStringLiteral("DXF export aborted: solve result has degenerate nozzle geometry")));
}

} // namespace
} // namespace thlm::test
