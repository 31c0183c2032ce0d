// The mesh-trust report: classes, the grid-convergence index against Roache's closed form, the
// caveats and demotions, the table rows and the mission-control line.
#include "flowfield/mesh/mesh_trust.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// A converged, fingerprinted nozzle level whose in-verdict quantities are all `value` (the vacuum
// thrust `thrust`), as a sweep of one case captures it.
MeshTrustLevel level(std::int64_t cells, double thrust, double value = 1.0, const char* key = "case")
{
    // The separation position is never filled in, so that quantity stays unavailable in every
    // level made here.
    MeshTrustQoiInputs q;
    q.vacuumThrustN = {thrust, true};
    q.ambientThrustN = {value, true};
    q.cfVacuum = {value, true};
    q.ispVacuumS = {value, true};
    q.massFlowKgS = {value, true};
    q.exitMach = {value, true};
    q.seaLevelThrustN = {value, true};
    // The mass imbalance and the residual are the same in every level, so they cannot disturb a
    // comparison.
    q.massImbalancePct = {0.1, true};
    q.convergenceResidual = {1e-7, true};
    MeshTrustLevel l = makeMeshTrustLevel(QStringLiteral("%1 cells").arg(cells), cells, 0, 0, true, false, true, false,
                                          false, q);
    // Set afterwards because makeMeshTrustLevel leaves the key empty. Levels with equal keys count
    // as one case; an empty key makes the source unverified.
    l.sourceKey = QString::fromLatin1(key);
    return l;
}

// Finds a quantity by key. The reference points into the report, so the report has to outlive it.
// An unknown key gives an empty static row, which lets the test fail on its comparison instead of
// reading past the end.
const MeshTrustQoi& row(const MeshTrustReport& r, const char* key)
{
    for (const MeshTrustQoi& q : r.qois)
        if (q.key == QLatin1String(key))
            return q;
    static const MeshTrustQoi none;
    return none;
}

// Pins the order of the ten quantities as well as their keys and flags. The CSV test depends on
// that order when it picks rows and erases an entry by position.
TEST(MeshTrust, LevelsCarryTheQuantityTable)
{
    const MeshTrustLevel l = level(100, 1000.0);
    ASSERT_EQ(l.quantities.size(), 10u);
    EXPECT_EQ(l.quantities[0].key, QStringLiteral("vacuum_thrust_n"));
    EXPECT_EQ(l.quantities[0].label, QStringLiteral("Vacuum thrust"));
    EXPECT_TRUE(l.quantities[0].inVerdict && l.quantities[0].nozzleOnly);
    EXPECT_EQ(l.quantities[6].key, QStringLiteral("separation_x_over_l"));
    EXPECT_FALSE(l.quantities[6].available);
    EXPECT_EQ(l.quantities[7].key, QStringLiteral("sea_level_thrust_n"));
    EXPECT_FALSE(l.quantities[7].inVerdict);
    EXPECT_EQ(l.quantities[9].key, QStringLiteral("convergence_residual"));
    EXPECT_FALSE(l.quantities[9].nozzleOnly);
    // A level made without a key must say so, since the report treats an empty key as unverified.
    EXPECT_TRUE(makeMeshTrustLevel({}, 1, 0, 0, true, false, true, false, false, {}).sourceKey.isEmpty());
}

TEST(MeshTrust, ThreeLevelsAtRatioTwoGiveRoachesIndex)
{
    // Cells N, 4N, 16N (ratio 2) with a second-order quantity 900, 980, 1000 N: p = 2, the
    // extrapolated value (4 x 1000 - 980) / 3 and GCI_fine = 1.25 x 0.02 / 3.
    const MeshTrustReport r = buildMeshTrustReport({level(16000, 1000.0), level(1000, 900.0), level(4000, 980.0)});
    ASSERT_EQ(r.levelCount, 3);
    EXPECT_EQ(r.levels.front().totalCells, 1000);
    EXPECT_TRUE(r.constantRefinementRatio);
    // Four times the cells in two dimensions halves the spacing in each direction, so the ratio is
    // sqrt(4) = 2.
    EXPECT_DOUBLE_EQ(r.meanRefinementRatio, 2.0);
    EXPECT_TRUE(r.gciEligible);
    EXPECT_TRUE(r.sourcesVerified);
    const MeshTrustQoi& thrust = row(r, "vacuum_thrust_n");
    ASSERT_TRUE(thrust.gciAvailable);
    // The changes are 80 N and then 20 N, a factor of 4, and log(4) / log(2) = 2.
    EXPECT_NEAR(thrust.apparentOrder, 2.0, 0.05);
    // The last change is 20 N of 1000 N, or 2%. Divided by 2^2 - 1 = 3 and multiplied by the
    // factor 1.25 it gives 0.833%.
    EXPECT_NEAR(thrust.gciFinePct, 1.25 * 2.0 / 3.0, 1e-9);
    EXPECT_NEAR(thrust.gciFinePct, 0.83, 0.005);
    // The extrapolation adds a third of the last change to the fine value: 1000 + 20 / 3.
    EXPECT_NEAR(thrust.extrapolatedValue, 1006.67, 0.005);
    EXPECT_TRUE(thrust.asymptotic);
    EXPECT_EQ(thrust.note, QStringLiteral("in asymptotic range"));
    EXPECT_NEAR(thrust.lastChangePct, 2.0, 1e-12);
    EXPECT_EQ(thrust.classification, MeshTrustClass::MildSensitivity);
    // Thrust is the one quantity that moves, so its class decides the overall one even though the
    // rest are unchanged.
    EXPECT_EQ(r.overall, MeshTrustClass::MildSensitivity);
    EXPECT_TRUE(r.gciNote.startsWith(QStringLiteral("Formal GCI computed (Roache, Fs=1.25)")));
    // Unchanged quantities: no change across three levels.
    EXPECT_EQ(row(r, "cf_vacuum").note, QStringLiteral("no change across three levels — appears grid-converged"));
    // With both changes zero their ratio is 0 / 0, so no order and no index can be formed.
    EXPECT_FALSE(row(r, "cf_vacuum").gciAvailable);
    // Not in the verdict: no index is tried.
    EXPECT_TRUE(row(r, "sea_level_thrust_n").note.isEmpty());
}

// The change is taken relative to the fine level, so the four rows stand for 5 / 1005 = 0.50%, 20
// / 1020 = 1.96%, 40 / 1040 = 3.85% and 100 / 1100 = 9.09%. They lie inside their classes, not on
// the limits.
TEST(MeshTrust, ClassesOfTheLastChange)
{
    struct Case {
        double coarse, fine;
        MeshTrustClass expected;
    };
    const Case cases[] = {
        {1000.0, 1005.0, MeshTrustClass::GridStable},
        {1000.0, 1020.0, MeshTrustClass::MildSensitivity},
        {1000.0, 1040.0, MeshTrustClass::Caution},
        {1000.0, 1100.0, MeshTrustClass::GridSensitive},
    };
    for (const Case& c : cases) {
        const MeshTrustReport r = buildMeshTrustReport({level(1000, c.coarse), level(4000, c.fine)});
        EXPECT_EQ(r.overall, c.expected) << c.fine;
        EXPECT_EQ(r.headline, meshTrustClassLabel(c.expected));
        // An order needs two successive changes and so three levels; two levels give a single
        // difference.
        EXPECT_TRUE(r.gciNote.startsWith(QStringLiteral("Two levels captured: grid delta only")));
    }
    const MeshTrustReport sensitive = buildMeshTrustReport({level(1000, 1000.0), level(4000, 1100.0)});
    // 100 / 1100 is 100 / 11 per cent, 9.09, which the line below prints as +9.1%.
    EXPECT_NEAR(row(sensitive, "vacuum_thrust_n").lastChangePct, 100.0 / 11.0, 1e-12);
    EXPECT_EQ(meshTrustMissionControlLine(sensitive),
              QStringLiteral("Mesh trust (2 levels): grid-sensitive (largest: Vacuum thrust +9.1%). Numerical check, not "
                             "validation."));
    EXPECT_TRUE(sensitive.verdict.startsWith(QStringLiteral("Grid-sensitive: > 5% change with the mesh.")));
}

// Takes sweeps whose numbers alone would look settled and spoils one property at a time. Each must
// lose its class or gain a caveat, so a small change is never reported as grid-stable when the
// levels cannot be compared.
TEST(MeshTrust, DemotionsAndCaveats)
{
    MeshTrustLevel unconverged = level(4000, 1001.0);
    unconverged.converged = false;
    // The thrust changes by 0.05% at the end, which would otherwise class as grid-stable. One
    // unconverged level in the middle is enough to make the result indeterminate.
    const MeshTrustReport notConverged = buildMeshTrustReport({level(1000, 1000.0), unconverged, level(16000, 1001.5)});
    EXPECT_EQ(notConverged.overall, MeshTrustClass::Indeterminate);
    EXPECT_EQ(notConverged.headline, QStringLiteral("indeterminate (a level did not converge)"));
    EXPECT_FALSE(notConverged.gciEligible);
    EXPECT_TRUE(row(notConverged, "vacuum_thrust_n").changeAvailable);  // the deltas are still there
    EXPECT_TRUE(notConverged.gciNote.startsWith(QStringLiteral("3+ levels captured but one or more did NOT converge")));
    EXPECT_TRUE(notConverged.verdict.endsWith(QStringLiteral("until every level is iteratively converged.")));
    EXPECT_TRUE(meshTrustMissionControlLine(notConverged).contains(QStringLiteral(" A captured level did NOT converge")));

    // Both levels have the same numbers; the differing key alone makes the comparison invalid.
    const MeshTrustReport mixed = buildMeshTrustReport({level(1000, 1000.0), level(4000, 1000.0, 1.0, "other")});
    EXPECT_TRUE(mixed.mixedSources);
    EXPECT_TRUE(mixed.verdict.startsWith(QStringLiteral("INVALID COMPARISON:")));
    EXPECT_EQ(mixed.headline, QStringLiteral("indeterminate (mixed sources — not a grid sweep)"));
    EXPECT_EQ(mixed.overall, MeshTrustClass::Indeterminate);

    MeshTrustLevel a = level(1000, 1000.0, 1.0, "");
    MeshTrustLevel b = level(4000, 1000.0, 1.0, "");
    MeshTrustLevel c = level(16000, 1000.0, 1.0, "");
    // Empty keys are all equal, so this is not a mixed sweep, but nothing shows that the levels
    // belong to one case either. The result is demoted with different wording.
    const MeshTrustReport unkeyed = buildMeshTrustReport({a, b, c});
    EXPECT_FALSE(unkeyed.sourcesVerified);
    EXPECT_EQ(unkeyed.overall, MeshTrustClass::Indeterminate);
    EXPECT_TRUE(unkeyed.verdict.endsWith(QStringLiteral("treat this as unverified.")));
    EXPECT_TRUE(unkeyed.gciNote.contains(QStringLiteral("not all fingerprinted")));

    MeshTrustLevel stale = level(4000, 1000.0);
    stale.stale = true;
    const MeshTrustReport staleReport = buildMeshTrustReport({level(1000, 1000.0), stale});
    EXPECT_EQ(staleReport.headline, QStringLiteral("indeterminate (a level is stale)"));
    EXPECT_TRUE(meshTrustMissionControlLine(staleReport).endsWith(QStringLiteral(" A captured level is STALE.")));

    // The screen must be available on both levels for a change of its flag to mean anything. Only
    // the flag differs here, not the thrust.
    MeshTrustLevel separatedFine = level(4000, 1000.0);
    separatedFine.separationAvailable = true;
    separatedFine.separationFlagged = true;
    MeshTrustLevel attachedCoarse = level(1000, 1000.0);
    attachedCoarse.separationAvailable = true;
    const MeshTrustReport flipped = buildMeshTrustReport({attachedCoarse, separatedFine});
    EXPECT_TRUE(flipped.separationFlagChanged);
    EXPECT_TRUE(flipped.verdict.contains(QStringLiteral("Separation-screen flag CHANGED")));
}

// The notes follow R, the last change divided by the one before it. A value between 0 and 1 means
// the changes are shrinking, as in the 20 / 80 = 0.25 of the earlier sweep; these cases cover the
// rest.
TEST(MeshTrust, OrderNotesOfThreeLevels)
{
    // The thrust goes up by 10 N and back down by 10 N, so R = -10 / 10 = -1.
    const MeshTrustReport oscillating = buildMeshTrustReport({level(1000, 1000.0), level(4000, 1010.0), level(16000, 1000.0)});
    EXPECT_TRUE(row(oscillating, "vacuum_thrust_n").note.startsWith(QStringLiteral("oscillatory (R=-1.00)")));
    EXPECT_FALSE(row(oscillating, "vacuum_thrust_n").gciAvailable);
    EXPECT_TRUE(oscillating.verdict.contains(QStringLiteral("Some QoIs are not in the asymptotic range")));
    // The changes grow from 10 N to 20 N, so R = 2 and refining leads away from a limit.
    const MeshTrustReport diverging = buildMeshTrustReport({level(1000, 1000.0), level(4000, 1010.0), level(16000, 1030.0)});
    EXPECT_EQ(row(diverging, "vacuum_thrust_n").note, QStringLiteral("grid-divergent (R=2.00) — refine further"));
    // Equal cell counts: no ratio and no index.
    const MeshTrustReport equal = buildMeshTrustReport({level(1000, 1000.0), level(1000, 1001.0), level(4000, 1002.0)});
    // The first pair has no refinement between its levels, so its ratio is NaN and the sweep
    // cannot count as having a constant one.
    EXPECT_TRUE(std::isnan(equal.refinementRatios.front()));
    EXPECT_FALSE(equal.constantRefinementRatio);
    EXPECT_TRUE(equal.gciNote.contains(QStringLiteral("refinement ratio is not constant")));
}

TEST(MeshTrust, NoOneAndPlumeLevels)
{
    const MeshTrustReport none = buildMeshTrustReport({});
    EXPECT_FALSE(none.available);
    EXPECT_EQ(none.headline, QStringLiteral("no captured levels"));
    EXPECT_EQ(none.gciNote, QStringLiteral("GCI not available (no data)."));
    EXPECT_EQ(meshTrustMissionControlLine(none), QStringLiteral("Mesh trust: no mesh levels captured."));

    MeshTrustLevel only = level(1000, 1000.0);
    only.converged = false;
    const MeshTrustReport one = buildMeshTrustReport({only});
    EXPECT_EQ(one.headline, QStringLiteral("one level"));
    // A single level still lists all ten quantities; only the changes and the class are missing.
    EXPECT_EQ(one.qois.size(), 10u);
    EXPECT_EQ(one.overall, MeshTrustClass::Unavailable);
    EXPECT_TRUE(one.verdict.contains(QStringLiteral("(1000 cells)")));
    EXPECT_EQ(meshTrustMissionControlLine(one),
              QStringLiteral("Mesh trust: 1 level captured — capture a refined solve to assess grid sensitivity. That level "
                             "did NOT converge — its QoIs are unreliable."));

    MeshTrustLevel p1 = level(1000, 1000.0);
    MeshTrustLevel p2 = level(4000, 1100.0);
    // Marks both levels as ending at a far outlet instead of the nozzle exit. The 9.1% thrust
    // change would class as grid-sensitive on a nozzle domain, but here it must not be judged at
    // all.
    p1.nozzleExit = p2.nozzleExit = false;
    const MeshTrustReport plume = buildMeshTrustReport({p1, p2});
    EXPECT_TRUE(plume.plumeDomain);
    EXPECT_EQ(row(plume, "vacuum_thrust_n").classification, MeshTrustClass::Unavailable);
    EXPECT_EQ(row(plume, "vacuum_thrust_n").note, QStringLiteral("nozzle thrust not valid on a plume far-outlet domain"));
    // Once the nozzle-only quantities are set aside, nothing in the verdict is left to compare.
    EXPECT_EQ(plume.headline, QStringLiteral("no comparable QoIs"));
    EXPECT_TRUE(plume.verdict.startsWith(QStringLiteral("Plume far-outlet domain:")));
}

TEST(MeshTrust, CsvRows)
{
    MeshTrustLevel coarse = level(1000, 900.0);
    // Every later entry in the coarse level moves up by one, so the report has to match quantities
    // by key. Matching by position would put the exit Mach number, also 1, in the mass flow row.
    coarse.quantities.erase(coarse.quantities.begin() + 4);  // the coarse level lacks the mass flow
    const MeshTrustReport r = buildMeshTrustReport({coarse, level(4000, 980.0), level(16000, 1000.0)});
    const std::vector<QString> header = meshTrustCsvHeader();
    ASSERT_EQ(header.size(), 10u);
    EXPECT_EQ(header[1], QStringLiteral("unit"));
    const std::vector<std::vector<QString>> rows = meshTrustCsvRows(r);
    ASSERT_EQ(rows.size(), r.qois.size());
    // A row with a missing or extra cell would shift the columns after it against the header.
    for (const auto& cells : rows)
        EXPECT_EQ(cells.size(), header.size());
    // The same sweep as in the index test: last change 2.000%, index 0.833% and order 2.000. The
    // values of all levels share one cell, from coarse to fine.
    EXPECT_EQ(rows[0], (std::vector<QString>{"vacuum_thrust_n", "N", "yes", "900 | 980 | 1000", "2.000", "mild sensitivity",
                                             "0.833", "2.000", "yes", "in asymptotic range"}));
    // The gap shows as n/a in the coarse place, so the other two values keep their positions.
    EXPECT_EQ(rows[4][3], QStringLiteral("n/a | 1 | 1"));
    EXPECT_EQ(rows[9][3], QStringLiteral("1e-07 | 1e-07 | 1e-07"));
    EXPECT_EQ(rows[9][2], QStringLiteral("no"));
    // The residual is outside the verdict, so no index is tried and the cell says n/a.
    EXPECT_EQ(rows[9][6], QStringLiteral("n/a"));
}

}  // namespace
}  // namespace thlm
