// The three-block plume-safe external domain: the nozzle block, an external block above the
// nozzle wall reaching upstream of the exit, and the plume block downstream, joined at the exit
// plane through one node table.
#include "flowfield/mesh/mesh_build.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/mesh/mesh_quality.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace thlm {
namespace {

// Nodes are keyed by block tag and coordinates rounded to 1e-12 m, so that only the exit-plane
// column, which every block tags alike, is shared.
struct NodeKey {
    // Tag 0 marks the nozzle block, 1 the external block, and 2 the plume together with the exit
    // column of the other two. Along the nozzle wall the inner and outer nodes may coincide in
    // space, yet their tags differ, so the flow on one side is not connected to the other.
    int tag;
    double x;
    double r;
    bool operator==(const NodeKey&) const = default;
};

// Mixes all three members that equality compares, so nodes at the same place with different tags
// are still told apart.
struct NodeKeyHash {
    size_t operator()(const NodeKey& key) const
    {
        const size_t hx = std::hash<double>()(key.x);
        const size_t hr = std::hash<double>()(key.r);
        return hx ^ (hr + 0x9e3779b97f4a7c15ULL + (hx << 6) + (hx >> 2)) ^ static_cast<size_t>(key.tag);
    }
};

// Hands out node indices and appends a node the first time its key is seen. It keeps a reference
// to the mesh's node vector, so it must not outlive the mesh, and nodes added past it would not be
// found again.
class NodeTable {
public:
    NodeTable(std::vector<FlowfieldMeshNode>& nodes, size_t expected) : nodes_(nodes) { index_.reserve(expected); }

    int node(int tag, double x, double r, int i, int j)
    {
        // The scaled coordinates are rounded to whole numbers, so tiny arithmetic differences
        // between two blocks still lead to the same key.
        const NodeKey key{tag, std::round(x * 1e12), std::round(r * 1e12)};
        // The current node count is the slot that the push below fills. When the key exists, the
        // old index is returned and the node keeps the i and j of the block that created it, so
        // exit-plane nodes carry nozzle or external indices, not plume ones.
        const auto [it, inserted] = index_.try_emplace(key, static_cast<int>(nodes_.size()));
        if (inserted)
            nodes_.push_back({x, std::max(r, 0.0), i, j});
        return it->second;
    }

private:
    std::vector<FlowfieldMeshNode>& nodes_;
    std::unordered_map<NodeKey, int, NodeKeyHash> index_;
};

// Takes the corners counterclockwise in the x-r plane: lower left, lower right, upper right, upper
// left. The nodes must already be in the mesh, since the geometry is computed from them here.
void addCell(FlowfieldMesh& mesh, int n0, int n1, int n2, int n3, int i, int j)
{
    FlowfieldMeshCell cell;
    cell.nodes = {n0, n1, n2, n3};
    cell.i = i;
    cell.j = j;
    setCellGeometry(cell, mesh.nodes);
    mesh.cells.push_back(cell);
}

// The owner is taken to be the last cell appended, so this must follow the addCell of the cell
// that the edge bounds, before another cell is added.
void addEdge(FlowfieldMesh& mesh, int a, int b, FlowfieldBoundaryLabel label)
{
    mesh.boundaryEdges.push_back({a, b, label, static_cast<int>(mesh.cells.size()) - 1});
}

}  // namespace

// Works in a fixed order: sizes and gradings first, then the nozzle, external and plume blocks,
// then quality. Each block fills a local index array through the node table before it makes cells,
// and the plume finds the exit-plane nodes the other two left there.
void buildMultiblockMesh(FlowfieldMesh& mesh, const MeshReference& ref, const FlowfieldMeshSettings& settings)
{
    const int nx = ref.nx;
    const int ny = ref.ny;
    const int np = ref.plumeCells;
    const double re = ref.exitRadius;
    const double de = ref.exitDiameter;
    const double xe = ref.xe;
    const double offset = settings.upstreamBoundaryOffsetExitDiam;
    const double lip = std::max(settings.nozzleLipClearanceExitDiam, 0.0);
    // The farfield radius is the largest of the reference value, the lip clearance and 1.5 exit
    // radii. With re = 1, de = 2 and a lip clearance of 0.5, the clearance asks for 2.0 and beats
    // the 1.5 floor. For a positive re this keeps the band above the lip open.
    const double R = std::max({ref.farfieldRadius, re + lip * de, 1.5 * re});
    // Twelve cells per exit diameter of offset, with at least four: an offset of 0.5 gives 6, and
    // 0.1 gives 4. The upper clamp comes before the conversion to int, so a huge offset cannot
    // overflow it.
    const int nu = static_cast<int>(std::clamp(std::ceil(std::max(12.0 * offset, 4.0)), 4.0, 2000.0));
    // Three quarters of the nozzle rows, rounded down and capped at 400: 40 rows give 30, and 600
    // give 400. Small results fall back to four rows.
    int nb = std::min(3 * ny / 4, 400);
    if (settings.radialCells < 7 || nb < 5)
        nb = 4;
    const double xUp = xe - offset * de;

    const double growthRequested = settings.maxGrowthRatio;
    // The clamped value grades the outer band, while the threshold test near the end still uses
    // the requested limit.
    const double growth = std::clamp(growthRequested, 1.05, 4.0);
    if (std::fabs(growth - growthRequested) > 1e-9)
        addAdvisory(mesh, QStringLiteral("Requested mesh growth-ratio limit %1 is outside the supported plume "
                                         "outer-band geometry range [1.05, 4.0]; the outer band was graded at %2. The "
                                         "advisory growth-ratio check still uses the requested %1.")
                              .arg(fixedText(growthRequested, 2), fixedText(growth, 2)));
    const double override = settings.plumeSeamFlareTangentOverride;
    const bool overrideGiven = std::isfinite(override) && override > 0.0;
    // A missing, non-finite or non-positive override selects 0.12 without an advisory. An override
    // of 0.4 is cut to 0.25 and reported below; the slightly widened limits there keep exactly
    // 0.06 or 0.25 from being reported.
    const double flare = overrideGiven ? std::clamp(override, 0.06, 0.25) : 0.12;
    if (overrideGiven && (override < 0.059999999999 || override > 0.250000000001))
        addAdvisory(mesh, QStringLiteral("Requested plume seam-flare override %1 is outside the supported range [0.06, "
                                         "0.25]; the mesh used %2 (mesh-refinement placement only).")
                              .arg(fixedText(override, 3), fixedText(flare, 3)));

    // Measured from the final farfield radius, so it can exceed the requested lip clearance: re =
    // 1, de = 2 and R = 3 give 1.0.
    const double clearance = std::max((R - re) / de, 0.0);
    mesh.singleBlock = false;
    mesh.fullExternalAmbientDomain = true;
    mesh.fullUpstreamAmbientBoundaryBehindExit = true;
    mesh.description = QStringLiteral("Multiblock 2D axisymmetric mesh with full external ambient plume domain");
    // Both counts are sums over blocks, not the sides of one grid. Their product overstates the
    // cell total, which is nx*ny + nu*nb + np*(ny+nb). No single node grid covers the domain, so
    // the node counts stay zero.
    mesh.axialCells = nx + nu + np;
    mesh.radialCells = ny + nb;
    mesh.axialNodes = 0;
    mesh.radialNodes = 0;
    mesh.upstreamAmbientOffsetExitDiam = offset;
    mesh.upstreamOffsetApplied = true;
    mesh.upstreamBoundaryPlacement =
        QStringLiteral("behind nozzle/chamber exit reference by %1 De as a full external ambient plane").arg(fixedText(offset, 2));
    mesh.downstreamFarfieldLengthExitDiam = settings.plumeLengthExitDiam;
    mesh.radialFarfieldHeightExitDiam = R / de;
    mesh.nozzleLipClearanceExitDiam = clearance;
    mesh.farfieldClearanceExitDiam = clearance;
    mesh.plumeSeamFlareTangent = flare;
    mesh.farfieldShape = settings.farfieldBoundaryShape;
    mesh.farfieldShapeName = flowfieldFarfieldBoundaryShapeName(settings.farfieldBoundaryShape);
    mesh.externalBoundaryShape = mesh.farfieldShapeName;
    // One short dimension is enough for "moderate": a radius of 5 De with a plume of only 5 De
    // already qualifies.
    mesh.farfieldForcingRisk = (R / de < 4.0 || settings.plumeLengthExitDiam < 6.0 || clearance < 0.75)
                                   ? QStringLiteral("moderate")
                                   : QStringLiteral("low");
    mesh.farfieldAdvice = QStringLiteral("Full external ambient plane is behind the nozzle/chamber exit reference. Still "
                                         "compare against a larger domain and mesh refinement before interpreting "
                                         "plume gradients.");

    const double T = ref.throatRefinement;
    const double W = ref.wallRefinement;
    const double E = ref.exitRefinement;
    const double xit = ref.throatFraction;
    const std::vector<double> xi = distributeByDensity(nx + 1, [&](double u) {
        return 1.0 + (T - 1.0) * refinementBump(u - xit) + (E - 1.0) * refinementBump(u - 1.0);
    });
    // The weight grows from 1 on the axis to W at the wall; W = 3 gives 1.5 halfway.
    const std::vector<double> eta = distributeByDensity(ny + 1, [&](double u) { return 1.0 + (W - 1.0) * u * u; });
    const std::vector<double> upsilon =
        distributeByDensity(nu + 1, [&](double u) { return 1.0 + (E - 1.0) * refinementBump(u - 1.0); });
    // Radial spacing at the upstream plane, weighted towards the nozzle wall: W = 3 gives a weight
    // of 2.4 at the wall and 1.5 at the farfield.
    const std::vector<double> a = distributeByDensity(nb + 1, [&](double u) {
        return 1.0 + 0.7 * (W - 1.0) * (1.0 - u) * (1.0 - u) + 0.5 * u * u;
    });
    const double lastRow = eta[static_cast<size_t>(ny)] - eta[static_cast<size_t>(ny) - 1];
    // The height of the outermost nozzle row as a fraction of the band above the lip, so the cells
    // on both sides of the lip start out alike. With re = 1, lastRow = 0.02 and R = 3 it is 0.01,
    // and 0.01 of a band 2 high is again 0.02. The even fallback avoids dividing by a band of no
    // height.
    const double lipFraction = re < R ? re * lastRow / (R - re) : 1.0 / nb;
    const std::vector<double> b = geometricDistribution(nb, lipFraction, growth);
    // The weight falls from 4 at the exit to about 1 at the outlet.
    const std::vector<double> pi = distributeByDensity(np + 1, [](double u) { return 1.0 + 3.0 * std::exp(-8.0 * u); });
    const double seamCap = re + 0.6 * std::max(R - re, 0.0);
    // The seam between jet core and outer band starts at the lip and opens linearly until the cap.
    // With re = 1, R = 3 and a flare of 0.12, the cap is 2.2 and is reached 10 length units
    // downstream.
    const auto seam = [&](double x) { return std::min(seamCap, re + flare * std::max(x - xe, 0.0)); };

    // An upper bound, because the exit-plane nodes are counted once for their own block and again
    // for the plume.
    const size_t expectedNodes = static_cast<size_t>(nx + 1) * (ny + 1) + static_cast<size_t>(nu + 1) * (nb + 1)
                                 + static_cast<size_t>(np + 1) * (ny + nb + 1);
    mesh.nodes.reserve(expectedNodes);
    mesh.cells.reserve(static_cast<size_t>(nx) * ny + static_cast<size_t>(nu) * nb + static_cast<size_t>(np) * (ny + nb));
    NodeTable table(mesh.nodes, expectedNodes);

    // Nozzle block.
    std::vector<int> nozzle(static_cast<size_t>(nx + 1) * (ny + 1));
    for (int j = 0; j <= nx; ++j) {
        // The last station is set to xe itself instead of being computed, so rounding cannot split
        // the exit column from the other blocks.
        const double x = j == nx ? xe : ref.x0 + xi[static_cast<size_t>(j)] * (xe - ref.x0);
        const double rw = ref.wall.radiusAt(x);
        for (int m = 0; m <= ny; ++m)
            nozzle[static_cast<size_t>(j) * (ny + 1) + m] = table.node(j == nx ? 2 : 0, x, rw * eta[static_cast<size_t>(m)], j, m);
    }
    const auto nozzleNode = [&](int j, int m) { return nozzle[static_cast<size_t>(j) * (ny + 1) + m]; };
    // Edge ends run in rising index order in all three blocks, so their direction does not tell on
    // which side the cell lies; the stored cell index does. The exit plane gets no boundary edge,
    // as the plume cells reuse its nodes.
    for (int j = 0; j < nx; ++j) {
        for (int m = 0; m < ny; ++m) {
            addCell(mesh, nozzleNode(j, m), nozzleNode(j + 1, m), nozzleNode(j + 1, m + 1), nozzleNode(j, m + 1), j, m);
            if (m == 0)
                addEdge(mesh, nozzleNode(j, 0), nozzleNode(j + 1, 0), FlowfieldBoundaryLabel::Axis);
            if (m == ny - 1)
                addEdge(mesh, nozzleNode(j, ny), nozzleNode(j + 1, ny), FlowfieldBoundaryLabel::Wall);
            if (j == 0)
                addEdge(mesh, nozzleNode(0, m), nozzleNode(0, m + 1), FlowfieldBoundaryLabel::Inlet);
        }
    }

    // External block above the nozzle wall, from the upstream ambient plane to the exit plane.
    std::vector<int> external(static_cast<size_t>(nu + 1) * (nb + 1));
    for (int k = 0; k <= nu; ++k) {
        const double x = k == nu ? xe : xUp + upsilon[static_cast<size_t>(k)] * (xe - xUp);
        const double rw = ref.wall.radiusAt(x);
        const double t = static_cast<double>(k) / nu;
        // Smooth step from the upstream spacing to the lip spacing, flat at both ends: a quarter
        // of the way along it is about 0.16, halfway 0.5. At the exit it is exactly 1, so the
        // column there follows b alone, as the first plume column does.
        const double blend = t * t * (3.0 - 2.0 * t);
        const double height = std::max(R - rw, 1e-12);
        for (int l = 0; l <= nb; ++l) {
            const double share = (1.0 - blend) * a[static_cast<size_t>(l)] + blend * b[static_cast<size_t>(l)];
            // The i and j labels continue after the nozzle's, so those two blocks do not overlap
            // in index space.
            external[static_cast<size_t>(k) * (nb + 1) + l] = table.node(k == nu ? 2 : 1, x, rw + height * share, nx + k, ny + l);
        }
    }
    const auto externalNode = [&](int k, int l) { return external[static_cast<size_t>(k) * (nb + 1) + l]; };
    for (int k = 0; k < nu; ++k) {
        for (int l = 0; l < nb; ++l) {
            addCell(mesh, externalNode(k, l), externalNode(k + 1, l), externalNode(k + 1, l + 1), externalNode(k, l + 1),
                    nx + k, ny + l);
            // This is the outer face of the nozzle wall, recorded separately from the inner one
            // because the two sides have their own nodes.
            if (l == 0)
                addEdge(mesh, externalNode(k, 0), externalNode(k + 1, 0), FlowfieldBoundaryLabel::Wall);
            if (k == 0)
                addEdge(mesh, externalNode(0, l), externalNode(0, l + 1), FlowfieldBoundaryLabel::Farfield);
            if (l == nb - 1)
                addEdge(mesh, externalNode(k, nb), externalNode(k + 1, nb), FlowfieldBoundaryLabel::Farfield);
        }
    }

    // Plume block: the jet core below the seam continues the nozzle rows, the outer band above it
    // continues the lip band.
    const int rows = ny + nb;
    const double coreTop = std::max(lastRow, 1e-9);
    std::vector<int> plume(static_cast<size_t>(np + 1) * (rows + 1));
    for (int l = 0; l <= np; ++l) {
        const double x = xe + pi[static_cast<size_t>(l)] * ref.plumeLength;
        const double s = seam(x);
        const double height = std::max(R - s, 1e-12);
        // The first column must reuse b to land on the external block's exit nodes. Further on,
        // the first outer row is matched to the last core row: s = 1.5, R = 3 and lastRow = 0.02
        // give 0.03 / 1.5 = 0.02 of the band.
        const std::vector<double> q = l == 0 ? b : geometricDistribution(nb, coreTop * s / height, growth);
        const int i = nx + nu + l;
        int* column = &plume[static_cast<size_t>(l) * (rows + 1)];
        for (int m = 0; m <= ny; ++m)
            column[m] = table.node(2, x, s * eta[static_cast<size_t>(m)], i, m);
        // Starts at 1 because the core loop has already written the seam node at row ny, which
        // both parts share.
        for (int k = 1; k <= nb; ++k)
            column[ny + k] = table.node(2, x, s + height * q[static_cast<size_t>(k)], i, ny + k);
    }
    const auto plumeNode = [&](int l, int row) { return plume[static_cast<size_t>(l) * (rows + 1) + row]; };
    for (int l = 0; l < np; ++l) {
        for (int row = 0; row < rows; ++row) {
            addCell(mesh, plumeNode(l, row), plumeNode(l + 1, row), plumeNode(l + 1, row + 1), plumeNode(l, row + 1),
                    nx + nu + l, row);
            if (row == 0)
                addEdge(mesh, plumeNode(l, 0), plumeNode(l + 1, 0), FlowfieldBoundaryLabel::Axis);
            if (row == rows - 1)
                addEdge(mesh, plumeNode(l, rows), plumeNode(l + 1, rows), FlowfieldBoundaryLabel::Farfield);
            // Only the last column borders the outlet. The upstream side of the first column is
            // the exit plane and stays interior.
            if (l == np - 1)
                addEdge(mesh, plumeNode(np, row), plumeNode(np, row + 1), FlowfieldBoundaryLabel::Outlet);
        }
    }

    // Quality over the whole domain.
    measureCellAreas(mesh);
    std::vector<double> aspect;
    // The per-cell ratios collected here are passed on to the band diagnostics below.
    measureAspectRatios(mesh, true, aspect);
    mesh.maxGrowthRatio = 1.0;
    mesh.worstGrowthCell = -1;
    forEachInteriorEdge(mesh, [&](int first, int second) {
        const double a1 = mesh.cells[static_cast<size_t>(first)].area;
        const double a2 = mesh.cells[static_cast<size_t>(second)].area;
        // Written as a negated comparison so that NaN areas are skipped along with zero and
        // negative ones, before either is used as a divisor.
        if (!(a1 > 0.0) || !(a2 > 0.0))
            return;
        // Taking the larger quotient makes the order of the two cells irrelevant: areas 2 and 5
        // give 2.5 either way.
        const double ratio = std::max(a1 / a2, a2 / a1);
        if (ratio > mesh.maxGrowthRatio) {
            mesh.maxGrowthRatio = ratio;
            mesh.worstGrowthCell = second;
        }
    });
    mesh.aspectThresholdExceeded = settings.maxAspectRatio < mesh.maxAspectRatio;
    mesh.growthThresholdExceeded = settings.maxGrowthRatio < mesh.maxGrowthRatio;
    // The band diagnostics are computed only for a mesh without inverted cells.
    if (mesh.invertedCells == 0)
        computeBandDiagnostics(mesh, aspect, re, xe, flare, seamCap);

    // Bad cells end the build here, before the mesh is marked valid; exceeded aspect and growth
    // limits below only add advisories.
    if (!mesh.qualityOk) {
        failMesh(mesh, QStringLiteral("Full external plume-safe domain produced %1 inverted/zero-area cell(s); mesh "
                                      "generation is blocked.")
                           .arg(mesh.invertedCells));
        return;
    }
    if (mesh.aspectThresholdExceeded)
        addAdvisory(mesh, QStringLiteral("Maximum full-domain cell aspect ratio %1 exceeds the advisory limit %2 (worst "
                                         "cell %3).")
                              .arg(fixedText(mesh.maxAspectRatio, 1), fixedText(settings.maxAspectRatio, 1))
                              .arg(mesh.worstAspectCell));
    addAdvisory(mesh, QStringLiteral("Plume-safe external domain: full upstream ambient boundary is %1 De behind the "
                                     "nozzle/chamber exit reference; nozzle-lip clearance is %2 De. This is a "
                                     "pressure/farfield boundary, not a non-reflecting treatment.")
                          .arg(fixedText(offset, 2), fixedText(clearance, 2)));
    if (mesh.growthThresholdExceeded) {
        QString where;
        // No worst cell is recorded when no ratio rose above 1, which a requested limit below 1
        // can still report as exceeded; the location is then left out. The radius tests protect
        // the divisions.
        if (mesh.worstGrowthCell >= 0 && re > 0.0 && de > 0.0) {
            const FlowfieldMeshCell& worst = mesh.cells[static_cast<size_t>(mesh.worstGrowthCell)];
            where = QStringLiteral(" at (x-x_exit)/De = %1, r/r_exit = %2")
                        .arg(fixedText((worst.x - xe) / de, 2), fixedText(worst.r / re, 2));
        }
        addAdvisory(mesh, QStringLiteral("Maximum interior-face area growth ratio %1 exceeds the advisory limit %2 (worst "
                                         "neighbour cell %3%4). Large cell-size jumps add numerical diffusion; refine "
                                         "the local transition before interpreting gradients there.")
                              .arg(fixedText(mesh.maxGrowthRatio, 1), fixedText(settings.maxGrowthRatio, 2))
                              .arg(mesh.worstGrowthCell)
                              .arg(where));
    }
    // Set only after the quality test has passed. The node count in the text below has shared
    // exit-plane nodes counted once.
    mesh.valid = true;
    mesh.statusText = QStringLiteral("Multiblock plume-safe external domain: %1 cells (%2 nodes), full upstream ambient "
                                     "plane %3 De behind nozzle/chamber exit, downstream %4 De, radial farfield %5 De.")
                          .arg(mesh.cells.size())
                          .arg(mesh.nodes.size())
                          .arg(fixedText(offset, 2), fixedText(settings.plumeLengthExitDiam, 1), fixedText(R / de, 1));
}

}  // namespace thlm
