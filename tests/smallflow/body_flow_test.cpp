// The body flow against conical flow (Taylor-Maccoll, which the cone charts tabulate) and
// d'Alembert's zero pressure drag in subsonic flow; the body's sampling and its mesh rules; the
// solve's refusals and the sweep's warm starts and stop.

#include "smallflow/body_flow.h"
#include "smallflow/body_flow_picture.h"
#include "vehicle/vehicle_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace thlm {
namespace {

// A nose of the given shape and length, then a cylinder of the nose's base radius.
VehicleGeometry noseCylinder(NoseShape shape, double noseLength, double radius, double cylinderLength)
{
    // The second section has to start at the station where the nose ends and take over its aft
    // radius, otherwise the outline would have a gap or a step. The reference area is the
    // cylinder's cross-section, which the drag coefficients below rely on.
    VehicleGeometry g;
    VehicleSection nose;
    nose.isNose = true;
    nose.noseShape = shape;
    nose.lengthM = noseLength;
    nose.aftRadiusM = radius;
    VehicleSection body;
    body.stationM = noseLength;
    body.lengthM = cylinderLength;
    body.foreRadiusM = radius;
    body.aftRadiusM = radius;
    g.sections = {nose, body};
    g.lengthM = noseLength + cylinderLength;
    g.referenceAreaM2 = M_PI * radius * radius;
    g.referenceDiameterM = 2.0 * radius;
    return g;
}

// The base radius follows from the angle: 10° gives 0.3 · tan 10° ≈ 0.0529 m, and the whole body
// is 0.6 m long. An angle of 0 gives a radius of 0, which the mesh refusals use as a body without
// a cross-section.
BodyProfile coneCylinder(double halfAngleDeg)
{
    const double length = 0.3;
    return bodyProfileOf(noseCylinder(NoseShape::Conical, length, length * std::tan(halfAngleDeg * M_PI / 180.0), 0.3), 200);
}

// The mean wall Cp over the middle half of the nose.
double meanNoseCp(const BodyFlowResult& r, double noseLength)
{
    // Conical flow has one Cp over the whole cone, so an unweighted mean will do. Leaving out the
    // first and last quarter avoids the few cells that resolve the tip and the influence of the
    // shoulder. Without a sample the result is NaN, which fails the comparisons instead of passing
    // as 0.
    double sum = 0.0;
    int n = 0;
    for (size_t k = 0; k < r.wallX.size(); ++k)
        if (r.wallX[k] > 0.25 * noseLength && r.wallX[k] < 0.75 * noseLength) {
            sum += r.wallCp[k];
            ++n;
        }
    return n > 0 ? sum / n : std::nan("");
}

// (16 + 96 + 24) · 40 = 5440 cells against 34000 on the default mesh, which keeps the tests that
// solve several flows affordable.
BodyMeshSettings coarseMesh()
{
    BodyMeshSettings m;
    m.bodyCells = 96;
    m.upstreamCells = 16;
    m.downstreamCells = 24;
    m.radialCells = 40;
    return m;
}

TEST(BodyFlowCone, DefaultMeshMatchesConicalFlowAtMach2)
{
    // 10° cone at M 2: shock 31.21°, surface Mach 1.834, surface Cp 0.1045.
    const BodyProfile p = coneCylinder(10.0);
    const FlowfieldMesh mesh = bodyMesh(p, BodyMeshSettings());
    ASSERT_TRUE(mesh.valid) << mesh.statusText.toStdString();
    // 340 columns times 100 rows, the same counts the mesh reports in its status text.
    EXPECT_EQ(mesh.cells.size(), 34000u);
    BodyFlowSettings s;
    s.mach = 2.0;
    const BodyFlowResult r = solveBodyFlow(mesh, p, s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.converged);
    // The bounds are relative to the tabulated Cp: 4 % of 0.1045 allows about 0.0042 either way.
    // The drag gets 5 % because it also takes in the tip and the shoulder, which the mean leaves
    // out.
    EXPECT_NEAR(meanNoseCp(r, 0.3), 0.1045, 0.04 * 0.1045);
    // The cylinder's faces have no axial normal: the drag is the cone's Cp.
    EXPECT_NEAR(r.pressureDrag, 0.1045, 0.05 * 0.1045);
    EXPECT_EQ(r.message, QStringLiteral("Converged in %1 iterations; pressure drag coefficient %2.")
                             .arg(r.iterations)
                             .arg(QString::number(r.pressureDrag, 'f', 4)));
    EXPECT_EQ(r.wallX.size(), r.wallCp.size());
    EXPECT_EQ(r.wallR.size(), r.wallCp.size());
    EXPECT_TRUE(std::is_sorted(r.wallX.begin(), r.wallX.end()));
    EXPECT_LE(r.wallX.back(), p.length);  // the sting adds no samples
}

// The cases vary angle and Mach number separately from the 10°, Mach 2 case above. The cone's
// frontal area equals the reference area, so the drag coefficient is compared with the same Cp as
// the wall mean.
TEST(BodyFlowCone, ConicalFlowTable)
{
    const struct {
        double angle, mach, cp;
    } cases[] = {{15.0, 2.0, 0.2022}, {10.0, 2.5, 0.0941}, {10.0, 3.0, 0.0875}};
    for (const auto& c : cases) {
        const BodyProfile p = coneCylinder(c.angle);
        const FlowfieldMesh mesh = bodyMesh(p, coarseMesh());
        BodyFlowSettings s;
        s.mach = c.mach;
        const BodyFlowResult r = solveBodyFlow(mesh, p, s);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.converged) << c.angle << "° M " << c.mach;
        EXPECT_NEAR(meanNoseCp(r, 0.3), c.cp, 0.04 * c.cp) << c.angle << "° M " << c.mach;
        EXPECT_NEAR(r.pressureDrag, c.cp, 0.05 * c.cp) << c.angle << "° M " << c.mach;
        // No temperature is set, so this also pins the default of 288.15 K: the sound speed is
        // about 340.3 m/s, and Mach 2 gives about 680.6 m/s.
        EXPECT_NEAR(r.freeStreamSpeed, c.mach * std::sqrt(1.4 * 287.05307204706463 * 288.15), 1e-9);
    }
}

// Flow without friction or shocks leaves no pressure drag, so the suction around the shoulder has
// to cancel the pressure on the nose. The expected value is 0, which is why the bound of 0.03 is
// absolute and not a percentage.
TEST(BodyFlowSubsonic, OgiveCylinderHasNoPressureDrag)
{
    const double radius = 0.05;
    const BodyProfile p = bodyProfileOf(noseCylinder(NoseShape::TangentOgive, 0.3, radius, 0.5), 200);
    const FlowfieldMesh mesh = bodyMesh(p, coarseMesh());
    BodyFlowSettings s;
    s.mach = 0.5;
    const BodyFlowResult r = solveBodyFlow(mesh, p, s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.converged);
    EXPECT_LE(std::abs(r.pressureDrag), 0.03);
    // Far down the cylinder the pressure returns to the free stream's.
    for (size_t k = 0; k < r.wallX.size(); ++k)
        if (r.wallX[k] > 0.65 && r.wallX[k] < 0.75) {
            EXPECT_LT(std::abs(r.wallCp[k]), 0.01) << "x " << r.wallX[k];
        }
}

// Each of the two sections gets 200 intervals and they share the station at the joint, so there
// are 2 · 200 + 1 = 401 samples. The joint list holds the inner station 0.3 but neither end of the
// body.
TEST(BodyProfile, SamplingStationsAndJoints)
{
    const VehicleGeometry g = noseCylinder(NoseShape::Conical, 0.3, 0.05, 0.5);
    const BodyProfile p = bodyProfileOf(g, 200);
    EXPECT_EQ(p.x.size(), 401u);
    EXPECT_EQ(p.radius.size(), 401u);
    ASSERT_EQ(p.joints.size(), 1u);
    EXPECT_DOUBLE_EQ(p.joints[0], 0.3);
    EXPECT_DOUBLE_EQ(p.x[0], 0.0);
    // Stations on the nose grow with the square of their index, so the first lies at 0.3 / 200² =
    // 7.5e-6 m, where even spacing would put it at 1.5e-3 m.
    EXPECT_DOUBLE_EQ(p.x[1], 0.3 / (200.0 * 200.0));  // crowded toward the tip
    EXPECT_DOUBLE_EQ(p.x.back(), 0.8);
    EXPECT_DOUBLE_EQ(p.length, 0.8);
    EXPECT_DOUBLE_EQ(p.referenceArea, M_PI * 0.05 * 0.05);
    // A request for one interval gives the same stations as a request for two, so two is the least
    // a section gets.
    EXPECT_EQ(bodyProfileOf(g, 1).x, bodyProfileOf(g, 2).x);
    EXPECT_TRUE(bodyProfileOf(VehicleGeometry(), 200).x.empty());
}

// Counts grid lines, not cells. Nodes are stored column by column, so index i · radialNodes is the
// lowest node of column i. The slack of 1e-12 takes in lines at both ends, which means a line on a
// joint counts for the intervals on either side of it.
int columnsWithin(const FlowfieldMesh& mesh, double from, double to)
{
    int n = 0;
    for (int i = 0; i < mesh.axialNodes; ++i) {
        const double x = mesh.nodes[size_t(i * mesh.radialNodes)].x;
        if (x >= from - 1e-12 && x <= to + 1e-12)
            ++n;
    }
    return n;
}

TEST(BodyMesh, ColumnsKeyStationsAndLabels)
{
    BodyProfile p = coneCylinder(10.0);
    const std::vector<double> joints = p.joints;
    p.joints.clear();
    const FlowfieldMesh plain = bodyMesh(p, BodyMeshSettings());
    ASSERT_TRUE(plain.valid);
    // 240 body cells have 241 grid lines, counting both the nose tip and the base.
    EXPECT_EQ(columnsWithin(plain, 0.0, p.length), 241);
    EXPECT_EQ(plain.statusText, QStringLiteral("340 × 100 cells around the body."));
    p.joints = joints;  // one joint in the middle
    const FlowfieldMesh split = bodyMesh(p, BodyMeshSettings());
    // The joint at 0.3 halves the body, so each half gets 120 cells and 121 lines. The shared line
    // is counted twice: 121 + 121 − 1 = 241, the same total as without a joint.
    EXPECT_EQ(columnsWithin(split, 0.0, 0.3), 121);
    EXPECT_EQ(columnsWithin(split, 0.3, p.length), 121);
    // A joint at either end of the body must not open an interval of its own. It would have no
    // width, and its cells no area.
    for (const double edge : {0.0, p.length}) {
        p.joints = {edge};
        EXPECT_EQ(columnsWithin(bodyMesh(p, BodyMeshSettings()), 0.0, p.length), 241) << "joint at " << edge;
    }
    // Axis ahead of the nose, wall on the body and on the sting behind it.
    p.joints = joints;
    for (const FlowfieldBoundaryEdge& e : split.boundaryEdges) {
        const FlowfieldMeshNode& a = split.nodes[size_t(e.node0)];
        const FlowfieldMeshNode& b = split.nodes[size_t(e.node1)];
        // Only edges with both nodes in the lowest row lie on the axis or the body. An edge of the
        // inflow or outflow side can touch that row with one node.
        if (a.j != 0 || b.j != 0)
            continue;
        const double mid = 0.5 * (a.x + b.x);
        EXPECT_EQ(e.label, mid < 0.0 ? FlowfieldBoundaryLabel::Axis : FlowfieldBoundaryLabel::Wall) << mid;
    }
    // A body ending in a point has the axis behind it.
    BodyProfile pointed = p;
    // The profile keeps its length and only the last radius becomes 0, so no sting continues
    // behind the body.
    pointed.radius.back() = 0.0;
    const FlowfieldMesh closed = bodyMesh(pointed, BodyMeshSettings());
    ASSERT_TRUE(closed.valid);
    int axisBehind = 0;
    for (const FlowfieldBoundaryEdge& e : closed.boundaryEdges)
        if (e.label == FlowfieldBoundaryLabel::Axis && closed.nodes[size_t(e.node0)].x >= p.length)
            ++axisBehind;
    // One axis edge for each of the 60 default downstream cells. The last edge on the body starts
    // ahead of p.length and is not counted.
    EXPECT_EQ(axisBehind, 60);
}

// Each row changes one thing in a usable pair of body and settings. The outer radius is given in
// body lengths, so two radii are 2 · 0.0529 / 0.6 ≈ 0.176. The repeated joint leaves three
// intervals, the middle one without width: after 40 upstream columns and 120 on the nose, column
// 160 is its first.
TEST(BodyMesh, Refusals)
{
    const BodyProfile good = coneCylinder(10.0);
    const QString unusable = QStringLiteral("The body or the mesh settings are not usable.");
    const struct {
        const char* what;
        void (*change)(BodyProfile&, BodyMeshSettings&);
        QString message;
    } cases[] = {
        {"no length", [](BodyProfile& p, BodyMeshSettings&) { p.length = 0.0; }, unusable},
        {"NaN length", [](BodyProfile& p, BodyMeshSettings&) { p.length = std::numeric_limits<double>::quiet_NaN(); }, unusable},
        {"one station", [](BodyProfile& p, BodyMeshSettings&) { p.x.resize(1); p.radius.resize(1); }, unusable},
        {"7 body cells", [](BodyProfile&, BodyMeshSettings& m) { m.bodyCells = 7; }, unusable},
        {"7 radial cells", [](BodyProfile&, BodyMeshSettings& m) { m.radialCells = 7; }, unusable},
        {"1 upstream cell", [](BodyProfile&, BodyMeshSettings& m) { m.upstreamCells = 1; }, unusable},
        {"1 downstream cell", [](BodyProfile&, BodyMeshSettings& m) { m.downstreamCells = 1; }, unusable},
        // The test is strict: an outer boundary at exactly two body radii is refused.
        {"outer at two radii",
         [](BodyProfile& p, BodyMeshSettings& m) { m.outerRadius = 2.0 * std::sqrt(p.referenceArea / M_PI) / p.length; },
         QStringLiteral("The outer boundary is inside two body radii.")},
        // A cone of 0° is a line: no body, nothing for a flow solve to take.
        {"cone of 0 degrees", [](BodyProfile& p, BodyMeshSettings&) { p = coneCylinder(0.0); },
         QStringLiteral("The body has no cross-section: its largest radius is 0 (a cone of 0° has none), so there is no "
                        "body for the air to flow round.")},
        // Two equal joints make an interval of no width: its columns stand on one another.
        {"repeated joint", [](BodyProfile& p, BodyMeshSettings&) { p.joints = {0.3, 0.3}; },
         QStringLiteral("Cell (160, 0) has no area: the body is too steep for columns of constant x there.")},
    };
    for (const auto& c : cases) {
        // Every case works on fresh copies, so one row's change cannot carry over into the next.
        BodyProfile p = good;
        BodyMeshSettings m;
        c.change(p, m);
        const FlowfieldMesh mesh = bodyMesh(p, m);
        EXPECT_FALSE(mesh.valid) << c.what;
        EXPECT_EQ(mesh.statusText, c.message) << c.what;
        EXPECT_TRUE(mesh.cells.empty()) << c.what;
    }
}

TEST(BodyFlowSolve, RefusalsAndWrongSizeStarts)
{
    const BodyProfile p = coneCylinder(10.0);
    BodyMeshSettings m = coarseMesh();
    m.bodyCells = 24;
    m.radialCells = 12;
    const FlowfieldMesh mesh = bodyMesh(p, m);
    const QString needs = QStringLiteral("The body flow needs a valid mesh, a Mach number above 0, a pressure and a temperature.");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN stands beside zero and negative values because it compares false with everything: a
    // check written as "mach <= 0" would let it through.
    for (const auto& [mach, pressure, temperature] : {std::tuple{0.0, 101325.0, 288.15}, std::tuple{-1.0, 101325.0, 288.15},
                                                      std::tuple{nan, 101325.0, 288.15}, std::tuple{2.0, nan, 288.15},
                                                      std::tuple{2.0, 0.0, 288.15}, std::tuple{2.0, 101325.0, -5.0}}) {
        BodyFlowSettings s;
        s.mach = mach;
        s.pressure = pressure;
        s.temperature = temperature;
        const BodyFlowResult r = solveBodyFlow(mesh, p, s);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, needs);
        EXPECT_TRUE(r.cells.empty());
    }
    EXPECT_EQ(solveBodyFlow(FlowfieldMesh(), p, BodyFlowSettings()).message, needs);

    BodyFlowSettings s;
    s.maxIterations = 30;
    const BodyFlowResult plain = solveBodyFlow(mesh, p, s);
    // Running out of iterations is not a failure: ok is true, converged is false, and the message
    // carries the last update.
    ASSERT_TRUE(plain.ok);
    EXPECT_FALSE(plain.converged);
    EXPECT_EQ(plain.message, QStringLiteral("Not converged in 30 iterations (update %1).").arg(QString::number(plain.update, 'e', 2)));
    // One cell too many makes the start unusable. It is ignored without an error and the solve
    // begins as if none had been given, so the update must match the plain run exactly.
    s.initialState.assign(mesh.cells.size() + 1, EulerCellState{1.0, 0.0, 0.0, 1e5});
    const BodyFlowResult ignored = solveBodyFlow(mesh, p, s);
    EXPECT_EQ(ignored.update, plain.update);

    BodyFlowSettings stop;
    // Here a stop yields ok = false and no cells, whereas the march beneath reports a stop with ok
    // = true. A caller therefore cannot take a half-finished field for a result.
    stop.progress = [](int, double) { return false; };
    const BodyFlowResult stopped = solveBodyFlow(mesh, p, stop);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, QStringLiteral("Stopped."));
    EXPECT_TRUE(stopped.cells.empty());
}

// With 40 iterations the solves depend on where they began, so the last update reveals the
// starting field. Repeating a solve by hand from the assumed start must give the very same number,
// which is why the comparisons are exact.
TEST(BodyFlowSweep, WarmStartsWithinAFifteenthAndAStop)
{
    const BodyProfile p = coneCylinder(10.0);
    BodyMeshSettings m = coarseMesh();
    m.bodyCells = 24;
    m.radialCells = 12;
    const FlowfieldMesh mesh = bodyMesh(p, m);
    BodyFlowSettings s;
    s.maxIterations = 40;
    const std::vector<double> machs{0.8, 0.9, 1.2};
    const BodyFlowSweepResult sweep = solveBodyFlowSweep(mesh, p, machs, s, {});
    ASSERT_TRUE(sweep.ok);
    ASSERT_EQ(sweep.results.size(), 3u);
    EXPECT_EQ(sweep.machs, machs);
    // 0.9 starts from the 0.8 field; 1.2 (0.3 away) from the free stream.
    BodyFlowSettings from08 = s;
    from08.mach = 0.9;
    from08.initialState = sweep.results[0].cells;
    EXPECT_EQ(solveBodyFlow(mesh, p, from08).update, sweep.results[1].update);
    BodyFlowSettings cold = s;
    cold.mach = 1.2;
    EXPECT_EQ(solveBodyFlow(mesh, p, cold).update, sweep.results[2].update);

    const BodyFlowSweepResult stopped =
        solveBodyFlowSweep(mesh, p, machs, s, [](int index, int count, int) { return count == 3 && index < 2; });
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, QStringLiteral("Stopped."));
    EXPECT_EQ(stopped.results.size(), 2u);

    // An empty list of Mach numbers is a finished sweep with nothing in it, not an error.
    const BodyFlowSweepResult none = solveBodyFlowSweep(mesh, p, {}, s, {});
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.results.empty());
}

} // namespace
} // namespace thlm

namespace thlm {
namespace {

// Builds a sweep without solving a flow. machs and results run in parallel, and iterations is set
// to 100 times the Mach number as a tag that shows which result was picked: 0.9 becomes 90.
BodyFlowSweepResult solvedAt(const std::vector<double>& machs)
{
    BodyFlowSweepResult sweep;
    sweep.ok = true;
    for (const double m : machs) {
        BodyFlowResult r;
        r.ok = true;
        r.iterations = int(m * 100);
        sweep.machs.push_back(m);
        sweep.results.push_back(r);
    }
    return sweep;
}

TEST(BodyFlowPicture, ShowsTheSolvedResultNearestThePageMach)
{
    // An empty mesh and profile are enough, since the choice depends only on the sweep and the
    // page's Mach number.
    const FlowfieldMesh mesh;
    const BodyProfile profile;
    // 0.5 and 1.5 are equally near 1.0: the earlier wins.
    EXPECT_EQ(bodyFlowPictureOf(mesh, profile, solvedAt({0.5, 1.5}), 1.0).mach, 0.5);
    const BodyFlowPicture picture = bodyFlowPictureOf(mesh, profile, solvedAt({0.5, 0.9, 1.5}), 1.0);
    EXPECT_EQ(picture.mach, 0.9);
    EXPECT_EQ(picture.result.iterations, 90);
    // A failed result is never shown.
    BodyFlowSweepResult failed = solvedAt({0.5, 0.9, 1.5});
    // With 0.9 out of the running, 0.5 and 1.5 are again equally far from 1.0, and the earlier one
    // is taken.
    failed.results[1].ok = false;
    EXPECT_EQ(bodyFlowPictureOf(mesh, profile, failed, 1.0).mach, 0.5);
    // A sweep without results gives a picture with Mach 0 and a default result, whose
    // limiterFrozenAt of -1 cannot be confused with an iteration number.
    const BodyFlowPicture none = bodyFlowPictureOf(mesh, profile, BodyFlowSweepResult(), 1.0);
    EXPECT_EQ(none.mach, 0.0);
    EXPECT_EQ(none.result.gamma, 1.4);
    EXPECT_EQ(none.result.limiterFrozenAt, -1);
}

} // namespace
} // namespace thlm
