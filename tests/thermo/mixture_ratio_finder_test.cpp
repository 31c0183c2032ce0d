// The O/F optimizer's sweep of the embedded tables.
#include "thermo/mixture_ratio_finder.h"

#include "chem/cea_tables.h"
#include "chem/nozzle_relations.h"
#include "chem/table_interpolation.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

ProjectData pair(const QString& oxidizer, const QString& fuel)
{
    ProjectData p;
    p.oxidizer = oxidizer;
    p.fuel = fuel;
    p.chamberPressurePa = 2e6;
    p.expansionRatio = 40;
    return p;
}

TEST(OptimalMixtureRatio, RefusesWithoutTable)
{
    const OptimalMixtureRatioResult r = findOptimalMixtureRatio(pair("LOX", "HTPB"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.note, "No embedded CEA table found for this propellant pair. O/F optimizer requires tabulated data.");
}

TEST(OptimalMixtureRatio, PeakBetweenNodesAndTheGain)
{
    ProjectData p = pair("LOX", "RP-1");
    p.mixtureRatio = 2.0;
    const OptimalMixtureRatioResult r = findOptimalMixtureRatio(p);
    ASSERT_TRUE(r.ok);
    // LOX/RP-1 peaks a little above O/F 2.5 at area ratio 40.
    EXPECT_GT(r.mixtureRatio, 2.3);
    EXPECT_LT(r.mixtureRatio, 3.0);
    EXPECT_GT(r.peakIspVacS, r.currentIspVacS);
    EXPECT_DOUBLE_EQ(r.gainS, r.peakIspVacS - r.currentIspVacS);
    EXPECT_EQ(r.note, QStringLiteral("Swept 10 embedded CEA O/F nodes for LOX / RP-1 at \u03b5 = 40.0, Pc = 2.000 MPa. "
                                     "Peak located by parabolic refinement around the table maximum."));
    // The value is the tabulated equilibrium ceiling wherever it lies below the constant-gamma estimate.
    const CeaPoint point = interpolateCea(*ceaTable("LOX", "RP-1"), 2.0, 2e6);
    const double ceiling = equilibriumIspVacCeilingS(point, 40, 8, 40);
    const double ideal = thrustCoefficientVac(40, point.chamberGamma) * point.cStarMS / 9.80665;
    EXPECT_DOUBLE_EQ(r.currentIspVacS, std::min(ceiling, ideal));
    // Between nodes the linear table can score a little above the refined peak: the gain is
    // then negative, and never by more than a fraction of a second.
    double best = 0, bestRatio = 0;
    for (double x = 1.0; x <= 4.0; x += 0.01) {
        p.mixtureRatio = x;
        const double isp = findOptimalMixtureRatio(p).currentIspVacS;
        if (isp > best) {
            best = isp;
            bestRatio = x;
        }
    }
    EXPECT_NEAR(best, r.peakIspVacS, 0.5);
    p.mixtureRatio = bestRatio;
    const OptimalMixtureRatioResult fromBest = findOptimalMixtureRatio(p);
    EXPECT_EQ(fromBest.mixtureRatio, r.mixtureRatio);
    EXPECT_LE(fromBest.gainS, 0.0);
}

// 90 % peroxide with RP-1 scores highest at its last node, O/F 7: no neighbour above it, so no
// refinement, and the peak is that node's own value.
TEST(OptimalMixtureRatio, PeakAtTheLastNodeIsNotRefined)
{
    ProjectData p = pair("H2O2", "RP-1");
    p.mixtureRatio = 7.0;
    const OptimalMixtureRatioResult r = findOptimalMixtureRatio(p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mixtureRatio, 7.0);
    EXPECT_EQ(r.peakIspVacS, r.currentIspVacS);
    EXPECT_EQ(r.gainS, 0.0);
    EXPECT_TRUE(r.note.startsWith(QStringLiteral("Swept 5 embedded CEA O/F nodes for H2O2 / RP-1 at \u03b5 = 40.0")));
    p.mixtureRatio = 6.0;
    EXPECT_GT(findOptimalMixtureRatio(p).gainS, 0.0);
}

TEST(OptimalMixtureRatio, SmallAreaRatioIsRaised)
{
    ProjectData p = pair("LOX", "LH2");
    p.expansionRatio = 1.2;
    const OptimalMixtureRatioResult r = findOptimalMixtureRatio(p);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.note.contains(QStringLiteral("at \u03b5 = 1.5, Pc = 2.000 MPa")));
}

}  // namespace
}  // namespace thlm
