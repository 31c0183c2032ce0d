/*
 * Builds a structured mesh of quadrilaterals around a body of revolution, with columns of constant
 * x and rows running from the wall or axis to a cylindrical outer boundary. Column positions come
 * first: the body's own, then growing ones ahead of the tip and behind the base that match the
 * neighbouring body spacing. Each column then gets its radial nodes, and cells and labelled
 * boundary edges follow from the (i, j) numbering. Unusable input or a cell without area ends in a
 * mesh marked invalid and emptied of its parts.
 */
#include "smallflow/body_flow.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// n cells over [a, b] starting with spacing h and growing geometrically; uniform when n·h ≥ b − a.
std::vector<double> grownSpacing(int n, double a, double b, double h)
{
    if (n <= 1)
        return {a, b};
    const double span = b - a;
    double step = span / n;
    double q = 1.0;
    // Finds by bisection the ratio q at which the geometric sum h(qⁿ − 1)/(q − 1) equals the span.
    // For n = 3, h = 1 and a span of 7, q comes out at 2 and the nodes lie at 0, 1, 3 and 7 from
    // a.
    if (n * h < span) {
        const auto total = [&](double ratio) { return h * (std::pow(ratio, n) - 1.0) / (ratio - 1.0); };
        double hi = 2.0;
        if (h * (std::pow(2.0, n) - 1.0) < span)
            while (total(hi) < span)
                hi *= 2.0;
        // Just above 1, because the sum's closed form divides by ratio − 1.
        double lo = 1.000000000001;
        for (int k = 0; k < 100; ++k) {
            const double mid = 0.5 * (lo + hi);
            (total(mid) < span ? lo : hi) = mid;
        }
        q = 0.5 * (lo + hi);
        step = h;
    }
    std::vector<double> nodes;
    nodes.reserve(size_t(n) + 1);
    nodes.push_back(a);
    double x = a;
    for (int k = 1; k < n; ++k) {
        x += step;
        nodes.push_back(x);
        step *= q;
    }
    // The end is set, not summed, so round-off cannot shift the boundary.
    nodes.push_back(b);
    return nodes;
}

// The body radius at x: zero ahead of the tip, the base radius (the sting) behind the base.
double wallRadiusAt(const BodyProfile& p, double x)
{
    // The column at x = 0 lies on the axis, whatever radius the first station has.
    if (x <= 0.0)
        return 0.0;
    if (x >= p.length)
        return p.radius.back();
    if (x <= p.x.front())
        return p.radius.front();
    if (x >= p.x.back())
        return p.radius.back();
    // The first station beyond x. At a repeated station this steps past the duplicates, so the
    // pair it interpolates between has a real width.
    const size_t k = size_t(std::upper_bound(p.x.begin(), p.x.end(), x) - p.x.begin());
    const double x0 = p.x[k - 1], x1 = p.x[k];
    const double t = x1 > x0 ? (x - x0) / (x1 - x0) : 0.0;
    return p.radius[k - 1] + t * (p.radius[k] - p.radius[k - 1]);
}

// Works on its own copy and drops nodes, cells and edges, so a half-built mesh never leaves with a
// refusal. The description stays.
FlowfieldMesh refused(FlowfieldMesh mesh, const QString& message)
{
    mesh.valid = false;
    mesh.statusText = message;
    mesh.nodes.clear();
    mesh.cells.clear();
    mesh.boundaryEdges.clear();
    mesh.advisories.push_back({message, true});
    return mesh;
}

} // namespace

FlowfieldMesh bodyMesh(const BodyProfile& profile, const BodyMeshSettings& s)
{
    FlowfieldMesh mesh;
    mesh.description = QStringLiteral("Structured axisymmetric mesh around the vehicle's body, with a sting behind the base");
    const double length = profile.length;
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(length > 0.0) || profile.x.size() < 2 || profile.radius.size() != profile.x.size() || s.bodyCells < 8 ||
        s.radialCells < 8 || s.upstreamCells < 2 || s.downstreamCells < 2)
        return refused(mesh, QStringLiteral("The body or the mesh settings are not usable."));
    // A body of no thickness (a cone of 0°) would mesh as open air that no flow solve accepts.
    const double largest = *std::max_element(profile.radius.begin(), profile.radius.end());
    if (!(largest > 0.0) || !(profile.referenceArea > 0.0))
        return refused(mesh, QStringLiteral("The body has no cross-section: its largest radius is 0 (a cone of 0° has none), "
                                            "so there is no body for the air to flow round."));
    // The settings give the outer radius in body lengths. It must exceed the diameter of the
    // circle that has the reference area.
    const double outer = s.outerRadius * length;
    if (!(outer > 2.0 * std::sqrt(profile.referenceArea / M_PI)))
        return refused(mesh, QStringLiteral("The outer boundary is inside two body radii."));

    // Body columns: every section boundary is a column, and each interval crowds its nodes toward its ends.
    std::vector<double> keys{0.0};
    for (const double j : profile.joints)
        if (j > 0.0 && j < length)
            keys.push_back(j);
    keys.push_back(length);
    std::sort(keys.begin(), keys.end());
    const size_t intervals = keys.size() - 1;
    std::vector<double> body;
    int left = s.bodyCells;
    // An interval gets its share of the cells by length but at least 6, capped to hold back 6 for
    // each interval still to come; the last takes the remainder. With 40 cells, length 1 and a
    // joint at 0.05, the share of 2 becomes 6 and the rest gets 34.
    for (size_t k = 0; k < intervals; ++k) {
        const double f = keys[k], g = keys[k + 1];
        int m = left;
        if (k + 1 < intervals) {
            m = std::max(int(std::lround((g - f) * s.bodyCells / length)), 6);
            m = std::min(m, left - 6 * int(intervals - k - 1));
        }
        left -= m;
        // Later intervals start at 1, since their first node is the previous interval's last.
        for (int i = k == 0 ? 0 : 1; i <= m; ++i) {
            const double t = double(i) / m;
            // The local spacing is 1 − 0.6·cos(2πt) times the even one: 0.4 at the ends and 1.6 in
            // the middle. The factor must stay below 1 or the nodes would run backwards.
            body.push_back(f + (g - f) * (t - 0.6 * std::sin(2.0 * M_PI * t) / (2.0 * M_PI)));
        }
    }
    std::vector<double> columns;
    const std::vector<double> ahead = grownSpacing(s.upstreamCells, 0.0, s.upstreamLength * length, body[1] - body[0]);
    // The distances were grown away from the tip, so they are added in reverse with the sign
    // changed. Index 0 is left out because the body supplies the node at x = 0.
    for (size_t k = ahead.size(); k-- > 1;)
        columns.push_back(-ahead[k]);
    columns.insert(columns.end(), body.begin(), body.end());
    const std::vector<double> behind =
        grownSpacing(s.downstreamCells, length, length * (1.0 + s.downstreamLength), body[body.size() - 1] - body[body.size() - 2]);
    columns.insert(columns.end(), behind.begin() + 1, behind.end());

    const int nodeColumns = int(columns.size());
    const int rows = s.radialCells;
    mesh.axialCells = nodeColumns - 1;
    mesh.radialCells = rows;
    mesh.axialNodes = nodeColumns;
    mesh.radialNodes = rows + 1;
    mesh.singleBlock = true;
    mesh.nodes.reserve(size_t(nodeColumns) * size_t(rows + 1));
    for (int i = 0; i < nodeColumns; ++i) {
        const double rw = wallRadiusAt(profile, columns[size_t(i)]);
        const std::vector<double> r = grownSpacing(rows, rw, outer, s.firstCell * outer);
        for (int j = 0; j <= rows; ++j)
            mesh.nodes.push_back({columns[size_t(i)], r[size_t(j)], i, j});
    }
    // Nodes run up a column before moving to the next, matching the order they were pushed in.
    // With 8 rows, node (2, 3) is 21 and cell (2, 3) is 19; the boundary edges below rely on the
    // cell numbering i·rows + j.
    const auto node = [rows](int i, int j) { return i * (rows + 1) + j; };
    mesh.cells.reserve(size_t(mesh.axialCells) * size_t(rows));
    for (int i = 0; i < mesh.axialCells; ++i)
        for (int j = 0; j < rows; ++j) {
            FlowfieldMeshCell c;
            // Counter-clockwise in (x, r), which makes the shoelace sum positive for a proper
            // cell. a2 is twice the area, hence 3·a2 in the centroid.
            c.nodes = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
            c.i = i;
            c.j = j;
            double a2 = 0.0, cx = 0.0, cr = 0.0;
            for (int k = 0; k < 4; ++k) {
                const FlowfieldMeshNode& p = mesh.nodes[size_t(c.nodes[size_t(k)])];
                const FlowfieldMeshNode& q = mesh.nodes[size_t(c.nodes[size_t((k + 1) % 4)])];
                const double cross = p.x * q.r - q.x * p.r;
                a2 += cross;
                cx += (p.x + q.x) * cross;
                cr += (p.r + q.r) * cross;
            }
            c.area = 0.5 * a2;
            if (!(c.area > 0.0))
                return refused(mesh, QStringLiteral("Cell (%1, %2) has no area: the body is too steep for columns of constant x there.")
                                         .arg(i)
                                         .arg(j));
            c.x = cx / (3.0 * a2);
            c.r = cr / (3.0 * a2);
            mesh.cells.push_back(c);
        }
    const double baseRadius = profile.radius.back();
    for (int i = 0; i < mesh.axialCells; ++i) {
        // The middle of the edge decides, because the tip and the base are themselves nodes.
        // Behind the base the edge is wall (the sting) unless the body ends in a point.
        const double mid = 0.5 * (columns[size_t(i)] + columns[size_t(i + 1)]);
        const bool axis = mid < 0.0 || (mid > length && !(baseRadius > 0.0));
        mesh.boundaryEdges.push_back({node(i, 0), node(i + 1, 0), axis ? FlowfieldBoundaryLabel::Axis : FlowfieldBoundaryLabel::Wall,
                                      i * rows});
        mesh.boundaryEdges.push_back({node(i, rows), node(i + 1, rows), FlowfieldBoundaryLabel::Farfield, i * rows + rows - 1});
    }
    for (int j = 0; j < rows; ++j) {
        mesh.boundaryEdges.push_back({node(0, j), node(0, j + 1), FlowfieldBoundaryLabel::Farfield, j});
        mesh.boundaryEdges.push_back({node(nodeColumns - 1, j), node(nodeColumns - 1, j + 1), FlowfieldBoundaryLabel::Farfield,
                                      (nodeColumns - 2) * rows + j});
    }
    mesh.cellCount = int(mesh.cells.size());
    mesh.valid = true;
    mesh.statusText = QStringLiteral("%1 × %2 cells around the body.").arg(mesh.axialCells).arg(rows);
    return mesh;
}

} // namespace thlm
