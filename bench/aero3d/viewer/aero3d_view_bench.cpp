// The 3-D flow view's speed on the default 854,400-cell mesh: a frame of an orbit drag at
// 1400 x 900 widget pixels on a screen of two device pixels per pixel (rendered at 2800 x 1800,
// without supersampling while the button is held), and one pick lookup under a widget point.

#include "aero3d/viewer/aero3d_view.h"

#include "aero3d/aero3d_mesh.h"
#include "bench/aero3d/aero3d_bench_body.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace thlm;
using namespace thlm::aero3d;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_aero3d_viewer";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", "2");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

std::shared_ptr<const Scene> defaultScene()
{
    static const std::shared_ptr<const Scene> scene = [] {
        auto mesh = std::make_shared<const Mesh>(buildMesh(bench::ogiveCylinder(), {}, MeshSettings{}));
        FlowResult r;
        r.ok = true;
        const double p = 101325.0, rho = 1.225, v = 680.0;
        r.pressurePa = p;
        r.speedMS = v;
        r.dynamicPressurePa = 0.5 * rho * v * v;
        r.gamma = 1.4;
        r.gasConstant = 287.05;
        for (const Mesh::Cell& c : mesh->cells)
            r.cellStates.push_back({rho, v, 0.0, 0.0, p * (1.0 + 0.2 * std::sin(3.0 * c.centre.x) + c.centre.y)});
        return std::make_shared<const Scene>(mesh, r);
    }();
    return scene;
}

void BM_OrbitDragFrame(benchmark::State& state)
{
    app();
    View view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1400, 900);
    view.setScene(defaultScene());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(700, 450), QPointF(700, 450), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &press);
    int x = 700;
    for (auto _ : state) {
        x += 5;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 450), QPointF(x, 450), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&view, &move);
        const QPixmap frame = view.grab();  // one paint, as the screen would get
        benchmark::DoNotOptimize(frame.cacheKey());
    }
    state.counters["device pixels"] = double(view.deviceSize().width()) * view.deviceSize().height();
}
BENCHMARK(BM_OrbitDragFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ViewPickLookup(benchmark::State& state)
{
    app();
    View view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1400, 900);
    view.setScene(defaultScene());
    view.pickBuffer();  // rendered once; the lookups reuse it
    int x = 0;
    for (auto _ : state) {
        x = (x + 7) % 1400;
        const QPointF at = view.renderPixel(QPoint(x, 450));
        benchmark::DoNotOptimize(view.pickBuffer().at(at.x(), at.y(), nullptr));
    }
}
BENCHMARK(BM_ViewPickLookup)->Unit(benchmark::kNanosecond);

}  // namespace
