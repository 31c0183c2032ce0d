// T1 to T3 of the slice self-test: the pitch plane drawn exactly as the reference drawing made
// here from the cells beside the plane of symmetry, node planes that are one grid at their own
// azimuths, and slices between node planes from the right layer, in the plane and on the cells'
// straight edges.

#include "app/selftests/aero3d/slice_selftest_support.h"

#include "platform/drawing_picture.h"

#include <QImage>

#include <cmath>

namespace thlm::sliceselftest {

namespace {

using aero3d::Mesh;
using aero3d::Scene;
using aero3d::Vec3;
using aero3d::ViewOptions;

constexpr double kPi = 3.141592653589793;

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool sameVector(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool samePolygon(const Scene::Polygon& a, const Scene::Polygon& b)
{
    if (a.count != b.count || !sameNumber(a.value, b.value) || !sameVector(a.normal, b.normal) || a.sheet != b.sheet ||
        a.noValue != b.noValue || a.smooth != b.smooth)
        return false;
    for (size_t n = 0; n < 4; ++n)
        if (!sameVector(a.points[n], b.points[n]) || !sameNumber(a.cornerValues[n], b.cornerValues[n]) ||
            !sameVector(a.cornerNormals[n], b.cornerNormals[n]))
            return false;
    return true;
}

int nodeIndex(const Mesh& m, int block, int i, int j, int k)
{
    if (block == 1 && j >= m.coreRows)
        return i + (m.columns + 1) * (m.rows + 1) * k;
    if (block == 0)
        return i + (m.columns + 1) * (j + (m.rows + 1) * k);
    return (m.columns + 1) * (m.rows + 1) * (m.azimuthalCells + 1) + (i - m.baseColumn) +
           (m.columns + 1 - m.baseColumn) * (j + m.coreRows * k);
}

int cellIndex(const Mesh& m, int block, int i, int j, int k)
{
    if (block == 0)
        return i + m.columns * (j + m.rows * k);
    return m.columns * m.rows * m.azimuthalCells + (i - m.baseColumn) + (m.columns - m.baseColumn) * (j + m.coreRows * k);
}

// The pitch plane drawn by hand: the faces of the cells beside the plane of symmetry, both sides.
std::vector<Scene::Polygon> pitchPlaneReference(const Scene& scene, const ViewOptions& options)
{
    ViewOptions bare = options;
    bare.sliceOn = false;
    bare.crossSectionOn = false;
    std::vector<Scene::Polygon> list;
    scene.polygons(bare, list);
    const Mesh& m = *scene.mesh;
    if (options.sliceOn) {
        for (int block = 0; block < 2; ++block) {
            if (block == 1 && (m.sting || m.coreRows <= 0))
                break;
            const int rows = block == 0 ? m.rows : m.coreRows;
            const int first = block == 0 ? 0 : m.baseColumn;
            for (int j = 0; j < rows; ++j)
                for (int i = first; i < m.columns; ++i)
                    for (int side = 0; side < 2; ++side) {
                        const int k = side == 0 ? 0 : m.azimuthalCells;
                        const int layer = side == 0 ? 0 : m.azimuthalCells - 1;
                        Scene::Polygon q;
                        const int ci[4] = {i, i + 1, i + 1, i};
                        const int cj[4] = {j, j, j + 1, j + 1};
                        for (int n = 0; n < 4; ++n)
                            q.points[static_cast<size_t>(n)] = m.nodes[static_cast<size_t>(nodeIndex(m, block, ci[n], cj[n], k))];
                        q.count = 4;
                        q.value = scene.cellValue(cellIndex(m, block, i, j, layer), options.field);
                        q.sheet = true;
                        q.normal = {};
                        q.item = aero3d::PickItem{};
                        if (options.smoothShown && std::isfinite(q.value)) {
                            q.smooth = true;
                            for (int n = 0; n < 4; ++n) {
                                const double v = scene.nodeValue(block, ci[n], cj[n], k, layer, options.field);
                                q.cornerValues[static_cast<size_t>(n)] = std::isfinite(v) ? v : q.value;
                            }
                        }
                        if (scene.clampSheet(q, options))
                            list.push_back(q);
                    }
        }
    }
    if (options.crossSectionOn)
        scene.addCrossSection(list, options.crossSectionX, options);
    return list;
}

void checkPitchPlane(const SolvedCase& c, const QString& name, const Report& report)
{
    const Scene& scene = *c.scene;
    const double length = c.mesh->bodyLength;
    for (bool surface : {true, false})
        for (bool smooth : {false, true}) {
            ViewOptions o;
            o.crossSectionOn = true;
            o.crossSectionX = 0.8 * length;
            o.surfaceOn = surface;
            o.smoothShown = smooth;
            std::vector<Scene::Polygon> p;
            scene.polygons(o, p);
            const std::vector<Scene::Polygon> r = pitchPlaneReference(scene, o);
            QString comparison = QStringLiteral("same");
            if (p.size() != r.size()) {
                comparison = QStringLiteral("%1 polygons against %2").arg(p.size()).arg(r.size());
            } else {
                for (size_t n = 0; n < p.size(); ++n)
                    if (!samePolygon(p[n], r[n])) {
                        comparison = QStringLiteral("polygon %1 differs").arg(n);
                        break;
                    }
            }
            const QSize size(960, 600);
            const QImage a = neededPicture(scene.render(size, o, nullptr, nullptr, nullptr, nullptr, 1));
            const QImage b = neededPicture(scene.renderPolygons(r, size, o, nullptr, nullptr, nullptr, nullptr, 1));
            ViewOptions other = o;
            other.side = ViewOptions::Decreasing;
            const QImage cImage = neededPicture(scene.render(size, other, nullptr, nullptr, nullptr, nullptr, 1));
            QString detail = QStringLiteral("%1 polygons; %2%3")
                                 .arg(p.size())
                                 .arg(comparison, a == b ? QStringLiteral(", pixels identical") : QStringLiteral(", PIXELS DIFFER"));
            if (cImage != a)
                detail += QStringLiteral(", side changes it");
            report(QStringLiteral("T1 %1, surface %2, smooth %3: polygons and picture at 0° as before")
                       .arg(name, surface ? QStringLiteral("on") : QStringLiteral("off"), smooth ? QStringLiteral("on") : QStringLiteral("off")),
                   comparison == QStringLiteral("same") && a == b && cImage == a, detail);
        }
}

void checkNodePlanes(const SolvedCase& c, const QString& name, const Report& report)
{
    const Mesh& m = *c.mesh;
    const double length = m.bodyLength;
    double deviation = 0.0;
    double azimuthError = 0.0;
    auto visit = [&](int block, int i, int j, int k) {
        const Vec3& p = m.nodes[static_cast<size_t>(nodeIndex(m, block, i, j, k))];
        const Vec3& p0 = m.nodes[static_cast<size_t>(nodeIndex(m, block, i, j, 0))];
        const double rk = std::hypot(p.y, p.z);
        const double r0 = std::hypot(p0.y, p0.z);
        const double d = std::max(std::abs(p.x - p0.x) / length, std::abs(rk - r0) / length);
        if (d > deviation)
            deviation = d;
        if (rk > 1e-9 * length) {
            const double e = std::abs(std::atan2(p.z, p.y) - m.azimuths[static_cast<size_t>(k)]);
            const double err = std::min(e, std::abs(e - 6.283185307179586));
            if (err > azimuthError)
                azimuthError = err;
        }
    };
    for (int k = 0; k <= m.azimuthalCells; ++k) {
        for (int i = 0; i <= m.columns; ++i)
            for (int j = 0; j <= m.rows; ++j)
                visit(0, i, j, k);
        if (!m.sting && m.coreRows >= 0 && m.baseColumn <= m.columns)
            for (int i = m.baseColumn; i <= m.columns; ++i)
                for (int j = 0; j <= m.coreRows; ++j)
                    visit(1, i, j, k);
    }
    report(QStringLiteral("T2 %1: node x and r independent of k (to 1e-12 of the length), planes at their phi").arg(name),
           azimuthError < 1e-9 && deviation <= 1e-12,
           QStringLiteral("largest |dx|, |dr| %1 of the length; largest azimuth error %2 rad")
               .arg(deviation, 0, 'g', 3)
               .arg(azimuthError, 0, 'g', 3));
}

void checkEdgeByHand(const Report& report)
{
    const Vec3 p = aero3d::sliceEdgePoint({0.3, 1.0, 0.0}, {0.3, 0.0, 1.0}, kPi / 4.0, nullptr);
    report(QStringLiteral("T3 the edge intersection by hand: A (x, 1, 0), B (x, 0, 1), slice 45° gives (x, 0.5, 0.5)"),
           std::abs(p.x - 0.3) < 1e-15 && std::abs(p.y - 0.5) < 1e-15 && std::abs(p.z - 0.5) < 1e-15,
           QStringLiteral("(%1, %2, %3)").arg(p.x, 0, 'g', 17).arg(p.y, 0, 'g', 17).arg(p.z, 0, 'g', 17));
}

void checkBetweenPlanes(const SolvedCase& c, double theta, bool smooth, const Report& report)
{
    const Mesh& m = *c.mesh;
    const Scene& scene = *c.scene;
    const double length = m.bodyLength;
    const double thetaR = theta * kPi / 180.0;
    const double otherR = (180.0 - theta) * kPi / 180.0;
    auto layerOf = [&](double phi) {
        for (int k = 0; k + 1 <= m.azimuthalCells; ++k)
            if (m.azimuths[static_cast<size_t>(k)] < phi && phi < m.azimuths[static_cast<size_t>(k) + 1])
                return k;
        return -1;
    };
    const int layer0 = m.azimuthalCells < 1 ? -1 : layerOf(thetaR);
    const int layer1 = m.azimuthalCells < 1 ? -1 : layerOf(otherR);
    ViewOptions o;
    o.surfaceOn = false;
    o.sheetRadius = o.sheetUpstream = o.sheetDownstream = 1000.0;
    o.sliceAzimuthDeg = theta;
    o.smoothShown = smooth;
    const std::vector<Scene::Polygon> quads = sliceQuads(scene, o);
    int halves[2] = {0, 0};
    int wrongLayer = 0, wrongValue = 0, centreOff = 0, offPlane = 0, wrongAzimuth = 0, offEdge = 0, offChord = 0,
        outside = 0, offFraction = 0;
    double planeMax = 0.0, edgeMax = 0.0, chordMax = 0.0, valueMax = 0.0;
    auto keep = [](double& largest, double v) {
        if (v > largest)
            largest = v;
    };
    for (const Scene::Polygon& q : quads) {
        const Mesh::Cell& cell = m.cells[static_cast<size_t>(q.sliceCell)];
        const int half = q.sliceHalf;
        ++halves[half == 1 ? 1 : 0];
        const int k = cell.k;
        if (k != (half == 1 ? layer1 : layer0))
            ++wrongLayer;
        if (!sameNumber(q.value, scene.cellValue(q.sliceCell, o.field)))
            ++wrongValue;
        const double phiK = k >= 0 ? m.azimuths[static_cast<size_t>(k)] : NAN;
        const double phiK1 = k >= 0 ? m.azimuths[static_cast<size_t>(k) + 1] : NAN;
        const double centreAzimuth = std::atan2(cell.centre.z, cell.centre.y);
        if (!(phiK < centreAzimuth && centreAzimuth < phiK1))
            ++centreOff;
        const double expectedAzimuth = half == 1 ? theta - 180.0 : theta;
        const double solved = half == 1 ? otherR : thetaR;
        const double cosHalf = std::cos((phiK1 - phiK) / 2.0);
        const double cosOff = std::cos(solved - (phiK + phiK1) / 2.0);
        const int ci[4] = {cell.i, cell.i + 1, cell.i + 1, cell.i};
        const int cj[4] = {cell.j, cell.j, cell.j + 1, cell.j + 1};
        for (int n = 0; n < 4; ++n) {
            const Vec3& p = q.points[static_cast<size_t>(n)];
            const double d = std::abs(p.y * -std::sin(thetaR) + p.z * std::cos(thetaR)) / length;
            if (d > 1e-12)
                ++offPlane;
            keep(planeMax, d);
            if (std::hypot(p.y, p.z) > 1e-9 * length &&
                std::abs(std::atan2(p.z, p.y) * 180.0 / kPi - expectedAzimuth) > 1e-7)
                ++wrongAzimuth;
            const Vec3& n0 = m.nodes[static_cast<size_t>(nodeIndex(m, cell.block, ci[n], cj[n], k))];
            const Vec3& n1 = m.nodes[static_cast<size_t>(nodeIndex(m, cell.block, ci[n], cj[n], k + 1))];
            const Vec3 folded{p.x, p.y, half == 1 ? -p.z : p.z};
            const Vec3 e{n1.x - n0.x, n1.y - n0.y, n1.z - n0.z};
            const Vec3 dv{folded.x - n0.x, folded.y - n0.y, folded.z - n0.z};
            const double el = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
            double t = 0.0;
            if (el < 1e-14 * length) {
                const double off = std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z) / length;
                if (off > 1e-12)
                    ++offEdge;
                keep(edgeMax, off);
            } else {
                t = (dv.x * e.x + dv.y * e.y + dv.z * e.z) / (el * el);
                const Vec3 cr{dv.y * e.z - dv.z * e.y, dv.z * e.x - dv.x * e.z, dv.x * e.y - dv.y * e.x};
                const double off = std::sqrt(cr.x * cr.x + cr.y * cr.y + cr.z * cr.z) / (length * el);
                if (off > 1e-12 || t < -1e-12 || t > 1.000000000001)
                    ++offEdge;
                keep(edgeMax, off);
                const double r0 = std::hypot(n0.y, n0.z);
                const double rc = std::hypot(folded.y, folded.z);
                const double chord = r0 * cosHalf / cosOff;
                const double rel = std::abs(rc - chord) / r0;
                if (rel > 1e-12)
                    ++offChord;
                keep(chordMax, rel);
                if (!(rc < r0))
                    ++outside;
            }
            if (smooth && q.smooth) {
                const double s0 = scene.nodeValue(cell.block, ci[n], cj[n], k, k, o.field);
                const double s1 = scene.nodeValue(cell.block, ci[n], cj[n], k + 1, k, o.field);
                const double expected = std::isfinite(s0) && std::isfinite(s1) ? s0 + t * (s1 - s0) : q.value;
                const double diff = std::abs(q.cornerValues[static_cast<size_t>(n)] - expected);
                keep(valueMax, diff);
                const double scale = std::isnan(expected) ? 1.0 : std::max(std::abs(expected), 1.0);
                if (diff > scale * 1e-9)
                    ++offFraction;
            }
        }
    }
    const bool pass = layer0 >= 0 && layer1 >= 0 && halves[0] > 0 && halves[0] == halves[1] && wrongLayer == 0 &&
                      wrongValue == 0 && centreOff == 0 && offPlane == 0 && wrongAzimuth == 0 && offEdge == 0 &&
                      offChord == 0 && outside == 0 && offFraction == 0;
    report(QStringLiteral("T3 %1° smooth %2: half 0 from layer %3, half 1 from layer %4 (the layer of %5°); corners in the "
                          "plane and on the cells' straight edges")
               .arg(theta, 0, 'g', 6)
               .arg(smooth ? QStringLiteral("on") : QStringLiteral("off"))
               .arg(layer0)
               .arg(layer1)
               .arg(180.0 - theta, 0, 'g', 6),
           pass,
           QStringLiteral("%1 + %2 quads; wrong layer %3, wrong value %4, cell centre off the layer %5; corners off the plane "
                          "%6 (largest %7 of the length), wrong azimuth %8, off their edge %9 (largest %10), not at the "
                          "chord radius %11 (largest %12 relative), not inside the nodes' radius %13; smooth corner values "
                          "not at the edge fraction %14 (largest %15)")
               .arg(halves[0])
               .arg(halves[1])
               .arg(wrongLayer)
               .arg(wrongValue)
               .arg(centreOff)
               .arg(offPlane)
               .arg(planeMax, 0, 'g', 3)
               .arg(wrongAzimuth)
               .arg(offEdge)
               .arg(edgeMax, 0, 'g', 3)
               .arg(offChord)
               .arg(chordMax, 0, 'g', 3)
               .arg(outside)
               .arg(offFraction)
               .arg(valueMax, 0, 'g', 3));
}

}  // namespace

void runSliceGeometryChecks(const SolvedCase& between, const SolvedCase& inPlane, const Report& report)
{
    checkPitchPlane(between, QStringLiteral("between fins"), report);
    checkPitchPlane(inPlane, QStringLiteral("fin in pitch plane"), report);
    checkNodePlanes(between, QStringLiteral("between fins"), report);
    checkNodePlanes(inPlane, QStringLiteral("fin in pitch plane"), report);
    checkEdgeByHand(report);
    for (double theta : {37.0, 101.3})
        for (bool smooth : {false, true})
            checkBetweenPlanes(between, theta, smooth, report);
}

}  // namespace thlm::sliceselftest
