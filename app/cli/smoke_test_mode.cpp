// --smoke-test: the default project solved, stored, written as its PDF report and as a DXF drawing
// in the data directory; exit 1 when either file could not be written or the store did not take it.
#include "app/cli/cli_modes.h"
#include "app/cli/report_cli_modes.h"

#include "engine/liquid_solver.h"
#include "export/reports/engine_report.h"
#include "flowfield/mesh/dxf_export.h"
#include "project/mass_budget_result.h"
#include "project/project_data.h"
#include "project/repository.h"
#include "project/solve_result.h"

#include <cstdio>
#include <exception>
#include <new>
#include <system_error>

namespace thlm {

namespace {

void printLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

// A number as an output stream prints it by default: six significant digits.
QString streamNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return QString::fromLatin1(buffer);
}

} // namespace

int runSmokeTestMode(const CliContext& context)
{
    const ProjectData project;
    EngineSolveResult result;
    try {
        result = Solver().solve(project, nullptr);
    } catch (const std::bad_alloc&) {
        // Memory that ran out is the run's failure: nothing is stored or written from a result
        // that was never computed, so the earlier files stay.
        throw;
    } catch (const std::system_error&) {
        throw;  // a thread the system would not start is memory that ran out too
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }

    // A store that cannot take the solve (a folder at its path, a damaged file) is left as it is
    // and fails the run, as a file that was not written does.
    QString storeError;
    Repository repository(context.databasePath);
    const bool stored = repository.initialize(storeError) && repository.saveProject(project, storeError);

    const QString pdfPath = context.dataDirectory + QStringLiteral("/smoke_test_report.pdf");
    QString reportError;
    const bool pdfOk =
        exportPdfReport(pdfPath, project, result, MassBudgetResult{}, QString(), reportError, nullptr, nullptr);

    // The drawing with the options --export-dxf starts from: lines and arcs, inches, centre line,
    // full profile, no construction points.
    const QString dxfPath = context.dataDirectory + QStringLiteral("/smoke_test_geometry.dxf");
    DxfExportOptions dxfOptions;
    dxfOptions.entityMode = DxfEntityMode::CompatibilitySafe;
    dxfOptions.units = DxfUnits::Inches;
    dxfOptions.exportCenterline = true;
    dxfOptions.halfProfile = false;
    dxfOptions.exportConstructionPoints = false;
    const DxfExportResult dxf = exportGeometryDxf(dxfPath, project, result, dxfOptions);
    const int dxfTotal = dxf.lineCount + dxf.arcCount + dxf.splineCount + dxf.polylineCount + dxf.pointCount;

    printLine(QStringLiteral("thrust=") + streamNumber(result.performance.thrustN));
    printLine(QStringLiteral("tank_pressure=") + streamNumber(result.feedSystem.requiredTankPressurePa));
    printLine(QStringLiteral("pdf=") + pdfPath);
    printLine(QStringLiteral("dxf=") + dxfPath);
    printLine(QStringLiteral("dxf_ok=%1 lines=%2 arcs=%3 splines=%4 total=%5")
                  .arg(dxf.ok ? 1 : 0)
                  .arg(dxf.lineCount)
                  .arg(dxf.arcCount)
                  .arg(dxf.splineCount)
                  .arg(dxfTotal));
    // Each written file's result, and a failure exit when one was not written whole (the earlier
    // file is then kept), so that a script never takes a failed write for a pass.
    printLine(QStringLiteral("pdf_ok=%1").arg(pdfOk ? 1 : 0));
    std::fflush(stdout);
    if (!pdfOk)
        std::fprintf(stderr, "The PDF report was not written: %s\n", qUtf8Printable(reportError));
    if (!dxf.ok)
        std::fprintf(stderr, "The DXF drawing was not written: %s\n", qUtf8Printable(dxf.error));
    if (!stored) {
        QString reason = storeError.trimmed().isEmpty() ? QStringLiteral("the store did not say why") : storeError.trimmed();
        if (!reason.endsWith(QLatin1Char('.')))
            reason += QLatin1Char('.');
        std::fprintf(stderr, "The solve was not stored in the project history (%s): %s\n",
                     qUtf8Printable(context.databasePath), qUtf8Printable(reason));
    }
    return pdfOk && dxf.ok && stored ? 0 : 1;
}

} // namespace thlm
