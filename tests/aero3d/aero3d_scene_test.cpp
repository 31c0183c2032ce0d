#include "aero3d/scene.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <set>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

TEST(Aero3dScene, ValuesRangeAndPicture)
{
    MeshSettings s = leastSettings();
    s.sting = true;
    auto mesh = std::make_shared<const Mesh>(buildMesh(coneCylinder(0.2, 0.3, 0.5), {}, s));
    ASSERT_TRUE(mesh->ok);
    FlowSettings f;
    f.maxIterations = 150;
    f.threads = 1;
    const FlowResult r = solveFlow(*mesh, f);
    ASSERT_TRUE(r.ok);
    const Scene scene(mesh, r);
    EXPECT_EQ(scene.bytes(), mesh->cells.size() * (sizeof(CellState) + 3 * sizeof(float)));

    // The free stream far out: Mach 2, Cp 0; the range is the 2nd to 98th percentile.
    ViewOptions view;
    double low = 0.0;
    double high = 0.0;
    ASSERT_TRUE(scene.valueRange(view, low, high));
    EXPECT_LE(low, 2.0);
    EXPECT_GT(high, low);
    const std::vector<float>& mach = *scene.values(kSceneMach);
    std::vector<float> sorted = mach;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(low, sorted[static_cast<size_t>(std::floor(0.02 * (sorted.size() - 1)))]);
    view.autoRange = false;
    view.rangeLow = 0.5;
    view.rangeHigh = 2.5;
    ASSERT_TRUE(scene.valueRange(view, low, high));
    EXPECT_EQ(low, 0.5);
    EXPECT_EQ(high, 2.5);
    view.field = 7;  // not held by the scene
    EXPECT_FALSE(scene.valueRange(view, low, high));

    view = ViewOptions{};
    QColor text = view.textColour;
    const QImage image = scene.render(QSize(480, 240), view, &low, &high, &text, nullptr, 1);
    ASSERT_EQ(image.size(), QSize(480, 240));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);  // the field and its scale, not a blank picture
    image.save(QDir(qEnvironmentVariable("THLM_PICTURE_DIR", QDir::tempPath())).filePath(QStringLiteral("aero3d_scene.png")));
}
