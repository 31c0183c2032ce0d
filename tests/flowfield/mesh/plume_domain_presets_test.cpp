// The plume-domain presets, the shock-cell spacing law and the seam flare tangent.
#include "flowfield/mesh/plume_domain_presets.h"

#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "tests/flowfield/mesh/flowfield_test_cases.h"
#include "tests/flowfield/mesh/mesh_invariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Pins the plume-domain presets to tables of expected settings, cell counts and texts, along with
// two formulas they draw on: the shock-cell spacing and the flare tangent of the plume seam. A
// preset is turned into a configuration from an exit Mach number and a pressure ratio Pe/Pa; its
// settings then go to the size estimate or on to the mesh generator, whose result must agree with
// that estimate. Mach number and ratio may be NaN, in which case fallback values apply. Enum
// values, list order and display names are checked together, so a new preset has to extend these
// tables.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PlumePresets, ShockCellSpacingLaw)
{
    // The law is 1.1 * sqrt(M * M - 1): for Mach 3, 1.1 * sqrt(8) = 3.111 De. The line after it
    // repeats the check against a plain number, so an error shared by both formulas would show.
    EXPECT_NEAR(flowfieldExpectedShockCellSpacingExitDiam(3.0), 1.1 * std::sqrt(8.0), 1e-15);
    EXPECT_NEAR(flowfieldExpectedShockCellSpacingExitDiam(3.0), 3.111, 5e-4);
    // At Mach 1 the root would be zero, and the law returns NaN rather than a zero spacing. NaN is
    // unequal even to itself, hence isnan instead of an equality check.
    EXPECT_TRUE(std::isnan(flowfieldExpectedShockCellSpacingExitDiam(1.0)));
    EXPECT_TRUE(std::isnan(flowfieldExpectedShockCellSpacingExitDiam(kNaN)));
    EXPECT_TRUE(std::isnan(flowfieldExpectedShockCellSpacingExitDiam(INFINITY)));
}

TEST(PlumePresets, FlareTangentTable)
{
    struct Case {
        double mach, ratio, tangent, tolerance;
    };
    // At Pe/Pa = 1 the rows fit 0.12 + 0.02 * (M - 3): 0.10 at Mach 2, 0.16 at Mach 5. Subsonic or
    // NaN input falls back to 0.12. The ratio scales this by 1 + 0.15 * ln(ratio), with the ratio
    // held within 0.2 to 5, so 10 counts as 5: 0.12 * 1.2414 = 0.1490. Near Mach 1 and at a low
    // ratio the result, about 0.061, stays just above the lower limit of 0.06.
    const Case cases[] = {
        {3.0, 1.0, 0.12, 1e-15},
        {kNaN, kNaN, 0.12, 1e-15},
        {0.5, 1.0, 0.12, 1e-15},
        {2.0, 1.0, 0.10, 1e-15},
        {5.0, 1.0, 0.16, 1e-15},
        {3.0, 10.0, 0.1490, 5e-5},
        {3.0, 10.0, 0.12 * (1.0 + 0.15 * std::log(5.0)), 1e-15},
        {3.0, 0.1, 0.0910, 5e-5},
        {3.0, 0.1, 0.12 * (1.0 + 0.15 * std::log(0.2)), 1e-15},
        {40.0, 5.0, 0.25, 1e-15},  // clamped above
        {1.01, 0.1, 0.0610, 5e-4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(flowfieldPlumeFlareTangent(c.mach, c.ratio), c.tangent, c.tolerance) << c.mach << " " << c.ratio;
    for (double m = 1.5; m <= 12.0; m += 0.5) {
        // Starts again for each Mach number, so the tangent is required not to fall as the ratio
        // grows, while nothing is claimed here across Mach numbers. Equal neighbours pass, which
        // the flat stretches at the clamps need.
        double previous = 0.0;
        // The small margin keeps the last step at 5.0 in the loop although repeated additions of
        // 0.4 do not land on it exactly.
        for (double ratio = 0.2; ratio <= 5.0 + 1e-9; ratio += 0.4) {
            const double t = flowfieldPlumeFlareTangent(m, ratio);
            EXPECT_GE(t, 0.06);
            EXPECT_LE(t, 0.25);
            EXPECT_GE(t, previous);
            previous = t;
        }
    }
}

TEST(PlumePresets, NamesAndTheirOrder)
{
    const std::vector<FlowfieldPlumeDomainPreset> presets = flowfieldPlumeDomainPresets();
    ASSERT_EQ(presets.size(), 9u);
    const char* names[] = {"Internal nozzle only", "Compact plume domain", "Standard plume", "Custom plume domain",
                           "Fine-mesh plume", "Shock-cell study", "Near-optimal expansion stability",
                           "Extreme plume detail (offline)", "Shear-layer plume (operating-point flare)"};
    for (int k = 0; k < 9; ++k) {
        // The enum value must equal the position in the list, so reordering either one alone fails
        // here.
        EXPECT_EQ(static_cast<int>(presets[static_cast<size_t>(k)]), k);
        EXPECT_EQ(flowfieldPlumeDomainPresetName(presets[static_cast<size_t>(k)]), QString::fromLatin1(names[k]));
    }
    // A value outside the enum falls back to the Standard plume name, but its configuration is not
    // that preset: the description is empty and only the name is borrowed.
    EXPECT_EQ(flowfieldPlumeDomainPresetName(static_cast<FlowfieldPlumeDomainPreset>(12)), QStringLiteral("Standard plume"));
    const FlowfieldPlumeDomainPresetConfig unknown =
        flowfieldPlumeDomainPresetConfig(static_cast<FlowfieldPlumeDomainPreset>(12), 3.0, 1.0);
    EXPECT_EQ(unknown.settings.presetName, QStringLiteral("Standard plume"));
    EXPECT_TRUE(unknown.description.isEmpty());
    EXPECT_EQ(unknown.settings.axialCells, 120);
}

TEST(PlumePresets, ConfigurationsTable)
{
    struct Case {
        FlowfieldPlumeDomainPreset preset;
        int axial, radial;
        bool plume;
        double length, radius;
        int plumeCells;
        qint64 cells;
        int iterations;
        int strategy;
        bool multiblock;
    };
    using P = FlowfieldPlumeDomainPreset;
    // Single-block counts are (axial + plume cells) * radial, for example (120 + 140) * 96 =
    // 24960; with the plume off, the 60 plume cells are ignored and 120 * 32 = 3840 remains. The
    // shear-layer row sums three blocks, 702 + 6240 + 12740 = 19682, since its 52 radial cells
    // cover only the core and 39 more lie outside. ShockCellStudy has no row because its sizes
    // depend on the Mach number.
    const Case cases[] = {
        {P::InternalNozzleOnly, 120, 32, false, 6, 4, 60, 3840, 80000, 0, false},
        {P::CompactPlume, 80, 24, true, 4, 3, 40, 120 * 24, 20000, 1, false},
        {P::StandardPlume, 120, 96, true, 10, 6, 140, 260 * 96, 150000, 0, false},
        {P::CustomPlume, 120, 80, true, 8, 5, 120, 240 * 80, 150000, 0, false},
        {P::FineMeshPlume, 240, 200, true, 6, 4, 420, 132000, 1000000, 2, false},
        {P::NearOptimalStability, 140, 112, true, 8, 6, 160, 300 * 112, 300000, 0, false},
        {P::ExtremePlumeDetail, 900, 500, true, 6, 4, 300, 600000, 2000000, 2, false},
        {P::ShearLayerPlume, 120, 52, true, 10, 6, 140, 18 * 39 + 120 * 52 + 140 * 91, 150000, 0, true},
    };
    for (const Case& c : cases) {
        const FlowfieldPlumeDomainPresetConfig config = flowfieldPlumeDomainPresetConfig(c.preset, 3.0, 1.0);
        const FlowfieldMeshSettings& s = config.settings;
        const int value = static_cast<int>(c.preset);
        EXPECT_EQ(s.axialCells, c.axial) << value;
        EXPECT_EQ(s.radialCells, c.radial) << value;
        EXPECT_EQ(s.includePlume, c.plume) << value;
        EXPECT_EQ(s.plumeLengthExitDiam, c.length) << value;
        EXPECT_EQ(s.plumeRadiusExitDiam, c.radius) << value;
        EXPECT_EQ(s.plumeAxialCells, c.plumeCells) << value;
        EXPECT_EQ(estimateAxisymmetricMeshSize(s).cellCount, c.cells) << value;
        EXPECT_EQ(config.maxIterations, c.iterations) << value;
        EXPECT_EQ(config.solveStrategy, c.strategy) << value;
        // Both conditions are needed for the multiblock domain; the toggle alone, with a zero
        // offset, stays single-block.
        EXPECT_EQ(s.allowUpstreamBoundaryExtension && s.upstreamBoundaryOffsetExitDiam > 0, c.multiblock) << value;
        EXPECT_EQ(s.farfieldBoundaryShape, FlowfieldFarfieldBoundaryShape::Rectangular);
        EXPECT_EQ(s.ambientTemperatureK, 288.15);
        EXPECT_EQ(s.presetName, flowfieldPlumeDomainPresetName(c.preset));
        EXPECT_EQ(config.accuracyName, QStringLiteral("First-order robust"));
        EXPECT_EQ(config.limiterName, QStringLiteral("Minmod (robust)"));
        EXPECT_EQ(config.backendName, QStringLiteral("Auto: fastest verified backend"));
        EXPECT_EQ(config.farfieldShapeName, QStringLiteral("Rectangular farfield"));
        EXPECT_FALSE(config.description.isEmpty());
        EXPECT_FALSE(config.solveStrategyName.isEmpty());
    }
}

TEST(PlumePresets, ShockCellStudyAdaptsToTheExitMach)
{
    struct Case {
        double mach;
        double spacing, length, radius;
        int cells;
    };
    // The radius is twice the spacing, held between 6 and 10 De: 2 * 3.111 = 6.222 at Mach 3,
    // while 2.46 at Mach 1.5 is raised to 6 and 17.46 at Mach 8 is cut to 10. A NaN Mach number
    // gives the same setup as Mach 3.
    for (const Case& c : {Case{3.0, 3.111, 8.0, 6.222, 320}, Case{1.5, 1.230, 6.0, 6.0, 300}, Case{kNaN, 3.111, 8.0, 6.222, 320},
                          Case{8.0, 8.731, 8.0, 10.0, 320}}) {
        const FlowfieldPlumeDomainPresetConfig config =
            flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShockCellStudy, c.mach, 2.0);
        const FlowfieldMeshSettings& s = config.settings;
        EXPECT_NEAR(s.shockCellSpacingEstimateExitDiam, c.spacing, 1e-3) << c.mach;
        EXPECT_NEAR(s.plumeLengthExitDiam, c.length, 1e-12) << c.mach;
        EXPECT_NEAR(s.plumeRadiusExitDiam, c.radius, 1e-3) << c.mach;
        EXPECT_EQ(s.plumeAxialCells, c.cells) << c.mach;
        EXPECT_EQ(s.minCellsPerShockCellSpacing, 44);
    }
    const FlowfieldPlumeDomainPresetConfig mach3 =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShockCellStudy, 3.0, 2.0);
    // The shock-cell count in the text is length over spacing: 8.0 / 3.111 = 2.57, printed as 2.6.
    EXPECT_EQ(mach3.description, QStringLiteral("Underexpanded shock-cell screening setup; estimated spacing 3.11 De, 8.0 De "
                                                "domain (~2.6 shock cells) on the single-block steady-convergent plume "
                                                "domain."));
    EXPECT_EQ(mach3.centerlineWeightingNote, QStringLiteral("Strong centerline weighting from shock-cell targeting."));
}

TEST(PlumePresets, ShearLayerFlareAndTexts)
{
    const FlowfieldPlumeDomainPresetConfig unknown =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShearLayerPlume, kNaN, kNaN);
    // Without an operating point the override is still set, to the fallback tangent of 0.12, and
    // the description says that the operating point is missing.
    EXPECT_EQ(unknown.settings.plumeSeamFlareTangentOverride, 0.12);
    EXPECT_TRUE(unknown.description.contains(QStringLiteral("The operating point is not yet available")));
    const FlowfieldPlumeDomainPresetConfig known =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShearLayerPlume, 3.0, kNaN);
    // Mach 3 also gives 0.120, as an unknown ratio leaves the Mach term unscaled; the text
    // therefore has to be what tells this case from the one above.
    EXPECT_TRUE(known.description.contains(QStringLiteral("(exit Mach 3.00, Pe/Pa unknown; flare tangent 0.120)")));
    EXPECT_EQ(known.solveStrategyName, QStringLiteral("Transient solve (steady is blocked on this domain)"));

    const FlowfieldMesh mesh =
        generateAxisymmetricMesh(test::referenceContour(), test::referenceProfile(), known.settings);
    // Carries the preset through to a real mesh: its settings must yield the three-block domain
    // with the estimated size, and the mesh must keep the preset's name.
    ASSERT_TRUE(test::meshInvariantsHold(mesh));
    EXPECT_TRUE(mesh.fullExternalAmbientDomain);
    EXPECT_TRUE(test::estimateMatches(mesh, known.settings));
    EXPECT_EQ(mesh.domainPreset, QStringLiteral("Shear-layer plume (operating-point flare)"));

    const FlowfieldPlumeDomainPresetConfig stability =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::NearOptimalStability, 3.0, 2.0);
    // The extra sentence appears at Pe/Pa = 2.00 but not at 1.05, which still counts as close to
    // matched.
    EXPECT_TRUE(stability.description.endsWith(QStringLiteral(" Current Pe/Pa is 2.00, so this may be conservative for the "
                                                              "selected operating point.")));
    EXPECT_FALSE(flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::NearOptimalStability, 3.0, 1.05)
                     .description.contains(QStringLiteral("Current Pe/Pa")));
}

TEST(PlumePresets, EveryPlumePresetMeshesValidly)
{
    // The two largest presets are measured by the benchmarks; here the rest mesh with their
    // invariants and estimates.
    for (const FlowfieldPlumeDomainPreset preset : flowfieldPlumeDomainPresets()) {
        if (preset == FlowfieldPlumeDomainPreset::ExtremePlumeDetail || preset == FlowfieldPlumeDomainPreset::FineMeshPlume)
            continue;
        // An unknown pressure ratio is used on purpose: each preset meshed here has to give valid
        // geometry before the operating point is complete.
        const FlowfieldPlumeDomainPresetConfig config = flowfieldPlumeDomainPresetConfig(preset, 3.0, kNaN);
        const FlowfieldMesh mesh =
            generateAxisymmetricMesh(test::referenceContour(), test::referenceProfile(), config.settings);
        // An ASSERT stops the loop at the first invalid mesh, so the presets after it are not
        // tried; the streamed number is the enum value of the one that failed.
        ASSERT_TRUE(test::meshInvariantsHold(mesh)) << static_cast<int>(preset);
        EXPECT_TRUE(test::estimateMatches(mesh, config.settings)) << static_cast<int>(preset);
    }
}

}  // namespace
}  // namespace thlm
