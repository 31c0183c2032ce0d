// Cost of writing each report on the reference engine and the example motors: the PDFs, the
// engine's chart images and one motor chart picture.
#include "engine/liquid_solver.h"
#include "export/reports/engine_report.h"
#include "export/reports/engine_report_pngs.h"
#include "export/reports/hybrid_report.h"
#include "export/reports/report_chart_image.h"
#include "export/reports/solid_report.h"
#include "export/reports/trade_study_report.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/mass_budget_result.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The folder shared by the report benchmarks. It is created on the first call and removed with its
// contents when the program ends, so the reports cannot be looked at afterwards. Each PDF
// benchmark uses its own file name, which keeps them from overwriting each other.
QTemporaryDir& outputDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Fills both the solid and the hybrid inputs whatever the type, so one helper serves both motor
// reports. The caller has to pair the type with the matching solver.
thlm::ProjectData motorProject(thlm::EngineType type)
{
    thlm::ProjectData project;
    project.engineType = type;
    project.solid = thlm::exampleSolidMotorInputs();
    project.hybrid = thlm::exampleHybridMotorInputs();
    return project;
}

void BM_EngineReportPdf(benchmark::State& state)
{
    const thlm::ProjectData project;
    // Solved once before the loop, so the time is that of the report alone.
    const thlm::EngineSolveResult result = thlm::Solver().solve(project, nullptr);
    const QString path = outputDir().filePath(QStringLiteral("engine.pdf"));
    for (auto _ : state) {
        QString error;
        // The same path is written in each iteration. The mass budget is a default one here, while
        // the chart images below get a budget with masses.
        benchmark::DoNotOptimize(thlm::exportPdfReport(path, project, result, thlm::MassBudgetResult{}, QString(), error));
    }
}
BENCHMARK(BM_EngineReportPdf)->Unit(benchmark::kMillisecond);

void BM_EngineReportPngs(benchmark::State& state)
{
    const thlm::ProjectData project;
    const thlm::EngineSolveResult result = thlm::Solver().solve(project, nullptr);
    thlm::MassBudgetResult budget;
    // The budget is written by hand and marked valid, as no budget calculation is run. The masses
    // not named here keep their defaults.
    budget.valid = true;
    budget.oxidizer_mass_kg = 97.8;
    budget.fuel_mass_kg = 61.1;
    budget.oxidizer_tank_mass_kg = 6.2;
    budget.engine_mass_kg = 42.0;
    for (auto _ : state) {
        // The list starts empty in each iteration; declared outside the loop, it could grow from
        // one export to the next.
        QList<QString> written;
        QString error;
        benchmark::DoNotOptimize(thlm::exportReportPngAssets(outputDir().path(), QStringLiteral("bench"), project, result,
                                                             budget, written, error));
    }
}
BENCHMARK(BM_EngineReportPngs)->Unit(benchmark::kMillisecond);

void BM_SolidReportPdf(benchmark::State& state)
{
    const thlm::ProjectData project = motorProject(thlm::EngineType::Solid);
    // The motor is solved before the loop, so a slower solver does not show up as a slower report.
    const thlm::EngineSolveResult result = thlm::solveSolidMotor(project);
    const QString path = outputDir().filePath(QStringLiteral("solid.pdf"));
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(thlm::exportSolidPdfReport(path, project, result, QString(), error));
    }
}
BENCHMARK(BM_SolidReportPdf)->Unit(benchmark::kMillisecond);

void BM_HybridReportPdf(benchmark::State& state)
{
    const thlm::ProjectData project = motorProject(thlm::EngineType::Hybrid);
    const thlm::EngineSolveResult result = thlm::solveHybridMotor(project);
    const QString path = outputDir().filePath(QStringLiteral("hybrid.pdf"));
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(thlm::exportHybridPdfReport(path, project, result, QString(), error));
    }
}
BENCHMARK(BM_HybridReportPdf)->Unit(benchmark::kMillisecond);

void BM_TradeStudyPdf(benchmark::State& state)
{
    const QList<QString> header = {QStringLiteral("O/F"),    QStringLiteral("Pc (psi)"), QStringLiteral("Thrust (lbf)"),
                                   QStringLiteral("Isp (s)"), QStringLiteral("c* (ft/s)"), QStringLiteral("Tc (R)"),
                                   QStringLiteral("Dt (in)")};
    std::vector<QList<QString>> rows;
    // The argument sets the number of rows; the registered 500 rows of seven columns make 3,500
    // cells. A cell is 1 + 0.01 * row + column, so row 2, column 3 holds "4.020".
    for (int i = 0; i < int(state.range(0)); ++i) {
        QList<QString> row;
        // The column count comes from the header, so a heading added above widens the rows with
        // it.
        for (int c = 0; c < header.size(); ++c)
            row.append(QString::number(1.0 + i * 0.01 + c, 'f', 3));
        rows.push_back(row);
    }
    QImage chart(1000, 400, QImage::Format_ARGB32_Premultiplied);
    // A new QImage of a given size has undefined pixels, so it is filled before it is used.
    chart.fill(Qt::white);
    const QString path = outputDir().filePath(QStringLiteral("study.pdf"));
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(thlm::exportTradeStudyPdf(path, thlm::ProjectData{}, header, rows, chart, QString(), error));
    }
}
BENCHMARK(BM_TradeStudyPdf)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ReportChartImage(benchmark::State& state)
{
    SimpleChartSeries vacuum;
    vacuum.name = QStringLiteral("Vacuum");
    SimpleChartSeries ambient;
    ambient.name = QStringLiteral("At 14.70 psi");
    ambient.dashed = true;
    for (int i = 0; i < 400; ++i) {
        // Time runs from 0 to 399 * 0.005 = 1.995 s, and the sine covers 5.985 radians, just under
        // one full wave. The vacuum curve therefore swings between about 250 and 350, with the
        // ambient one 20 below it.
        const double t = i * 0.005;
        vacuum.points.append({t, 300.0 + 50.0 * std::sin(t * 3.0)});
        ambient.points.append({t, 280.0 + 50.0 * std::sin(t * 3.0)});
    }
    for (auto _ : state) {
        QImage image = thlm::renderReportChartImage(QStringLiteral("Thrust (lbf)"), {vacuum, ambient}, QSize(1996, 568),
                                                    QStringLiteral("Time (s)"), QString(), std::nan(""));
        // Handing over the pixel pointer makes the picture count as used, so the drawing cannot be
        // optimized away.
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ReportChartImage)->Unit(benchmark::kMillisecond);

}  // namespace

// A hand-written main replaces the library's own because the drawing of text and images needs a Qt
// application object that lives through all the benchmarks.
int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // With "offscreen" the program runs on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the arguments it knows out of argc and argv first, and the benchmark library then
    // reads what is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
