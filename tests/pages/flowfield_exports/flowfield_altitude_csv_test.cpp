// The altitude-study table: cell texts per row and the provenance block ahead of it.
#include "tests/pages/flowfield_exports/csv_test_reader.h"
#include "tests/pages/flowfield_exports/export_test_results.h"

#include "pages/flowfield_exports/flowfield_altitude_csv.h"

#include "flowfield/mesh/standard_atmosphere.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Formats hand-filled rows directly, with no solver result or file involved. The two rows are
// chosen to differ in each optional cell: sea has Isp but no Cf, vacuum has Cf but no Isp, and a
// missing value must come out as an empty text rather than a zero.
TEST(FlowfieldAltitudeCsv, RowTextsFollowTheirFormats)
{
    AmbientStudyRow sea;
    sea.ambientPa = 101325.0;
    sea.altitudeM = 0.0;
    sea.altitudeKnown = true;
    sea.peOverPa = 0.35;
    sea.regime = ExpansionRegime::Overexpanded;
    sea.ambientThrustN = -31234.567;
    sea.cfAvailable = false;
    sea.ispAvailable = true;
    sea.equivalentIspS = 12.345;
    sea.separationScreenAvailable = true;
    sea.separationFlagged = true;
    AmbientStudyRow vacuum;
    // No altitude is known for vacuum and the pressure ratio has no finite value, so the expected
    // texts are the words "vacuum" and "inf", not formatted numbers.
    vacuum.altitudeM = std::numeric_limits<double>::quiet_NaN();
    vacuum.peOverPa = std::numeric_limits<double>::infinity();
    vacuum.regime = ExpansionRegime::Underexpanded;
    vacuum.ambientThrustN = 16300.0;
    vacuum.cfAvailable = true;
    vacuum.cfAmbient = 1.88432;
    vacuum.fullFlowingThrustValid = true;
    const QList<QStringList> rows = flowfieldAmbientStudyCsvRows({sea, vacuum});
    ASSERT_EQ(rows.size(), 2);
    // Shows the decimals per column: 0.35 gains a digit to become 0.350, while -31234.567 is
    // rounded to -31234.57.
    EXPECT_EQ(rows[0], (QStringList{"0.0", "101325.0", "0.350", "overexpanded", "-31234.57", "", "12.35", "flagged",
                                    "false"}));
    EXPECT_EQ(rows[1], (QStringList{"vacuum", "0.0", "inf", "underexpanded", "16300.00", "1.8843", "", "unavailable",
                                    "true"}));
    // Must equal the number of cells in each row above, or the columns would shift against their
    // names.
    EXPECT_EQ(flowfieldAmbientStudyCsvHeaders().size(), 9);
}

// Runs the whole path from result to disk and back through the independent reader, so quoting,
// line order and number texts are all exercised together.
TEST(FlowfieldAltitudeCsv, TheFileHasFourteenProvenanceLinesThenTheTableOfTheClosedForm)
{
    // A vacuum thrust of 16.5 kN through the 0.46903 m² exit: at sea level the ambient thrust is
    // F − 101325·Ae, about −31 kN.
    const FlowfieldMesh mesh = test::rectangleMesh(2, 2, 0.0, 1.0, 0.0, 0.3);
    // The uniform field only fills the cells; the thrust and Cf expected below are worked from the
    // integrals set on the next line.
    EulerSolverResult r = test::resultOver(mesh, [](const FlowfieldMeshCell&) { return EulerPrimitiveState{1, 1, 0, 1}; });
    test::giveNozzleExitIntegrals(r, 16500.0, 5.08, 4000.0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    const FlowfieldAmbientStudyCsvOutcome out = writeFlowfieldAmbientStudyCsv(path, r, true);
    ASSERT_TRUE(out.ok) << out.statusText.toStdString();
    EXPECT_EQ(out.statusText, QStringLiteral("Altitude-study CSV saved to a.csv"));
    const test::CsvTable t = test::readCsvTable(path);
    // This and the row count are assertions because the indexed reads after them would run out of
    // range on a shorter file.
    ASSERT_EQ(t.comments.size(), 14);
    EXPECT_EQ(t.comments[3], QStringLiteral("stale,true"));
    EXPECT_EQ(t.comments[4], QStringLiteral("vacuum_thrust_n,16500.0000"));
    EXPECT_EQ(t.header, flowfieldAmbientStudyCsvHeaders());
    ASSERT_EQ(t.rows.size(), 9u);
    EXPECT_EQ(t.rows[0][0], QStringLiteral("0.0"));
    EXPECT_EQ(t.rows[0][1], QStringLiteral("101325.0"));
    // 101325 × 0.46903 is about 47524.46, which leaves -31024.46 N. The tolerance covers the
    // rounding to two decimals.
    EXPECT_NEAR(t.rows[0][4].toDouble(), 16500.0 - 101325.0 * 0.46903, 0.01);
    // The divisor is chamber pressure times throat area, 8650.5 N, so Cf is about -3.5864.
    EXPECT_NEAR(t.rows[0][5].toDouble(), (16500.0 - 101325.0 * 0.46903) / (0.841e6 * 0.010286), 1e-4);
    EXPECT_NEAR(t.rows[4][1].toDouble(), standardAtmospherePressurePa(10000.0), 0.05);
    // The ninth and last row is vacuum, where no pressure term is subtracted and the thrust equals
    // the 16500 N put in.
    EXPECT_EQ(t.rows[8][0], QStringLiteral("vacuum"));
    EXPECT_EQ(t.rows[8][3], QStringLiteral("underexpanded"));
    EXPECT_EQ(t.rows[8][4], QStringLiteral("16500.00"));
    EXPECT_NE(t.rows[8][7], QStringLiteral("flagged"));
}

// A default result yields no study rows. The temporary directory is new, so a file found at `path`
// could only come from this call.
TEST(FlowfieldAltitudeCsv, NoStudyRowsIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    const FlowfieldAmbientStudyCsvOutcome out = writeFlowfieldAmbientStudyCsv(path, EulerSolverResult{}, false);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.statusText, QStringLiteral("No altitude-study rows to export — needs a current nozzle-exit solve."));
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace thlm
