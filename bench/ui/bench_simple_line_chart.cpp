// Rendering cost of the chart widget for a long series.
#include "ui/simple_line_chart.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

static void BM_RenderSeries(benchmark::State& state)
{
    SimpleLineChart chart;
    SimpleChartSeries s;
    s.name = QStringLiteral("thrust");
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i)
        s.points.append({i * 0.001, 1000.0 + 300.0 * std::sin(i * 0.01)});
    SimpleChartSeries p = s;
    p.name = QStringLiteral("pressure");
    chart.setSeries({s, p});
    chart.setAxisTitles(QStringLiteral("Time (s)"), QStringLiteral("Thrust (N)"));
    for (auto _ : state) {
        QImage image = chart.renderToImage(QSize(900, 420));
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_RenderSeries)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A noisy signal: every pixel column holds a full-height stroke.
static void BM_RenderNoisySeries(benchmark::State& state)
{
    SimpleLineChart chart;
    SimpleChartSeries s;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i)
        s.points.append({i * 1e-4, double(i % 2)});
    chart.setSeries({s});
    for (auto _ : state) {
        QImage image = chart.renderToImage(QSize(500, 300));
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_RenderNoisySeries)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
