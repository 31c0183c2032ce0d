// The generator's entry: the settings and contour checks, the reference values, and the choice
// between the single block and the multiblock external domain.
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include "flowfield/mesh/mesh_build.h"
#include "flowfield/mesh/mesh_size_estimate.h"

#include "engine/engine_profile.h"
#include "platform/physical_memory.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace thlm {
namespace {

// The first settings check that fails, or an empty text.
QString settingsRefusal(const FlowfieldMeshSettings& s)
{
    // This test has to come first: a NaN makes the range comparisons below false, so it would pass
    // them unnoticed.
    for (double value : {s.throatRefinement, s.wallRefinement, s.exitRefinement, s.maxAspectRatio, s.maxGrowthRatio,
                         s.upstreamBoundaryOffsetExitDiam, s.nozzleLipClearanceExitDiam,
                         s.shockCellSpacingEstimateExitDiam, s.plumeSeamFlareTangentOverride})
        if (!std::isfinite(value))
            return QStringLiteral("Mesh settings contain non-finite values; mesh generation is blocked.");
    const double offset = s.upstreamBoundaryOffsetExitDiam;
    if (offset < 0.0)
        return QStringLiteral("Upstream boundary offset must be non-negative.");
    // A positive offset needs both the toggle and the plume, so once these checks pass, generate()
    // can choose the multiblock domain from the offset and the plume flag alone.
    if (offset > 0.0 && !s.allowUpstreamBoundaryExtension)
        return QStringLiteral("Upstream boundary offset is set, but the explicit allow-upstream-boundary toggle is "
                              "off. Enable it or reset the offset to 0 De.");
    if (offset > 0.0 && !s.includePlume)
        return QStringLiteral("Full upstream ambient boundary offset requires the plume/external domain. "
                              "Internal-only domains are not extended upstream; enable plume or reset the offset to 0 "
                              "De.");
    // Only upper bounds are refused here. Counts that are too small, even negative ones, pass and
    // are raised to working minimums in generate().
    if (s.axialCells > 20000 || s.radialCells > 5000 || (s.includePlume && s.plumeAxialCells > 20000))
        return QStringLiteral("Mesh settings exceed the supported cell-count bounds; mesh generation is blocked.");
    if (s.includePlume && (!positiveFinite(s.plumeLengthExitDiam) || !positiveFinite(s.plumeRadiusExitDiam)))
        return QStringLiteral("Plume domain settings are invalid (length/radius must be finite, > 0).");
    // Below this the shock-cell bumps of the plume spacing overlap by the thousand and their sum
    // costs minutes; no supersonic exit gives such a spacing.
    if (s.includePlume && s.shockCellSpacingEstimateExitDiam > 0.0 && s.shockCellSpacingEstimateExitDiam < 0.01)
        return QStringLiteral("Shock-cell spacing estimate %1 De is below the supported minimum of 0.01 exit "
                              "diameters; mesh generation is blocked.")
            .arg(QString::number(s.shockCellSpacingEstimateExitDiam, 'g', 3));
    return {};
}

// Drops duplicate points and refuses bad or folded ones; returns the refusal or an empty text.
QString cleanContour(const std::vector<ContourPoint>& points, WallContour& wall)
{
    for (const ContourPoint& point : points) {
        const double x = point.first;
        const double r = point.second;
        if (!std::isfinite(x) || !std::isfinite(r) || r < 0.0)
            return QStringLiteral("The sampled nozzle contour contains non-finite or negative-radius points; mesh "
                                  "generation is blocked.");
        if (!wall.x.empty()) {
            const double last = wall.x.back();
            // A step back of up to 1e-9 m is taken as sampling noise and falls through to the
            // duplicate test, which drops the point; a larger one means the wall folds back on
            // itself.
            if (x < last - 1e-9)
                return QStringLiteral("The sampled nozzle contour is non-monotone in x (folded); mesh generation is "
                                      "blocked.");
            // The first of several points at the same x wins, so its radius is the one kept. The
            // stored x values then rise strictly, which later divisions by the wall length depend
            // on.
            if (x <= last + 1e-12)
                continue;
        }
        wall.x.push_back(x);
        wall.r.push_back(r);
    }
    if (wall.x.size() < 2)
        return QStringLiteral("The sampled nozzle contour has too few distinct points to build a mesh.");
    return {};
}

// Fills the mesh in a fixed order: echo the settings, refuse bad input, derive the reference
// values, then build. Every refusal goes through failMesh and returns at once, so the builders see
// only input that passed all the checks. Memory exhaustion is left to propagate to the caller.
void generate(FlowfieldMesh& mesh, const NozzleContourSpec& contour, const EngineProfile& profile,
              const FlowfieldMeshSettings& settings)
{
    // These fields are set before any check, so a refused mesh still says which domain was asked
    // for.
    mesh.description = QStringLiteral("Structured 2D axisymmetric mesh from solved nozzle contour");
    mesh.domainPreset = settings.presetName;
    mesh.externalBoundaryShape = flowfieldFarfieldBoundaryShapeName(settings.farfieldBoundaryShape);
    if (settings.includePlume) {
        mesh.downstreamFarfieldLengthExitDiam = settings.plumeLengthExitDiam;
        mesh.radialFarfieldHeightExitDiam = settings.plumeRadiusExitDiam;
        mesh.nozzleLipClearanceExitDiam = settings.nozzleLipClearanceExitDiam;
    }

    // The negated comparison also refuses a NaN throat radius.
    if (!profile.valid || profile.segments.empty() || !(profile.throatRadiusM > 0.0)) {
        QString message = QStringLiteral("The nozzle contour is invalid; mesh generation is blocked.");
        if (!profile.messages.empty())
            message += QStringLiteral(" (") + profile.messages.front() + QStringLiteral(")");
        failMesh(mesh, message);
        return;
    }
    // The settings are checked before the memory estimate so that the estimate works from finite,
    // bounded cell counts.
    QString refusal = settingsRefusal(settings);
    if (refusal.isEmpty())
        refusal = axisymmetricMeshMemoryRefusal(settings, physicalMemoryBytes());
    if (!refusal.isEmpty()) {
        failMesh(mesh, refusal);
        return;
    }

    MeshReference ref;
    const QString contourRefusal = cleanContour(sampleUpperContour(contour, 200), ref.wall);
    if (!contourRefusal.isEmpty()) {
        failMesh(mesh, contourRefusal);
        return;
    }
    ref.x0 = ref.wall.x.front();
    ref.xe = ref.wall.x.back();
    // Minimums keep the mesh from degenerating: a request for 0 by 0 cells becomes 2 axial by 1
    // radial. Refinement factors below 1 are raised to 1.
    ref.nx = std::max(settings.axialCells, 2);
    ref.ny = std::max(settings.radialCells, 1);
    ref.throatRefinement = std::max(settings.throatRefinement, 1.0);
    ref.wallRefinement = std::max(settings.wallRefinement, 1.0);
    ref.exitRefinement = std::max(settings.exitRefinement, 1.0);
    if (settings.includePlume) {
        // A zero or negative spacing becomes 0. Positive values below 0.01 were already refused
        // with the settings.
        ref.shockSpacing = positiveFinite(settings.shockCellSpacingEstimateExitDiam)
                               ? settings.shockCellSpacingEstimateExitDiam
                               : 0.0;
        ref.shockCellsTarget = std::max(settings.minCellsPerShockCellSpacing, 0);
    }
    const bool multiblock = settings.includePlume && settings.upstreamBoundaryOffsetExitDiam > 0.0;
    if (multiblock)
        addAdvisory(mesh, QStringLiteral("Upstream computational boundary moved %1 De upstream of the sampled "
                                         "nozzle/chamber inlet plane. This changes the mesh domain and inlet boundary "
                                         "placement; it is not a non-reflecting boundary.")
                              .arg(QString::number(settings.upstreamBoundaryOffsetExitDiam, 'f', 2)));

    // The throat position steers the refinement, so one outside the sampled wall is replaced by
    // the narrowest sample. The strict comparison keeps the most upstream sample when several
    // share the smallest radius.
    double throatX = profile.throatXM;
    if (!std::isfinite(throatX) || throatX < ref.x0 || throatX > ref.xe) {
        size_t narrowest = 0;
        for (size_t k = 1; k < ref.wall.r.size(); ++k)
            if (ref.wall.r[k] < ref.wall.r[narrowest])
                narrowest = k;
        throatX = ref.wall.x[narrowest];
        addAdvisory(mesh, QStringLiteral("Profile throat position was out of range; used the sampled minimum-radius "
                                         "station as the throat for refinement."));
    }
    ref.throatX = throatX;
    mesh.throatX = throatX;
    // The throat's place along the wall as a fraction: a wall from -0.1 to 0.3 m with its throat
    // at 0 gives 0.25. The divisor is positive because cleanContour leaves at least two points
    // with rising x.
    ref.throatFraction = std::clamp((throatX - ref.x0) / (ref.xe - ref.x0), 0.0, 1.0);
    ref.exitRadius = ref.wall.radiusAt(ref.xe);
    // The floor keeps the diameter above zero for a contour that closes at its exit, since the
    // plume lengths are multiples of it.
    ref.exitDiameter = std::max(2.0 * ref.exitRadius, 1e-9);
    if (settings.includePlume) {
        ref.plumeLength = ref.exitDiameter * settings.plumeLengthExitDiam;
        // The far field must lie outside the nozzle lip. With an exit radius of 0.1 m and a
        // setting of 0.5 diameters the product is only 0.1 m, so the floor of 0.15 m applies.
        ref.farfieldRadius = std::max(ref.exitDiameter * settings.plumeRadiusExitDiam, 1.5 * ref.exitRadius);
        // The request is held between 2 and 2000, so 5000 is recorded as 2000 although the
        // settings check lets it through. The count used for building comes from
        // effectivePlumeAxialCells and is kept separately.
        ref.requestedPlumeCells = std::max(std::min(settings.plumeAxialCells, 2000), 2);
        ref.plumeCells = effectivePlumeAxialCells(settings);
    } else {
        // Without a plume the domain ends at the nozzle wall, so its outer radius is the exit
        // radius.
        ref.farfieldRadius = ref.exitRadius;
    }

    if (multiblock)
        buildMultiblockMesh(mesh, ref, settings);
    else
        buildSingleBlockMesh(mesh, ref, profile, settings);
}

}  // namespace

// A Gaussian weight that is 1 at distance 0 and falls off equally on both sides: 0.18 away it is
// about 0.61, and 0.36 away about 0.14.
double refinementBump(double d)
{
    const double z = d / 0.18;
    return std::exp(-0.5 * z * z);
}

// The false flag marks plain advice; failMesh records its message with true.
void addAdvisory(FlowfieldMesh& mesh, const QString& text)
{
    mesh.advisories.push_back({text, false});
}

// Turns a mesh in any stage of building into a refused one. Nodes, cells and edges are emptied
// together so that no partial geometry remains, while earlier advisories and the echoed settings
// stay. The message goes both to the status text and to the advisories.
FlowfieldMesh& failMesh(FlowfieldMesh& mesh, const QString& message)
{
    mesh.valid = false;
    mesh.statusText = message;
    mesh.nodes = {};
    mesh.cells = {};
    mesh.boundaryEdges = {};
    mesh.advisories.push_back({message, true});
    return mesh;
}

FlowfieldMesh generateAxisymmetricMesh(const NozzleContourSpec& contour, const EngineProfile& profile,
                                       const FlowfieldMeshSettings& settings)
{
    // Declared outside the try block so that what was already recorded survives an allocation
    // failure and can be returned with the refusal.
    FlowfieldMesh mesh;
    try {
        generate(mesh, contour, profile, settings);
    } catch (const std::bad_alloc&) {
        // The cell count comes from the settings, since the mesh itself may be only partly built
        // at this point.
        const AxisymmetricMeshSizeEstimate size = estimateAxisymmetricMeshSize(settings);
        failMesh(mesh, QStringLiteral("Memory ran out while building a mesh of %1 cells; mesh generation is blocked.")
                           .arg(size.cellCount));
        mesh.outOfMemory = true;
    }
    return mesh;
}

// Derives the contour specification from the project and its solve, then follows the same path as
// the other overload.
FlowfieldMesh generateAxisymmetricMesh(const ProjectData& project, const EngineSolveResult& result,
                                       const EngineProfile& profile, const FlowfieldMeshSettings& settings)
{
    return generateAxisymmetricMesh(nozzleContourSpec(project, result), profile, settings);
}

}  // namespace thlm
