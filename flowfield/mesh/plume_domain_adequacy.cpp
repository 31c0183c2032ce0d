/*
 * Grades a plume domain against the nozzle operating point, and separately proposes mesh settings
 * for a chosen study type. The assessment gathers blocking issues and warnings from the inputs,
 * boundary distances and shock-cell resolution, then derives one readiness grade and
 * recommendation from the two lists. The auto-size copies the caller's settings, resets the plume
 * options and writes sizes picked by study type and pressure ratio. Both share the 0.9 to 1.1
 * near-optimal band and the same shock-cell spacing estimate, but neither calls the other, and no
 * state is kept between calls.
 */
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/plume_domain_presets.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Both ends are inclusive, matching the strict > 1.1 and < 0.9 tests used for the regime text. A
// ratio of 1.1 is therefore near-optimal and not underexpanded. NaN, and the 0.0 used for an
// unknown ratio, give false.
bool nearOptimal(double ratio)
{
    return ratio >= 0.9 && ratio <= 1.1;
}

// The smallest gap, in exit diameters, between the lip and the farfield boundary over the first two
// exit diameters downstream, for the shape of the boundary.
double nearExitClearance(double lengthDe, double radiusDe, FlowfieldFarfieldBoundaryShape shape)
{
    // The radius is measured from the axis and the lip sits half a diameter out, so 0.5 De is
    // taken off. A radius inside the lip gives 0 instead of a negative gap, and so does a
    // non-finite radius.
    const double gap = std::isfinite(radiusDe) ? std::max(radiusDe - 0.5, 0.0) : 0.0;
    // The length is a divisor below, so an unusable one returns the full gap before any sampling.
    if (!positiveFinite(lengthDe))
        return gap;
    // Sampling starts at 0.75 De because a sloped boundary has zero rise at the lip itself, which
    // would make the minimum always 0. Domains shorter than 0.75 De collapse to a zero width, with
    // every sample at the outlet.
    const double start = std::min(0.75, lengthDe);
    const double width = std::max(std::min(lengthDe, 2.0) - start, 0.0);
    double clearance = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= 8; ++k) {
        // The fraction of the plume length reached at this sample. With length 6 the nine samples
        // run from t = 0.125 to t = 0.333.
        const double t = std::clamp((start + width * k / 8.0) / lengthDe, 0.0, 1.0);
        // The linear rise serves every shape not named below. For length 6 and radius 4 the gap is
        // 3.5, so the first sample gives 0.4375 De; the smooth curve gives about 0.71 and the
        // rectangle the full 3.5.
        double rise = t;
        if (shape == FlowfieldFarfieldBoundaryShape::SmoothOutwardCurve)
            rise = 1.0 - std::pow(1.0 - t, 1.7);
        else if (shape == FlowfieldFarfieldBoundaryShape::Rectangular)
            rise = 1.0;
        clearance = std::min(clearance, gap * rise);
    }
    return std::isfinite(clearance) ? clearance : gap;
}

}  // namespace

// The label also becomes part of the preset name and summary built by the auto-size, so rewording
// it changes those strings too.
QString flowfieldPlumeStudyTypeName(FlowfieldPlumeStudyType type)
{
    switch (type) {
    case FlowfieldPlumeStudyType::Stability:
        return QStringLiteral("Stability");
    case FlowfieldPlumeStudyType::ShockCell:
        return QStringLiteral("Shock-cell");
    case FlowfieldPlumeStudyType::HighResolution:
        return QStringLiteral("High resolution");
    default:
        return QStringLiteral("Preview");
    }
}

QString flowfieldPlumeDomainReadinessName(FlowfieldPlumeDomainReadiness readiness)
{
    switch (readiness) {
    case FlowfieldPlumeDomainReadiness::ReadyWithWarnings:
        return QStringLiteral("Ready with warnings");
    case FlowfieldPlumeDomainReadiness::Blocked:
        return QStringLiteral("Blocked / likely invalid setup");
    default:
        return QStringLiteral("Ready");
    }
}

// Apart from a disabled plume, no problem ends the assessment early, so one call reports
// everything found. Later steps therefore still run on bad input and carry their own finite
// checks.
FlowfieldPlumeDomainAdequacy assessFlowfieldPlumeDomainAdequacy(const FlowfieldMeshSettings& settings, double exitMach,
                                                                double exitPressurePa, double ambientPressurePa,
                                                                double exitDiameterM)
{
    FlowfieldPlumeDomainAdequacy result;
    result.plumeEnabled = settings.includePlume;
    result.exitMach = exitMach;
    result.exitDiameterM = exitDiameterM;
    result.plumeLengthExitDiam = settings.plumeLengthExitDiam;
    result.plumeRadiusExitDiam = settings.plumeRadiusExitDiam;
    result.farfieldShape = settings.farfieldBoundaryShape;
    // This exit leaves readiness at its default of Ready and both lists empty, so a reader must
    // look at plumeEnabled to tell a skipped check from a passed one.
    if (!settings.includePlume) {
        result.regime = QStringLiteral("not applicable: plume domain disabled");
        result.recommendation = QStringLiteral("Enable plume domain to run the adequacy check.");
        return result;
    }
    // References into the result, so each push below lands directly in what is returned.
    std::vector<QString>& blocking = result.blockingIssues;
    std::vector<QString>& warnings = result.warnings;
    const double length = settings.plumeLengthExitDiam;
    const double radius = settings.plumeRadiusExitDiam;

    if (!positiveFinite(exitDiameterM))
        blocking.push_back(QStringLiteral("Exit diameter is unavailable or non-positive; plume size in De cannot be assessed."));
    if (!positiveFinite(exitMach))
        blocking.push_back(QStringLiteral("Exit Mach is unavailable or non-positive; plume regime cannot be assessed."));
    if (!positiveFinite(exitPressurePa))
        blocking.push_back(QStringLiteral("Nozzle exit pressure is unavailable or non-positive; Pe/Pa cannot be assessed."));
    if (!positiveFinite(ambientPressurePa))
        blocking.push_back(QStringLiteral("Ambient pressure is unavailable or non-positive; the plume farfield pressure "
                                          "boundary is undefined."));
    // A finite but non-positive size is reported here and again by the range checks below: length
    // 0 also counts as below 2 De. NaN and infinity are reported only here, since those checks
    // skip them.
    if (!positiveFinite(length) || !positiveFinite(radius))
        blocking.push_back(QStringLiteral("Plume length and farfield radius must be finite and positive."));
    // Three cells block and four pass; the radial count below has the same limit.
    if (settings.plumeAxialCells <= 3)
        blocking.push_back(QStringLiteral("Plume axial cells are too low to form a usable downstream domain."));
    if (settings.radialCells <= 3)
        blocking.push_back(QStringLiteral("Radial cells are too low to resolve the axis-to-farfield domain."));

    const double offset = settings.upstreamBoundaryOffsetExitDiam;
    // An offset needs the explicit toggle as well, and even then it draws a warning. Zero or
    // negative offsets are ignored whatever the toggle says.
    if (offset > 0.0) {
        if (settings.allowUpstreamBoundaryExtension)
            warnings.push_back(QStringLiteral("Full upstream/back ambient boundary will be moved %1 De behind the "
                                              "nozzle/chamber exit reference. This is a farfield/pressure plane, not a "
                                              "non-reflecting boundary.")
                                   .arg(fixedText(offset, 2)));
        else
            blocking.push_back(QStringLiteral("Upstream/back boundary offset is set but the explicit allow toggle is off."));
    }

    // Guards the division. When either pressure is unusable the ratio stays 0.0, which must not be
    // read as a strongly overexpanded jet, so later decisions also consult this flag.
    const bool ratioKnown = positiveFinite(exitPressurePa) && positiveFinite(ambientPressurePa);
    if (ratioKnown) {
        result.pressureRatio = exitPressurePa / ambientPressurePa;
        if (result.pressureRatio > 1.1)
            result.regime = QStringLiteral("underexpanded (Pe/Pa > 1)");
        else if (result.pressureRatio < 0.9)
            result.regime = QStringLiteral("overexpanded (Pe/Pa < 1)");
        else
            result.regime = QStringLiteral("near-optimally expanded (Pe/Pa about 1)");
    } else {
        result.regime = QStringLiteral("Pe/Pa unavailable");
    }
    const double ratio = result.pressureRatio;

    // The limits are tested from the shortest up, so at most one message is given. A value on a
    // limit belongs to the milder band: 2.0 warns instead of blocking, and 6.0 passes.
    if (std::isfinite(length)) {
        if (length < 2.0)
            blocking.push_back(QStringLiteral("Downstream plume length is below 2 De; the outlet is inside the near-exit plume."));
        else if (length < 4.0)
            warnings.push_back(QStringLiteral("External boundary is close to the nozzle exit. The computed plume and "
                                              "density-gradient field may be boundary-influenced; increase downstream "
                                              "farfield spacing before interpreting nozzle-exit plume structure."));
        else if (length < 6.0)
            warnings.push_back(QStringLiteral("Downstream plume length is below the usual preliminary clearance target "
                                              "(6+ De); back pressure may be imposed too close to the nozzle exit."));
    }
    // Same scheme as for length: 1.25 warns, 3.0 moves to the milder warning and 4.0 passes.
    if (std::isfinite(radius)) {
        if (radius < 1.25)
            blocking.push_back(QStringLiteral("Farfield radius is below 1.25 De; the computational boundary is too close to the jet."));
        else if (radius < 3.0)
            warnings.push_back(QStringLiteral("Farfield radius is compact (<3 De); the external domain can behave like a "
                                              "duct, shroud, or second nozzle."));
        else if (radius < 4.0)
            warnings.push_back(QStringLiteral("Farfield radius is below the usual preliminary clearance target (4+ De); use "
                                              "a larger rectangular/axisymmetric farfield before interpreting plume "
                                              "structure."));
    }

    const FlowfieldFarfieldBoundaryShape shape = settings.farfieldBoundaryShape;
    const double clearance = nearExitClearance(length, radius, shape);
    result.nearExitClearanceExitDiam = clearance;

    // Added on top of the length and radius messages. Clearance alone can trigger it: a straight
    // cone at length 6 and radius 4 meets both size limits but has only 0.4375 De of clearance.
    if (ratioKnown && nearOptimal(ratio) && (length < 6.0 || radius < 4.0 || clearance < 0.75)) {
        result.nearOptimalCloseBoundary = true;
        warnings.push_back(QStringLiteral("Near-optimal Pe/Pa is sensitive to close open boundaries; use the Near-optimal "
                                          "expansion stability preset or at least 6 De length and 4 De radius."));
    }
    const bool angled = shape == FlowfieldFarfieldBoundaryShape::TangentToNozzle
                        || shape == FlowfieldFarfieldBoundaryShape::StraightCone;
    // Angled shapes are warned about only when they run close to the lip, but a rectangle is
    // warned about at any size. A rectangular domain, including every auto-size proposal, can
    // therefore reach Ready with warnings at best.
    if (angled && clearance < 0.75)
        warnings.push_back(QStringLiteral("%1 keeps an angled computational boundary close to the exit lip. This can "
                                          "influence expansion/reflection and should not be treated as a clean "
                                          "farfield; use a larger rectangular farfield.")
                               .arg(flowfieldFarfieldBoundaryShapeName(shape)));
    else if (shape == FlowfieldFarfieldBoundaryShape::Rectangular)
        warnings.push_back(QStringLiteral("Rectangular farfield maximizes radial clearance and keeps the outlet plane "
                                          "normal to the main flow, but introduces a computational corner; use mesh "
                                          "refinement and a larger-domain comparison before trusting plume gradients."));

    const bool underexpanded = ratioKnown && ratio > 1.1;
    if (underexpanded) {
        const double spacing = flowfieldExpectedShockCellSpacingExitDiam(exitMach);
        // Stored before it is checked, so an unavailable spacing stays visible in the result.
        result.expectedShockCellSpacingExitDiam = spacing;
        if (positiveFinite(length) && positiveFinite(spacing)) {
            // Average axial cells per De times the spacing. With 180 cells over 6 De and a spacing
            // of 1.5 De, that is 30 x 1.5 = 45 cells per shock cell.
            const double perSpacing = spacing * effectivePlumeAxialCells(settings) / length;
            result.cellsPerExpectedShockCell = perSpacing;
            if (length < 3.0 * spacing)
                warnings.push_back(QStringLiteral("Domain covers less than three expected shock-cell spacings (spacing %1 De).")
                                       .arg(fixedText(spacing, 2)));
            // The configured minimum acts only as a switch here; its value is not compared. At 2
            // cells per spacing a mesh with a target set is blocked, while one with a target of 0
            // falls through to the low-resolution warning. From 24 upward there is no message.
            if (perSpacing < 3.0 && settings.minCellsPerShockCellSpacing >= 1)
                blocking.push_back(QStringLiteral("Shock-cell-targeted mesh has only %1 cells per expected spacing; raise "
                                                  "plume axial cells or use the shock-cell preset.")
                                       .arg(fixedText(perSpacing, 1)));
            else if (perSpacing < 10.0)
                warnings.push_back(QStringLiteral("Axial resolution is low for shock-cell screening (%1 cells per expected "
                                                  "spacing).")
                                       .arg(fixedText(perSpacing, 1)));
            else if (perSpacing < 24.0)
                warnings.push_back(QStringLiteral("Shock-cell screening is marginal at %1 cells per expected spacing; "
                                                  "high-fidelity studies should use more.")
                                       .arg(fixedText(perSpacing, 1)));
            // The 4 De floor governs until the spacing passes about 2.67 De; a spacing of 3 De
            // asks for 4.5 De.
            const double radiusTarget = std::max(1.5 * spacing, 4.0);
            if (radius < radiusTarget)
                warnings.push_back(QStringLiteral("Farfield radius is below the underexpanded screening target (%1 De).")
                                       .arg(fixedText(radiusTarget, 1)));
        } else {
            warnings.push_back(QStringLiteral("Expected shock-cell spacing is unavailable; underexpanded shock-cell "
                                              "adequacy cannot be estimated."));
        }
    } else if (std::isfinite(exitMach) && exitMach < 1.0) {
        // Considered only when the flow is not underexpanded, as that case has its own checks
        // above. Exactly Mach 1 gives no warning.
        warnings.push_back(QStringLiteral("Exit Mach is subsonic; plume/shock-cell diagnostics are low-confidence for this setup."));
    }

    // Grading has to come after every check. One blocking issue outranks any number of warnings,
    // but the warnings stay in the result.
    if (!blocking.empty()) {
        result.readiness = FlowfieldPlumeDomainReadiness::Blocked;
        result.recommendation = QStringLiteral("Fix the blocked plume setup before running the plume solve.");
    } else if (!warnings.empty()) {
        result.readiness = FlowfieldPlumeDomainReadiness::ReadyWithWarnings;
        // An unknown ratio has already been blocked, so the three recommendations here cover
        // near-optimal, underexpanded and, last, overexpanded flow.
        if (ratioKnown && nearOptimal(ratio))
            result.recommendation = QStringLiteral("Prefer Near-optimal expansion stability or Standard plume before "
                                                   "interpreting matched-plume spreading.");
        else if (underexpanded)
            result.recommendation = QStringLiteral("Use Shock-cell study for shock structure, or treat this as "
                                                   "preview-quality plume screening.");
        else
            result.recommendation = QStringLiteral("Run is allowed, but treat plume behavior as preliminary and compare "
                                                   "against a larger plume-safe rectangular/axisymmetric domain.");
    } else {
        result.readiness = FlowfieldPlumeDomainReadiness::Ready;
        result.recommendation = QStringLiteral("Ready for a preliminary plume solve.");
    }
    // Derived from the final grade, so it must follow the last assignment to readiness.
    result.readinessName = flowfieldPlumeDomainReadinessName(result.readiness);
    return result;
}

// Settings that are not overwritten here carry over from the caller. The proposal is not graded.
FlowfieldPlumeAutoSize autoSizeFlowfieldPlumeDomain(const FlowfieldMeshSettings& settings, FlowfieldPlumeStudyType type,
                                                    double exitMach, double exitPressurePa, double ambientPressurePa,
                                                    double exitDiameterM)
{
    FlowfieldPlumeAutoSize proposal;
    proposal.studyType = type;
    FlowfieldMeshSettings& s = proposal.settings;
    // The copy must come before the overrides, or it would undo them. The alias writes into the
    // proposal and leaves the caller's settings untouched.
    s = settings;
    const QString typeName = flowfieldPlumeStudyTypeName(type);
    s.presetName = QStringLiteral("%1 auto-size").arg(typeName);
    s.includePlume = true;
    s.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    // Offset and toggle are cleared together, so the proposal carries no upstream extension from
    // the caller.
    s.upstreamBoundaryOffsetExitDiam = 0.0;
    s.allowUpstreamBoundaryExtension = false;
    s.nozzleLipClearanceExitDiam = 0.0;
    // Clears any earlier shock-cell target, which only the shock-cell case sets again. A leftover
    // minimum would let the assessment block a coarse preview.
    s.shockCellSpacingEstimateExitDiam = 0.0;
    s.minCellsPerShockCellSpacing = 0;
    s.plumeSeamFlareTangentOverride = 0.0;

    const bool ratioKnown = positiveFinite(exitPressurePa) && positiveFinite(ambientPressurePa);
    proposal.pressureRatio = ratioKnown ? exitPressurePa / ambientPressurePa : 0.0;
    proposal.exitDiameterM = exitDiameterM;
    const double spacing = flowfieldExpectedShockCellSpacingExitDiam(exitMach);
    // Unlike the assessment, an unusable spacing becomes 0 here, so NaN never reaches the sizing
    // arithmetic. A NaN Mach number fails the comparison and also gives 0.
    proposal.expectedShockCellSpacingExitDiam = exitMach > 1.0 && positiveFinite(spacing) ? spacing : 0.0;
    const double s0 = proposal.expectedShockCellSpacingExitDiam;
    const bool underexpanded = ratioKnown && proposal.pressureRatio > 1.1;

    // Sets all five sizes in one call, so a study type cannot leave one of them at the caller's
    // value.
    const auto size = [&](int radial, double exitRefinement, double length, double radius, int plumeCells) {
        s.radialCells = radial;
        s.exitRefinement = exitRefinement;
        s.plumeLengthExitDiam = length;
        s.plumeRadiusExitDiam = radius;
        s.plumeAxialCells = plumeCells;
    };
    bool conservativeShockDomain = false;
    switch (type) {
    case FlowfieldPlumeStudyType::Preview:
        // Near-optimal flow gets exactly the 6 De by 4 De that the assessment asks for in that
        // regime. Otherwise the cheaper 4.5 by 3.25 domain is used, which draws its length and
        // radius warnings.
        if (ratioKnown && nearOptimal(proposal.pressureRatio))
            size(32, 2.5, 6.0, 4.0, 72);
        else
            size(28, 2.5, 4.5, 3.25, 48);
        break;
    case FlowfieldPlumeStudyType::Stability:
        size(64, 4.0, 8.0, 6.0, 160);
        break;
    case FlowfieldPlumeStudyType::ShockCell: {
        // Length and cell count used when there is no underexpanded spacing to size from; the
        // shock-cell target then stays at 0.
        double length = 8.0;
        int cells = 260;
        if (underexpanded && s0 > 0.0) {
            s.shockCellSpacingEstimateExitDiam = s0;
            s.minCellsPerShockCellSpacing = 44;
            // Aims for 4.2 spacings, above the three the assessment wants, within 6 to 8 De. A
            // spacing of 1.5 gives 6.3 De, while 1.0 is raised to 6 and 3.0 is held at 8.
            length = std::clamp(4.2 * s0, 6.0, 8.0);
            // Aims for 44 cells per spacing, rounded up so as not to fall short. Spacing 1.0 over
            // 6 De gives 264; spacing 1.5 over 6.3 De gives 185, raised to 220. Spacings under 0.5
            // count as 0.5, which stops the count from growing without limit.
            cells = static_cast<int>(std::clamp(std::ceil(length / std::max(s0, 0.5) * 44.0), 220.0, 900.0));
        } else {
            conservativeShockDomain = true;
        }
        size(96, 6.0, std::clamp(length, 0.5, 30.0), 6.0, cells);
        break;
    }
    case FlowfieldPlumeStudyType::HighResolution:
        size(80, 5.0, 8.0, 6.0, 220);
        break;
    // A value outside the enum keeps the five sizes copied from the caller, with the resets above
    // still applied.
    default:
        break;
    }

    const QString ratioText = ratioKnown ? QStringLiteral("Pe/Pa %1").arg(fixedText(proposal.pressureRatio, 2))
                                         : QStringLiteral("Pe/Pa unavailable");
    // Converts De to metres: a 0.5 m exit with 8 by 6 De reads as 4 m by 3 m.
    const QString physical = positiveFinite(exitDiameterM)
                                 ? QStringLiteral("about %1 m downstream by %2 m farfield radius")
                                       .arg(QString::number(exitDiameterM * s.plumeLengthExitDiam, 'g', 4),
                                            QString::number(exitDiameterM * s.plumeRadiusExitDiam, 'g', 4))
                                 : QStringLiteral("physical size unavailable until exit diameter is known");
    // Each later arg call fills the lowest place number still left, so the calls must stay in this
    // order: axial cells before radial cells, then refinement, ratio and physical size.
    proposal.summary = QStringLiteral("%1 auto-size: length %2 De, farfield radius %3 De, %4 plume axial cells, %5 radial "
                                      "cells, exit refinement %6; %7; %8.")
                           .arg(typeName, fixedText(s.plumeLengthExitDiam, 1), fixedText(s.plumeRadiusExitDiam, 1))
                           .arg(s.plumeAxialCells)
                           .arg(s.radialCells)
                           .arg(fixedText(s.exitRefinement, 1), ratioText, physical);
    if (conservativeShockDomain)
        proposal.summary += QStringLiteral(" Current Pe/Pa is not underexpanded, so shock-cell sizing uses a conservative "
                                           "screening domain.");
    return proposal;
}

}  // namespace thlm
