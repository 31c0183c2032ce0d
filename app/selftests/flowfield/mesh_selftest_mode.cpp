// --mesh-selftest: the structured nozzle mesh of the default project checked from its lists.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/selftests/flowfield/report_pieces.h"
#include "app/selftests/selftest_report.h"

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/wall_distance.h"
#include "project/project_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace thlm {
namespace {

void check(bool& ok, const char* label, bool pass)
{
    reportCheck(ok, QString::fromUtf8(label), pass);
}

void printLine(const QString& text)
{
    std::fprintf(stdout, "  %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// |a - b| / max(|b|, 1e-9), with both finite.
bool relativelyClose(double a, double reference, double tolerance)
{
    if (!std::isfinite(a) || !std::isfinite(reference))
        return false;
    return std::fabs(a - reference) / std::max(std::fabs(reference), 1e-9) <= tolerance;
}

int countLabel(const FlowfieldMesh& mesh, FlowfieldBoundaryLabel label)
{
    return static_cast<int>(std::count_if(mesh.boundaryEdges.begin(), mesh.boundaryEdges.end(),
                                          [&](const FlowfieldBoundaryEdge& e) { return e.label == label; }));
}

bool hasAdvisory(const FlowfieldMesh& mesh, const QString& text, Qt::CaseSensitivity sensitivity)
{
    for (const FlowfieldMeshAdvisory& a : mesh.advisories)
        if (a.text.contains(text, sensitivity))
            return true;
    return false;
}

// Side-length aspect ratio of a cell, from its four nodes: the longer of the two mean opposite-side
// lengths over the shorter.
double sideAspectRatio(const FlowfieldMesh& mesh, const FlowfieldMeshCell& cell)
{
    const auto side = [&](int a, int b) {
        const FlowfieldMeshNode& p = mesh.nodes[static_cast<size_t>(cell.nodes[static_cast<size_t>(a)])];
        const FlowfieldMeshNode& q = mesh.nodes[static_cast<size_t>(cell.nodes[static_cast<size_t>(b)])];
        return std::hypot(q.x - p.x, q.r - p.r);
    };
    const double first = 0.5 * (side(0, 1) + side(2, 3));
    const double second = 0.5 * (side(1, 2) + side(3, 0));
    return std::max(first, second) / std::max(std::min(first, second), 1e-15);
}

// The largest area ratio of the cell to a cell that shares a side with it, for every cell (0 with
// no such neighbour).
std::vector<double> neighbourGrowth(const FlowfieldMesh& mesh)
{
    std::vector<double> growth(mesh.cells.size(), 0.0);
    std::map<std::pair<int, int>, int> openSides;
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        const FlowfieldMeshCell& cell = mesh.cells[c];
        for (size_t k = 0; k < 4; ++k) {
            const int a = cell.nodes[k];
            const int b = cell.nodes[(k + 1) % 4];
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto found = openSides.find(key);
            if (found == openSides.end()) {
                openSides.emplace(key, static_cast<int>(c));
                continue;
            }
            const size_t other = static_cast<size_t>(found->second);
            openSides.erase(found);
            const double a1 = cell.area;
            const double a2 = mesh.cells[other].area;
            if (!(a1 > 0.0) || !(a2 > 0.0))
                continue;
            const double ratio = std::max(a1 / a2, a2 / a1);
            growth[c] = std::max(growth[c], ratio);
            growth[other] = std::max(growth[other], ratio);
        }
    }
    return growth;
}

// The largest aspect and growth ratios, measured again from the cells' nodes and areas, are the
// recorded ones, at the recorded cell; each is flagged, with its advisory, exactly when it passes
// the settings' limit.
bool qualityMaximaHonest(const FlowfieldMesh& mesh, const FlowfieldMeshSettings& settings)
{
    const int cells = static_cast<int>(mesh.cells.size());
    if (!mesh.valid || !mesh.growthRatioAvailable || cells == 0 || mesh.worstAspectCell < 0
        || mesh.worstAspectCell >= cells || mesh.worstGrowthCell < 0 || mesh.worstGrowthCell >= cells)
        return false;
    double largestAspect = 0.0;
    for (const FlowfieldMeshCell& cell : mesh.cells)
        if (cell.area > 0.0)
            largestAspect = std::max(largestAspect, sideAspectRatio(mesh, cell));
    const std::vector<double> growth = neighbourGrowth(mesh);
    const double largestGrowth = *std::max_element(growth.begin(), growth.end());
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(b), 1.0); };
    const auto honest = [&](double value, double limit, bool flagged, const QString& advisory) {
        return std::isfinite(value) && value >= 1.0 && flagged == (value > limit)
               && flagged == hasAdvisory(mesh, advisory, Qt::CaseSensitive);
    };
    return same(mesh.maxAspectRatio, largestAspect)
           && same(sideAspectRatio(mesh, mesh.cells[static_cast<size_t>(mesh.worstAspectCell)]), largestAspect)
           && same(mesh.maxGrowthRatio, largestGrowth)
           && same(growth[static_cast<size_t>(mesh.worstGrowthCell)], largestGrowth)
           && honest(mesh.maxAspectRatio, settings.maxAspectRatio, mesh.aspectThresholdExceeded,
                     QStringLiteral("Maximum cell aspect ratio"))
           && honest(mesh.maxGrowthRatio, settings.maxGrowthRatio, mesh.growthThresholdExceeded,
                     QStringLiteral("Maximum cell growth ratio"));
}

// The largest aspect and growth ratios and where they sit relative to the nozzle exit.
void printQualityLine(const QString& name, const FlowfieldMesh& mesh, const EngineProfile& profile)
{
    const auto at = [&](int cell) {
        return plumeProbeText(mesh.cells, cell, profile.exitXM, 2.0 * profile.exitRadiusM, profile.exitRadiusM);
    };
    printLine(QStringLiteral("mesh quality (%1): maxAspect=%2 @ %3 maxGrowth=%4 @ %5")
                  .arg(name)
                  .arg(mesh.maxAspectRatio, 0, 'f', 1)
                  .arg(at(mesh.worstAspectCell))
                  .arg(mesh.maxGrowthRatio, 0, 'f', 2)
                  .arg(at(mesh.worstGrowthCell)));
}

// The x of the axis row, indexed by axial node index.
std::vector<double> axialStations(const FlowfieldMesh& mesh)
{
    std::vector<double> x(static_cast<size_t>(std::max(mesh.axialNodes, 0)), 0.0);
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.j == 0 && n.i >= 0 && n.i < mesh.axialNodes)
            x[static_cast<size_t>(n.i)] = n.x;
    return x;
}

// The wall-row node radius at an axial index, NaN when there is none.
double wallRadiusAt(const FlowfieldMesh& mesh, int i)
{
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.i == i && n.j == mesh.radialNodes - 1)
            return n.r;
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

int runMeshSelftestMode(const CliContext&)
{
    bool ok = true;
    const ProjectData project;
    const EngineSolveResult result = Solver().solve(project, nullptr);
    const EngineProfile profile = buildEngineProfile(project, result);
    const FlowfieldMeshSettings base;
    const FlowfieldMesh mesh = unlessOutOfMemory(generateAxisymmetricMesh(project, result, profile, base));
    std::fprintf(stdout, "[mesh-selftest]\n");
    printLine(mesh.statusText);

    const int nodeCount = static_cast<int>(mesh.nodes.size());
    const int cellCount = static_cast<int>(mesh.cells.size());
    check(ok, "mesh is valid", mesh.valid);
    check(ok, "mesh has nodes", !mesh.nodes.empty());
    check(ok, "mesh has cells", !mesh.cells.empty());
    check(ok, "node count = (nAxial+1)*(nRadial+1)", mesh.axialNodes * mesh.radialNodes == nodeCount);
    check(ok, "cell count = nAxial*nRadial", mesh.axialCells * mesh.radialCells == cellCount);
    printLine(QStringLiteral("throat resolution: %1 axial x %2 radial (nRadial=%3, underResolved=%4)")
                  .arg(mesh.throatAxialCells)
                  .arg(mesh.throatRadialCells)
                  .arg(mesh.radialCells)
                  .arg(mesh.throatResolutionLow ? QStringLiteral("yes") : QStringLiteral("no")));
    check(ok, "throat resolution metrics computed (axial>0, radial>0)", mesh.throatAxialCells > 0 && mesh.throatRadialCells > 0);
    check(ok, "radial cells across the throat span the nozzle (~ nRadial)",
          mesh.radialCells - 1 <= mesh.throatRadialCells && mesh.throatRadialCells <= mesh.radialCells);
    check(ok, "recommended default mesh (120x32) is NOT flagged throat-under-resolved", !mesh.throatResolutionLow);

    FlowfieldMeshSettings coarse = base;
    coarse.axialCells = 20;
    coarse.radialCells = 8;
    coarse.throatRefinement = 1.0;
    const FlowfieldMesh coarseMesh = unlessOutOfMemory(generateAxisymmetricMesh(project, result, profile, coarse));
    check(ok, "a coarse throat is flagged under-resolved AND warned",
          coarseMesh.valid && coarseMesh.throatResolutionLow
              && hasAdvisory(coarseMesh, QStringLiteral("Throat resolution is low"), Qt::CaseSensitive));
    FlowfieldMeshSettings refined = base;
    refined.axialCells = 180;
    refined.radialCells = 40;
    refined.throatRefinement = 3.5;
    const FlowfieldMesh refinedMesh = unlessOutOfMemory(generateAxisymmetricMesh(project, result, profile, refined));
    check(ok, "a refined throat is NOT flagged under-resolved",
          refinedMesh.valid && !refinedMesh.throatResolutionLow && refinedMesh.throatRadialCells > 11);

    check(ok, "inlet edge count = nRadial", countLabel(mesh, FlowfieldBoundaryLabel::Inlet) == mesh.radialCells);
    check(ok, "outlet edge count = nRadial", countLabel(mesh, FlowfieldBoundaryLabel::Outlet) == mesh.radialCells);
    check(ok, "wall edge count = nAxial", countLabel(mesh, FlowfieldBoundaryLabel::Wall) == mesh.axialCells);
    check(ok, "axis edge count = nAxial", countLabel(mesh, FlowfieldBoundaryLabel::Axis) == mesh.axialCells);
    check(ok, "total boundary edges = 2*nAxial + 2*nRadial",
          static_cast<int>(mesh.boundaryEdges.size()) == 2 * (mesh.axialCells + mesh.radialCells));
    bool edgesValid = true;
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges)
        edgesValid = edgesValid && e.node0 >= 0 && e.node0 < nodeCount && e.node1 >= 0 && e.node1 < nodeCount
                     && e.cell >= 0 && e.cell < cellCount;
    check(ok, "boundary edges reference valid nodes and owner cells", edgesValid);
    check(ok, "no inverted cells", mesh.invertedCells == 0);
    check(ok, "quality ok flag set", mesh.qualityOk);
    check(ok, "min cell area > 0", mesh.minAreaM2 > 0.0);
    check(ok, "quality cell count populated", mesh.cellCount == cellCount);
    bool cellsValid = true;
    for (const FlowfieldMeshCell& c : mesh.cells) {
        for (const int n : c.nodes)
            cellsValid = cellsValid && n >= 0 && n < nodeCount;
        cellsValid = cellsValid && std::isfinite(c.area) && c.area > 0.0 && std::isfinite(c.x) && std::isfinite(c.r);
    }
    check(ok, "every cell: valid nodes, finite positive area, finite centroid", cellsValid);
    bool axisAtZero = true;
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.j == 0)
            axisAtZero = axisAtZero && std::fabs(n.r) <= 1e-12;
    check(ok, "axis nodes lie at r = 0", axisAtZero);

    double smallestWall = std::numeric_limits<double>::infinity();
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.j == mesh.radialNodes - 1)
            smallestWall = std::min(smallestWall, n.r);
    check(ok, "wall throat radius matches profile", relativelyClose(smallestWall, profile.throatRadiusM, 0.02));
    check(ok, "wall inlet radius matches chamber", relativelyClose(wallRadiusAt(mesh, 0), profile.chamberRadiusM, 0.02));
    check(ok, "wall exit radius matches exit",
          relativelyClose(wallRadiusAt(mesh, mesh.axialNodes - 1), profile.exitRadiusM, 0.02));

    const std::vector<double> x = axialStations(mesh);
    bool throatFiner = false;
    if (x.size() >= 2) {
        size_t k = 0;
        for (size_t i = 1; i < x.size(); ++i)
            if (std::fabs(x[i] - mesh.throatX) < std::fabs(x[k] - mesh.throatX))
                k = i;
        double throatSpacing = std::numeric_limits<double>::infinity();
        if (k > 0)
            throatSpacing = std::min(throatSpacing, x[k] - x[k - 1]);
        if (k + 1 < x.size())
            throatSpacing = std::min(throatSpacing, x[k + 1] - x[k]);
        double coarsest = 0.0;
        for (size_t i = 0; i + 1 < x.size(); ++i)
            coarsest = std::max(coarsest, x[i + 1] - x[i]);
        throatFiner = throatSpacing < coarsest;
    }
    check(ok, "throat axial spacing finer than coarsest", throatFiner);

    EngineProfile invalid = profile;
    invalid.valid = false;
    invalid.segments.clear();
    const FlowfieldMesh refused = unlessOutOfMemory(generateAxisymmetricMesh(project, result, invalid, base));
    check(ok, "invalid contour fails cleanly",
          !refused.valid && !refused.statusText.isEmpty() && refused.nodes.empty() && refused.cells.empty());
    FlowfieldMeshSettings nonFinite = base;
    nonFinite.throatRefinement = std::numeric_limits<double>::quiet_NaN();
    const FlowfieldMesh nonFiniteMesh = unlessOutOfMemory(
        generateAxisymmetricMesh(project, result, profile, nonFinite));
    check(ok, "non-finite settings fail cleanly", !nonFiniteMesh.valid && nonFiniteMesh.cells.empty());
    FlowfieldMeshSettings uniform = base;
    uniform.throatRefinement = 1.0;
    uniform.wallRefinement = 1.0;
    const FlowfieldMesh uniformMesh = unlessOutOfMemory(generateAxisymmetricMesh(project, result, profile, uniform));
    const std::vector<double> u = axialStations(uniformMesh);
    double smallest = std::numeric_limits<double>::infinity();
    double largest = 0.0;
    for (size_t i = 0; i + 1 < u.size(); ++i) {
        smallest = std::min(smallest, u[i + 1] - u[i]);
        largest = std::max(largest, u[i + 1] - u[i]);
    }
    check(ok, "refinement=1 yields valid, roughly uniform axial spacing",
          uniformMesh.valid && uniformMesh.qualityOk && u.size() >= 2 && smallest > 0.0 && largest / smallest < 3.0);

    const auto matches = [](const AxisymmetricMeshSizeEstimate& e, const FlowfieldMesh& m) {
        return e.cellCount == static_cast<qint64>(m.cells.size()) && e.nodeCount == static_cast<qint64>(m.nodes.size())
               && e.boundaryEdgeCount == static_cast<qint64>(m.boundaryEdges.size()) && e.axialCells == m.axialCells
               && e.radialCells == m.radialCells;
    };
    check(ok, "estimate matches generated mesh counts (no plume)", matches(estimateAxisymmetricMeshSize(base), mesh));
    FlowfieldMeshSettings plume = base;
    plume.includePlume = true;
    plume.plumeAxialCells = 40;
    const FlowfieldMesh plumeMesh = unlessOutOfMemory(generateAxisymmetricMesh(project, result, profile, plume));
    check(ok, "estimate matches generated mesh counts (with plume)",
          plumeMesh.valid && matches(estimateAxisymmetricMeshSize(plume), plumeMesh));
    printQualityLine(QStringLiteral("no plume"), mesh, profile);
    printQualityLine(QStringLiteral("with plume"), plumeMesh, profile);
    check(ok, "quality maxima are the largest cell ratios, at the cells named; an exceeded advisory limit is flagged and warned",
          qualityMaximaHonest(mesh, base) && qualityMaximaHonest(plumeMesh, plume));
    FlowfieldMeshSettings large = base;
    large.axialCells = 800;
    large.radialCells = 200;
    check(ok, "large settings report a high cell count", estimateAxisymmetricMeshSize(large).cellCount > 100000);

    FlowfieldMeshSettings exitClustered = base;
    exitClustered.throatRefinement = 1.0;
    exitClustered.wallRefinement = 1.0;
    exitClustered.exitRefinement = 6.0;
    const FlowfieldMesh clustered = unlessOutOfMemory(
        generateAxisymmetricMesh(project, result, profile, exitClustered));
    const std::vector<double> e = axialStations(clustered);
    if (clustered.valid && e.size() >= 4) {
        const size_t n = e.size();
        const size_t m = n / 2;
        const double last = e[n - 1] - e[n - 2];
        check(ok, "exit refinement clusters nodes near the exit (finer than mid)", last > 0.0 && last < e[m] - e[m - 1]);
    } else {
        check(ok, "exit refinement mesh valid with enough nodes", false);
    }

    FlowfieldMeshSettings offset = base;
    offset.upstreamBoundaryOffsetExitDiam = 2.0;
    const FlowfieldMesh offsetMesh = unlessOutOfMemory(generateAxisymmetricMesh(project, result, profile, offset));
    check(ok, "upstream boundary offset blocked without explicit allow toggle",
          !offsetMesh.valid && offsetMesh.statusText.contains(QStringLiteral("allow"), Qt::CaseInsensitive));
    offset.allowUpstreamBoundaryExtension = true;
    const FlowfieldMesh allowedMesh = unlessOutOfMemory(generateAxisymmetricMesh(project, result, profile, offset));
    check(ok, "upstream boundary offset does not alter internal-only domain",
          !allowedMesh.valid && allowedMesh.statusText.contains(QStringLiteral("plume"), Qt::CaseInsensitive));

    const WallDistanceField wall = computeWallDistances(mesh);
    printLine(QStringLiteral("wall distance: %1 min=%2 max=%3")
                  .arg(wall.statusText)
                  .arg(wall.minDistanceM)
                  .arg(wall.maxDistanceM));
    check(ok, "wall distance available on a valid mesh",
          wall.valid && !wall.statusText.isEmpty() && wall.distances.size() == mesh.cells.size());
    bool finite = !wall.distances.empty();
    for (const double d : wall.distances)
        finite = finite && (d == 0.0 || (std::isfinite(d) && d > 0.0));
    check(ok, "wall distances finite and nonnegative", finite);
    check(ok, "wall distance min/max finite and ordered",
          std::isfinite(wall.minDistanceM) && std::isfinite(wall.maxDistanceM) && wall.minDistanceM >= 0.0
              && wall.maxDistanceM >= wall.minDistanceM && wall.maxDistanceM > 0.0);
    if (wall.valid && mesh.axialCells >= 2 && mesh.radialCells >= 2) {
        const int i = mesh.axialCells / 2;
        const double axis = wall.distances[static_cast<size_t>(i * mesh.radialCells)];
        const double nearWall = wall.distances[static_cast<size_t>(i * mesh.radialCells + mesh.radialCells - 1)];
        check(ok, "axis cell farther from wall than wall-adjacent cell", axis > nearWall);
        check(ok, "wall-adjacent cell distance is small vs axis cell", axis > 0.0 && nearWall >= 0.0 && nearWall < 0.5 * axis);
    }
    const WallDistanceField none = computeWallDistances(FlowfieldMesh());
    check(ok, "wall distance unavailable on invalid mesh (with reason)",
          !none.valid && !none.statusText.isEmpty() && none.distances.empty());

    std::fprintf(stdout, "RESULT: %s\n", ok ? "PASS" : "FAIL");
    std::fflush(stdout);
    return ok ? 0 : 2;
}

}  // namespace thlm
