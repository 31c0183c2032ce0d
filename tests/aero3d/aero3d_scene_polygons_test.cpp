/*
 * Checks how a Scene turns cell values into node values and into lists of polygons to draw. The
 * tests fill small meshes with pressures that encode a cell's layer or block, then compare
 * averages, corner values and polygon counts with numbers worked out by hand. Node tests call
 * nodeValue and wallCorners directly; polygon tests switch surfaces and slices on or off in
 * ViewOptions before asking for the list.
 */
#include "aero3d/scene.h"

#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

// Pressure that differs by azimuthal layer: the two faces of a fin plate see different flows.
FlowResult layeredFlow(const Mesh& mesh)
{
    // Layer 3 holds 103000 Pa, so a one-sided value is a whole multiple of 1000 and a mean of two
    // neighbouring layers ends in 500.
    return syntheticFlow(mesh, 2.0, [](int, const Mesh::Cell& c, CellState& w) { w[4] = 1e5 + 1000.0 * c.k; });
}

// Leaves the slice on alone and returns its cells in the order they were listed, so comparing two
// results compares order as well as content.
std::vector<int> sliceCells(const Scene& scene, double azimuth)
{
    ViewOptions o;
    o.surfaceOn = false;
    o.sliceAzimuthDeg = azimuth;
    std::vector<Scene::Polygon> list;
    scene.polygons(o, list);
    std::vector<int> cells;
    for (const Scene::Polygon& p : list)
        cells.push_back(p.sliceCell);
    return cells;
}

}  // namespace

TEST(Aero3dSceneNodes, NodeValuesKeepToTheirSideOfAFin)
{
    const auto mesh = finnedMesh(4, false);
    const Scene scene(mesh, layeredFlow(*mesh));
    ASSERT_TRUE(scene.ok);
    ASSERT_FALSE(scene.finNodes.empty());
    // A node of a fin plate on the interior plane at 90°.
    const int planeNodes = (mesh->columns + 1) * (mesh->rows + 1);
    // A node number is column + (columns + 1) * (row + (rows + 1) * plane). Dividing by the nodes
    // of one plane gives the plane, and the remainder gives the row. Row 0 is passed over.
    int fin = -1;
    for (int q : scene.finNodes)
        if (q / planeNodes == mesh->azimuthalCells / 2 && (q % planeNodes) / (mesh->columns + 1) > 0) {
            fin = q;
            break;
        }
    ASSERT_GE(fin, 0);
    EXPECT_TRUE(scene.onFin(fin));
    const int plane = fin / planeNodes;
    const int column = fin % (mesh->columns + 1);
    const int row = (fin % planeNodes) / (mesh->columns + 1);
    // The fifth argument is the layer that asks: plane - 1 looks from below the fin, plane from
    // above it, at the same node.
    const double below = scene.nodeValue(0, column, row, plane, plane - 1, FlowfieldField::StaticPressure);
    const double above = scene.nodeValue(0, column, row, plane, plane, FlowfieldField::StaticPressure);
    EXPECT_NEAR(below, 1e5 + 1000.0 * (plane - 1), 1e-6);  // only layer plane - 1
    EXPECT_NEAR(above, 1e5 + 1000.0 * plane, 1e-6);        // only layer plane
    // Off the fin the two layers beside the plane average, whatever the asking layer.
    const double free = scene.nodeValue(0, 0, row, plane, plane, FlowfieldField::StaticPressure);
    EXPECT_FALSE(scene.onFin((mesh->columns + 1) * (row + (mesh->rows + 1) * plane)));
    EXPECT_NEAR(free, 1e5 + 1000.0 * (plane - 0.5), 1e-6);
    // A node on the axis (row 0 ahead of the nose) meets every layer but averages two.
    EXPECT_NEAR(scene.nodeValue(0, 0, 0, 3, 3, FlowfieldField::StaticPressure), 1e5 + 2500.0, 1e-6);
    EXPECT_TRUE(std::isnan(scene.nodeValue(0, 0, 0, 3, 3, FlowfieldField::Vorticity)));
}

TEST(Aero3dSceneNodes, BehindTheBaseTheCoreJoinsTheMainBlock)
{
    for (bool sting : {false, true}) {
        SCOPED_TRACE(sting);
        const auto mesh = leastMesh(sting);
        // Core cells are numbered after the main block, so an index below this count belongs to
        // the main block.
        const int mainCells = mesh->columns * mesh->rows * mesh->azimuthalCells;
        // Main block cells at 1 bar, core cells at 2 bar.
        const Scene scene(mesh, syntheticFlow(*mesh, 2.0, [&](int c, const Mesh::Cell&, CellState& w) { w[4] = c < mainCells ? 1e5 : 2e5; }));
        const int column = mesh->baseColumn + 2;
        const double v = scene.nodeValue(0, column, 0, 2, 2, FlowfieldField::StaticPressure);
        // Without a sting, row 0 behind the base borders both blocks, and equal shares of 1 and 2
        // bar give 1.5 bar. With a sting only the main block counts.
        EXPECT_NEAR(v, sting ? 1e5 : 1.5e5, 1e-6);
    }
}

TEST(Aero3dSceneNodes, WallCornersBlendOnlyAlikeFaces)
{
    const auto mesh = finnedMesh(4, false);
    const Scene scene(mesh, layeredFlow(*mesh));
    const std::vector<WallCorners> corners = scene.wallCorners(FlowfieldField::StaticPressure);
    ASSERT_EQ(corners.size(), static_cast<size_t>(scene.wallSampleCount()));
    for (int s = 0; s < scene.wallSampleCount(); ++s) {
        const Mesh::Face& f = mesh->faces[static_cast<size_t>(scene.wallFaces[static_cast<size_t>(s)])];
        if (f.tag < 2)
            continue;
        // A fin face blends only faces on its own side: its corners hold its own layer's pressure.
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(corners[static_cast<size_t>(s)][static_cast<size_t>(c)], scene.wallSampleValue(s, FlowfieldField::StaticPressure), 1e-3) << s;
        // The four corner values come first, then the three components of the normal, which must
        // have unit length.
        const float* n = &corners[static_cast<size_t>(s)][4];
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-6);
    }
}

TEST(Aero3dScenePolygons, ListsMirrorsAndItems)
{
    const auto mesh = leastMesh(true);
    const Scene scene(mesh, syntheticFlow(*mesh));
    ASSERT_FALSE(scene.supportFaces.empty());
    ViewOptions o;
    o.sliceOn = false;
    std::vector<Scene::Polygon> list;
    scene.polygons(o, list);
    ASSERT_EQ(list.size() % 2, 0u);
    int walls = 0, supports = 0;
    // Each polygon is followed at once by its mirror image, so the list is read in pairs.
    for (size_t i = 0; i < list.size(); i += 2) {
        const Scene::Polygon& a = list[i];
        const Scene::Polygon& b = list[i + 1];
        ASSERT_FALSE(a.item.mirrored);
        ASSERT_TRUE(b.item.mirrored);
        ASSERT_EQ(a.item.face, b.item.face);
        ASSERT_EQ(a.item.cell, b.item.cell);
        // Corner c of the mirror answers to corner c of the original with z negated, exactly and
        // without a tolerance.
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(a.points[static_cast<size_t>(c)].z, -b.points[static_cast<size_t>(c)].z);
        walls += a.item.kind == PickItem::WallFace;
        supports += a.item.kind == PickItem::SupportFace;
        if (a.item.kind == PickItem::SupportFace)
            EXPECT_TRUE(a.noValue);
    }
    EXPECT_EQ(walls, scene.wallSampleCount());
    EXPECT_GT(supports, 0);
    o.supportShown = false;
    // Emptied before the next call so that the size counts one call's polygons alone.
    list.clear();
    scene.polygons(o, list);
    EXPECT_EQ(list.size(), 2u * scene.wallSampleCount());
    o.surfaceOn = false;
    list.clear();
    scene.polygons(o, list);
    EXPECT_TRUE(list.empty());
}

TEST(Aero3dScenePolygons, SliceCoversTheCoreOnlyWithoutASting)
{
    for (bool sting : {false, true}) {
        SCOPED_TRACE(sting);
        const auto mesh = leastMesh(sting);
        const Scene scene(mesh, syntheticFlow(*mesh));
        ViewOptions o;
        o.surfaceOn = false;
        o.sheetRadius = 100.0;  // the whole mesh
        o.sheetUpstream = 100.0;
        o.sheetDownstream = 100.0;
        std::vector<Scene::Polygon> list;
        scene.polygons(o, list);
        // Without a sting the core adds coreRows quads in each column behind the base; with one
        // there is no core to cut.
        const int core = sting ? 0 : (mesh->columns - mesh->baseColumn) * mesh->coreRows;
        EXPECT_EQ(list.size(), 2u * (mesh->columns * mesh->rows + core));
        for (const Scene::Polygon& p : list) {
            ASSERT_TRUE(p.sheet);
            ASSERT_EQ(p.item.kind, PickItem::SliceQuad);
            // Slice quads come from cells, not mesh faces, so the face index stays at -1.
            ASSERT_EQ(p.item.face, -1);
            ASSERT_EQ(p.sliceCell, p.item.cell);
        }
    }
}

TEST(Aero3dScenePolygons, OppositeAzimuthsSampleTheSameCells)
{
    const auto mesh = finnedMesh(3, true);
    const Scene scene(mesh, syntheticFlow(*mesh));
    // A plane through the axis is the same plane after half a turn: 97.3, 277.3 and -82.7 must
    // list the same cells in the same order.
    for (double a : {0.0, 30.0, 60.0, 97.3}) {
        SCOPED_TRACE(a);
        const std::vector<int> cells = sliceCells(scene, a);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells, sliceCells(scene, a + 180.0));
        EXPECT_EQ(cells, sliceCells(scene, a - 180.0));
    }
    // An azimuth that is not a number is taken as 0.
    EXPECT_EQ(sliceCells(scene, std::nan("")), sliceCells(scene, 0.0));
}

TEST(Aero3dScenePolygons, SheetRegionClampsAndDrops)
{
    const auto mesh = leastMesh();
    const Scene scene(mesh, syntheticFlow(*mesh));
    const double length = scene.bodyLength;
    ViewOptions o;  // radius 0.2 L
    Scene::Polygon straddling;
    // Reaches from 0.1 L to 0.4 L, across the sheet's edge at 0.2 L, so the two outer corners are
    // pulled in to 0.2 L.
    straddling.points = {Vec3{0.5 * length, 0.1 * length, 0.0}, Vec3{0.6 * length, 0.1 * length, 0.0},
                         Vec3{0.6 * length, 0.4 * length, 0.0}, Vec3{0.5 * length, 0.4 * length, 0.0}};
    EXPECT_TRUE(scene.clampSheet(straddling, o));
    EXPECT_NEAR(straddling.points[2].y, 0.2 * length, 1e-12);
    // Starts from the clamped quad, now 0.1 L to 0.2 L, and shifts it to 0.6 L to 0.7 L. With
    // every corner outside, nothing is left to draw.
    Scene::Polygon outside = straddling;
    for (Vec3& p : outside.points)
        p.y += 0.5 * length;
    EXPECT_FALSE(scene.clampSheet(outside, o));
    // Cross-sections: a station inside the body gives quads with their mirrors; none outside the mesh.
    std::vector<Scene::Polygon> list;
    scene.addCrossSection(list, 0.6 * length, o);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.size() % 2, 0u);
    EXPECT_EQ(list[0].item.kind, PickItem::CrossSectionQuad);
    EXPECT_EQ(list[0].item.face, -1);
    // The face, the half and the wall sample do not apply to a cross-section; -1 keeps them from
    // being taken for index 0.
    EXPECT_EQ(list[0].item.half, -1);
    EXPECT_EQ(list[0].item.wallSample, -1);
    list.clear();
    scene.addCrossSection(list, 100.0 * length, o);
    EXPECT_TRUE(list.empty());
}
