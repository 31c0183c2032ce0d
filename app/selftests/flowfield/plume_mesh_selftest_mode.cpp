// --plume-mesh-selftest: the plume domains of the mesh generator on the default project, checked
// from the meshes, presets, adequacy records and auto-size proposals.
#include "app/modekit/flowfield_cli_support.h"
#include "project/memory_outcome.h"
#include "app/modekit/study_mesh_settings.h"
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "app/selftests/flowfield/report_pieces.h"
#include "app/selftests/selftest_report.h"

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "export/flowfield_result_json.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "project/project_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>

namespace thlm {
namespace {

// Generates nozzle and plume meshes for the default project and checks their counts, topology,
// spacing, seam shape and solver guidance. Small helpers reduce a mesh to one number or one yes/no
// answer, and the mode function compares those answers with limits or with other meshes. The
// project is solved once, and every mesh then comes from that contour and profile. The nozzle-only
// mesh and the exit position and radius measured from it serve as references for later sections,
// as does the list of preset meshes, so these must be built first. The one Euler solve is there to
// be refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes the flag of the run by reference, so one result can be gathered over all sections of the
// mode.
void check(bool& ok, const char* label, bool pass)
{
    reportCheck(ok, QString::fromUtf8(label), pass);
}

// Flushes after each line, so text already printed is not lost in the buffer if a later step ends
// the process. The temporary UTF-8 array lives until the print call returns, which keeps its
// pointer valid.
void printLine(const QString& text)
{
    std::fprintf(stdout, "  %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// NaN and infinity become n/a, so a missing measurement reads as missing in the report. For
// example, 0.12345 with two decimals gives 0.12.
QString num(double value, int decimals = 4)
{
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QStringLiteral("n/a");
}

// Counts the boundary edges with one label; the mode compares these counts with the axial and
// radial cell counts.
int countLabel(const FlowfieldMesh& mesh, FlowfieldBoundaryLabel label)
{
    return static_cast<int>(std::count_if(mesh.boundaryEdges.begin(), mesh.boundaryEdges.end(),
                                          [&](const FlowfieldBoundaryEdge& e) { return e.label == label; }));
}

// With all set, one single advisory must contain every part; parts spread over two advisories do
// not match. Without it, one part in one advisory is enough. Case is ignored.
bool anyAdvisory(const FlowfieldMesh& mesh, const std::vector<QString>& parts, bool all)
{
    for (const FlowfieldMeshAdvisory& a : mesh.advisories) {
        int found = 0;
        // Each part adds at most 1, however often it occurs in the text. For the parts duct and
        // second nozzle, a text with only duct gives 1 of 2 and fails when all is set.
        for (const QString& part : parts)
            found += a.text.contains(part, Qt::CaseInsensitive);
        if (all ? found == static_cast<int>(parts.size()) : found > 0)
            return true;
    }
    return false;
}

// Ignores case and returns false for an empty list.
bool anyText(const std::vector<QString>& texts, const QString& part)
{
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(part, Qt::CaseInsensitive); });
}

// Starts from minus infinity so that meshes lying wholly at negative x are measured correctly. A
// mesh without nodes returns minus infinity.
double maxNodeX(const FlowfieldMesh& mesh)
{
    double x = -std::numeric_limits<double>::infinity();
    for (const FlowfieldMeshNode& n : mesh.nodes)
        x = std::max(x, n.x);
    return x;
}

// Starts from 0, which is enough because a radius is not negative; a mesh without nodes returns 0.
double maxNodeR(const FlowfieldMesh& mesh)
{
    double r = 0.0;
    for (const FlowfieldMeshNode& n : mesh.nodes)
        r = std::max(r, n.r);
    return r;
}

// The first radial spacing of the station nearest x.
double firstRadialSpacingNear(const FlowfieldMesh& mesh, double x)
{
    int station = -1;
    double gap = std::numeric_limits<double>::infinity();
    // The first pass picks the station through its node in radial row 0, and the second reads rows
    // 0 and 1 of that station. The strict comparison keeps the first of two equally near stations.
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.j == 0 && std::fabs(n.x - x) < gap) {
            gap = std::fabs(n.x - x);
            station = n.i;
        }
    // Both radii start as NaN, so a missing row makes the difference NaN. The callers' comparisons
    // with it are then false and their check fails.
    double r0 = kNaN;
    double r1 = kNaN;
    for (const FlowfieldMeshNode& n : mesh.nodes) {
        if (n.i != station)
            continue;
        if (n.j == 0)
            r0 = n.r;
        if (n.j == 1)
            r1 = n.r;
    }
    return r1 - r0;
}

// The radius of the jet-core top row (radial index coreRows) at the station nearest x.
double seamRadiusNear(const FlowfieldMesh& mesh, int coreRows, double x)
{
    // Stays NaN if no node has this radial index, which happens when coreRows does not belong to
    // the mesh passed in.
    double best = kNaN;
    double gap = std::numeric_limits<double>::infinity();
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.j == coreRows && std::fabs(n.x - x) < gap) {
            gap = std::fabs(n.x - x);
            best = n.r;
        }
    return best;
}

// Compares coordinates with exact equality, so the smallest drift in a node counts as a
// difference. Nodes must also come in the same order. For cells only the number is compared.
bool sameNodes(const FlowfieldMesh& a, const FlowfieldMesh& b)
{
    if (a.nodes.size() != b.nodes.size() || a.cells.size() != b.cells.size())
        return false;
    for (size_t k = 0; k < a.nodes.size(); ++k)
        if (a.nodes[k].x != b.nodes[k].x || a.nodes[k].r != b.nodes[k].r)
            return false;
    return true;
}

// Every side of every cell is either one boundary edge owned by that cell or shared by exactly two
// cells: the pairing the face connectivity of a solver is built from.
bool facesPaired(const FlowfieldMesh& mesh)
{
    if (!mesh.valid || mesh.cells.empty())
        return false;
    // Maps each undirected side to the number of cells that use it. The boundary edges are then
    // struck off, and what remains must be interior.
    std::map<std::uint64_t, int> sides;
    const auto key = [](int a, int b) {
        // The smaller node index goes in the upper 32 bits and the larger in the lower, so the
        // side 7 to 3 and the side 3 to 7 share one key. Without this ordering, neighbours that
        // walk a common side in opposite directions would not meet.
        return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | static_cast<std::uint32_t>(std::max(a, b));
    };
    // The modulo closes the loop: for k = 3 the side runs from node 3 of the cell back to node 0.
    for (const FlowfieldMeshCell& c : mesh.cells)
        for (int k = 0; k < 4; ++k)
            ++sides[key(c.nodes[static_cast<size_t>(k)], c.nodes[static_cast<size_t>((k + 1) % 4)])];
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges) {
        auto it = sides.find(key(e.node0, e.node1));
        // A boundary edge must match a side used by one cell. An unknown side, an interior side
        // with count 2 or a cell index out of range fails the mesh.
        if (it == sides.end() || it->second != 1 || e.cell < 0 || e.cell >= static_cast<int>(mesh.cells.size()))
            return false;
        // Zero marks the side as used up, so a second boundary edge on the same side fails the
        // test above.
        it->second = 0;
    }
    for (const auto& [k, count] : sides)
        if (count != 0 && count != 2)
            return false;
    return true;
}

// The order must match the indices of plumeBands, because the diagnostic loop uses one index for
// both arrays.
const char* const kBandNames[4] = {"core", "shear", "transition", "farfield"};

}  // namespace

// Works from simple meshes to derived ones: nozzle and plume, shock cells, presets, flare
// overrides, external domain, farfield shapes, adequacy and auto-size. Later sections reuse the
// settings and meshes of earlier ones, so their order matters. Returns 0 if all checks held and 2
// otherwise.
int runPlumeMeshSelftestMode(const CliContext&)
{
    bool ok = true;
    const ProjectData project;
    const EngineSolveResult result = Solver().solve(project, nullptr);
    const EngineProfile profile = buildEngineProfile(project, result);
    const NozzleContourSpec contour = nozzleContourSpec(project, result);
    // Every mesh of this mode passes through here with the same contour and profile, so two meshes
    // can differ only through their settings.
    const auto meshOf = [&](const FlowfieldMeshSettings& s) { return unlessOutOfMemory(
        generateAxisymmetricMesh(contour, profile, s)); };

    const double solvedMach = result.performance.exitMach;
    // The estimates below need a supersonic Mach number. A solved value of NaN, 0.8 or exactly 1.0
    // is replaced by 3.0.
    const double mach = std::isfinite(solvedMach) && solvedMach > 1.0 ? solvedMach : 3.0;
    const double pe = result.performance.exitPressurePa;
    const double pa = project.ambientPressurePa;
    // If either pressure is not positive, the ratio becomes 1, the matched case. This also avoids
    // a division by zero.
    const double ratio = pe > 0.0 && pa > 0.0 ? pe / pa : 1.0;
    const double exitDiameter = result.geometry.exitDiameterM;
    // Measured in exit diameters, like the plume length and radius it is compared with.
    const double spacing = flowfieldExpectedShockCellSpacingExitDiam(mach);

    const FlowfieldMeshSettings base;
    // Copied from the base settings, so the nozzle part keeps the same axial cells and the two
    // meshes can be compared cell for cell.
    FlowfieldMeshSettings plumeSettings = base;
    plumeSettings.includePlume = true;
    plumeSettings.plumeAxialCells = 50;
    const FlowfieldMesh nozzle = meshOf(base);
    const FlowfieldMesh plume = meshOf(plumeSettings);
    std::fprintf(stdout, "[plume-mesh-selftest] (Milestone G1)\n");
    printLine(plume.statusText);

    // Plume mesh against the nozzle-only mesh.
    check(ok, "plume mesh valid", plume.valid);
    check(ok, "plume mesh adds downstream axial cells", plume.axialCells > nozzle.axialCells);
    check(ok, "plume mesh no inverted cells", plume.invertedCells == 0 && plume.qualityOk);
    check(ok, "plume mesh min area > 0", plume.minAreaM2 > 0.0);
    // Equality shows that the plume part adds no wall: there is one wall edge for each axial cell
    // of the nozzle and none downstream.
    check(ok, "plume mesh has wall (nozzle) edges", countLabel(plume, FlowfieldBoundaryLabel::Wall) == nozzle.axialCells);
    const int farfieldEdges = countLabel(plume, FlowfieldBoundaryLabel::Farfield);
    // Each added axial column must carry one farfield edge. For example, 60 nozzle columns and 50
    // farfield edges require 110 columns in all.
    check(ok, "plume mesh has farfield edges", farfieldEdges >= 1 && plume.axialCells == nozzle.axialCells + farfieldEdges);
    // The axis has one edge for each column, nozzle and plume together; the inlet and outlet below
    // have one for each radial cell.
    check(ok, "plume mesh axis spans full domain", countLabel(plume, FlowfieldBoundaryLabel::Axis) == plume.axialCells);
    check(ok, "plume mesh inlet/outlet edge counts",
          countLabel(plume, FlowfieldBoundaryLabel::Inlet) == plume.radialCells
              && countLabel(plume, FlowfieldBoundaryLabel::Outlet) == plume.radialCells);
    const double exitX = maxNodeX(nozzle);
    double exitRadius = 0.0;
    // The exit radius is measured as the largest r among the nodes at the last x position, with a
    // tolerance of 1e-9 for rounding. Later sections divide by it and place their limits with it.
    for (const FlowfieldMeshNode& n : nozzle.nodes)
        if (std::fabs(n.x - exitX) <= 1e-9)
            exitRadius = std::max(exitRadius, n.r);
    check(ok, "plume extends well downstream of the exit", maxNodeX(plume) > exitX + exitRadius);
    check(ok, "plume farfield radius exceeds exit radius", maxNodeR(plume) > 2.0 * exitRadius);
    const double nozzleDr = firstRadialSpacingNear(nozzle, exitX);
    const double plumeDr = firstRadialSpacingNear(plume, exitX);
    printLine(QStringLiteral("exit centerline dr: nozzle-only=%1 plume=%2").arg(num(nozzleDr, 6), num(plumeDr, 6)));
    // The two positive tests also reject NaN, which the spacing helper returns when a row is
    // missing.
    check(ok, "plume mesh adds centerline refinement for shock-cell diagnostics",
          nozzleDr > 0.0 && plumeDr > 0.0 && plumeDr < nozzleDr);

    // Shock-cell meshes.
    FlowfieldMeshSettings shockSettings = plumeSettings;
    shockSettings.radialCells = 64;
    shockSettings.wallRefinement = 4.0;
    shockSettings.exitRefinement = 6.0;
    // This request is far too small for the minimum of 32 cells per spacing set below. The length
    // is at least 3.8 spacings, so 24 cells give at most about 6.3 per spacing, and the check can
    // pass only if the generator raises the count.
    shockSettings.plumeAxialCells = 24;
    // The larger value wins: a spacing of 3 gives 11.4 exit diameters, while a spacing of 2 gives
    // 7.6 and is lifted to 10.
    shockSettings.plumeLengthExitDiam = std::max(3.8 * spacing, 10.0);
    shockSettings.plumeRadiusExitDiam = std::max(1.7 * spacing, 5.0);
    shockSettings.shockCellSpacingEstimateExitDiam = spacing;
    shockSettings.minCellsPerShockCellSpacing = 32;
    const FlowfieldMesh shock = meshOf(shockSettings);
    check(ok, "underexpanded shock-cell mesh valid", shock.valid);
    check(ok, "underexpanded shock-cell mesh no inverted cells", shock.valid && shock.invertedCells == 0 && shock.qualityOk);
    // The estimate works from the settings alone, so it must raise the plume cell count in the
    // same way as the generator to agree exactly.
    check(ok, "shock-cell mesh estimate matches generated cell count",
          shock.valid && estimateAxisymmetricMeshSize(shockSettings).cellCount == static_cast<qint64>(shock.cells.size()));
    // Subtracting the nozzle columns is valid because the shock settings keep the axial cell count
    // of the base.
    const int shockPlumeCells = shock.axialCells - nozzle.axialCells;
    // Turns cells over the whole length into cells per spacing. With 128 cells, a spacing of 3 and
    // a length of 11.4, the result is about 33.7, above the limit of 32.
    const double cellsPerSpacing = shockPlumeCells * spacing / shockSettings.plumeLengthExitDiam;
    printLine(QStringLiteral("shock-cell mesh target: spacingDe=%1 cellsPerSpacing=%2 plumeCells=%3 lengthDe=%4 farfieldDe=%5")
                  .arg(num(spacing, 3), num(cellsPerSpacing, 1))
                  .arg(shockPlumeCells)
                  .arg(num(shockSettings.plumeLengthExitDiam, 2), num(shockSettings.plumeRadiusExitDiam, 2)));
    check(ok, "shock-cell mesh enforces cells per expected spacing", shock.valid && cellsPerSpacing >= 32.0);
    // Tests the chosen settings, not the mesh. The factor 3.8 above keeps the quotient over 3, and
    // testing the spacing first avoids dividing by zero.
    check(ok, "shock-cell mesh domain covers multiple estimated shock cells",
          spacing > 0.0 && shockSettings.plumeLengthExitDiam / spacing >= 3.0);
    check(ok, "shock-cell mesh farfield is not too close", shockSettings.plumeRadiusExitDiam >= std::max(1.5 * spacing, 4.0));
    FlowfieldMeshSettings coarseSettings = plumeSettings;
    coarseSettings.radialCells = 12;
    coarseSettings.plumeAxialCells = 12;
    coarseSettings.plumeLengthExitDiam = 2.0 * spacing;
    coarseSettings.plumeRadiusExitDiam = 2.0;
    coarseSettings.shockCellSpacingEstimateExitDiam = spacing;
    // Asks for no minimum. Twelve cells over a length of two spacings are six per spacing, which
    // is the coarse case wanted here.
    coarseSettings.minCellsPerShockCellSpacing = 0;
    const FlowfieldMesh coarse = meshOf(coarseSettings);
    // A coarse mesh has to stay usable, so it must be valid and also carry an advisory. Any one of
    // the four phrases is enough.
    check(ok, "coarse shock-cell mesh remains valid but warns",
          coarse.valid && coarse.invertedCells == 0
              && anyAdvisory(coarse, {QStringLiteral("shock-cell"), QStringLiteral("axial resolution"),
                                      QStringLiteral("farfield radius"), QStringLiteral("estimated shock")},
                             false));

    // Presets, their meshes and the multiblock diagnostics.
    struct PresetCase {
        FlowfieldPlumeDomainPreset preset;
        FlowfieldPlumeDomainPresetConfig config;
        FlowfieldMesh mesh;
        // Worked out from the settings, not read from the mesh, so that the topology check can
        // compare what was asked for with what was built.
        bool multiblock;
    };
    std::vector<PresetCase> presets;
    for (const FlowfieldPlumeDomainPreset preset : flowfieldPlumeDomainPresets()) {
        // Every preset is configured for the solved Mach number and pressure ratio, so the limits
        // below are tested at the operating point of the default project.
        const FlowfieldPlumeDomainPresetConfig config = flowfieldPlumeDomainPresetConfig(preset, mach, ratio);
        const FlowfieldMeshSettings& s = config.settings;
        // All three conditions are needed: an offset without permission to extend, or permission
        // with a zero offset, does not count as a multiblock request.
        const bool multiblock = s.includePlume && s.allowUpstreamBoundaryExtension && s.upstreamBoundaryOffsetExitDiam > 0.0;
        presets.push_back({preset, config, meshOf(s), multiblock});
    }
    // These flags start true and are joined with each result, so one failing preset is enough to
    // fail the check for the whole list.
    bool presetMeshesValid = true;
    bool guidance = true;
    bool honestTopology = true;
    for (const PresetCase& p : presets) {
        const FlowfieldMeshSettings& s = p.config.settings;
        // A plume preset needs a good mesh and usable extents. A preset without a plume is
        // accepted only if it is InternalNozzleOnly.
        if (s.includePlume)
            presetMeshesValid = presetMeshesValid && p.mesh.valid && p.mesh.qualityOk && s.plumeLengthExitDiam > 0.0
                                && s.plumeRadiusExitDiam > 0.0 && effectivePlumeAxialCells(s) >= 2 && s.radialCells > 3;
        else
            presetMeshesValid = presetMeshesValid && p.preset == FlowfieldPlumeDomainPreset::InternalNozzleOnly;
        const FlowfieldPlumeDomainPresetConfig& c = p.config;
        guidance = guidance && !flowfieldPlumeDomainPresetName(p.preset).isEmpty() && !c.solveStrategyName.isEmpty()
                   && !c.accuracyName.isEmpty() && !c.limiterName.isEmpty() && !c.backendName.isEmpty()
                   && !c.farfieldShapeName.isEmpty() && !c.description.isEmpty();
        // A multiblock request must give the full external domain and name a first-order scheme,
        // in line with the refusal of second-order solves on such a mesh further down. Other
        // presets must stay a single block and must not claim the external domain.
        if (p.multiblock)
            honestTopology = honestTopology && p.mesh.fullExternalAmbientDomain
                             && c.accuracyName.contains(QStringLiteral("First-order"));
        else
            honestTopology = honestTopology && p.mesh.singleBlock && !p.mesh.fullExternalAmbientDomain;
    }
    check(ok, "domain presets generate valid meshes for their requested domain", presetMeshesValid);
    check(ok, "plume domain presets carry solver/backend/shape guidance", guidance);
    check(ok, "plume domain presets report structured vs full-external topology honestly", honestTopology);

    printLine(QStringLiteral("--- multiblock plume mesh growth diagnostic ---"));
    bool growthReported = true;
    bool bandsExposed = true;
    bool partition = true;
    bool worstCells = true;
    bool growthBracketed = true;
    bool aspectBracketed = true;
    bool growthAtLip = true;
    double worstGrowth = 0.0;
    double worstAspect = 0.0;
    // The minima start at infinity and the maxima at 0, so the first multiblock preset replaces
    // them.
    double minSeamRise = std::numeric_limits<double>::infinity();
    double minFlare = std::numeric_limits<double>::infinity();
    double worstShearGrowth = 0.0;
    double worstCoreGrowth = 0.0;
    double worstFarfieldAspect = 0.0;
    int multiblockCount = 0;
    for (const PresetCase& p : presets) {
        if (!p.multiblock)
            continue;
        ++multiblockCount;
        const FlowfieldMesh& m = p.mesh;
        // The top row of the jet core has the radial index radialCells, which is where the seam
        // helper looks for its nodes.
        const int coreRows = std::max(p.config.settings.radialCells, 1);
        // The seam radius at the downstream end as a multiple of the exit radius. A seam at 0.13 m
        // behind an exit of 0.10 m gives 1.3, above the limit of 1.2 used later.
        const double rise = seamRadiusNear(m, coreRows, maxNodeX(m)) / exitRadius;
        minSeamRise = std::min(minSeamRise, rise);
        minFlare = std::min(minFlare, m.plumeSeamFlareTangent);
        worstGrowth = std::max(worstGrowth, m.maxGrowthRatio);
        worstAspect = std::max(worstAspect, m.maxAspectRatio);
        growthReported = growthReported && m.valid && m.growthRatioAvailable && std::isfinite(m.maxGrowthRatio) && m.maxGrowthRatio >= 1.0;
        const QString growthText = m.growthRatioAvailable ? num(m.maxGrowthRatio, 2) : QStringLiteral("n/a");
        printLine(QStringLiteral("%1: cells=%2 maxAspect=%3 @ %4 maxGrowth=%5 exceeded=%6 seamFlare=%7 x%8")
                      .arg(flowfieldPlumeDomainPresetName(p.preset))
                      .arg(m.cells.size())
                      .arg(num(m.maxAspectRatio, 1))
                      .arg(plumeProbeText(m.cells, m.worstAspectCell, exitX, 2.0 * exitRadius, exitRadius))
                      .arg(growthText)
                      .arg(m.growthThresholdExceeded ? QStringLiteral("yes") : QStringLiteral("no"))
                      .arg(num(m.plumeSeamFlareTangent, 3), num(rise, 2)));
        QString bands = QStringLiteral("  bands:");
        // Collected over the four bands and compared with the values for the whole mesh after the
        // loop.
        int total = 0;
        double bandGrowth = 0.0;
        double bandAspect = 0.0;
        for (int b = 0; b < 4; ++b) {
            const FlowfieldMeshBandStats& band = m.plumeBands[static_cast<size_t>(b)];
            bands += QStringLiteral(" %1(n=%2 asp=%3 grow=%4)")
                         .arg(QString::fromLatin1(kBandNames[b]))
                         .arg(band.cellCount)
                         .arg(num(band.maxAspectRatio, 1), num(band.maxGrowthRatio, 2));
            total += band.cellCount;
            bandGrowth = std::max(bandGrowth, band.maxGrowthRatio);
            bandAspect = std::max(bandAspect, band.maxAspectRatio);
            // An empty band has no worst cell, so only bands with cells must name one, and its
            // index must lie inside the mesh.
            if (band.cellCount > 0)
                worstCells = worstCells && band.worstAspectCell >= 0 && band.worstGrowthCell >= 0
                             && band.worstAspectCell < static_cast<int>(m.cells.size())
                             && band.worstGrowthCell < static_cast<int>(m.cells.size());
            // No band may exceed the maximum of the whole mesh. The relative slack of 1e-12 allows
            // for rounding only.
            growthBracketed = growthBracketed && band.maxGrowthRatio <= m.maxGrowthRatio * (1.0 + 1e-12);
            aspectBracketed = aspectBracketed && band.maxAspectRatio <= m.maxAspectRatio * (1.0 + 1e-12);
        }
        printLine(bands);
        // Only the core and farfield bands must contain cells; the shear and transition bands may
        // be empty.
        bandsExposed = bandsExposed && m.bandDiagnosticsAvailable && m.plumeBands[0].cellCount > 0 && m.plumeBands[3].cellCount > 0;
        // A cell left out of the bands or counted in two of them changes the sum and fails this
        // test.
        partition = partition && total == static_cast<int>(m.cells.size());
        // The other half of the bracket: the largest band value must reach that of the mesh. Bands
        // of 1.2, 3.5, 2.8 and 1.4 agree with a mesh maximum of 3.5, but a mesh maximum of 3.6
        // would fail here although every band passed in the loop.
        growthBracketed = growthBracketed && std::fabs(bandGrowth - m.maxGrowthRatio) <= 1e-12 * m.maxGrowthRatio;
        aspectBracketed = aspectBracketed && std::fabs(bandAspect - m.maxAspectRatio) <= 1e-12 * m.maxAspectRatio;
        // The worst face pair lies in the shear band around the seam, or in the transition band
        // just above it at the lip where the outer band begins.
        const FlowfieldMeshBandStats& shear = m.plumeBands[1];
        const FlowfieldMeshBandStats& transition = m.plumeBands[2];
        // Reaching the mesh maximum within rounding shows that the worst growth occurs in that
        // band. One of the two bands is enough.
        growthAtLip = growthAtLip
                      && (shear.maxGrowthRatio >= m.maxGrowthRatio * (1.0 - 1e-12)
                          || transition.maxGrowthRatio >= m.maxGrowthRatio * (1.0 - 1e-12));
        // These three maxima are only printed; the checks below use the values for the whole mesh.
        worstShearGrowth = std::max(worstShearGrowth, shear.maxGrowthRatio);
        worstCoreGrowth = std::max(worstCoreGrowth, m.plumeBands[0].maxGrowthRatio);
        worstFarfieldAspect = std::max(worstFarfieldAspect, m.plumeBands[3].maxAspectRatio);
    }
    printLine(QStringLiteral("worst growth across plume presets = %1").arg(num(worstGrowth, 2)));
    printLine(QStringLiteral("worst aspect = %1").arg(num(worstAspect, 1)));
    printLine(QStringLiteral("min seam flare across multiblock plume presets = %1").arg(num(minFlare, 3)));
    printLine(QStringLiteral("worst shear-band growth = %1, core-band growth = %2, farfield-band aspect = %3")
                  .arg(num(worstShearGrowth, 2), num(worstCoreGrowth, 2), num(worstFarfieldAspect, 1)));
    // The flags start true, so without the count a list with no multiblock preset would pass with
    // nothing examined.
    check(ok, "multiblock plume meshes report a growth ratio (not n/a)", multiblockCount > 0 && growthReported);
    // The lower limit rejects the starting value 0, which would remain if no multiblock mesh had
    // been measured.
    check(ok, "multiblock plume seam growth stays out of the 20-40x regime (< 8x)", worstGrowth > 1.0 && worstGrowth < 8.0);
    check(ok, "plume preset meshes keep aspect ratios in the measured-convergent band (< 120)",
          worstAspect > 0.0 && worstAspect < 120.0);
    // The minimum starts at infinity and would pass this limit untouched, so the count must be
    // tested as well.
    check(ok, "shear-following flare is active (downstream seam rises >= 1.2x r_exit)", multiblockCount > 0 && minSeamRise > 1.2);
    check(ok, "multiblock plume meshes expose per-band diagnostics (core/shear/transition/farfield)",
          multiblockCount > 0 && bandsExposed);
    check(ok, "per-band cell counts partition the mesh exactly (sum == total cells)", multiblockCount > 0 && partition);
    check(ok, "per-band worst-cell locations are populated where the band has cells", multiblockCount > 0 && worstCells);
    check(ok, "per-band growth maxima are bracketed by and reach the global worst growth", multiblockCount > 0 && growthBracketed);
    check(ok, "per-band aspect maxima are bracketed by and reach the global worst aspect", multiblockCount > 0 && aspectBracketed);
    check(ok, "worst multiblock plume growth is localized to the shear/lip band", multiblockCount > 0 && growthAtLip);
    int nozzleBandCells = 0;
    // Summing all bands shows that they are really empty, not just marked as unavailable.
    for (const FlowfieldMeshBandStats& band : nozzle.plumeBands)
        nozzleBandCells += band.cellCount;
    check(ok, "nozzle-only mesh does not expose plume/shear/farfield bands",
          !nozzle.bandDiagnosticsAvailable && nozzleBandCells == 0);

    // Flare tangent and overrides.
    check(ok, "flare tangent reproduces the legacy 0.12 anchor at nominal Mach 3 / Pe=Pa",
          std::fabs(flowfieldPlumeFlareTangent(3.0, 1.0) - 0.12) < 1e-9);
    // Two kinds of unusable input must give the fallback slope: NaN for both arguments, and a
    // subsonic Mach number of 0.5 with a valid pressure ratio.
    check(ok, "flare tangent degrades to 0.12 with no usable signal",
          std::fabs(flowfieldPlumeFlareTangent(kNaN, kNaN) - 0.12) < 1e-12
              && std::fabs(flowfieldPlumeFlareTangent(0.5, 1.0) - 0.12) < 1e-12);
    // The comparisons are strict, so the slopes at Mach 2, 3 and 5 must not be flattened to the
    // same limit.
    check(ok, "flare tangent increases monotonically with exit Mach",
          flowfieldPlumeFlareTangent(5.0, 1.0) > flowfieldPlumeFlareTangent(3.0, 1.0)
              && flowfieldPlumeFlareTangent(3.0, 1.0) > flowfieldPlumeFlareTangent(2.0, 1.0));
    check(ok, "flare tangent widens for underexpanded and narrows for overexpanded plumes",
          flowfieldPlumeFlareTangent(3.0, 3.0) > flowfieldPlumeFlareTangent(3.0, 1.0)
              && flowfieldPlumeFlareTangent(3.0, 1.0) > flowfieldPlumeFlareTangent(3.0, 0.5));
    bool bounded = true;
    // Sweeps Mach 1.5 to 12 in steps of 0.5 and pressure ratios 0.2 to 5.0 in steps of 0.4, which
    // makes 22 by 13 points.
    for (int mi = 0; mi <= 21; ++mi) {
        // Reset for each Mach number, because only the growth with pressure ratio is followed
        // here. The value -1 lets the first point pass.
        double previous = -1.0;
        for (int ri = 0; ri <= 12; ++ri) {
            const double t = flowfieldPlumeFlareTangent(1.5 + 0.5 * mi, 0.2 + 0.4 * ri);
            // The slope may stay level between neighbouring points, since the limits 0.06 and 0.25
            // can hold it constant, but it may not fall.
            bounded = bounded && t >= 0.06 - 1e-12 && t <= 0.25 + 1e-12 && t >= previous - 1e-12;
            previous = t;
        }
    }
    check(ok, "flare tangent stays within the safe [0.06, 0.25] bound over a Mach/PR sweep", bounded);

    FlowfieldMeshSettings legacySettings =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShearLayerPlume, mach, ratio).settings;
    // Zero stands for no override, so the generator uses its own slope, which a later check
    // expects to be recorded as 0.12.
    legacySettings.plumeSeamFlareTangentOverride = 0.0;
    const FlowfieldMesh legacy = meshOf(legacySettings);
    const auto withFlare = [&](double flare) {
        // Works on a copy, so each variant differs from the legacy mesh in the flare tangent
        // alone.
        FlowfieldMeshSettings s = legacySettings;
        s.plumeSeamFlareTangentOverride = flare;
        return meshOf(s);
    };
    // Giving the default slope explicitly must lead to the same node positions bit for bit, not
    // just to similar ones.
    check(ok, "flare override == 0.12 reproduces the legacy mesh exactly (no silent drift)",
          legacy.valid && sameNodes(withFlare(0.12), legacy));
    // The two ends of the accepted range; the checks below compare their validity, their seam at
    // the exit and their downstream rise.
    const FlowfieldMesh narrowFlare = withFlare(0.06);
    const FlowfieldMesh wideFlare = withFlare(0.25);
    check(ok, "flare override min/max keep the multiblock mesh valid with no inverted cells",
          narrowFlare.valid && narrowFlare.invertedCells == 0 && wideFlare.valid && wideFlare.invertedCells == 0);
    const int legacyCoreRows = std::max(legacySettings.radialCells, 1);
    // The seam must start at the nozzle lip whatever the slope, or the core and the outer block
    // would not meet there. The tolerance is relative: for an exit radius of 0.1 m it is 1e-7 m.
    const auto anchored = [&](const FlowfieldMesh& m) {
        const double r = seamRadiusNear(m, legacyCoreRows, exitX);
        return std::isfinite(r) && std::fabs(r - exitRadius) <= 1e-6 * exitRadius;
    };
    check(ok, "flare override keeps the exit-plane seam anchored at r_exit (conformal)",
          anchored(narrowFlare) && anchored(wideFlare));
    // The rise is given as a fraction above the exit radius, so a seam ending at 0.12 m behind an
    // exit of 0.10 m gives 0.2.
    const double narrowRise = seamRadiusNear(narrowFlare, legacyCoreRows, maxNodeX(narrowFlare)) / exitRadius - 1.0;
    const double wideRise = seamRadiusNear(wideFlare, legacyCoreRows, maxNodeX(wideFlare)) / exitRadius - 1.0;
    check(ok, "a larger flare override produces a larger downstream seam rise", wideRise > narrowRise + 1e-9 && narrowRise > 0.0);
    // Twice the upper limit. The mesh must still be built, record the limited value 0.25 and carry
    // one advisory that contains both phrases.
    const FlowfieldMesh clamped = withFlare(0.5);
    check(ok, "out-of-range flare override is clamped, recorded, and warned (not silent)",
          clamped.valid && clamped.invertedCells == 0 && std::fabs(clamped.plumeSeamFlareTangent - 0.25) < 1e-9
              && anyAdvisory(clamped, {QStringLiteral("seam-flare"), QStringLiteral("outside")}, true));

    // The operating-point-flare preset.
    const PresetCase& flarePreset = presets[static_cast<size_t>(FlowfieldPlumeDomainPreset::ShearLayerPlume)];
    // The enum value serves as the list index, so the presets must be listed in enum order from 0
    // without gaps. Otherwise these references would name the wrong preset.
    const PresetCase& standard = presets[static_cast<size_t>(FlowfieldPlumeDomainPreset::StandardPlume)];
    const PresetCase& compact = presets[static_cast<size_t>(FlowfieldPlumeDomainPreset::CompactPlume)];
    const FlowfieldMeshSettings& fs = flarePreset.config.settings;
    const FlowfieldMeshSettings& ss = standard.config.settings;
    // Exact equality is intended: with the same extents, a comparison of the two presets is not
    // mixed with a change of domain size.
    check(ok, "operating-point-flare preset shares the standard plume extents (axial/length/radius)",
          fs.axialCells == ss.axialCells && fs.plumeLengthExitDiam == ss.plumeLengthExitDiam
              && fs.plumeRadiusExitDiam == ss.plumeRadiusExitDiam);
    // The value must be above zero because zero means no override.
    check(ok, "operating-point-flare preset sets a bounded (>0, <=0.25) seam-flare override",
          fs.plumeSeamFlareTangentOverride > 0.0 && fs.plumeSeamFlareTangentOverride <= 0.25);
    check(ok, "operating-point-flare preset generates a valid multiblock mesh with no inverted cells",
          flarePreset.mesh.valid && !flarePreset.mesh.singleBlock && flarePreset.mesh.invertedCells == 0);
    // A match within 1e-9 also shows that the generator did not have to limit the requested slope.
    check(ok, "operating-point-flare mesh records the actual flare tangent it used (provenance)",
          std::fabs(flarePreset.mesh.plumeSeamFlareTangent - fs.plumeSeamFlareTangentOverride) <= 1e-9
              && flarePreset.mesh.plumeSeamFlareTangent >= 0.06 && flarePreset.mesh.plumeSeamFlareTangent <= 0.25);
    // At Mach 3 and pressure ratio 1 the computed slope is the default 0.12. The legacy mesh was
    // configured at the solved operating point, so equal nodes also require that the other preset
    // settings give the same geometry at both points.
    const FlowfieldMesh nominal =
        meshOf(flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShearLayerPlume, 3.0, 1.0).settings);
    check(ok, "operating-point-flare preset reduces EXACTLY to the legacy-anchor mesh at nominal Mach 3 / Pe=Pa",
          nominal.valid && sameNodes(nominal, legacy));
    check(ok, "legacy-anchor multiblock mesh records the 0.12 flare tangent (provenance)",
          std::fabs(legacy.plumeSeamFlareTangent - 0.12) < 1e-9);

    // Preset extents.
    const FlowfieldPlumeDomainPresetConfig stability =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::NearOptimalStability, mach, 1.0);
    check(ok, "near-optimal plume preset keeps farfield away from close-boundary setup",
          stability.settings.plumeLengthExitDiam >= 6.0 && stability.settings.plumeRadiusExitDiam >= 4.0
              && stability.accuracyName.contains(QStringLiteral("First-order")));
    const FlowfieldMeshSettings& cs = compact.config.settings;
    // Both extents must be strictly larger; a plume that is longer but not wider would fail.
    check(ok, "standard plume preset is less boundary-constrained than compact preview",
          ss.plumeLengthExitDiam > cs.plumeLengthExitDiam && ss.plumeRadiusExitDiam > cs.plumeRadiusExitDiam);

    // The full external domain.
    const FlowfieldMeshSettings externalSettings =
        ladderMeshSettings(120, 32, StudyMeshOptions{.plume = true, .rectangularFarfield = true, .fullExternal = true,
                                                     .result = result, .project = project});
    const FlowfieldMesh external = meshOf(externalSettings);
    check(ok, "full-external opt-in builds a full external multiblock domain",
          external.valid && external.fullExternalAmbientDomain && external.fullUpstreamAmbientBoundaryBehindExit
              && external.upstreamAmbientOffsetExitDiam > 1.2);
    bool upstreamPlane = false;
    for (const FlowfieldBoundaryEdge& e : external.boundaryEdges) {
        if (e.label != FlowfieldBoundaryLabel::Farfield)
            continue;
        const FlowfieldMeshNode& a = external.nodes[static_cast<size_t>(e.node0)];
        const FlowfieldMeshNode& b = external.nodes[static_cast<size_t>(e.node1)];
        // Looks for a vertical farfield edge more than 1.2 exit diameters upstream of the exit;
        // for an exit radius of 0.1 m that is more than 0.24 m. Sloped and horizontal edges do not
        // count.
        upstreamPlane = upstreamPlane || (a.x == b.x && a.x < exitX - 1.2 * 2.0 * exitRadius);
    }
    check(ok, "full external domain has an upstream farfield plane behind the exit", upstreamPlane);
    // A clearance of 0.75 diameters is 1.5 radii, so the domain must reach at least 2.5 exit
    // radii. The slack of 1e-9 covers rounding.
    check(ok, "full external domain leaves nozzle-lip ambient clearance",
          external.nozzleLipClearanceExitDiam >= 0.75 - 1e-9 && maxNodeR(external) >= exitRadius * (1.0 + 2.0 * 0.75) - 1e-9);
    bool wallBelowExit = true;
    for (const FlowfieldBoundaryEdge& e : external.boundaryEdges)
        if (e.label == FlowfieldBoundaryLabel::Wall)
            wallBelowExit = wallBelowExit && external.nodes[static_cast<size_t>(e.node0)].x <= exitX + 1e-9
                            && external.nodes[static_cast<size_t>(e.node1)].x <= exitX + 1e-9;
    // More wall edges are required here than the nozzle has axial cells, while the plume mesh at
    // the start must have exactly that many.
    check(ok, "full external domain preserves the nozzle wall as a solid boundary",
          countLabel(external, FlowfieldBoundaryLabel::Wall) > nozzle.axialCells && wallBelowExit);
    // Blocks that do not share nodes along a seam would leave sides used by one cell and covered
    // by no boundary edge, which this test finds.
    check(ok, "full external multiblock connectivity is face-paired and valid", facesPaired(external));
    {
        const FlowfieldSolution reference = generateQuasi1DFlowfield(project, result, profile, FlowfieldVisualizationSettings{});
        EulerSolverSettings second = eulerSettingsFromQuasi1D(reference);
        second.accuracy = EulerAccuracy::SecondOrderMuscl;
        // One iteration keeps the cost low should the solver march instead of refusing.
        second.maxIterations = 1;
        second.ambientPressurePa = project.ambientPressurePa;
        second.ambientTemperatureK = 288.15;
        const EulerSolverResult blocked = unlessOutOfMemory(solveEuler(external, reference, second));
        // The refusal must come before any work: no march, no cell states, and a status that names
        // the multiblock mesh.
        check(ok, "second-order solve is explicitly blocked on full external multiblock mesh",
              !blocked.valid && !blocked.marched && blocked.cellStates.empty()
                  && blocked.status.contains(QLatin1String("multiblock"), Qt::CaseInsensitive));
        const bool blockingWarning =
            std::any_of(blocked.warnings.begin(), blocked.warnings.end(), [](const EulerSolverWarning& w) {
                // One warning must be blocking and also name the multiblock mesh; two separate
                // warnings that share these properties do not count.
                return w.blocking && w.message.contains(QLatin1String("multiblock"), Qt::CaseInsensitive);
            });
        // The requested accuracy must still read second order, which shows that the request was
        // not quietly exchanged for a first-order one.
        check(ok, "second-order block carries blocking warning and no silent fallback",
              blockingWarning && blocked.accuracyRequested == EulerAccuracy::SecondOrderMuscl && blocked.cellCount == 0);
        // Inside this block the name plume means the JSON object and hides the mesh. Missing keys
        // read as false or 0 in Qt, so absent metadata fails the check below.
        const QJsonObject plume = eulerSolverResultToJson(blocked).value(QStringLiteral("plume_domain")).toObject();
        check(ok, "blocked full external JSON still carries domain metadata",
              plume.value(QStringLiteral("domain_metadata_available")).toBool()
                  && plume.value(QStringLiteral("full_external_ambient_domain")).toBool()
                  && plume.value(QStringLiteral("full_upstream_ambient_boundary_behind_exit")).toBool()
                  && plume.value(QStringLiteral("upstream_ambient_offset_exit_diam")).toDouble() > 1.2);
    }

    // The shock-cell preset and the preset names.
    const FlowfieldPlumeDomainPresetConfig shockPreset =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShockCellStudy, mach, 2.0);
    const FlowfieldMeshSettings& sp = shockPreset.settings;
    // The negated term uses the same two settings as the multiblock test for the presets, so this
    // preset must not ask for the upstream extension.
    check(ok, "shock-cell preset activates shock-spacing mesh targeting",
          sp.shockCellSpacingEstimateExitDiam > 0.0 && sp.minCellsPerShockCellSpacing >= 32
              && !(sp.allowUpstreamBoundaryExtension && sp.upstreamBoundaryOffsetExitDiam > 0.0)
              && shockPreset.accuracyName.contains(QStringLiteral("First-order")));
    check(ok, "domain presets expose compact and standard plume options (honest names)",
          flowfieldPlumeDomainPresetName(FlowfieldPlumeDomainPreset::CompactPlume).contains(QStringLiteral("Compact"))
              && flowfieldPlumeDomainPresetName(FlowfieldPlumeDomainPreset::StandardPlume).contains(QStringLiteral("Standard"))
              && cs.plumeLengthExitDiam < ss.plumeLengthExitDiam);

    // Farfield shapes.
    bool shapesValid = true;
    bool shapesReport = true;
    double rectangularClearance = kNaN;
    double smoothClearance = kNaN;
    // Runs through the four shapes by enum value. The results for 3 and 0 are kept as rectangular
    // and smooth, so renumbering the enum would change which shapes are compared.
    for (int shape = 0; shape <= 3; ++shape) {
        FlowfieldMeshSettings s = plumeSettings;
        s.farfieldBoundaryShape = static_cast<FlowfieldFarfieldBoundaryShape>(shape);
        const FlowfieldMesh m = meshOf(s);
        shapesValid = shapesValid && m.valid && m.invertedCells == 0;
        shapesReport = shapesReport && !m.farfieldForcingRisk.isEmpty() && !m.farfieldAdvice.isEmpty()
                       && !m.farfieldShapeName.isEmpty() && std::isfinite(m.farfieldClearanceExitDiam)
                       && m.farfieldClearanceExitDiam >= 0.0;
        if (shape == 3)
            rectangularClearance = m.farfieldClearanceExitDiam;
        if (shape == 0)
            smoothClearance = m.farfieldClearanceExitDiam;
    }
    check(ok, "all plume farfield boundary shapes generate valid meshes", shapesValid);
    check(ok, "all plume farfield boundary shapes report clearance/risk diagnostics", shapesReport);
    check(ok, "rectangular is the default farfield shape",
          FlowfieldMeshSettings().farfieldBoundaryShape == FlowfieldFarfieldBoundaryShape::Rectangular);
    check(ok, "tangent-to-nozzle keeps a name for provenance of old results",
          !flowfieldFarfieldBoundaryShapeName(FlowfieldFarfieldBoundaryShape::TangentToNozzle).isEmpty());
    // The positive test rejects NaN, the starting value, before the two shapes are compared.
    check(ok, "rectangular farfield gives at least smooth near-exit clearance",
          rectangularClearance > 0.0 && rectangularClearance >= smoothClearance);
    FlowfieldMeshSettings closeTangent = plumeSettings;
    closeTangent.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::TangentToNozzle;
    // A short, narrow domain brings the angled farfield close to the jet, the case in which the
    // mesh must report a high forcing risk.
    closeTangent.plumeLengthExitDiam = 3.0;
    closeTangent.plumeRadiusExitDiam = 1.5;
    const FlowfieldMesh tangent = meshOf(closeTangent);
    check(ok, "close tangent farfield reports high forcing risk",
          tangent.farfieldForcingRisk == QLatin1String("high")
              && tangent.farfieldAdvice.contains(QStringLiteral("rectangular"), Qt::CaseInsensitive));
    const FlowfieldPlumeDomainAdequacy tangentAdequacy =
        assessFlowfieldPlumeDomainAdequacy(closeTangent, mach, pe, pa, exitDiameter);
    // Two sources must agree: the adequacy record, which is made from the settings alone, and an
    // advisory of the generated mesh that names both duct and second nozzle.
    check(ok, "close angled farfield warns against duct/shroud/second-nozzle behavior",
          anyText(tangentAdequacy.warnings, QStringLiteral("duct"))
              && anyAdvisory(tangent, {QStringLiteral("duct"), QStringLiteral("second nozzle")}, true));

    // Adequacy.
    const auto readyOrWarning = [](const FlowfieldPlumeDomainAdequacy& a) {
        // Accepts warnings because the checks using this only require that the setup is not
        // refused.
        return a.readiness == FlowfieldPlumeDomainReadiness::Ready || a.readiness == FlowfieldPlumeDomainReadiness::ReadyWithWarnings;
    };
    check(ok, "standard plume adequacy check is ready or warning-only",
          readyOrWarning(assessFlowfieldPlumeDomainAdequacy(ss, mach, pe, pa, exitDiameter)));
    // The ambient pressure is passed as the exit pressure too, which gives a matched plume
    // whatever the project solved to.
    const FlowfieldPlumeDomainAdequacy nearOptimal =
        assessFlowfieldPlumeDomainAdequacy(stability.settings, mach, pa, pa, exitDiameter);
    check(ok, "near-optimal adequacy preset is ready or warning-only without close-boundary warning",
          readyOrWarning(nearOptimal) && !nearOptimal.nearOptimalCloseBoundary);
    // Same matched pressures as above but with the compact extents, so the close-boundary flag
    // must now be set while the solve stays allowed.
    const FlowfieldPlumeDomainAdequacy compactMatched = assessFlowfieldPlumeDomainAdequacy(cs, mach, pa, pa, exitDiameter);
    check(ok, "compact near-optimal setup warns but is not blocked",
          compactMatched.readiness == FlowfieldPlumeDomainReadiness::ReadyWithWarnings
              && compactMatched.nearOptimalCloseBoundary);
    // One exit diameter in each direction with two plume cells is too little to solve on, so this
    // must be blocked and must name an issue, not just warn.
    FlowfieldMeshSettings bad = plumeSettings;
    bad.plumeLengthExitDiam = 1.0;
    bad.plumeRadiusExitDiam = 1.0;
    bad.plumeAxialCells = 2;
    const FlowfieldPlumeDomainAdequacy blocked = assessFlowfieldPlumeDomainAdequacy(bad, mach, pe, pa, exitDiameter);
    check(ok, "truly bad plume setup is blocked before solve",
          blocked.readiness == FlowfieldPlumeDomainReadiness::Blocked && !blocked.blockingIssues.empty());
    FlowfieldMeshSettings under = plumeSettings;
    under.plumeLengthExitDiam = 5.0;
    under.plumeRadiusExitDiam = 3.0;
    under.plumeAxialCells = 16;
    // Twice the ambient pressure makes the plume underexpanded regardless of the solved exit
    // pressure, so the shock spacing must be reported.
    const FlowfieldPlumeDomainAdequacy underexpanded = assessFlowfieldPlumeDomainAdequacy(under, mach, 2.0 * pa, pa, exitDiameter);
    check(ok, "underexpanded adequacy reports shock spacing and warning state",
          underexpanded.expectedShockCellSpacingExitDiam > 0.0 && underexpanded.cellsPerExpectedShockCell > 0.0
              && underexpanded.readiness == FlowfieldPlumeDomainReadiness::ReadyWithWarnings
              && !underexpanded.warnings.empty());

    // Auto-size.
    const auto autoSize = [&](FlowfieldPlumeStudyType type, double exitPressure) {
        // Each proposal starts from the same base settings, Mach number and ambient pressure; only
        // the study type and the exit pressure change.
        return autoSizeFlowfieldPlumeDomain(base, type, mach, exitPressure, pa, exitDiameter);
    };
    const FlowfieldPlumeAutoSize preview = autoSize(FlowfieldPlumeStudyType::Preview, pe);
    check(ok, "auto-size preview is compact and plume-enabled",
          preview.settings.includePlume && preview.settings.plumeLengthExitDiam <= 6.0
              && preview.settings.plumeRadiusExitDiam <= 4.0);
    const FlowfieldPlumeAutoSize stable = autoSize(FlowfieldPlumeStudyType::Stability, pa);
    // The proposed settings are assessed again at the same matched pressures, so the proposal is
    // tested against the rules used for hand-made setups.
    const FlowfieldPlumeDomainAdequacy stableAdequacy =
        assessFlowfieldPlumeDomainAdequacy(stable.settings, mach, pa, pa, exitDiameter);
    check(ok, "auto-size stability clears near-optimal close-boundary risk",
          stable.settings.plumeLengthExitDiam >= 8.0 && stable.settings.plumeRadiusExitDiam >= 6.0
              && stable.settings.farfieldBoundaryShape == FlowfieldFarfieldBoundaryShape::Rectangular
              && !stableAdequacy.nearOptimalCloseBoundary);
    const FlowfieldPlumeAutoSize shockStudy = autoSize(FlowfieldPlumeStudyType::ShockCell, 2.4 * pa);
    const FlowfieldMeshSettings& ks = shockStudy.settings;
    // The minimum alone is only a request, so the effective cells are converted as well. With 200
    // cells, a spacing of 3 and a length of 12 there are 50 per spacing, which passes; a length of
    // 15 gives 40 and fails.
    check(ok, "auto-size shock-cell study targets shock spacing",
          ks.shockCellSpacingEstimateExitDiam > 0.0 && ks.minCellsPerShockCellSpacing >= 44
              && effectivePlumeAxialCells(ks) * ks.shockCellSpacingEstimateExitDiam / ks.plumeLengthExitDiam >= 44.0);
    const FlowfieldPlumeAutoSize high = autoSize(FlowfieldPlumeStudyType::HighResolution, pe);
    // All four sizes must grow, so a finer mesh on the same domain or a larger domain with the
    // same cells would fail.
    check(ok, "auto-size high fidelity is larger than preview",
          high.settings.plumeAxialCells > preview.settings.plumeAxialCells
              && high.settings.radialCells > preview.settings.radialCells
              && high.settings.plumeLengthExitDiam > preview.settings.plumeLengthExitDiam
              && high.settings.plumeRadiusExitDiam > preview.settings.plumeRadiusExitDiam);
    // The proposals are meshed as well, since the topology can be confirmed only on the generated
    // mesh.
    const FlowfieldMesh shockStrip = meshOf(ks);
    const FlowfieldMesh highStrip = meshOf(high.settings);
    check(ok, "auto-sized shock/high-fidelity domains use the single-block strip",
          shockStrip.valid && shockStrip.singleBlock && highStrip.valid && highStrip.singleBlock);

    FlowfieldMeshSettings invalid = plumeSettings;
    // A negative length has to give an invalid mesh with a status text that explains the refusal.
    invalid.plumeLengthExitDiam = -1.0;
    const FlowfieldMesh refused = meshOf(invalid);
    check(ok, "invalid plume settings fail cleanly", !refused.valid && !refused.statusText.isEmpty());

    std::fprintf(stdout, "RESULT: %s\n", ok ? "PASS" : "FAIL");
    std::fflush(stdout);
    // The exit code repeats the printed result, so a script can rely on it without reading the
    // text.
    return ok ? 0 : 2;
}

}  // namespace thlm
