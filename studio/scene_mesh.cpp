// The studio's triangle mesh of a built vehicle: skins of revolution with rings at the joints, end
// discs, fins as plates (with their edge walls when thick), mass cylinders and the motor inside.
// Triangles are wound so that their geometric normal agrees with the outward vertex normals.
#include "studio/scene_mesh.h"

#include "project/fin_outline.h"
#include "vehicle/vehicle_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace thlm::studio {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Sweep { Full, Cut, Normal };

struct ProfilePoint {
    double x = 0.0;
    double r = 0.0;
};

class MeshBuilder {
public:
    MeshBuilder(SceneMesh& mesh, const SceneOptions& options) : mesh_(mesh), options_(options) {}

    int addPart(PartId id)
    {
        mesh_.parts.push_back(id);
        mesh_.partMin.push_back({1e30, 1e30, 1e30});
        mesh_.partMax.push_back({-1e30, -1e30, -1e30});
        return static_cast<int>(mesh_.parts.size()) - 1;
    }

    Sweep skinSweep() const { return options_.cutaway ? Sweep::Cut : Sweep::Normal; }

    int steps(Sweep sweep) const
    {
        const int s = options_.segments;
        switch (sweep) {
        case Sweep::Full:
            return s / 2 > 8 ? s / 2 : 8;
        case Sweep::Cut:
            return s > 17 ? s / 2 : 8;
        case Sweep::Normal:
            return s > 8 ? s : 8;
        }
        return 8;
    }

    double angle(Sweep sweep, int i) const
    {
        const int n = steps(sweep);
        const double start = sweep == Sweep::Cut ? kPi : 0.0;
        return start + kPi * (sweep == Sweep::Cut ? 1.0 : 2.0) * i / n;
    }

    static Vec3 at(double x, double r, double theta) { return {x, r * std::cos(theta), r * std::sin(theta)}; }
    static Vec3 at(double x, double r, const std::pair<double, double>& turn)
    {
        return {x, r * turn.first, r * turn.second};
    }

    void widen(int part, Vec3 p)
    {
        Vec3& lo = mesh_.partMin[static_cast<size_t>(part)];
        Vec3& hi = mesh_.partMax[static_cast<size_t>(part)];
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }

    void triangle(const SceneTriangle& t)
    {
        widen(t.part, t.a);
        widen(t.part, t.b);
        widen(t.part, t.c);
        mesh_.triangles.push_back(t);
    }

    void edge(Vec3 a, Vec3 b, int part)
    {
        widen(part, a);
        widen(part, b);
        mesh_.edges.push_back({a, b, part});
    }

    // A flat triangle with its face normal on all three corners.
    void flat(Vec3 a, Vec3 b, Vec3 c, int part)
    {
        const Vec3 n = normalized(cross(b - a, c - a));
        triangle({a, b, c, n, n, n, part, false, true});
    }

    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, int part)
    {
        flat(a, b, c, part);
        flat(a, c, d, part);
    }

    // cos and sin of angle(sweep, i) for i = 0 .. steps(sweep), worked out once per sweep.
    const std::vector<std::pair<double, double>>& turns(Sweep sweep)
    {
        std::vector<std::pair<double, double>>& table = turns_[static_cast<int>(sweep)];
        if (table.empty()) {
            const int n = steps(sweep);
            table.reserve(static_cast<size_t>(n) + 1);
            for (int i = 0; i <= n; ++i) {
                const double t = angle(sweep, i);
                table.emplace_back(std::cos(t), std::sin(t));
            }
        }
        return table;
    }

    void revolution(const std::vector<ProfilePoint>& profile, int part, bool inside, Sweep sweep, bool ringFirst,
                    bool ringLast)
    {
        const int count = static_cast<int>(profile.size());
        if (count < 2)
            return;
        const int n = steps(sweep);
        const auto& turn = turns(sweep);
        // Every point and outward normal of the skin, ring by ring: the triangles share them.
        const size_t ring = static_cast<size_t>(n) + 1;
        points_.resize(static_cast<size_t>(count) * ring);
        normals_.resize(static_cast<size_t>(count) * ring);
        for (int i = 0; i < count; ++i) {
            const ProfilePoint& next = profile[static_cast<size_t>(std::min(i + 1, count - 1))];
            const ProfilePoint& prev = profile[static_cast<size_t>(std::max(i - 1, 0))];
            const double dx = next.x - prev.x;
            const double dr = next.r - prev.r;
            const double d = std::hypot(dx, dr);
            const ProfilePoint normal = d > 0.0 ? ProfilePoint{-dr / d, dx / d} : ProfilePoint{0.0, 1.0};
            const ProfilePoint& p = profile[static_cast<size_t>(i)];
            Vec3* point = points_.data() + static_cast<size_t>(i) * ring;
            Vec3* outward = normals_.data() + static_cast<size_t>(i) * ring;
            for (size_t j = 0; j < ring; ++j) {
                const auto [c, s] = turn[j];
                point[j] = {p.x, p.r * c, p.r * s};
                outward[j] = normalized({normal.x, normal.r * c, normal.r * s});
            }
        }
        for (int k = 1; k < count; ++k) {
            const ProfilePoint& p0 = profile[static_cast<size_t>(k - 1)];
            const ProfilePoint& p1 = profile[static_cast<size_t>(k)];
            const Vec3* q0 = points_.data() + static_cast<size_t>(k - 1) * ring;
            const Vec3* q1 = points_.data() + static_cast<size_t>(k) * ring;
            const Vec3* n0 = normals_.data() + static_cast<size_t>(k - 1) * ring;
            const Vec3* n1 = normals_.data() + static_cast<size_t>(k) * ring;
            for (int i = 0; i < n; ++i) {
                if (p0.r > 0.0)
                    triangle({q0[i], q0[i + 1], q1[i], n0[i], n0[i + 1], n1[i], part, inside, false});
                if (p1.r > 0.0)
                    triangle({q0[i + 1], q1[i + 1], q1[i], n0[i + 1], n1[i + 1], n1[i], part, inside, false});
            }
        }
        auto ringEdges = [&](const ProfilePoint& p) {
            if (!(p.r > 0.0))
                return;
            for (int i = 0; i < n; ++i)
                edge(at(p.x, p.r, turn[static_cast<size_t>(i)]), at(p.x, p.r, turn[static_cast<size_t>(i) + 1]), part);
        };
        if (ringFirst)
            ringEdges(profile.front());
        if (ringLast)
            ringEdges(profile.back());
        if (sweep != Sweep::Full && options_.cutaway) {
            for (int k = 1; k < count; ++k) {
                const ProfilePoint& p0 = profile[static_cast<size_t>(k - 1)];
                const ProfilePoint& p1 = profile[static_cast<size_t>(k)];
                edge(at(p0.x, p0.r, kPi), at(p1.x, p1.r, kPi), part);
                edge(at(p0.x, p0.r, 2.0 * kPi), at(p1.x, p1.r, 2.0 * kPi), part);
            }
        }
    }

    // facing: -1 forward, +1 aft.
    void disc(int part, bool inside, Sweep sweep, double x, double ri, double ro, double facing)
    {
        if (!(ri < ro))
            return;
        const Vec3 normal{facing, 0.0, 0.0};
        const int n = steps(sweep);
        const auto& turn = turns(sweep);
        auto add = [&](Vec3 a, Vec3 b, Vec3 c) {
            if (facing < 0.0)
                std::swap(b, c);
            triangle({a, b, c, normal, normal, normal, part, inside, true});
        };
        for (int i = 0; i < n; ++i) {
            const auto& t0 = turn[static_cast<size_t>(i)];
            const auto& t1 = turn[static_cast<size_t>(i) + 1];
            add(at(x, ri, t0), at(x, ro, t0), at(x, ro, t1));
            if (ri > 0.0)
                add(at(x, ri, t0), at(x, ro, t1), at(x, ri, t1));
        }
    }

    void cylinder(int part, double x0, double x1, double r, bool ringFront, bool ringAft, bool discs)
    {
        revolution({{x0, r}, {x1, r}}, part, true, Sweep::Full, ringFront, ringAft);
        if (discs) {
            disc(part, true, Sweep::Full, x0, 0.0, r, -1.0);
            disc(part, true, Sweep::Full, x1, 0.0, r, 1.0);
        }
    }

private:
    SceneMesh& mesh_;
    const SceneOptions& options_;
    std::vector<std::pair<double, double>> turns_[3];
    std::vector<Vec3> points_;
    std::vector<Vec3> normals_;
};

void addFinSet(MeshBuilder& b, SceneMesh& mesh, const VehicleFinPlaced& fins, int index, const SceneOptions& options)
{
    const int part = b.addPart({static_cast<qint32>(PartKind::FinSet), index});
    const int n = fins.count;
    std::vector<double> angles;
    for (int j = 0; j < n; ++j)
        angles.push_back((options.roll != 0 ? kPi / n : 0.0) + 2.0 * kPi * j / n);
    mesh.finAngles.push_back(angles);
    mesh.radius = std::max(mesh.radius, fins.bodyRadiusM + fins.spanM);
    const double h = std::max(fins.thicknessM, 0.0) / 2.0;
    const double r0 = fins.bodyRadiusM;
    const double rin = 0.97 * r0;
    const double xle = fins.rootLeadingEdgeM;
    for (double phi : angles) {
        const Vec3 u{0.0, std::cos(phi), std::sin(phi)};
        const Vec3 w{0.0, -std::sin(phi), std::cos(phi)};
        auto point = [&](double x, double rho, double side) { return Vec3{x, 0.0, 0.0} + rho * u + (side * h) * w; };
        if (fins.outline.isEmpty()) {
            const double tip = r0 + fins.spanM;
            const double xs[4] = {xle, xle + fins.rootChordM, xle + fins.sweepM + fins.tipChordM, xle + fins.sweepM};
            const double rs[4] = {rin, rin, tip, tip};
            Vec3 plus[4], minus[4];
            for (int k = 0; k < 4; ++k) {
                plus[k] = point(xs[k], rs[k], 1.0);
                minus[k] = point(xs[k], rs[k], -1.0);
            }
            enum { RL = 0, RT = 1, TT = 2, TL = 3 };
            b.flat(plus[RL], plus[RT], plus[TT], part);
            b.flat(plus[RL], plus[TT], plus[TL], part);
            b.flat(minus[TL], minus[TT], minus[RT], part);
            b.flat(minus[TL], minus[RT], minus[RL], part);
            if (h > 0.0) {
                b.quad(plus[TL], plus[TT], minus[TT], minus[TL], part);
                b.quad(plus[RL], plus[TL], minus[TL], minus[RL], part);
                b.quad(plus[TT], plus[RT], minus[RT], minus[TT], part);
            }
            const Vec3 rootLe = point(xle, r0, 0.0);
            const Vec3 tipLe = point(xle + fins.sweepM, tip, 0.0);
            const Vec3 tipTe = point(xle + fins.sweepM + fins.tipChordM, tip, 0.0);
            const Vec3 rootTe = point(xle + fins.rootChordM, r0, 0.0);
            b.edge(rootLe, tipLe, part);
            b.edge(tipLe, tipTe, part);
            b.edge(tipTe, rootTe, part);
        } else {
            const QList<QPointF>& pts = fins.outline;
            auto corner = [&](int i, double side) {
                const QPointF& p = pts[i];
                return point(xle + p.x(), p.y() > 0.0 ? r0 + p.y() : rin, side);
            };
            for (const auto& tri : triangulateFinPlanform(pts)) {
                b.flat(corner(tri[0], 1.0), corner(tri[1], 1.0), corner(tri[2], 1.0), part);
                b.flat(corner(tri[2], -1.0), corner(tri[1], -1.0), corner(tri[0], -1.0), part);
            }
            for (int i = 0; i + 1 < pts.size(); ++i) {
                if (h > 0.0) {
                    b.flat(corner(i, 1.0), corner(i + 1, 1.0), corner(i + 1, -1.0), part);
                    b.flat(corner(i, 1.0), corner(i + 1, -1.0), corner(i, -1.0), part);
                }
                auto onSkin = [&](int k) {
                    const QPointF& p = pts[k];
                    return point(xle + p.x(), p.y() > 0.0 ? r0 + p.y() : r0, 0.0);
                };
                b.edge(onSkin(i), onSkin(i + 1), part);
            }
        }
    }
}

}  // namespace

int SceneMesh::partIndex(const PartId& id) const
{
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] == id)
            return static_cast<int>(i);
    return -1;
}

SceneMesh buildSceneMesh(const VehicleBuild& build, const VehicleInputs& inputs, const SceneOptions& options)
{
    SceneMesh mesh;
    const VehicleGeometry& g = build.geometry;
    bool hasBodySection = false;
    for (const VehicleSection& s : g.sections)
        hasBodySection = hasBodySection || !s.isNose;
    if (!build.ok || !hasBodySection)
        return mesh;
    mesh.length = g.lengthM;
    mesh.radius = g.referenceDiameterM / 2.0;
    MeshBuilder b(mesh, options);
    const Sweep skin = b.skinSweep();
    {
        // Room for every triangle and edge up front: the mesh is rebuilt after every edit.
        const size_t n = static_cast<size_t>(std::max(options.segments, 8));
        size_t triangles = 0, edges = 0;
        for (const VehicleSection& s : g.sections) {
            triangles += (s.isNose ? 48 : 1) * n * 2 + 2 * n;
            edges += 2 * n + (s.isNose ? 98 : 4);
        }
        for (const VehicleFinPlaced& f : g.fins) {
            const size_t points = static_cast<size_t>(std::max<qsizetype>(f.outline.size(), 4));
            triangles += static_cast<size_t>(std::max(f.count, 0)) * 4 * points;
            edges += static_cast<size_t>(std::max(f.count, 0)) * points;
        }
        triangles += static_cast<size_t>(inputs.masses.size()) * 4 * n + (build.hasMotor ? 10 * n : 0);
        edges += static_cast<size_t>(inputs.masses.size()) * 2 * n + (build.hasMotor ? 6 * n : 0);
        mesh.triangles.reserve(triangles);
        mesh.edges.reserve(edges);
    }

    int bodyIndex = 0;
    for (int i = 0; i < g.sections.size(); ++i) {
        const VehicleSection& s = g.sections[i];
        const int part = s.isNose ? b.addPart({static_cast<qint32>(PartKind::Nose), -1})
                                  : b.addPart({static_cast<qint32>(PartKind::BodySection), bodyIndex++});
        std::vector<ProfilePoint> profile;
        if (s.isNose) {
            for (int j = 0; j <= 48; ++j) {
                const double t = j / 48.0;
                const double along = t * t * s.lengthM;
                profile.push_back({s.stationM + along, noseRadius(s.noseShape, s.lengthM, s.aftRadiusM, along)});
            }
        } else {
            profile = {{s.stationM, s.foreRadiusM}, {s.stationM + s.lengthM, s.aftRadiusM}};
        }
        b.revolution(profile, part, false, skin, i == 0 && s.foreRadiusM > 0.0, true);
        if (i == 0 && !s.isNose && s.foreRadiusM > 0.0)
            b.disc(part, false, skin, s.stationM, 0.0, s.foreRadiusM, -1.0);
        if (i == g.sections.size() - 1) {
            double hole = build.hasMotor ? std::min(0.98 * s.aftRadiusM, build.exitRadiusM) : 0.0;
            hole = std::max(hole, 0.0);
            b.disc(part, false, skin, s.stationM + s.lengthM, hole, s.aftRadiusM, 1.0);
        }
    }

    for (int k = 0; k < g.fins.size(); ++k)
        addFinSet(b, mesh, g.fins[k], k, options);

    for (int j = 0; j < inputs.masses.size(); ++j) {
        const VehicleMassItem& m = inputs.masses[j];
        if (!(m.stationM >= 0.0 && m.stationM <= mesh.length))
            continue;
        const int part = b.addPart({static_cast<qint32>(PartKind::Mass), j});
        const double r = 0.6 * vehicleRadiusAt(g, m.stationM);
        if (!(r > 0.0))
            continue;
        const double len = m.lengthM > 0.0 ? m.lengthM : 0.25 * r;
        const double x1 = std::min(m.stationM + len / 2.0, mesh.length);
        const double x0 = std::max(m.stationM - len / 2.0, 0.0);
        if (!(x1 > x0))
            continue;
        b.cylinder(part, x0, x1, r, true, true, true);
    }

    if (build.hasMotor) {
        const int part = b.addPart({static_cast<qint32>(PartKind::Motor), -1});
        const double front = build.motorForwardM;
        const double caseAft = build.grainAftM;
        const double caseRadius = build.motorRadiusM;
        if (caseRadius > 0.0 && caseAft > front) {
            b.revolution({{front, caseRadius}, {caseAft, caseRadius}}, part, true, Sweep::Full, true, false);
            b.disc(part, true, Sweep::Full, front, 0.0, caseRadius, -1.0);
            if (build.nozzleExitM > caseAft && build.exitRadiusM > 0.0) {
                const double rt = std::max(build.throatRadiusM, 0.0);
                b.revolution({{caseAft, rt}, {build.nozzleExitM, build.exitRadiusM}}, part, true, Sweep::Full, false,
                             true);
                b.disc(part, true, Sweep::Full, caseAft, rt, caseRadius, 1.0);
            }
        }
        if (build.hasTank && build.tankRadiusM > 0.0 && build.tankAftM > build.tankForwardM)
            b.cylinder(part, build.tankForwardM, build.tankAftM, build.tankRadiusM, true, true, true);
    }

    mesh.ok = !mesh.triangles.empty();
    return mesh;
}

}  // namespace thlm::studio
