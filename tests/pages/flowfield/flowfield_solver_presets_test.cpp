#include "pages/flowfield/flowfield_solver_presets.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

struct PresetRow {
    const char* name;
    int strategy;
    bool secondOrder;
    int maxIterations;
    bool plume;
    int axial, radial;
    double throat;
    int cells;
};

// The catalogue as the page offers it; the cell counts are axial x radial (+ radial x plume axial).
TEST(FlowfieldSolverPresets, CatalogueHoldsTheSixPresetsInOrder)
{
    const PresetRow rows[] = {
        {"Preview Solve", 1, false, 20000, false, 40, 12, 2.0, 480},
        {"Engineering Solve", 0, true, 80000, false, 90, 24, 2.5, 2160},
        {"High-Fidelity Solve", 2, true, 300000, false, 140, 40, 3.0, 5600},
        {"Plume / Shock Study", 0, false, 300000, true, 90, 24, 2.5, 2160 + 24 * 80},
        {"Validation Solve", 0, false, 150000, false, 90, 24, 2.5, 2160},
        {"Troubleshooting Solve", 0, false, 150000, false, 70, 20, 2.0, 1400},
    };
    const QList<FlowfieldSolverPreset> presets = flowfieldSolverPresetCatalogue();
    ASSERT_EQ(presets.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const PresetRow& r = rows[i];
        const FlowfieldSolverPreset& p = presets[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(p.name, QString::fromUtf8(r.name));
        EXPECT_EQ(p.strategy, r.strategy);
        EXPECT_EQ(p.secondOrder, r.secondOrder);
        EXPECT_EQ(p.maxIterations, r.maxIterations);
        EXPECT_EQ(p.plumeDomain, r.plume);
        EXPECT_EQ(p.axialCells, r.axial);
        EXPECT_EQ(p.radialCells, r.radial);
        EXPECT_DOUBLE_EQ(p.throatRefinement, r.throat);
        EXPECT_EQ(flowfieldPresetCellCount(p), r.cells);
        EXPECT_EQ(p.upstreamOffsetExitDiameters, 0.0);
        if (!p.plumeDomain) {
            // Nozzle-only presets carry the neutral plume values.
            EXPECT_EQ(p.plumeLengthExitDiameters, 6.0);
            EXPECT_EQ(p.farfieldRadiusExitDiameters, 4.0);
            EXPECT_EQ(p.plumeAxialCells, 60);
        }
    }
    EXPECT_EQ(presets[3].plumeLengthExitDiameters, 8.0);
    EXPECT_EQ(presets[3].farfieldRadiusExitDiameters, 5.0);
}

TEST(FlowfieldSolverPresets, DescriptionGivesCellsAndMemoryBelowOneMegabyte)
{
    const QList<FlowfieldSolverPreset> presets = flowfieldSolverPresetCatalogue();
    // cells x 1.6471192368993466e-4 MB: 2160 -> 0.356, 4080 -> 0.672, 5600 -> 0.922, all "<1".
    for (const auto& [index, cells] : {std::pair{1, 2160}, std::pair{3, 4080}, std::pair{2, 5600}}) {
        const QString text = flowfieldPresetDescriptionText(presets[index]);
        EXPECT_TRUE(text.contains(QStringLiteral("~%1 cells").arg(cells))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("est. GPU memory ~&lt;1 MB"))) << text.toStdString();
    }
    // A mesh above one megabyte is printed with one decimal.
    FlowfieldSolverPreset big = presets[1];
    big.axialCells = 1000;
    big.radialCells = 100;  // 100,000 cells -> 16.47 MB
    EXPECT_TRUE(flowfieldPresetDescriptionText(big).contains(QStringLiteral("~16.5 MB")));
}

TEST(FlowfieldSolverPresets, DescriptionEscapesHtmlOfTheTexts)
{
    FlowfieldSolverPreset p = flowfieldSolverPresetCatalogue()[0];
    p.use = QStringLiteral("a <b> & c");
    const QString text = flowfieldPresetDescriptionText(p);
    EXPECT_TRUE(text.contains(QStringLiteral("a &lt;b&gt; &amp; c")));
}

}  // namespace
}  // namespace thlm
