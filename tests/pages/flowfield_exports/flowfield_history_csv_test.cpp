// The residual and monitor tables: row counts from the longest series, empty and "--" cells, the
// relative changes, and the companion file's name.
#include "tests/pages/flowfield_exports/csv_test_reader.h"

#include "pages/flowfield_exports/flowfield_history_csv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// Fills residual and monitor histories by hand and checks the resulting table rows by cell index,
// then the pair of files that writeFlowfieldResidualCsv saves. marched() supplies the common
// start, a valid, marched result whose histories are still empty, and each test adds only the
// series it needs. Series of unequal length show how rows are filled once one of them has run out.
EulerSolverResult marched()
{
    EulerSolverResult r;
    r.valid = r.marched = true;
    r.convergenceClassification = QStringLiteral("stalled, oscillating");
    return r;
}

TEST(FlowfieldResidualCsv, RowsFollowTheLongestResidualOrCflSeries)
{
    EulerSolverResult r = marched();
    // Five density residuals and seven CFL values give max(5, 7) = 7 rows; the 20 update samples
    // below do not lengthen the table.
    r.residualHistory.densityResidualHistory = {1.0, 0.5, std::numeric_limits<double>::infinity(), 0.1, 0.05};
    r.residualHistory.cflHistory = {1, 2, 3, 4, 5, 6, 7};
    r.residualHistory.iterationHistory = {10, 20, 30};
    r.residualHistory.updateDensityHistory.assign(20, 0.25);  // longer, but not counted
    const QList<QStringList> rows = flowfieldResidualCsvRows(r, true);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0][0], QStringLiteral("10"));
    // Only three iteration numbers are recorded, so the fourth row falls back to its own position
    // counted from one.
    EXPECT_EQ(rows[3][0], QStringLiteral("4"));
    // A recorded sample that is not finite becomes a dash, while a series that has already ended,
    // or was never filled, leaves the cell empty.
    EXPECT_EQ(rows[2][1], QStringLiteral("--"));
    EXPECT_EQ(rows[5][1], QString());
    EXPECT_EQ(rows[6][10], QStringLiteral("7"));
    EXPECT_EQ(rows[6][6], QStringLiteral("0.25"));
    EXPECT_EQ(rows[6][2], QString());
    EXPECT_EQ(rows[0][11], QStringLiteral("stalled, oscillating"));
    EXPECT_EQ(rows[0][13], QStringLiteral("true"));
}

TEST(FlowfieldResidualCsv, MonitorChangesAndTheCompanionFile)
{
    EulerSolverResult r = marched();
    // Gives the residual table one row for the write at the end; the three monitor rows come from
    // their own series.
    r.residualHistory.densityResidualHistory = {1.0};
    EulerResidualHistory& h = r.residualHistory;
    h.monitorIterations = {100, 200, 300};
    h.monitorOutletMomentumFluxN = {10.0, 12.0, std::nan("")};
    h.monitorOutletMassFlowKgS = {0.0, 0.0, 0.0};
    h.monitorOutletMeanPressurePa = {1.0, 0.0, 0.0};
    h.monitorPeakMach = {3.0, 3.0};
    const QList<QStringList> rows = flowfieldMonitorCsvRows(r);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][6], QString());
    // The change is taken relative to the newer value: |12 − 10| / 12. The first row has no
    // predecessor, so its change is empty.
    EXPECT_EQ(rows[1][6], QString::number(2.0 / 12.0, 'g', 12));
    EXPECT_EQ(rows[1][7], QStringLiteral("0"));
    // Falling from 1 to 0 would divide by zero, so the divisor is held at 1e-12, giving 1 / 1e-12.
    // In the mass flow column 0 to 0 gives plain 0.
    EXPECT_EQ(rows[1][8], QStringLiteral("1e+12"));
    EXPECT_EQ(rows[2][2], QString());  // a NaN monitor value is an empty cell
    // A change also needs both of its samples, so the NaN leaves this cell empty as well.
    EXPECT_EQ(rows[2][6], QString());
    EXPECT_EQ(rows[2][5], QString());  // the peak Mach series has no third sample
    // Only the last extension is replaced, so ".run" stays in the name; a path without an
    // extension just gets the ending added.
    EXPECT_EQ(flowfieldMonitorCsvPath(QStringLiteral("/x/nozzle.run.csv")), QStringLiteral("/x/nozzle.run_monitors.csv"));
    EXPECT_EQ(flowfieldMonitorCsvPath(QStringLiteral("/x/history")), QStringLiteral("/x/history_monitors.csv"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Demo_flowfield_residual_history.csv"));
    const FlowfieldResidualCsvOutcome out = writeFlowfieldResidualCsv(path, r, false);
    ASSERT_TRUE(out.ok) << out.statusText.toStdString();
    EXPECT_EQ(out.statusText, QStringLiteral("Euler residual CSV saved to Demo_flowfield_residual_history.csv + "
                                             "Demo_flowfield_residual_history_monitors.csv"));
    EXPECT_EQ(test::readCsvTable(dir.filePath(QStringLiteral("Demo_flowfield_residual_history_monitors.csv"))).rows.size(), 3u);
}

TEST(FlowfieldResidualCsv, AnUnmarchedOrEmptyHistoryIsNotAvailable)
{
    EulerSolverResult r = marched();
    // A CFL series alone can lengthen the table but does not count as a residual history. One
    // total residual does, provided the result was marched.
    r.residualHistory.cflHistory = {1.0};
    EXPECT_FALSE(flowfieldResidualHistoryAvailable(r));
    r.residualHistory.totalResidualHistory = {1.0};
    EXPECT_TRUE(flowfieldResidualHistoryAvailable(r));
    r.marched = false;
    EXPECT_FALSE(flowfieldResidualHistoryAvailable(r));
}

}  // namespace
}  // namespace thlm
