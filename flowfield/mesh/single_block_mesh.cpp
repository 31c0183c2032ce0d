// The structured single block: the nozzle from the inlet plane to the exit, continued downstream
// by the plume domain when one is asked for, with its quality pass and advisories.
#include "flowfield/mesh/mesh_build.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/mesh/mesh_quality.h"

#include "engine/engine_profile.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// The plume axial density: the exit clustering and, with a shock-cell spacing, a plateau over the
// near field and bumps at the expected shock-cell positions.
struct PlumeAxialDensity {
    // A spacing of 0 switches off the plateau and the bumps; reach and width then stay 0 and are
    // not read.
    double spacing = 0.0;  // De
    double lengthDe = 0.0;
    double reach = 0.0;  // De covered by the shock terms
    double width = 0.0;

    explicit PlumeAxialDensity(double s, double length) : spacing(s), lengthDe(length)
    {
        if (spacing > 0.0) {
            // Covers at least 6 De but never more than the plume. A spacing of 1 gives 6 De, and a
            // spacing of 3.11 in an 8 De plume would give 10.9 and is cut to 8.
            reach = std::min(std::max(3.5 * spacing, 6.0), lengthDe);
            // The floor of 0.12 De applies to spacings below 1.2 and keeps the bumps from becoming
            // too narrow for the mesh to follow.
            width = std::max(0.1 * spacing, 0.12);
        }
    }

    // Takes the fraction u of the plume length, 0 at the exit and 1 at the outlet, and returns a
    // relative density: only ratios between positions matter, and a higher value means shorter
    // cells.
    double operator()(double u) const
    {
        // The density is 5 at the exit and falls to practically 1 at the far end.
        double rho = 1.0 + 4.0 * std::exp(-10.0 * u);
        if (spacing <= 0.0)
            return rho;
        const double at = u * lengthDe;
        if (at <= reach)
            rho += 1.5;
        // Bumps further than 40 widths away contribute exactly 0 in double precision; the sum runs
        // over the rest in increasing order.
        const double window = 40.0 * width;
        // Solves (k + 0.5) * spacing >= at - window for the smallest k, not below 0. With spacing
        // 0.2 the window is 4.8, so at 6 De the loop starts at k = 6, whose centre 1.3 is the
        // first one past 1.2.
        const double firstK = std::max(0.0, std::ceil((at - window) / spacing - 0.5));
        for (double k = firstK; (k + 0.5) * spacing < reach; k += 1.0) {
            const double centre = (k + 0.5) * spacing;
            if (centre > at + window)
                break;
            const double z = (at - centre) / width;
            rho += 0.45 * std::exp(-0.5 * z * z);
        }
        return rho;
    }
};

// The radial density of one station: wall clustering, and with a plume the centreline and
// lip-line terms.
struct RadialDensity {
    // With wall refinement W the density is 1 on the axis and W at the outer edge before the other
    // terms; W = 3 gives 1.5 halfway out.
    double wallGrowth = 0.0;  // W - 1
    bool plume = false;
    double centreAmplitude = 0.0;
    double centreLength = 1.0;
    double lipWeight = 0.0;  // 0 when the lip line lies outside the station
    double lipPosition = 0.0;
    double lipWidth = 1.0;

    // eta runs from 0 on the axis to 1 at the outer radius, so lengths and widths here are
    // fractions of the local radius, not metres.
    double operator()(double eta) const
    {
        double rho = 1.0 + wallGrowth * eta * eta;
        if (!plume)
            return rho;
        // The centreline term depends on the plume flag, not on the station, so it also clusters
        // cells inside the nozzle once a plume is present.
        rho += centreAmplitude * std::exp(-eta / centreLength);
        if (lipWeight > 0.0) {
            const double z = (eta - lipPosition) / lipWidth;
            rho += lipWeight * std::exp(-0.5 * z * z);
        }
        return rho;
    }
};

// Gives the outer radius of the mesh at x: the nozzle wall up to the exit, then the chosen
// farfield shape. It holds a reference to the mesh reference data, which must outlive it.
struct OuterBoundary {
    const MeshReference& ref;
    bool plume = false;
    FlowfieldFarfieldBoundaryShape shape = FlowfieldFarfieldBoundaryShape::Rectangular;
    // Read only by the tangent shape. buildSingleBlockMesh fills it in after construction, before
    // the boundary is first evaluated.
    double tangentSlope = 0.0;

    double operator()(double x) const
    {
        // The exit plane itself counts as wall. The farfield shapes start from the exit radius, so
        // the outer line has no jump behind it.
        if (!plume || x <= ref.xe)
            return ref.wall.radiusAt(x);
        const double re = ref.exitRadius;
        const double rff = ref.farfieldRadius;
        const double c = std::clamp((x - ref.xe) / ref.plumeLength, 0.0, 1.0);
        switch (shape) {
        case FlowfieldFarfieldBoundaryShape::TangentToNozzle:
            // Follows a straight line from the lip and turns flat once it reaches the farfield
            // radius.
            return std::min(rff, re + tangentSlope * (x - ref.xe));
        case FlowfieldFarfieldBoundaryShape::StraightCone:
            return re + (rff - re) * c;
        case FlowfieldFarfieldBoundaryShape::Rectangular: {
            // Even the rectangular shape does not jump to full radius in one column. It rises over
            // a short ramp: for a plume 10 exit diameters long, 0.35 diameters, since a quarter of
            // the length is more.
            const double ramp = std::min(0.25 * ref.plumeLength, 0.35 * ref.exitDiameter);
            if (ramp <= 0.0)
                return rff;
            const double t = (x - ref.xe) / ramp;
            // Steep at the lip and flat where it meets the farfield: halfway along the ramp v is
            // 0.5 and 75% of the rise is done.
            const double v = t < 0.0 ? 1.0 : 1.0 - std::min(t, 1.0);
            return re + (rff - re) * (1.0 - v * v);
        }
        default:
            // A smooth bell-like outline that reaches the full radius only at the outlet; at half
            // the plume length it has covered about 69% of the rise.
            return re + (rff - re) * (1.0 - std::pow(1.0 - c, 1.7));
        }
    }
};

void assessFarfield(FlowfieldMesh& mesh, const MeshReference& ref, const OuterBoundary& outer,
                    const FlowfieldMeshSettings& settings)
{
    const double de = ref.exitDiameter;
    // Sampling starts a quarter diameter behind the exit, because at the exit every shape has zero
    // clearance and the minimum would always be 0.
    const double xa = ref.xe + 0.25 * de;
    const double xb = std::min(ref.xe + 2.0 * de, ref.xe + ref.plumeLength);
    double clearance = std::numeric_limits<double>::quiet_NaN();
    if (xb > xa) {
        clearance = std::numeric_limits<double>::infinity();
        // Seventeen evenly spaced samples, both ends included, of the gap between outer boundary
        // and lip radius in exit diameters.
        for (int k = 0; k <= 16; ++k)
            clearance = std::min(clearance, (outer(xa + (xb - xa) * k / 16.0) - ref.exitRadius) / de);
    }
    // A plume shorter than a quarter diameter leaves NaN here, and samples that are all NaN leave
    // infinity. Both fall back to the clearance at full farfield radius.
    if (!std::isfinite(clearance))
        clearance = std::max((ref.farfieldRadius - ref.exitRadius) / de, 0.0);
    clearance = std::max(clearance, 0.0);
    mesh.farfieldClearanceExitDiam = clearance;
    mesh.farfieldShape = settings.farfieldBoundaryShape;
    mesh.farfieldShapeName = flowfieldFarfieldBoundaryShapeName(settings.farfieldBoundaryShape);
    // Any one of the three limits is enough. A plume 4 exit diameters long is rated high even with
    // a wide clearance, and only this rating also raises an advisory.
    if (settings.plumeLengthExitDiam < 6.0 || settings.plumeRadiusExitDiam < 4.0 || clearance < 0.75) {
        mesh.farfieldForcingRisk = QStringLiteral("high");
        mesh.farfieldAdvice =
            QStringLiteral("Increase plume length/radius (a larger rectangular farfield) before interpreting plume spreading.");
        addAdvisory(mesh, QStringLiteral("Farfield forcing risk is high: %1 shape has only %2 De minimum near-exit "
                                         "clearance. This is the computational farfield boundary, not the physical "
                                         "plume edge; a close or angled boundary can behave like a duct, shroud, or "
                                         "second nozzle. Increase downstream/radial farfield spacing before "
                                         "interpreting plume or density-gradient structure.")
                              .arg(mesh.farfieldShapeName, fixedText(clearance, 2)));
    } else if (clearance < 1.25) {
        mesh.farfieldForcingRisk = QStringLiteral("moderate");
        mesh.farfieldAdvice = QStringLiteral("Watch farfield mass exchange; increase radius or use a larger "
                                             "rectangular/axisymmetric farfield if the open boundary influences the "
                                             "near-exit plume.");
    } else {
        mesh.farfieldForcingRisk = QStringLiteral("low");
        mesh.farfieldAdvice = QStringLiteral("Farfield shape/clearance is reasonable for preliminary plume screening.");
    }
}

// Axial stations of the nozzle and, with a plume, of the plume downstream of the exit.
std::vector<double> axialStations(const MeshReference& ref, bool plume, double plumeLengthDe)
{
    const double T = ref.throatRefinement;
    const double E = ref.exitRefinement;
    const double xit = ref.throatFraction;
    // Density 1 with a bump at the throat and one at the exit. A refinement factor of 1 removes
    // its bump, and nx cells need nx + 1 stations.
    const std::vector<double> xi = distributeByDensity(ref.nx + 1, [&](double u) {
        return 1.0 + (T - 1.0) * refinementBump(u - xit) + (E - 1.0) * refinementBump(u - 1.0);
    });
    std::vector<double> stations(xi.size());
    for (size_t i = 0; i < xi.size(); ++i)
        stations[i] = ref.x0 + xi[i] * (ref.xe - ref.x0);
    // Rounding could leave the last station just past the exit, where OuterBoundary would already
    // answer with the farfield shape. Setting it exactly keeps this column on the wall.
    stations.back() = ref.xe;
    if (!plume || ref.plumeCells <= 0)
        return stations;

    // The plume is distributed twice: the first pass shows how long its first cell would be, the
    // second adds density at the exit if that cell is longer than the last one in the nozzle.
    const PlumeAxialDensity first(ref.shockSpacing, plumeLengthDe);
    std::vector<double> pi;
    std::vector<double> integral;
    distributeByDensity(ref.plumeCells + 1, first, pi, integral);
    // The floors keep the quotient below finite if a cell has collapsed to zero length.
    const double firstPlume = std::max(pi[1] * ref.plumeLength, 1e-12);
    const double lastNozzle = std::max(stations[static_cast<size_t>(ref.nx)] - stations[static_cast<size_t>(ref.nx) - 1], 1e-12);
    // Never below 1, so the plume is only tightened to match the nozzle, never coarsened. A first
    // cell of 3 mm after a nozzle cell of 1 mm gives q = 3, which triples the density at the exit
    // and draws the first cells towards 1 mm.
    const double q = std::max(firstPlume / lastNozzle, 1.0);
    const double atExit = first(0.0);
    distributeByDensity(
        ref.plumeCells + 1, [&](double u) { return first(u) + (q - 1.0) * atExit * std::exp(-25.0 * u); }, pi, integral);
    // Starts at 1 because position 0 is the exit plane, already the last nozzle station. Adding it
    // again would create a column of zero-area cells.
    for (int k = 1; k <= ref.plumeCells; ++k)
        stations.push_back(ref.xe + pi[static_cast<size_t>(k)] * ref.plumeLength);
    return stations;
}

// Fills the mesh's quality figures and hands the aspect ratios back for the band diagnostics. The
// areas are measured first because the growth ratios divide by them.
void measureSingleBlockQuality(FlowfieldMesh& mesh, const EngineProfile& profile,
                               const FlowfieldMeshSettings& settings, std::vector<double>& aspect)
{
    measureCellAreas(mesh);
    const int NX = mesh.axialCells;
    const int ny = mesh.radialCells;
    measureAspectRatios(mesh, false, aspect);
    for (int i = 0; i < NX; ++i) {
        for (int j = 0; j < ny; ++j) {
            const int c = i * ny + j;
            const double a = mesh.cells[static_cast<size_t>(c)].area;
            // Written as a negated comparison so that a NaN area is skipped as well as a zero or
            // negative one.
            if (!(a > 0.0))
                continue;
            // Looks only at the next column and the next row, so each shared face is compared
            // once. The value -1 stands for no neighbour at the outlet or outer edge.
            for (const int neighbour : {i + 1 < NX ? c + ny : -1, j + 1 < ny ? c + 1 : -1}) {
                if (neighbour < 0)
                    continue;
                const double b = mesh.cells[static_cast<size_t>(neighbour)].area;
                if (!(b > 0.0))
                    continue;
                // Taking the larger quotient makes the order irrelevant: areas 2 and 3 give 1.5
                // either way round. The cell recorded as worst is the lower-numbered of the pair.
                const double ratio = std::max(a / b, b / a);
                if (ratio > mesh.maxGrowthRatio) {
                    mesh.maxGrowthRatio = ratio;
                    mesh.worstGrowthCell = c;
                }
            }
        }
    }
    // These two flags only lead to advisories; they do not make the mesh invalid.
    mesh.aspectThresholdExceeded = settings.maxAspectRatio < mesh.maxAspectRatio;
    mesh.growthThresholdExceeded = settings.maxGrowthRatio < mesh.maxGrowthRatio;

    const double rt = profile.throatRadiusM;
    if (rt > 0.0 && std::isfinite(mesh.throatX)) {
        int nearest = -1;
        double nearestGap = 0.0;
        for (int i = 0; i < NX; ++i) {
            // The axis cell can stand for its whole column because all nodes of a column share one
            // x.
            const double gap = std::fabs(mesh.cells[static_cast<size_t>(i * ny)].x - mesh.throatX);
            // Counts the columns whose centres lie within one throat radius on either side of the
            // throat.
            if (gap <= rt)
                ++mesh.throatAxialCells;
            if (nearest < 0 || gap < nearestGap) {
                nearest = i;
                nearestGap = gap;
            }
        }
        // Counts cells in the column closest to the throat. The 0.1% slack lets a centre on the
        // throat radius count despite rounding, and nearest stays negative if there are no
        // columns.
        for (int j = 0; nearest >= 0 && j < ny; ++j)
            if (mesh.cells[static_cast<size_t>(nearest * ny + j)].r <= 1.001 * rt)
                ++mesh.throatRadialCells;
        mesh.throatResolutionLow = mesh.throatAxialCells < 6 || mesh.throatRadialCells < 12;
    }
}

// Compares the finished plume with rules of thumb and adds text only. It reads the station after
// the exit, so it must not be called for a mesh without plume cells.
void raisePlumeAdvisories(FlowfieldMesh& mesh, const MeshReference& ref, const FlowfieldMeshSettings& settings,
                          const std::vector<double>& stations)
{
    const double re = ref.exitRadius;
    const double de = 2.0 * re;
    const int nx = ref.nx;
    const int np = ref.plumeCells;
    const double s = ref.shockSpacing;
    const double length = settings.plumeLengthExitDiam;
    const double first = stations[static_cast<size_t>(nx) + 1] - stations[static_cast<size_t>(nx)];
    if (re > 0.0 && first > 0.2 * de)
        addAdvisory(mesh, QStringLiteral("Plume near-exit axial spacing is coarse (first downstream cell %1 exit "
                                         "diameters). Initial plume angle and lip-region diagnostics are "
                                         "low-confidence; increase plume axial cells.")
                              .arg(fixedText(first / de, 2)));
    if (length < 6.0)
        addAdvisory(mesh, QStringLiteral("Plume domain length is %1 exit diameters. Underexpanded shock-cell screening "
                                         "is low-confidence below roughly 6 exit diameters; enlarge the plume domain "
                                         "before interpreting Mach-cell structure.")
                              .arg(fixedText(length, 1)));
    if (s > 0.0) {
        // Reports when the cell count in use is higher than the one requested, so that the user
        // can see why the mesh grew.
        if (ref.requestedPlumeCells < np)
            addAdvisory(mesh, QStringLiteral("Shock-cell mesh target increased plume axial cells from %1 to %2 to "
                                             "maintain about %3 cells per estimated %4 De spacing.")
                                  .arg(ref.requestedPlumeCells)
                                  .arg(np)
                                  .arg(ref.shockCellsTarget)
                                  .arg(fixedText(s, 2)));
        // An average over the whole plume that ignores clustering: spacing 3.11 with 320 cells
        // over 8 De gives about 124.
        const double perSpacing = s * np / std::max(length, 1e-12);
        // Without a configured target the check still runs, against 24 cells per spacing.
        const int target = ref.shockCellsTarget > 0 ? ref.shockCellsTarget : 24;
        if (perSpacing < target)
            addAdvisory(mesh, QStringLiteral("Plume axial resolution is low for the estimated shock-cell spacing (%1 "
                                             "cells/spacing; target %2). Increase plume axial cells or lower the "
                                             "configured target only for preview.")
                                  .arg(fixedText(perSpacing, 1))
                                  .arg(target));
        // A spacing of 3.11 in an 8 De domain covers about 2.6 and therefore draws this advisory.
        if (length < 3.0 * s)
            addAdvisory(mesh, QStringLiteral("Plume domain covers only %1 estimated shock-cell spacings; use at least "
                                             "three before interpreting shock-cell structure.")
                                  .arg(fixedText(length / s, 1)));
    }
    // Four exit diameters at least, more once the spacing exceeds 2.67: a spacing of 3.11 asks for
    // about 4.67.
    const double radiusTarget = s > 0.0 ? std::max(4.0, 1.5 * s) : 4.0;
    if (settings.plumeRadiusExitDiam < radiusTarget)
        addAdvisory(mesh, QStringLiteral("Plume farfield radius is %1 exit diameters. Underexpanded plume boundaries "
                                         "may sit too close to the shear/shock-cell region; increase plume radius for "
                                         "high-fidelity offline solves.")
                              .arg(fixedText(settings.plumeRadiusExitDiam, 1)));
    const int ny = ref.ny;
    // Nodes are stored column by column with ny + 1 per column, the layout written by
    // buildSingleBlockMesh. Both spacings below are read in the exit column nx.
    const auto nodeR = [&](int i, int j) { return mesh.nodes[static_cast<size_t>(i) * (ny + 1) + j].r; };
    const double centreSpacing = nodeR(nx, 1) - nodeR(nx, 0);
    if (centreSpacing > 0.08 * de)
        addAdvisory(mesh, QStringLiteral("Plume centerline radial spacing is coarse (first radial cell %1 exit "
                                         "diameters). Centerline pressure/shock-cell diagnostics may be numerically "
                                         "diffused; increase radial cells.")
                              .arg(fixedText(centreSpacing / de, 2)));
    // The outermost node of the exit column lies on the lip, so this is the height of the cell
    // next to the wall.
    const double lipSpacing = re - nodeR(nx, ny - 1);
    if (lipSpacing > 0.08 * de)
        addAdvisory(mesh, QStringLiteral("Plume/nozzle-lip radial spacing is coarse (near-wall cell %1 exit "
                                         "diameters). Shear-layer interpretation is low-confidence; increase radial "
                                         "cells or wall refinement.")
                              .arg(fixedText(lipSpacing / de, 2)));
}

}  // namespace

// Places the axial stations, fills each column with nodes up to the outer boundary, then builds
// cells, labelled edges and quality figures from those nodes. Node (i, j) has index i * (ny + 1) +
// j and cell (i, j) has i * ny + j; the helpers above rely on both. The mesh becomes valid only at
// the very end.
void buildSingleBlockMesh(FlowfieldMesh& mesh, const MeshReference& ref, const EngineProfile& profile,
                          const FlowfieldMeshSettings& settings)
{
    const bool plume = settings.includePlume;
    const std::vector<double> stations = axialStations(ref, plume, settings.plumeLengthExitDiam);
    const int nx = ref.nx;
    const int ny = ref.ny;
    const int NX = static_cast<int>(stations.size()) - 1;

    OuterBoundary outer{ref, plume, settings.farfieldBoundaryShape, 0.0};
    if (plume) {
        const double delta = std::max(0.02 * (ref.xe - ref.x0), 1e-9);
        // The wall slope is measured over the last 2% of the nozzle length, and a converging wall
        // counts as 0.
        const double wallSlope = std::max(0.0, (ref.exitRadius - ref.wall.radiusAt(ref.xe - delta)) / delta);
        const double requiredSlope = std::max(ref.farfieldRadius - ref.exitRadius, 0.0) / ref.plumeLength;
        // The steeper of the two, so the tangent line reaches the farfield radius by the outlet at
        // the latest: a wall slope of 0.1 with a required 0.2 gives 0.2. A steeper wall gets there
        // earlier and is capped.
        outer.tangentSlope = std::max(wallSlope, requiredSlope);
        // Has to follow the slope assignment, since it evaluates the outer boundary.
        assessFarfield(mesh, ref, outer, settings);
    }

    mesh.axialCells = NX;
    mesh.radialCells = ny;
    mesh.axialNodes = NX + 1;
    mesh.radialNodes = ny + 1;

    // Either a known spacing or a cell target is enough to switch to the stronger, narrower
    // centreline and lip clustering.
    const bool targeted = ref.shockSpacing > 0.0 || ref.shockCellsTarget > 0;
    RadialDensity density;
    density.wallGrowth = ref.wallRefinement - 1.0;
    density.plume = plume;
    density.centreAmplitude = targeted ? 4.0 : 2.0;
    density.centreLength = targeted ? 0.075 : 0.1;
    density.lipWidth = targeted ? 0.055 : 0.08;
    const double re = ref.exitRadius;

    mesh.nodes.resize(static_cast<size_t>(NX + 1) * static_cast<size_t>(ny + 1));
    std::vector<double> eta;
    std::vector<double> integral;
    // Stations with the same density share one distribution: every station without a plume, and
    // with one every station inside the lip radius and each run of equal outer radii.
    bool haveEta = false;
    double etaLipWeight = 0.0;
    double etaLipPosition = 0.0;
    for (int i = 0; i <= NX; ++i) {
        const double x = stations[static_cast<size_t>(i)];
        const double R = outer(x);
        // Up to 2% above the lip radius, the lip line practically coincides with the outer edge,
        // where the wall term already clusters cells, so the lip term stays off.
        if (plume && R > 1.02 * re) {
            // Fades in with the widening: at 1.1 exit radii the first factor is 0.2, from 1.5
            // upwards it is 1. The second is at least 1.5, so the lip is clustered even with exit
            // refinement 1.
            density.lipWeight = std::clamp(2.0 * (R / std::max(re, 1e-12) - 1.0), 0.0, 1.0)
                                * std::max(ref.exitRefinement - 1.0, 1.5);
            // The lip radius as a fraction of the local radius, so the cluster stays at a constant
            // physical radius while the mesh widens: at 1.5 exit radii it sits at 0.667.
            density.lipPosition = std::clamp(re / std::max(R, 1e-12), 0.03, 0.97);
        } else {
            density.lipWeight = 0.0;
            density.lipPosition = 0.0;
        }
        // Only these two density fields change from station to station. Another field that varies
        // with x would have to join this test, or a stale distribution would be reused.
        if (!haveEta || density.lipWeight != etaLipWeight || density.lipPosition != etaLipPosition) {
            distributeByDensity(ny + 1, density, eta, integral);
            haveEta = true;
            etaLipWeight = density.lipWeight;
            etaLipPosition = density.lipPosition;
        }
        FlowfieldMeshNode* row = &mesh.nodes[static_cast<size_t>(i) * (ny + 1)];
        for (int j = 0; j <= ny; ++j)
            row[j] = {x, R * eta[static_cast<size_t>(j)], i, j};
    }

    mesh.cells.resize(static_cast<size_t>(NX) * ny);
    for (int i = 0; i < NX; ++i) {
        for (int j = 0; j < ny; ++j) {
            FlowfieldMeshCell& cell = mesh.cells[static_cast<size_t>(i) * ny + j];
            const int n0 = i * (ny + 1) + j;
            // Runs counter-clockwise in the x-r plane: this node, the next column, the next column
            // one row up, then back to this column.
            cell.nodes = {n0, n0 + ny + 1, n0 + ny + 2, n0 + 1};
            cell.i = i;
            cell.j = j;
            setCellGeometry(cell, mesh.nodes);
        }
    }

    mesh.boundaryEdges.reserve(2 * static_cast<size_t>(NX) + 2 * static_cast<size_t>(ny));
    const auto node = [&](int i, int j) { return i * (ny + 1) + j; };
    // The last entry of each edge is the cell that owns it. Along the outer line the first nx
    // edges belong to the nozzle wall and the rest to the farfield, so without a plume there is no
    // farfield edge.
    for (int i = 0; i < NX; ++i) {
        mesh.boundaryEdges.push_back({node(i, 0), node(i + 1, 0), FlowfieldBoundaryLabel::Axis, i * ny});
        mesh.boundaryEdges.push_back({node(i, ny), node(i + 1, ny),
                                      i < nx ? FlowfieldBoundaryLabel::Wall : FlowfieldBoundaryLabel::Farfield,
                                      i * ny + ny - 1});
    }
    for (int j = 0; j < ny; ++j) {
        mesh.boundaryEdges.push_back({node(0, j), node(0, j + 1), FlowfieldBoundaryLabel::Inlet, j});
        mesh.boundaryEdges.push_back({node(NX, j), node(NX, j + 1), FlowfieldBoundaryLabel::Outlet, (NX - 1) * ny + j});
    }

    std::vector<double> aspect;
    // Runs before the validity check, so a rejected mesh still carries its measured figures.
    measureSingleBlockQuality(mesh, profile, settings, aspect);
    if (plume)
        computeBandDiagnostics(mesh, aspect, profile.exitRadiusM, profile.exitXM, 0.0, profile.exitRadiusM);

    // Leaves before any advisory is raised and before valid is set. The smallest area is converted
    // from square metres to square millimetres for the message.
    if (!mesh.qualityOk) {
        failMesh(mesh, QStringLiteral("Mesh generation produced %1 inverted/zero-area cell(s) (min area = %2 mm^2); the "
                                      "mesh is invalid.")
                           .arg(mesh.invertedCells)
                           .arg(QString::number(mesh.minAreaM2 * 1e6, 'g', 3)));
        return;
    }
    if (mesh.aspectThresholdExceeded)
        addAdvisory(mesh, QStringLiteral("Maximum cell aspect ratio %1 exceeds the advisory limit %2 (worst cell %3). "
                                         "Acceptable for preview; refine for a finite-volume solve.")
                              .arg(fixedText(mesh.maxAspectRatio, 1), fixedText(settings.maxAspectRatio, 1))
                              .arg(mesh.worstAspectCell));
    if (mesh.growthThresholdExceeded)
        addAdvisory(mesh, QStringLiteral("Maximum cell growth ratio %1 exceeds the advisory limit %2 (worst cell %3). "
                                         "Consider reducing the refinement factor.")
                              .arg(fixedText(mesh.maxGrowthRatio, 2), fixedText(settings.maxGrowthRatio, 2))
                              .arg(mesh.worstGrowthCell));
    if (mesh.throatResolutionLow)
        addAdvisory(mesh, QStringLiteral("Throat resolution is low (%1 axial x %2 radial cells across the throat). The "
                                         "choking station drives the whole solution; increase the throat refinement "
                                         "factor and/or radial cells for trustworthy throat-region detail.")
                              .arg(mesh.throatAxialCells)
                              .arg(mesh.throatRadialCells));
    // The cell count is tested too because a plume without axial cells adds no station behind the
    // exit for the advisories to read.
    if (plume && ref.plumeCells > 0)
        raisePlumeAdvisories(mesh, ref, settings, stations);
    // Reached only when the area check passed; advisories raised above do not prevent it.
    mesh.valid = true;
    mesh.statusText = QStringLiteral("Structured axisymmetric mesh: %1 x %2 cells (%3 nodes), all areas positive.")
                          .arg(mesh.axialCells)
                          .arg(mesh.radialCells)
                          .arg(mesh.nodes.size());
}

}  // namespace thlm
