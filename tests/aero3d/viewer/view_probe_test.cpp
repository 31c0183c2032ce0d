/*
 * Checks readProbeAt against the scene by sweeping a grid of pixels over a rendered view, with
 * smooth display off and then on. Each wall or slice reading must equal the value the scene gives
 * for the picked sample or cell. It ends with how long a probe keeps its scene.
 */
#include "aero3d/viewer/view_probe.h"

#include "scene_fixtures.h"

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

TEST(Aero3dViewProbe, EveryPickedPixelReadsItsPolygonsOwnValue)
{
    const auto mesh = leastMesh();
    auto scene = std::make_shared<const Scene>(mesh, syntheticFlow(*mesh, 2.0, [](int, const Mesh::Cell& c, CellState& w) {
        w[4] = 101325.0 * (1.0 + 0.2 * c.centre.x + 0.01 * c.k);
    }));
    View view;
    view.resize(200, 360);
    view.setScene(scene);
    for (bool smooth : {false, true}) {
        ViewOptions o;
        o.smoothShown = smooth;
        o.field = FlowfieldField::StaticPressure;
        view.setOptions(o);
        int walls = 0, slices = 0, none = 0;
        // Steps of 3 over 200 by 360 pixels give 67 * 120 = 8040 reads per pass.
        for (int y = 0; y < view.height(); y += 3)
            for (int x = 0; x < view.width(); x += 3) {
                Probe p;
                if (!readProbeAt(view, QPoint(x, y), p)) {
                    ++none;
                    continue;
                }
                ASSERT_EQ(p.scene, scene);
                if (p.pick.kind == PickItem::WallFace) {
                    ++walls;
                    // Equality is exact in both passes, so smooth display must not alter the value
                    // read.
                    ASSERT_EQ(p.siValue, scene->wallSampleValue(p.pick.wallSample, o.field));
                } else if (p.pick.kind == PickItem::SliceQuad) {
                    ++slices;
                    ASSERT_EQ(p.siValue, scene->cellFieldValue(p.pick.cell, o.field));
                }
            }
        // These floors stop the sweep from passing without having compared anything.
        EXPECT_GT(walls, 20);
        EXPECT_GT(slices, 20);
        EXPECT_GT(none, 20);  // the background and the masked key read nothing
    }
    // A probe keeps its scene alive after the view lets it go.
    Probe kept;
    ASSERT_TRUE(readProbeAt(view, QPoint(100, 180), kept) || readProbeAt(view, QPoint(100, 170), kept));
    // A weak pointer adds no owner, so once the view and the local pointer let go, only the probe
    // can keep the scene alive.
    std::weak_ptr<const Scene> watch = scene;
    view.setScene(nullptr);
    scene.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_FALSE(readProbeAt(view, QPoint(100, 180), kept));  // no scene, nothing read
    EXPECT_FALSE(kept.title.isEmpty());
}
