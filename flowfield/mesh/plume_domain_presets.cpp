/*
 * Turns a preset value and the solved operating point into a complete mesh request with solver
 * guidance. flowfieldPlumeDomainPresetConfig first writes a full baseline, then a switch
 * overwrites what the chosen preset changes, so a field a case does not touch keeps its baseline
 * value. The small helpers each write one group of fields, and a later call replaces what an
 * earlier one set. Exit Mach number and pressure ratio matter to three presets: one sizes its
 * domain from the shock-cell spacing, one takes its seam flare from both, and one only adds a
 * remark. Unknown inputs arrive as NaN and lead to fallbacks, not to a refusal.
 */
#include "flowfield/mesh/plume_domain_presets.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// The presets fill this with positional brace lists, so the field order is part of every call.
// Swapping two doubles here would still compile and would silently exchange, say, throat and wall
// refinement.
struct PresetShape {
    int axialCells;
    int radialCells;
    double throat;
    double wall;
    double exit;
    bool plume;
    double lengthDe;
    double radiusDe;
    int plumeCells;
};

// Writes these nine fields and nothing else. Lip clearance, upstream offset, shock-cell targets
// and quality limits must be set separately, before or after.
void applyShape(FlowfieldMeshSettings& s, const PresetShape& shape)
{
    s.axialCells = shape.axialCells;
    s.radialCells = shape.radialCells;
    s.throatRefinement = shape.throat;
    s.wallRefinement = shape.wall;
    s.exitRefinement = shape.exit;
    s.includePlume = shape.plume;
    s.plumeLengthExitDiam = shape.lengthDe;
    s.plumeRadiusExitDiam = shape.radiusDe;
    s.plumeAxialCells = shape.plumeCells;
}

// No upstream ambient region and no lip clearance: the single-block steady-convergent domain.
void clearUpstream(FlowfieldMeshSettings& s)
{
    // The baseline already has offset 0 and no extension, so the lip clearance is what really
    // changes here, from 0.75 to 0. Writing all three keeps the result independent of the
    // baseline.
    s.upstreamBoundaryOffsetExitDiam = 0.0;
    s.allowUpstreamBoundaryExtension = false;
    s.nozzleLipClearanceExitDiam = 0.0;
}

// The name is passed beside the number because it is not derived from it: the shear-layer preset
// uses strategy 0 with its own text.
void setStrategy(FlowfieldPlumeDomainPresetConfig& config, int iterations, int strategy, const QString& name)
{
    config.maxIterations = iterations;
    config.solveStrategy = strategy;
    config.solveStrategyName = name;
}

}  // namespace

// StandardPlume has no case of its own and gets its name from the default branch, as an unknown
// value does.
QString flowfieldPlumeDomainPresetName(FlowfieldPlumeDomainPreset preset)
{
    switch (preset) {
    case FlowfieldPlumeDomainPreset::InternalNozzleOnly:
        return QStringLiteral("Internal nozzle only");
    case FlowfieldPlumeDomainPreset::CompactPlume:
        return QStringLiteral("Compact plume domain");
    case FlowfieldPlumeDomainPreset::CustomPlume:
        return QStringLiteral("Custom plume domain");
    case FlowfieldPlumeDomainPreset::FineMeshPlume:
        return QStringLiteral("Fine-mesh plume");
    case FlowfieldPlumeDomainPreset::ShockCellStudy:
        return QStringLiteral("Shock-cell study");
    case FlowfieldPlumeDomainPreset::NearOptimalStability:
        return QStringLiteral("Near-optimal expansion stability");
    case FlowfieldPlumeDomainPreset::ExtremePlumeDetail:
        return QStringLiteral("Extreme plume detail (offline)");
    case FlowfieldPlumeDomainPreset::ShearLayerPlume:
        return QStringLiteral("Shear-layer plume (operating-point flare)");
    default:
        return QStringLiteral("Standard plume");
    }
}

std::vector<FlowfieldPlumeDomainPreset> flowfieldPlumeDomainPresets()
{
    std::vector<FlowfieldPlumeDomainPreset> presets;
    // Relies on the enumerators being contiguous from 0. A tenth preset stays out of this list
    // until the bound is raised.
    for (int value = 0; value <= 8; ++value)
        presets.push_back(static_cast<FlowfieldPlumeDomainPreset>(value));
    return presets;
}

double flowfieldExpectedShockCellSpacingExitDiam(double exitMach)
{
    // NaN compares false with 1.0, so the finite test is what catches it. At exactly Mach 1 the
    // law would give a spacing of 0, which callers could not divide by.
    if (!std::isfinite(exitMach) || exitMach <= 1.0)
        return std::numeric_limits<double>::quiet_NaN();
    // Mach 3 gives 1.1 * sqrt(8), about 3.11 exit diameters.
    return 1.1 * std::sqrt(std::max(exitMach * exitMach - 1.0, 0.0));
}

double flowfieldPlumeFlareTangent(double exitMach, double pressureRatio)
{
    // The fallback 0.12 equals the law's value at Mach 3, 0.08 + 0.02 * 2.
    double tangent = std::isfinite(exitMach) && exitMach > 1.0 ? 0.08 + 0.02 * (exitMach - 1.0) : 0.12;
    if (positiveFinite(pressureRatio)) {
        // Holding the ratio within 0.2 to 5 keeps the factor between about 0.76 and 1.24, so the
        // clamp below takes effect only if these limits or the 0.15 are changed.
        double factor = pressureRatio < 0.2 ? 1.0 + 0.15 * std::log(0.2)
                                            : 1.0 + 0.15 * std::log(std::min(pressureRatio, 5.0));
        factor = std::clamp(factor, 0.6, 1.6);
        tangent *= factor;
    }
    if (!std::isfinite(tangent))
        return 0.12;
    // The upper limit is reached at high Mach numbers: Mach 8 at ratio 5 gives 0.22 * 1.24, about
    // 0.27, which is cut to 0.25.
    return std::clamp(tangent, 0.06, 0.25);
}

FlowfieldPlumeDomainPresetConfig flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset preset, double exitMach,
                                                                  double pressureRatio)
{
    FlowfieldPlumeDomainPresetConfig config;
    config.preset = preset;
    FlowfieldMeshSettings& s = config.settings;
    // InternalNozzleOnly keeps this shape and merely switches the plume off; every other named
    // preset replaces it.
    applyShape(s, {120, 32, 3.0, 3.0, 1.0, true, 6.0, 4.0, 60});
    s.maxAspectRatio = 60.0;
    s.maxGrowthRatio = 1.6;
    s.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    s.ambientPressurePa = 0.0;
    s.ambientTemperatureK = 288.15;
    s.upstreamBoundaryOffsetExitDiam = 0.0;
    s.allowUpstreamBoundaryExtension = false;
    // This clearance survives only in presets that do not call clearUpstream, such as the compact
    // plume.
    s.nozzleLipClearanceExitDiam = 0.75;
    // A spacing and target of 0 mean no shock-cell targeting. ShockCellStudy is the one preset
    // that sets them.
    s.shockCellSpacingEstimateExitDiam = 0.0;
    s.minCellsPerShockCellSpacing = 0;
    s.plumeSeamFlareTangentOverride = 0.0;
    s.presetName = flowfieldPlumeDomainPresetName(preset);
    // StandardPlume and CustomPlume set no strategy of their own and run with this one.
    setStrategy(config, 150000, 0, QStringLiteral("Engineering solve"));
    config.accuracyName = QStringLiteral("First-order robust");
    config.limiterName = QStringLiteral("Minmod (robust)");
    config.backendName = QStringLiteral("Auto: fastest verified backend");
    config.farfieldShapeName = QStringLiteral("Rectangular farfield");
    config.centerlineWeightingNote =
        QStringLiteral("Automatic plume centerline weighting; stronger when shock-cell targeting is active.");

    switch (preset) {
    case FlowfieldPlumeDomainPreset::InternalNozzleOnly:
        s.includePlume = false;
        setStrategy(config, 80000, 0, QStringLiteral("Engineering solve"));
        config.description = QStringLiteral("Internal nozzle-only domain. No external plume or shock-cell interpretation.");
        break;
    case FlowfieldPlumeDomainPreset::CompactPlume:
        // At 4 De long and 3 De wide this lies below both size limits of assessFarfield, 6 and 4,
        // so the mesh is rated high risk for farfield forcing whatever its shape.
        applyShape(s, {80, 24, 2.5, 2.5, 2.0, true, 4.0, 3.0, 40});
        setStrategy(config, 20000, 1, QStringLiteral("Preview solve"));
        config.description = QStringLiteral("Fast, compact external-domain preview. Expect stronger farfield influence; do "
                                            "not use for final plume interpretation.");
        break;
    case FlowfieldPlumeDomainPreset::StandardPlume:
        applyShape(s, {120, 96, 3.0, 3.0, 3.0, true, 10.0, 6.0, 140});
        clearUpstream(s);
        config.description = QStringLiteral("Standard nozzle + downstream plume domain on the rectangular farfield (the "
                                            "steady-convergent topology; no upstream ambient region behind the exit is "
                                            "modeled). Still not a validation claim.");
        break;
    case FlowfieldPlumeDomainPreset::CustomPlume:
        applyShape(s, {120, 80, 3.0, 3.0, 3.0, true, 8.0, 5.0, 120});
        clearUpstream(s);
        config.description = QStringLiteral("Custom plume domain starting point (single-block, steady-convergent). "
                                            "User-controlled downstream length, radial clearance, and cell counts; the "
                                            "upstream ambient offset controls opt into the external transient domain.");
        break;
    case FlowfieldPlumeDomainPreset::FineMeshPlume:
        // 240 + 420 axial by 200 radial cells make 132,000 cells as requested.
        applyShape(s, {240, 200, 3.5, 4.0, 3.0, true, 6.0, 4.0, 420});
        clearUpstream(s);
        setStrategy(config, 1000000, 2, QStringLiteral("Extended offline"));
        config.description = QStringLiteral("Larger offline plume mesh on the single-block steady-convergent domain (6 De "
                                            "downstream, 4 De radial: the measured envelope where fine meshes still "
                                            "reach a steady state; no upstream ambient region is modeled).");
        break;
    // The braces give the locals their own scope; without them the jump to a later case label
    // would cross their initialisation and not compile.
    case FlowfieldPlumeDomainPreset::ShockCellStudy: {
        // An unknown or subsonic Mach number is replaced by 3, so the sizes below are finite and
        // the cast to int is well defined.
        const double mach = std::isfinite(exitMach) && exitMach > 1.0 ? exitMach : 3.0;
        const double spacing = 1.1 * std::sqrt(mach * mach - 1.0);
        // The limits decide for most Mach numbers: 4.2 spacings lie between 6 and 8 De only from
        // about Mach 1.64 to 2.0. At Mach 3 the product is 13.1, so the length is 8.
        const double length = std::clamp(4.2 * spacing, 6.0, 8.0);
        const double radius = std::min(std::max(2.0 * spacing, 6.0), 10.0);
        // Forty cells per exit diameter, at least 300: a length of 6 asks for 240 and gets 300, a
        // length of 8 gets 320.
        const int cells = static_cast<int>(std::clamp(std::ceil(40.0 * length), 300.0, 900.0));
        applyShape(s, {180, 120, 3.5, 4.0, 3.5, true, length, radius, cells});
        clearUpstream(s);
        s.shockCellSpacingEstimateExitDiam = spacing;
        // At Mach 3 the 320 cells over 8 De already give about 124 per spacing. Near Mach 1 the
        // spacing shrinks and 300 cells can fall short of 44.
        s.minCellsPerShockCellSpacing = 44;
        setStrategy(config, 2000000, 2, QStringLiteral("Extended offline"));
        config.centerlineWeightingNote = QStringLiteral("Strong centerline weighting from shock-cell targeting.");
        // At Mach 3 the text reads 3.11 De, 8.0 De and ~2.6 shock cells. The floor of 0.5 on the
        // divisor keeps the last figure moderate when the spacing tends to 0.
        config.description = QStringLiteral("Underexpanded shock-cell screening setup; estimated spacing %1 De, %2 De "
                                            "domain (~%3 shock cells) on the single-block steady-convergent plume "
                                            "domain.")
                                 .arg(fixedText(spacing, 2), fixedText(length, 1), fixedText(length / std::max(spacing, 0.5), 1));
        break;
    }
    case FlowfieldPlumeDomainPreset::NearOptimalStability:
        applyShape(s, {140, 112, 3.0, 3.5, 3.0, true, 8.0, 6.0, 160});
        clearUpstream(s);
        setStrategy(config, 300000, 0, QStringLiteral("Engineering solve"));
        config.description = QStringLiteral("Pe/Pa near 1 stability setup: extra farfield clearance on the single-block "
                                            "steady-convergent domain to reduce open-boundary forcing.");
        // A NaN ratio fails the finite test, so an unknown operating point adds no remark. Ratios
        // from 0.9 to 1.1 inclusive add none either.
        if (std::isfinite(pressureRatio) && (pressureRatio < 0.9 || pressureRatio > 1.1))
            config.description += QStringLiteral(" Current Pe/Pa is %1, so this may be conservative for the selected "
                                                 "operating point.")
                                      .arg(fixedText(pressureRatio, 2));
        break;
    case FlowfieldPlumeDomainPreset::ExtremePlumeDetail:
        // (900 + 300) * 500 is the 600k cells named in the description, so the two must change
        // together. Exit refinement 1 adds no axial clustering at the nozzle exit.
        applyShape(s, {900, 500, 3.0, 3.0, 1.0, true, 6.0, 4.0, 300});
        clearUpstream(s);
        setStrategy(config, 2000000, 2, QStringLiteral("Extended offline"));
        config.description = QStringLiteral(
            "EXTREME offline plume mesh (~600k cells, the highest offline tier) for a much more resolved shear layer, "
            "shock cells, and plume/ambient entrainment. First-order; the STEADY solve runs on the Metal GPU under Auto "
            "when available (transient runs on the CPU reference; CPU fallback otherwise, with a reported reason). "
            "Expensive: expect a one-time large-mesh confirm, a longer solve, and a brief first-paint hitch. Transient "
            "at this size sits near the 4 GB frame-storage ceiling at the default max-200 frames; do not raise "
            "max-frames much above 200.");
        break;
    case FlowfieldPlumeDomainPreset::ShearLayerPlume: {
        applyShape(s, {120, 52, 3.0, 3.0, 3.5, true, 10.0, 6.0, 140});
        // This is the one preset with an upstream ambient region, so it does not call
        // clearUpstream.
        s.upstreamBoundaryOffsetExitDiam = 1.5;
        s.allowUpstreamBoundaryExtension = true;
        s.nozzleLipClearanceExitDiam = 0.75;
        const double flare = flowfieldPlumeFlareTangent(exitMach, pressureRatio);
        s.plumeSeamFlareTangentOverride = flare;
        setStrategy(config, 150000, 0, QStringLiteral("Transient solve (steady is blocked on this domain)"));
        config.centerlineWeightingNote = QStringLiteral("Automatic plume centerline weighting; downstream shear seam "
                                                        "tracks the operating-point spreading anchor (mesh placement "
                                                        "only).");
        // These two tests repeat the ones inside flowfieldPlumeFlareTangent, so the text names
        // just the inputs that shaped the flare. Keep them in step.
        const bool machKnown = std::isfinite(exitMach) && exitMach > 1.0;
        const bool ratioKnown = positiveFinite(pressureRatio);
        if (machKnown || ratioKnown) {
            const QString mach = machKnown ? QStringLiteral("exit Mach %1").arg(fixedText(exitMach, 2))
                                           : QStringLiteral("exit Mach unknown");
            const QString ratio = ratioKnown ? QStringLiteral("Pe/Pa %1").arg(fixedText(pressureRatio, 2))
                                             : QStringLiteral("Pe/Pa unknown");
            // The three strings go into one arg call, which fills all markers in a single pass.
            config.description =
                QStringLiteral("Shear-layer plume mesh (research preset) on the full external ambient domain "
                               "(multiblock; suited to transient startup studies — steady convergence on this topology "
                               "is an open problem). The downstream shear-seam flare is scaled from the operating point "
                               "(%1, %2; flare tangent %3) so the fine seam tracks the spreading jet. Mesh-refinement "
                               "placement only — not a turbulence model or a validated plume-edge claim. First-order; "
                               "second-order multiblock reconstruction is not implemented.")
                    .arg(mach, ratio, fixedText(flare, 3));
        } else {
            config.description = QStringLiteral(
                "Shear-layer plume mesh (research preset) on the full external ambient domain (multiblock; suited to "
                "transient startup studies — steady convergence on this topology is an open problem). The operating "
                "point is not yet available (no solved exit Mach / Pe-Pa), so the shear-seam flare uses the default "
                "0.12 anchor. Mesh-refinement placement only; first-order, second-order multiblock reconstruction is "
                "not implemented.");
        }
        break;
    }
    // An unknown value returns the baseline with an empty description, and config.preset still
    // holds the value passed in.
    default:
        break;
    }
    return config;
}

}  // namespace thlm
