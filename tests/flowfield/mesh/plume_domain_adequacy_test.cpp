// The plume-domain adequacy check and the auto-size proposals.
#include "flowfield/mesh/plume_domain_adequacy.h"

#include "flowfield/mesh/plume_domain_presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Feeds plume-domain settings, an exit Mach number, exit and ambient pressures and an exit
// diameter to the adequacy check and to the auto-sizing, then compares verdicts, messages and
// proposed sizes with fixed expectations. The check sorts a domain into Ready, ReadyWithWarnings
// or Blocked and explains itself through lists of texts, which anyContains searches by fragment.
// Domain lengths and radii are in exit diameters (De), and NaN stands for an input that is not
// known. Several texts are compared word for word, so rewording a message means changing the tests
// with it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The value is 101325, not 1000. Cases pass it as ambient pressure and a multiple of it as exit
// pressure, so 2.0 * kPa against kPa gives Pe/Pa = 2.
constexpr double kPa = 101325.0;

// Leaves the other settings at their defaults, among them the plume cell count and the upstream
// offset; a case that depends on one of those sets it on the returned copy.
FlowfieldMeshSettings plume(double length, double radius, FlowfieldFarfieldBoundaryShape shape)
{
    FlowfieldMeshSettings s;
    s.includePlume = true;
    s.plumeLengthExitDiam = length;
    s.plumeRadiusExitDiam = radius;
    s.farfieldBoundaryShape = shape;
    return s;
}

// Matches a fragment, so a case need not spell out the numbers or the rest of a message. An empty
// list gives false.
bool anyContains(const std::vector<QString>& texts, const QString& part)
{
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(part); });
}

TEST(PlumeAdequacy, DisabledPlumeIsNotJudged)
{
    // Default settings have the plume off, and that is decided before the inputs matter: four NaN
    // values still give Ready with no issue or warning.
    const FlowfieldPlumeDomainAdequacy a = assessFlowfieldPlumeDomainAdequacy({}, kNaN, kNaN, kNaN, kNaN);
    EXPECT_FALSE(a.plumeEnabled);
    EXPECT_EQ(a.readiness, FlowfieldPlumeDomainReadiness::Ready);
    EXPECT_EQ(a.regime, QStringLiteral("not applicable: plume domain disabled"));
    EXPECT_EQ(a.recommendation, QStringLiteral("Enable plume domain to run the adequacy check."));
    EXPECT_TRUE(a.blockingIssues.empty() && a.warnings.empty());
}

TEST(PlumeAdequacy, ReadinessAndRegimeCases)
{
    using Shape = FlowfieldFarfieldBoundaryShape;
    struct Case {
        const char* what;
        FlowfieldMeshSettings settings;
        double mach, pe, pa;
        FlowfieldPlumeDomainReadiness readiness;
        const char* regime;
        const char* mustContain;  // a blocking issue or warning
    };
    FlowfieldMeshSettings fewCells = plume(6, 4, Shape::Rectangular);
    // Three cells trigger the message about too few plume cells; the other values are those of the
    // roomy case, so the block comes from this one change.
    fewCells.plumeAxialCells = 3;
    FlowfieldMeshSettings noToggle = plume(6, 4, Shape::Rectangular);
    // An offset alone is not enough: with the allow toggle left at its default the request must
    // block instead of being dropped silently.
    noToggle.upstreamBoundaryOffsetExitDiam = 1.0;
    FlowfieldMeshSettings shockTargeted = plume(6, 4, Shape::Rectangular);
    // Mach 3 gives a spacing of about 3.11 De, so 4 cells over 6 De leave 3.11 * 4 / 6 = 2.07
    // cells per spacing. The non-zero minimum below marks the mesh as shock-cell-targeted; 2.07
    // exceeds that minimum of 1, yet the message is still expected, so the field itself is not the
    // limit applied.
    shockTargeted.plumeAxialCells = 4;
    shockTargeted.minCellsPerShockCellSpacing = 1;
    // Regime and readiness are separate: without a Mach number the domain is Blocked, but the
    // regime is still named from the pressures. With zero ambient pressure the ratio itself is
    // unavailable. A rectangular farfield draws a corner warning even when roomy, so the Ready row
    // uses the smooth curve.
    const Case cases[] = {
        {"no Mach", plume(6, 4, Shape::Rectangular), kNaN, kPa, kPa, FlowfieldPlumeDomainReadiness::Blocked,
         "near-optimally expanded (Pe/Pa about 1)", "Exit Mach is unavailable or non-positive"},
        {"matched, roomy", plume(6, 4, Shape::Rectangular), 3.0, kPa, kPa, FlowfieldPlumeDomainReadiness::ReadyWithWarnings,
         "near-optimally expanded (Pe/Pa about 1)", "introduces a computational corner"},
        {"short outlet", plume(1.5, 4, Shape::Rectangular), 3.0, kPa, kPa, FlowfieldPlumeDomainReadiness::Blocked,
         "near-optimally expanded (Pe/Pa about 1)", "Downstream plume length is below 2 De"},
        {"tight radius", plume(6, 1.0, Shape::SmoothOutwardCurve), 3.0, kPa, kPa, FlowfieldPlumeDomainReadiness::Blocked,
         "near-optimally expanded (Pe/Pa about 1)", "Farfield radius is below 1.25 De"},
        {"few plume cells", fewCells, 3.0, kPa, kPa, FlowfieldPlumeDomainReadiness::Blocked,
         "near-optimally expanded (Pe/Pa about 1)", "Plume axial cells are too low"},
        {"offset without toggle", noToggle, 3.0, kPa, kPa, FlowfieldPlumeDomainReadiness::Blocked,
         "near-optimally expanded (Pe/Pa about 1)", "explicit allow toggle is off"},
        {"overexpanded", plume(6, 4, Shape::SmoothOutwardCurve), 3.0, 0.5 * kPa, kPa, FlowfieldPlumeDomainReadiness::Ready,
         "overexpanded (Pe/Pa < 1)", ""},
        {"no ambient", plume(6, 4, Shape::Rectangular), 3.0, kPa, 0.0, FlowfieldPlumeDomainReadiness::Blocked,
         "Pe/Pa unavailable", "Ambient pressure is unavailable"},
        {"underexpanded, too few cells per spacing", shockTargeted, 3.0, 2.0 * kPa, kPa,
         FlowfieldPlumeDomainReadiness::Blocked, "underexpanded (Pe/Pa > 1)", "Shock-cell-targeted mesh has only"},
        {"subsonic exit", plume(6, 4, Shape::SmoothOutwardCurve), 0.8, 0.5 * kPa, kPa,
         FlowfieldPlumeDomainReadiness::ReadyWithWarnings, "overexpanded (Pe/Pa < 1)", "Exit Mach is subsonic"},
    };
    for (const Case& c : cases) {
        const FlowfieldPlumeDomainAdequacy a = assessFlowfieldPlumeDomainAdequacy(c.settings, c.mach, c.pe, c.pa, 0.5);
        EXPECT_EQ(a.readiness, c.readiness) << c.what;
        EXPECT_EQ(a.readinessName, flowfieldPlumeDomainReadinessName(c.readiness)) << c.what;
        EXPECT_EQ(a.regime, QString::fromLatin1(c.regime)) << c.what;
        // An empty string marks a row with no message to look for, as in the overexpanded case
        // that is plainly Ready.
        if (*c.mustContain) {
            // The fragment may sit in either list; the equivalence check below ties the blocking
            // list to the verdict.
            const QString part = QString::fromLatin1(c.mustContain);
            EXPECT_TRUE(anyContains(a.blockingIssues, part) || anyContains(a.warnings, part)) << c.what;
        }
        // Holds in both directions: a Blocked verdict needs at least one blocking issue, and a
        // blocking issue may not appear under a milder verdict.
        EXPECT_EQ(a.readiness == FlowfieldPlumeDomainReadiness::Blocked, !a.blockingIssues.empty()) << c.what;
    }
}

TEST(PlumeAdequacy, NearExitClearanceByShape)
{
    using Shape = FlowfieldFarfieldBoundaryShape;
    // A matched plume of 6 x 4 De: the gap is 3.5 De; the window runs from 0.75 to 2 De.
    const double rectangular =
        assessFlowfieldPlumeDomainAdequacy(plume(6, 4, Shape::Rectangular), 3, kPa, kPa, 0.5).nearExitClearanceExitDiam;
    // The gap of 3.5 De is the farfield radius of 4 De less the nozzle's own 0.5 De. A shape that
    // opens downstream is closest at the start of the window, which is 0.75 / 6 = 0.125 of the
    // plume length.
    const double smooth =
        assessFlowfieldPlumeDomainAdequacy(plume(6, 4, Shape::SmoothOutwardCurve), 3, kPa, kPa, 0.5).nearExitClearanceExitDiam;
    const double cone = assessFlowfieldPlumeDomainAdequacy(plume(6, 4, Shape::StraightCone), 3, kPa, kPa, 0.5).nearExitClearanceExitDiam;
    EXPECT_DOUBLE_EQ(rectangular, 3.5);
    // 3.5 * (1 - 0.875^1.7) is about 0.71 De, between the cone's 3.5 * 0.125 = 0.4375 De and the
    // rectangle's constant 3.5 De.
    EXPECT_NEAR(smooth, 3.5 * (1.0 - std::pow(1.0 - 0.125, 1.7)), 1e-12);
    EXPECT_NEAR(cone, 3.5 * 0.125, 1e-12);
    EXPECT_GE(rectangular, smooth);
    const FlowfieldPlumeDomainAdequacy matched = assessFlowfieldPlumeDomainAdequacy(plume(6, 4, Shape::Rectangular), 3, kPa, kPa, 0.5);
    EXPECT_FALSE(matched.nearOptimalCloseBoundary);

    // The same matched pressures with a smaller domain and an angled boundary must raise the
    // closeness flag that the 6 x 4 De rectangle does not.
    const FlowfieldPlumeDomainAdequacy tangent =
        assessFlowfieldPlumeDomainAdequacy(plume(4.5, 3.25, Shape::TangentToNozzle), 3, kPa, kPa, 0.5);
    EXPECT_TRUE(tangent.nearOptimalCloseBoundary);
    EXPECT_TRUE(anyContains(tangent.warnings, QStringLiteral("Tangent to nozzle keeps an angled computational boundary")));
    EXPECT_EQ(tangent.recommendation, QStringLiteral("Prefer Near-optimal expansion stability or Standard plume before "
                                                     "interpreting matched-plume spreading."));
}

TEST(PlumeAdequacy, UnderexpandedShockCellScreening)
{
    FlowfieldMeshSettings s = plume(5, 3, FlowfieldFarfieldBoundaryShape::Rectangular);
    // With a spacing of 3.11 De, 16 cells over 5 De give 3.11 * 16 / 5 = 9.96 cells per spacing,
    // which the messages print as 10.0. Three spacings need 9.33 De, more than the 5 De available,
    // so the coverage warning is due too.
    s.plumeAxialCells = 16;
    const FlowfieldPlumeDomainAdequacy a = assessFlowfieldPlumeDomainAdequacy(s, 3.0, 2.0 * kPa, kPa, 0.5);
    EXPECT_NEAR(a.pressureRatio, 2.0, 1e-15);
    EXPECT_NEAR(a.expectedShockCellSpacingExitDiam, 1.1 * std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(a.cellsPerExpectedShockCell, 1.1 * std::sqrt(8.0) * 16 / 5.0, 1e-12);
    EXPECT_EQ(a.readiness, FlowfieldPlumeDomainReadiness::ReadyWithWarnings);
    EXPECT_TRUE(anyContains(a.warnings, QStringLiteral("Domain covers less than three expected shock-cell spacings (spacing 3.11 De).")));
    // Either wording is accepted for the resolution warning; both must report the same rounded
    // figure.
    EXPECT_TRUE(anyContains(a.warnings, QStringLiteral("Axial resolution is low for shock-cell screening (10.0")) ||
                anyContains(a.warnings, QStringLiteral("Shock-cell screening is marginal at 10.0")));
    EXPECT_TRUE(anyContains(a.warnings, QStringLiteral("Farfield radius is below the underexpanded screening target (4.7 De).")));
    EXPECT_EQ(a.recommendation, QStringLiteral("Use Shock-cell study for shock structure, or treat this as preview-quality "
                                               "plume screening."));
}

TEST(PlumeAutoSize, StudyTypeProposals)
{
    using T = FlowfieldPlumeStudyType;
    struct Case {
        T type;
        double ratio;
        int radial;
        double exitRefinement, length, radius;
        int plumeCells;
    };
    // The pressure ratio matters as well as the study type: a matched Preview gets 6 x 4 De and 72
    // plume cells, an underexpanded one 4.5 x 3.25 De and 48. For ShockCell the matched case gets
    // more cells, 260 against 220, over the same domain.
    const Case cases[] = {
        {T::Preview, 1.0, 32, 2.5, 6.0, 4.0, 72},   {T::Preview, 2.0, 28, 2.5, 4.5, 3.25, 48},
        {T::Stability, 2.0, 64, 4.0, 8, 6, 160},    {T::ShockCell, 2.0, 96, 6.0, 8, 6, 220},
        {T::ShockCell, 1.0, 96, 6.0, 8, 6, 260},    {T::HighResolution, 1.0, 80, 5.0, 8, 6, 220},
    };
    FlowfieldMeshSettings current;
    // An upstream extension is requested on purpose, so that the checks in the loop prove the
    // proposal clears both the offset and the toggle.
    current.upstreamBoundaryOffsetExitDiam = 2.0;
    current.allowUpstreamBoundaryExtension = true;
    for (const Case& c : cases) {
        const FlowfieldPlumeAutoSize a = autoSizeFlowfieldPlumeDomain(current, c.type, 3.0, c.ratio * kPa, kPa, 0.5);
        const FlowfieldMeshSettings& s = a.settings;
        EXPECT_EQ(s.radialCells, c.radial);
        EXPECT_EQ(s.exitRefinement, c.exitRefinement);
        EXPECT_EQ(s.plumeLengthExitDiam, c.length);
        EXPECT_EQ(s.plumeRadiusExitDiam, c.radius);
        EXPECT_EQ(s.plumeAxialCells, c.plumeCells);
        EXPECT_TRUE(s.includePlume);
        EXPECT_EQ(s.upstreamBoundaryOffsetExitDiam, 0.0);  // always the single block
        EXPECT_FALSE(s.allowUpstreamBoundaryExtension);
        EXPECT_EQ(s.presetName, flowfieldPlumeStudyTypeName(c.type) + QStringLiteral(" auto-size"));
    }
    const FlowfieldPlumeAutoSize shock = autoSizeFlowfieldPlumeDomain({}, T::ShockCell, 3.0, 2.0 * kPa, kPa, 0.5);
    EXPECT_NEAR(shock.settings.shockCellSpacingEstimateExitDiam, 1.1 * std::sqrt(8.0), 1e-12);
    // The proposal is well above this minimum: 220 cells over 8 De at a spacing of 3.11 De are
    // about 86 per spacing.
    EXPECT_EQ(shock.settings.minCellsPerShockCellSpacing, 44);
    // The physical size uses the 0.5 m exit diameter passed above: 8 * 0.5 = 4 m by 6 * 0.5 = 3 m.
    EXPECT_EQ(shock.summary, QStringLiteral("Shock-cell auto-size: length 8.0 De, farfield radius 6.0 De, 220 plume axial "
                                            "cells, 96 radial cells, exit refinement 6.0; Pe/Pa 2.00; about 4 m downstream "
                                            "by 3 m farfield radius."));
    // A NaN diameter removes only the physical size from the summary; the proposal in exit
    // diameters is still made.
    const FlowfieldPlumeAutoSize matched = autoSizeFlowfieldPlumeDomain({}, T::ShockCell, 3.0, kPa, kPa, kNaN);
    EXPECT_TRUE(matched.summary.endsWith(QStringLiteral("physical size unavailable until exit diameter is known. Current "
                                                        "Pe/Pa is not underexpanded, so shock-cell sizing uses a "
                                                        "conservative screening domain.")));
    const FlowfieldPlumeAutoSize unknown = autoSizeFlowfieldPlumeDomain({}, T::Preview, kNaN, kNaN, kPa, 0.5);
    // Unknown inputs come back as 0.0 here, not NaN, so a caller must read zero as unavailable.
    EXPECT_EQ(unknown.pressureRatio, 0.0);
    EXPECT_EQ(unknown.expectedShockCellSpacingExitDiam, 0.0);
    EXPECT_TRUE(unknown.summary.contains(QStringLiteral("; Pe/Pa unavailable; ")));
}

}  // namespace
}  // namespace thlm
