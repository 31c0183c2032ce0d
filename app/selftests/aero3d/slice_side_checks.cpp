// T4 to T6 of the slice self-test: slices at different azimuths and the two halves of one slice
// differ near the fins; on a fin plate's plane each side shows its own layer, never a blend, as a
// point just off the plane confirms; and drawing leaves the flow result and the scene untouched.

#include "app/selftests/aero3d/slice_selftest_support.h"

#include "vehicle/vehicle_build.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace thlm::sliceselftest {

namespace {

using aero3d::Mesh;
using aero3d::Scene;
using aero3d::Vec3;
using aero3d::ViewOptions;

constexpr double kPi = 3.141592653589793;

using CellKey = std::tuple<int, int, int>;  // block, i, j: cells that differ only in their layer

struct NearFinValue {
    double value = 0.0;
    Vec3 centre;
};
using NearFinTable = std::map<CellKey, NearFinValue>;

struct NearFinRegion {
    const SolvedCase* solved = nullptr;
    double xLow = 0.0;
    double xHigh = 0.0;
    double rHigh = 0.0;
};

ViewOptions wholeSheet()
{
    ViewOptions o;
    o.surfaceOn = false;
    o.sliceOn = true;
    o.sheetRadius = o.sheetUpstream = o.sheetDownstream = 1000.0;
    return o;
}

std::uint64_t fnvBytes(std::uint64_t h, const void* data, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t k = 0; k < n; ++k) {
        h ^= p[k];
        h *= 1099511628211ull;
    }
    return h;
}

// Numbers enter as their IEEE-754 bytes, least significant first (the machine's own order here).
template <typename T>
std::uint64_t fnv(std::uint64_t h, T v)
{
    static_assert(std::is_floating_point_v<T>);
    return fnvBytes(h, &v, sizeof v);
}

constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;

void nearFinSliceValues(NearFinTable& table, const NearFinRegion& region, int half, double azimuthDeg)
{
    table.clear();
    ViewOptions o = wholeSheet();
    o.sliceAzimuthDeg = azimuthDeg;
    o.side = 0;
    const Mesh& m = *region.solved->mesh;
    for (const Scene::Polygon& q : sliceQuads(*region.solved->scene, o)) {
        if (q.sliceHalf != half)
            continue;
        const Mesh::Cell& c = m.cells[static_cast<size_t>(q.sliceCell)];
        if (c.centre.x < region.xLow || c.centre.x > region.xHigh || std::hypot(c.centre.y, c.centre.z) > region.rHigh)
            continue;
        table[{c.block, c.i, c.j}] = {q.value, c.centre};
    }
}

double largestSliceDifference(const NearFinTable& a, const NearFinTable& b, QString& where)
{
    double largest = 0.0;
    int common = 0;
    for (const auto& [key, entry] : a) {
        const auto other = b.find(key);
        if (other == b.end())
            continue;
        ++common;
        const double d = std::abs(entry.value - other->second.value);
        if (d > largest) {
            largest = d;
            where = QStringLiteral("C_p %1 against %2 at x %3 m, r %4 m, over %5 cells")
                        .arg(entry.value, 0, 'f', 4)
                        .arg(other->second.value, 0, 'f', 4)
                        .arg(entry.centre.x, 0, 'f', 4)
                        .arg(std::hypot(entry.centre.y, entry.centre.z), 0, 'f', 4);
        }
    }
    if (!where.isEmpty())
        where = where.arg(common);
    return largest;
}

void checkNearFins(const ProjectData& project, const SolvedCase& between, const Report& report)
{
    NearFinRegion region;
    region.solved = &between;
    const VehicleBuild build = buildVehicle(project);
    if (!build.geometry.fins.isEmpty()) {
        const VehicleFinPlaced& f = build.geometry.fins.front();
        region.xLow = f.rootLeadingEdgeM - 0.5 * f.rootChordM;
        region.xHigh = f.rootLeadingEdgeM + 1.5 * f.rootChordM;
        region.rHigh = f.bodyRadiusM + 1.5 * f.spanM;
    }
    NearFinTable a, b;
    QString w1, w2;
    nearFinSliceValues(a, region, 0, 0.0);
    nearFinSliceValues(b, region, 0, 60.0);
    const double d1 = largestSliceDifference(a, b, w1);
    nearFinSliceValues(a, region, 0, 60.0);
    nearFinSliceValues(b, region, 1, 60.0);
    const double d2 = largestSliceDifference(a, b, w2);
    report(QStringLiteral("T4 slice at 0° against 60° (half at 0° vs half at 60°) near the fins: they differ"), d1 > 0.001,
           QStringLiteral("largest |dC_p| %1: %2").arg(d1, 0, 'g', 4).arg(w1));
    report(QStringLiteral("T4 the two halves of the slice at 60° (solved 60° vs mirror of 120°) near the fins: they differ"),
           d2 > 0.001, QStringLiteral("largest |dC_p| %1: %2").arg(d2, 0, 'g', 4).arg(w2));
}

void checkSideRule(const SolvedCase& c, const QString& name, const Report& report)
{
    const Mesh& m = *c.mesh;
    const Scene& scene = *c.scene;
    const double length = m.bodyLength;
    const int nk = m.azimuthalCells;
    auto layerAt = [&](double alpha) {
        for (int k = 0; k < nk; ++k)
            if (m.azimuths[static_cast<size_t>(k)] < alpha && alpha < m.azimuths[static_cast<size_t>(k) + 1])
                return k;
        return -1;
    };
    for (size_t n = 0; n < m.finAzimuths.size(); ++n) {
        const double theta = m.finAzimuths[n];
        if (theta < 1e-9 || theta > kPi - 1e-9)
            continue;
        int b = -1;
        for (int j = 0; j <= nk; ++j)
            if (std::abs(m.azimuths[static_cast<size_t>(j)] - theta) < 1e-9)
                b = j;
        const double thetaDeg = theta * 180.0 / kPi;
        for (double a : {thetaDeg, 180.0 - thetaDeg}) {
            const int f = a == thetaDeg ? 0 : 1;
            std::map<CellKey, std::pair<double, double>> pairs;
            int wrongLayer = 0, wrongValue = 0, direct = 0, directWrong = 0, corners = 0;
            std::vector<std::pair<double, CellKey>> ownValues;  // the fin half's quads: own value, cell
            for (int sigma = 0; sigma < 2; ++sigma) {
                ViewOptions o = wholeSheet();
                o.sliceAzimuthDeg = a;
                o.side = sigma;
                const aero3d::SliceSampling sampling = scene.sliceSampling(o);
                const double phi = aero3d::normalisedSliceAzimuthDeg(a) * kPi / 180.0;
                const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
                const int expected = sigma == 0 ? b : b - 1;
                const double eps = sigma == 0 ? 1e-6 : -1e-6;
                const double offset = f == 0 ? sampling.first.offsetDeg : sampling.second.offsetDeg;
                for (const Scene::Polygon& q : sliceQuads(scene, o)) {
                    const Mesh::Cell& cell = m.cells[static_cast<size_t>(q.sliceCell)];
                    if (q.sliceHalf == f) {
                        auto& entry = pairs[{cell.block, cell.i, cell.j}];
                        (sigma == 0 ? entry.first : entry.second) = q.value;
                        if (cell.k != expected)
                            ++wrongLayer;
                        const double own = scene.cellValue(q.sliceCell, o.field);
                        if (!(q.value == own || (std::isnan(q.value) && std::isnan(own))))
                            ++wrongValue;
                        ownValues.push_back({own, {cell.block, cell.i, cell.j}});
                    }
                    double r[4];
                    for (int k = 0; k < 4; ++k)
                        r[k] = std::hypot(q.points[static_cast<size_t>(k)].y, q.points[static_cast<size_t>(k)].z);
                    const double rMean = (r[0] + r[1] + r[2] + r[3]) / 4.0;
                    if (rMean < length * 1e-6)
                        continue;
                    const double psi = q.sliceHalf == 0 ? phi : phi + kPi;
                    const double zp = rMean * std::sin(psi) + eps * rMean * cosPhi;
                    const double yp = rMean * std::cos(psi) - eps * rMean * sinPhi;
                    ++direct;
                    if (layerAt(std::atan2(std::abs(zp), yp)) != cell.k)
                        ++directWrong;
                    if (q.sliceHalf == f && offset != 0.0)
                        for (int k = 0; k < 4; ++k) {
                            if (r[k] < length * 1e-9)
                                continue;
                            const Vec3& p = q.points[static_cast<size_t>(k)];
                            const double alpha = f == 0 ? std::atan2(p.z, p.y) : std::atan2(-p.z, p.y);
                            if (!(cell.k >= 0 && m.azimuths[static_cast<size_t>(cell.k)] < alpha &&
                                  alpha < m.azimuths[static_cast<size_t>(cell.k) + 1]))
                                ++corners;
                        }
                }
            }
            int differ = 0;
            double largest = 0.0;
            for (const auto& [key, v] : pairs) {
                const double d = std::abs(v.first - v.second);
                largest = std::max(largest, d);
                if (d > 1e-9)
                    ++differ;
            }
            // A quad shows the mean when its value sits half-way between two sides that differ.
            int mean = 0;
            for (const auto& [own, key] : ownValues) {
                const auto& v = pairs[key];
                const double mid = 0.5 * (v.first + v.second);
                if (std::abs(v.first - v.second) > 1e-9 && std::abs(own - mid) <= 1e-12 * std::max(1.0, std::abs(mid)))
                    ++mean;
            }
            report(QStringLiteral("T5 %1, fin set %2 plane at %3° on half %4 (slice %5°): sides are layers %6 and %7, never "
                                  "their mean; side rule by direct evaluation")
                       .arg(name)
                       .arg(m.finSets[n] + 1)
                       .arg(thetaDeg, 0, 'f', 1)
                       .arg(f)
                       .arg(a, 0, 'f', 1)
                       .arg(b)
                       .arg(b - 1),
                   b >= 1 && differ >= 1 && wrongLayer == 0 && wrongValue == 0 && mean == 0 && directWrong == 0 && direct >= 1 &&
                       corners == 0,
                   QStringLiteral("%1 quads differ between the sides (largest |dC_p| %2); wrong layer %3, wrong value %4, equal "
                                  "to the mean %5; direct evaluation %6 of %7 wrong; corners outside the sampled layer %8")
                       .arg(differ)
                       .arg(largest, 0, 'g', 4)
                       .arg(wrongLayer)
                       .arg(wrongValue)
                       .arg(mean)
                       .arg(directWrong)
                       .arg(direct)
                       .arg(corners));
        }
    }
}

void checkDrawingChangesNothing(const SolvedCase& c, const Report& report)
{
    const aero3d::FlowResult& flow = *c.flow;
    const std::uint64_t before = flowChecksum(flow);
    const std::uint64_t sceneBefore = sceneChecksum(*c.scene);
    const double cn = flow.cn, ca = flow.ca, cm = flow.cm;
    for (double a : {0.0, 37.0, 60.0, 90.0, 120.0, 179.9})
        for (int variant = 0; variant < 4; ++variant) {
            ViewOptions o;
            o.sliceAzimuthDeg = a;
            o.side = variant < 2 ? 0 : 1;
            o.smoothShown = variant % 2 == 1;
            c.scene->render(QSize(320, 200), o, nullptr, nullptr, nullptr, nullptr, 1);
        }
    report(QStringLiteral("T6 the flow result (cells, wall pressures, C_N, C_A, C_m) and the scene's cells unchanged after drawing"),
           flowChecksum(flow) == before && sceneChecksum(*c.scene) == sceneBefore && flow.cn == cn && flow.ca == ca && flow.cm == cm,
           QStringLiteral("checksum %1, C_N %2").arg(before, 16, 16, QLatin1Char('0')).arg(cn, 0, 'g', 8));
}

}  // namespace

std::uint64_t flowChecksum(const aero3d::FlowResult& flow)
{
    std::uint64_t h = kFnvBasis;
    for (const aero3d::CellState& w : flow.cellStates)
        for (double v : w)
            h = fnv(h, v);
    for (double v : {flow.cn, flow.ca, flow.cm, flow.xcpM, flow.updateRms})
        h = fnv(h, v);
    for (const aero3d::WallSample& s : flow.wallSamples)
        h = fnv(h, s.pressurePa);
    return h;
}

std::uint64_t sceneChecksum(const aero3d::Scene& scene)
{
    std::uint64_t h = kFnvBasis;
    for (const Scene::CellState& s : scene.cellStates)
        for (float v : {s.density, s.u, s.v, s.w, s.pressure})
            h = fnv(h, v);
    return h;
}

void runSliceSideChecks(const ProjectData& project, const SolvedCase& between, const SolvedCase& inPlane, const Report& report)
{
    checkNearFins(project, between, report);
    checkSideRule(between, QStringLiteral("between fins"), report);
    checkSideRule(inPlane, QStringLiteral("fin in pitch plane"), report);
    checkDrawingChangesNothing(between, report);
}

}  // namespace thlm::sliceselftest
