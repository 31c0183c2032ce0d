#include "aero3d/scene.h"

#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

// A mesh of n equal layers over the half model, enough for slice sampling.
Mesh evenLayers(int n)
{
    Mesh m;
    m.ok = true;
    m.azimuthalCells = n;
    for (int k = 0; k <= n; ++k)
        m.azimuths.push_back(std::numbers::pi * k / n);
    return m;
}

}  // namespace

TEST(Aero3dSlice, NormalisedAzimuth)
{
    const double cases[][2] = {{-30.0, 150.0}, {180.0, 0.0}, {540.0, 0.0}, {179.95, 179.95}, {0.0, 0.0}, {-180.0, 0.0}, {390.0, 30.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(normalisedSliceAzimuthDeg(c[0]), c[1], 1e-12) << c[0];
    EXPECT_EQ(normalisedSliceAzimuthDeg(std::nan("")), 0.0);
    EXPECT_EQ(normalisedSliceAzimuthDeg(INFINITY), 0.0);
    EXPECT_EQ(normalisedSliceAzimuthDeg(-INFINITY), 0.0);
}

TEST(Aero3dSlice, EdgePointOnThePlane)
{
    double t = -1.0;
    const Vec3 p = sliceEdgePoint({1.0, 1.0, -1.0}, {1.0, 1.0, 1.0}, 0.0, &t);  // plane z = 0 at azimuth 0
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(p.z, 0.0);
    sliceEdgePoint({0.0, 1.0, 1.0}, {0.0, 1.0, 1.0}, 0.0, &t);
    EXPECT_EQ(t, 0.0);
    sliceEdgePoint({0.0, 1.0, 1.0}, {0.0, 1.0, 2.0}, 0.0, &t);  // the plane lies behind a
    EXPECT_EQ(t, 0.0);
    sliceEdgePoint({0.0, 1.0, -2.0}, {0.0, 1.0, -1.0}, 0.0, &t);  // beyond b
    EXPECT_EQ(t, 1.0);
}

TEST(Aero3dSlice, TextsOfThirtyDegreesOnTwentyFourLayers)
{
    const Mesh m = evenLayers(24);
    ViewOptions o;
    o.sliceAzimuthDeg = 30.0;
    const SliceSampling s = Scene::sliceSampling(m, o);
    ASSERT_TRUE(s.ok);
    const QStringList lines = s.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Slice at 30.0°. Half at 30.0°: the solved cells at 30.0° (layer 5 of 24, 30.0° to "
                                       "37.5°), on a plane of nodes, the side facing increasing azimuth."));
    EXPECT_EQ(lines[1], QStringLiteral("Half at 210.0°: the mirror image of the solved cells at 150.0° (layer 21 of 24, 150.0° "
                                       "to 157.5°), on a plane of nodes, the side facing decreasing azimuth."));
    EXPECT_EQ(s.shortText(), QStringLiteral("30.0° half: solved 30.0° (layer 5/24);  210.0° half: mirror of solved 150.0° (layer 21/24)"));
    EXPECT_TRUE(s.describe().endsWith(QStringLiteral("from one node plane to the next.")));
    EXPECT_FALSE(s.describe().contains(QStringLiteral("plane of symmetry the other side")));
}

TEST(Aero3dSlice, PlanesSidesAndLayers)
{
    const Mesh m = evenLayers(24);
    struct Case {
        double azimuth;
        int side;
        int firstLayer, firstPlane;
        bool firstSymmetry;
        int secondLayer, secondPlane;
        bool secondMirrored;
    };
    const Case cases[] = {
        {0.0, ViewOptions::Increasing, 0, 0, true, 23, 24, false},
        {0.0, ViewOptions::Decreasing, 0, 0, true, 23, 24, false},
        {90.0, ViewOptions::Increasing, 12, 12, false, 12, 12, true},
        {90.0, ViewOptions::Decreasing, 11, 12, false, 11, 12, true},
        {91.0, ViewOptions::Increasing, 12, -1, false, 11, -1, true},
        {-90.0, 7, 11, 12, false, 11, 12, true},  // any side but 0 reads as decreasing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuth * 10 + c.side);
        ViewOptions o;
        o.sliceAzimuthDeg = c.azimuth;
        o.side = c.side;
        const SliceSampling s = Scene::sliceSampling(m, o);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.first.layer, c.firstLayer);
        EXPECT_EQ(s.first.nodePlane, c.firstPlane);
        EXPECT_EQ(s.first.onSymmetryPlane, c.firstSymmetry);
        EXPECT_FALSE(s.first.mirrored);
        EXPECT_EQ(s.second.layer, c.secondLayer);
        EXPECT_EQ(s.second.nodePlane, c.secondPlane);
        EXPECT_EQ(s.second.mirrored, c.secondMirrored);
        EXPECT_EQ(s.first.offsetDeg, 0.0);
        if (c.firstPlane < 0)
            EXPECT_FALSE(s.lines()[0].contains(QStringLiteral("plane")));
    }
    Mesh shortList = m;
    shortList.azimuths.pop_back();
    const SliceSampling none = Scene::sliceSampling(shortList, ViewOptions{});
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.lines().isEmpty());
    EXPECT_EQ(none.shortText(), QStringLiteral("No solved mesh"));
    EXPECT_EQ(none.describe(), QStringLiteral("No solved mesh."));
}

TEST(Aero3dSlice, FinPlanesPresetsAndOffsets)
{
    // Four fins with one in the pitch plane: half-model fin planes at 0°, 90° and 180°.
    const auto mesh = finnedMesh(4, false);
    ASSERT_TRUE(mesh->ok) << mesh->message.toStdString();
    const std::vector<FinPreset> presets = Scene::finPresets(*mesh);
    ASSERT_EQ(presets.size(), 4u);
    const double azimuths[] = {0.0, 90.0, 180.0, 270.0};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(presets[k].azimuthDeg, azimuths[k], 1e-9);
        EXPECT_EQ(presets[k].fin, static_cast<int>(k) + 1);
        EXPECT_EQ(presets[k].finCount, 4);
        EXPECT_TRUE(presets[k].sharesPlane);
        EXPECT_EQ(presets[k].onOtherHalf, k >= 2);
    }
    EXPECT_NEAR(presets[3].sliceAzimuthDeg, 90.0, 1e-9);
    EXPECT_EQ(presets[1].name(), QStringLiteral("Fin set 1, fin 2 (90.0°)"));
    EXPECT_TRUE(presets[3].toolTip().contains(QStringLiteral("drawn as the mirror image of the solved cells at 90.0°")));
    EXPECT_TRUE(presets[0].toolTip().endsWith(QStringLiteral("the two faces are never averaged.")));

    // The interior fin plane at 90°: the sheet is drawn 2 % into the layer it shows.
    ViewOptions o;
    o.sliceAzimuthDeg = 90.0;
    for (int side : {0, 1}) {
        o.side = side;
        const SliceSampling s = Scene::sliceSampling(*mesh, o);
        ASSERT_TRUE(s.ok);
        EXPECT_TRUE(s.first.onFinPlane);
        EXPECT_EQ(s.first.finSet, 0);
        const double width = s.first.layerToDeg - s.first.layerFromDeg;
        EXPECT_NEAR(s.first.offsetDeg, (side == 0 ? 0.02 : -0.02) * width, 1e-12);
        EXPECT_TRUE(s.lines()[0].contains(QStringLiteral(", on fin set 1's plane, the side facing")));
        EXPECT_TRUE(s.describe().contains(QStringLiteral("this offset is a drawing aid only.")));
    }
    o.sliceAzimuthDeg = 0.0;
    EXPECT_TRUE(Scene::sliceSampling(*mesh, o).lines()[0].contains(QStringLiteral("on the plane of symmetry and fin set 1's plane")));
    // Three fins between the planes: none lies in the pitch plane, two planes in the half model.
    const auto three = finnedMesh(3, true);
    const std::vector<FinPreset> p3 = Scene::finPresets(*three);
    ASSERT_EQ(p3.size(), 3u);
    EXPECT_NEAR(p3[0].azimuthDeg, 60.0, 1e-9);
    EXPECT_NEAR(p3[1].azimuthDeg, 180.0, 1e-9);
    EXPECT_NEAR(p3[2].azimuthDeg, 300.0, 1e-9);
    EXPECT_FALSE(p3[0].sharesPlane);
    EXPECT_TRUE(Scene::finPresets(*leastMesh()).empty());
}
