// The exports of a solved hybrid motor: the thrust curve (.eng), the curve CSV, the PDF report and
// the report images, through the motor pages' shared export steps.
#include "app/window/main_window.h"

#include "export/reports/hybrid_report.h"
#include "export/reports/motor_report_pngs.h"
#include "pages/hybrid/hybrid_curve_export.h"
#include "pages/hybrid/hybrid_review_texts.h"
#include "pages/solid/motor_report_writers.h"

namespace thlm {

void MainWindow::exportHybridCurve(bool eng)
{
    exportMotorCurve(eng, QStringLiteral("hybrid"), [this]() { return hasResult && hybridResultSolved(lastResult); },
                     [this, eng]() {
                         return eng ? hybridEngText(solvedProject, lastResult) : hybridCsvText(solvedProject, lastResult);
                     });
}

void MainWindow::exportHybridReport(bool pngs)
{
    MotorReportWriters writers;
    writers.kind = QStringLiteral("hybrid");
    writers.fallbackName = QStringLiteral("Hybrid motor");
    writers.solved = [this]() { return hasResult && hybridResultSolved(lastResult); };
    writers.pdf = exportHybridPdfReport;
    writers.pngs = exportHybridReportPngs;
    exportMotorReport(pngs, writers);
}

} // namespace thlm
