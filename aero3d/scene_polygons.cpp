// The flat list of quads a view draws: wall faces, support and nozzle-exit faces, the slice sheet
// and the cross-section, each with its value, drawing flags, smooth corner data and pick item. The
// half model's faces and cross-section quads are followed by their mirror images (z to -z); the
// slice needs none because its second half already samples the mirror image.

#include "aero3d/scene.h"
#include "aero3d/scene_blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thlm::aero3d {

namespace {

// The negated comparison also catches a NaN area, so the division is never made with zero or NaN;
// such a face gets a fixed unit normal.
Vec3 faceNormal(const Mesh::Face& f)
{
    if (!(f.areaMagnitude > 0.0))
        return {0.0, 1.0, 0.0};
    return {f.area.x / f.areaMagnitude, f.area.y / f.areaMagnitude, f.area.z / f.areaMagnitude};
}

// Works on a copy. The normals must flip with the points, since the renderer culls and lights by
// them. The reversed corner order needs no repair, because the renderer orients each triangle by
// its signed area.
Scene::Polygon mirrored(Scene::Polygon p)
{
    for (Vec3& v : p.points)
        v.z = -v.z;
    for (Vec3& v : p.cornerNormals)
        v.z = -v.z;
    p.normal.z = -p.normal.z;
    p.item.mirrored = true;
    return p;
}

}  // namespace

// Pulls the corners into the sheet's limits and tells whether the quad should be drawn. The
// polygon is changed even when the answer is false, and corner values are not adjusted to the
// moved points.
bool Scene::clampSheet(Polygon& polygon, const ViewOptions& options) const
{
    const double length = bodyLength;
    // The limits are given in body lengths; the downstream one counts from x = length.
    const double rs = options.sheetRadius * length;
    const double xLo = -options.sheetUpstream * length;
    const double xHi = (1.0 + options.sheetDownstream) * length;
    double rMin = std::numeric_limits<double>::infinity();
    double xMin = rMin;
    double xMax = -rMin;
    for (int c = 0; c < polygon.count; ++c) {
        Vec3& p = polygon.points[static_cast<size_t>(c)];
        const double r = std::sqrt(p.y * p.y + p.z * p.z);
        // The extent is recorded before the corner moves, so the decision at the end rests on the
        // quad's true position.
        rMin = std::min(rMin, r);
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        if (r > rs) {
            // Scaling y and z together keeps the azimuth: with rs = 3, a corner at (3, 4) has r =
            // 5 and f = 0.6 and moves to (1.8, 2.4).
            const double f = rs / r;
            p.y *= f;
            p.z *= f;
        }
        // The inner max keeps the bounds in order, as std::clamp requires, even if the options put
        // xHi below xLo.
        p.x = std::clamp(p.x, xLo, std::max(xLo, xHi));
    }
    // A quad partly inside is kept and squeezed to the border. One wholly outside, or just
    // touching, would collapse to no area and is dropped.
    return rMin < rs && xMax > xLo && xMin < xHi;
}

// Appends to the list without clearing it. The position in the list matters later: the renderer
// draws solid faces in this order and stores the index as the pick id.
void Scene::polygons(const ViewOptions& options, std::vector<Polygon>& out) const
{
    if (!ok)
        return;
    // Room for exactly what this view can list. A fixed reserve of 200,000 quads (60 MB) costs
    // 100 ms a picture in fresh pages on the default mesh, ten times the listing itself.
    const SceneBlocks b(*mesh);
    const size_t faces = wallFaces.size() + supportFaces.size() + nozzleExitFaces.size();
    const size_t sheetCells = static_cast<size_t>(b.nx) * b.nr + (b.core ? static_cast<size_t>(b.nx - b.ib) * b.nw : 0);
    // The factor 2 stands for the mirror image of faces and cross-section quads, and for the two
    // halves of the slice. A cross-section meets one column in each row, hence nk times the rows.
    // Hidden support faces and clipped quads are counted too, so this is an upper bound.
    const size_t wanted = (options.surfaceOn ? 2 * faces : 0) + (options.sliceOn ? 2 * sheetCells : 0) +
                          (options.crossSectionOn ? 2 * static_cast<size_t>(b.nk) * (b.nr + b.nw) : 0);
    if (out.capacity() < out.size() + wanted)
        out.reserve(out.size() + wanted);
    const Mesh& m = *mesh;
    const bool smooth = options.smoothShown && options.surfaceOn;
    std::vector<WallCorners> corners;
    if (smooth)
        corners = wallCorners(options.field);
    if (options.surfaceOn) {
        for (size_t i = 0; i < wallFaces.size(); ++i) {
            const int fi = wallFaces[i];
            const Mesh::Face& f = m.faces[static_cast<size_t>(fi)];
            Polygon p;
            for (int c = 0; c < 4; ++c)
                p.points[static_cast<size_t>(c)] = m.nodes[static_cast<size_t>(f.nodes[static_cast<size_t>(c)])];
            p.value = wallValue(i, f.owner, options.field);
            p.normal = faceNormal(f);
            p.item.kind = PickItem::WallFace;
            p.item.face = fi;
            p.item.wallSample = static_cast<int>(i);
            p.item.cell = f.owner;
            // A face without a finite value stays flat, even where neighbours could supply corner
            // values, so that it is not coloured as if it had one.
            if (smooth && std::isfinite(p.value)) {
                const WallCorners& w = corners[i];
                for (size_t c = 0; c < 4; ++c) {
                    p.cornerValues[c] = w[c];
                    p.cornerNormals[c] = {w[4 + 3 * c], w[5 + 3 * c], w[6 + 3 * c]};
                }
                p.smooth = true;
            }
            out.push_back(p);
            out.push_back(mirrored(p));
        }
        // Grey faces are kept or dropped whole by their centre, at the same x where the sheets
        // end; they are not cut there.
        const double xHi = (1.0 + options.sheetDownstream) * bodyLength;
        auto addGrey = [&](const std::vector<int>& faces, std::uint8_t kind) {
            for (int fi : faces) {
                const Mesh::Face& f = m.faces[static_cast<size_t>(fi)];
                if (f.centre.x > xHi)
                    continue;
                Polygon p;
                for (int c = 0; c < 4; ++c)
                    p.points[static_cast<size_t>(c)] = m.nodes[static_cast<size_t>(f.nodes[static_cast<size_t>(c)])];
                p.normal = faceNormal(f);
                // Keeps the face out of the colour range and gives it the renderer's fixed grey.
                p.noValue = true;
                p.item.kind = kind;
                p.item.face = fi;
                p.item.cell = f.owner;
                out.push_back(p);
                out.push_back(mirrored(p));
            }
        };
        if (options.supportShown)
            addGrey(supportFaces, PickItem::SupportFace);
        addGrey(nozzleExitFaces, PickItem::NozzleExitFace);
    }
    if (options.sliceOn)
        addSlice(out, options);
    if (options.crossSectionOn)
        addCrossSection(out, options.crossSectionX, options);
}

// Lists one quad for each cell of the sampled layer, in both blocks, for each of the slice's two
// halves. The quads come straight from the mesh cells, so a pick leads back to the cell whose
// value is shown.
void Scene::addSlice(std::vector<Polygon>& out, const ViewOptions& options) const
{
    if (!ok)
        return;
    const SliceSampling sampling = sampleSlice(*mesh, options);
    if (!sampling.ok)
        return;
    const SceneBlocks b(*mesh);
    // A half either lies on a node plane, whose points are used directly, or between two planes,
    // where each corner is found on the edge joining them. An offset or a negative nodePlane
    // selects the second way.
    struct HalfPlan {
        const SliceSampling::Half* half;
        double azimuthRad;
        bool between;
    };
    const HalfPlan plans[2] = {
        {&sampling.first, (sampling.first.solvedAzimuthDeg + sampling.first.offsetDeg) * std::numbers::pi / 180.0,
         sampling.first.offsetDeg != 0.0 || sampling.first.nodePlane < 0},
        {&sampling.second, (sampling.second.solvedAzimuthDeg + sampling.second.offsetDeg) * std::numbers::pi / 180.0,
         sampling.second.offsetDeg != 0.0 || sampling.second.nodePlane < 0},
    };
    const bool smooth = options.smoothShown;
    for (int block = 0; block < (b.core ? 2 : 1); ++block) {
        const int rows = b.rows(block);
        for (int j = 0; j < rows; ++j)
            for (int i = b.firstColumn(block); i < b.nx; ++i)
                for (int h = 0; h < 2; ++h) {
                    const HalfPlan& plan = plans[h];
                    const int layer = plan.half->layer;
                    const int cell = b.cell(block, i, j, layer);
                    Polygon p;
                    const int ci[4] = {i, i + 1, i + 1, i};
                    const int cj[4] = {j, j, j + 1, j + 1};
                    p.value = cellValue(cell, options.field);
                    const bool smoothQuad = smooth && std::isfinite(p.value);
                    for (int c = 0; c < 4; ++c) {
                        Vec3 point;
                        double cornerValue = p.value;
                        if (plan.between) {
                            double t = 0.0;
                            // The edge runs from plane layer to plane layer + 1, and t is then
                            // used as the weight of the far end: values 10 and 20 with t = 0.25
                            // give 12.5.
                            point = sliceEdgePoint(b.point(block, ci[c], cj[c], layer), b.point(block, ci[c], cj[c], layer + 1),
                                                   plan.azimuthRad, &t);
                            if (smoothQuad) {
                                // Both ends are asked for with the same layer, so next to a fin
                                // plate each takes the flow on the slice's side.
                                const double va = nodeValue(block, ci[c], cj[c], layer, layer, options.field);
                                const double vb = nodeValue(block, ci[c], cj[c], layer + 1, layer, options.field);
                                if (std::isfinite(va) && std::isfinite(vb))
                                    cornerValue = va + t * (vb - va);
                            }
                        } else {
                            // On a node plane the layer still decides which side's flow is shown
                            // if that plane carries a fin.
                            point = b.point(block, ci[c], cj[c], plan.half->nodePlane);
                            if (smoothQuad) {
                                const double v = nodeValue(block, ci[c], cj[c], plan.half->nodePlane, layer, options.field);
                                if (std::isfinite(v))
                                    cornerValue = v;
                            }
                        }
                        // Points are computed in the solved half of the model and reflected only
                        // here, after the interpolation.
                        if (plan.half->mirrored)
                            point.z = -point.z;
                        p.points[static_cast<size_t>(c)] = point;
                        if (smoothQuad)
                            p.cornerValues[static_cast<size_t>(c)] = cornerValue;
                    }
                    p.smooth = smoothQuad;
                    p.sheet = true;
                    // Sheets are neither culled nor lit by the renderer, so they need no normal.
                    p.normal = {};
                    p.sliceCell = cell;
                    p.sliceHalf = h;
                    p.item.kind = PickItem::SliceQuad;
                    p.item.mirrored = plan.half->mirrored;
                    p.item.half = h;
                    p.item.cell = cell;
                    // Comes last because it moves the corners computed above.
                    if (clampSheet(p, options))
                        out.push_back(p);
                }
    }
}

// Cuts the mesh at one x. First each row line is searched for the column that holds x, then
// neighbouring row lines are joined by one quad in each azimuthal layer. An x outside the mesh
// lists nothing.
void Scene::addCrossSection(std::vector<Polygon>& out, double x, const ViewOptions& options) const
{
    if (!ok || !std::isfinite(x))
        return;
    const SceneBlocks b(*mesh);
    const bool smooth = options.smoothShown;
    for (int block = 0; block < (b.core ? 2 : 1); ++block) {
        const int rows = b.rows(block);
        // One entry for each row line, one more than the cells between them; -1 marks a line that
        // does not reach x.
        std::vector<int> column(static_cast<size_t>(rows) + 1, -1);
        std::vector<double> fraction(static_cast<size_t>(rows) + 1, 0.0);
        for (int j = 0; j <= rows; ++j)
            for (int i = b.firstColumn(block); i < b.nx; ++i) {
                // Looked up on plane 0 only and reused for all planes, which relies on a node's x
                // being the same at every azimuth.
                const double x0 = b.point(block, i, j, 0).x;
                const double x1 = b.point(block, i + 1, j, 0).x;
                // The half-open test gives an x on a shared node to one column only, and rules out
                // x0 = x1 before the division. With x0 = 1.0, x1 = 1.5 and x = 1.2 the fraction is
                // 0.4.
                if (x0 <= x && x < x1) {
                    column[static_cast<size_t>(j)] = i;
                    fraction[static_cast<size_t>(j)] = (x - x0) / (x1 - x0);
                    break;
                }
            }
        for (int j = 0; j < rows; ++j) {
            const int c0 = column[static_cast<size_t>(j)];
            const int c1 = column[static_cast<size_t>(j) + 1];
            // A quad needs both of its row lines to cross x.
            if (c0 < 0 || c1 < 0)
                continue;
            for (int k = 0; k < b.nk; ++k) {
                // The value comes from the column found on the lower row line. On slanted grid
                // lines the upper line may cross in another column, and the quad still shows this
                // one cell.
                const int cell = b.cell(block, c0, j, k);
                Polygon p;
                p.value = cellValue(cell, options.field);
                const bool smoothQuad = smooth && std::isfinite(p.value);
                // The corners go round the quad, as the renderer splits it into triangles fanning
                // out from corner 0.
                const int rowOf[4] = {j, j + 1, j + 1, j};
                const int planeOf[4] = {k, k, k + 1, k + 1};
                for (int c = 0; c < 4; ++c) {
                    const int row = rowOf[c];
                    // Each corner takes the column and fraction of its own row line, so
                    // neighbouring quads share their corner points.
                    const int col = column[static_cast<size_t>(row)];
                    const double f = fraction[static_cast<size_t>(row)];
                    const Vec3& a = b.point(block, col, row, planeOf[c]);
                    const Vec3& e = b.point(block, col + 1, row, planeOf[c]);
                    p.points[static_cast<size_t>(c)] = {a.x + f * (e.x - a.x), a.y + f * (e.y - a.y), a.z + f * (e.z - a.z)};
                    if (smoothQuad) {
                        // Passing k keeps the corner values on this cell's side of a fin plate.
                        const double va = nodeValue(block, col, row, planeOf[c], k, options.field);
                        const double vb = nodeValue(block, col + 1, row, planeOf[c], k, options.field);
                        p.cornerValues[static_cast<size_t>(c)] =
                            std::isfinite(va) && std::isfinite(vb) ? va + f * (vb - va) : p.value;
                    }
                }
                p.smooth = smoothQuad;
                p.sheet = true;
                p.item.kind = PickItem::CrossSectionQuad;
                p.item.cell = cell;
                // Clamped before mirroring, so both images have the same outline and are kept or
                // dropped together.
                if (clampSheet(p, options)) {
                    out.push_back(p);
                    out.push_back(mirrored(p));
                }
            }
        }
    }
}

}  // namespace thlm::aero3d
