// The cell-field table read back with an independent reader: the gas relations hold row by row,
// the exit column carries the mass flow of its closed form, and values that cannot be shown are "--".
#include "tests/pages/flowfield_exports/csv_test_reader.h"
#include "tests/pages/flowfield_exports/export_test_results.h"

#include "pages/flowfield_exports/flowfield_field_csv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

// Writes the cell-field table and rechecks the physics from the printed columns alone, so an error
// in either the values or the formatting shows. The fixture holds a 5 by 4 cell mesh and a
// matching flow; tests alter result first, then call write(), which saves and parses the table.
// Columns are found by name through column(), so most checks do not depend on their order. The
// last test calls writeFlowfieldFieldCsv directly because it needs a filled quasi-1D solution and
// must see which of the two tables was chosen.
class FlowfieldFieldCsv : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are initialised in the order they are declared: path needs dir and result needs
    // mesh, so neither pair may be swapped.
    QString path = dir.filePath(QStringLiteral("f.csv"));
    FlowfieldMesh mesh = test::rectangleMesh(5, 4, 0.0, 1.0, 0.0, 0.4);
    // Uniform axial flow with a radial component that grows outward.
    EulerSolverResult result = test::resultOver(mesh, [](const FlowfieldMeshCell& c) {
        return EulerPrimitiveState{2.0, 900.0, 50.0 * c.r, 1.2e5};
    });

    // Passes an empty quasi-1D solution, which suffices for tests that show the 2D field. The
    // check is EXPECT rather than ASSERT because googletest's ASSERT macros return without a value
    // and so cannot be used in a function that returns a table.
    test::CsvTable write(bool showsEuler, bool stale = false)
    {
        FlowfieldSolution q;
        const FlowfieldFieldCsvOutcome out = writeFlowfieldFieldCsv(path, showsEuler, mesh, result, stale, q, false);
        EXPECT_TRUE(out.ok) << out.statusText.toStdString();
        return test::readCsvTable(path);
    }
    // A name absent from the header gives -1, which is not a valid index into a row.
    static int column(const test::CsvTable& t, const char* name) { return static_cast<int>(t.header.indexOf(QLatin1String(name))); }
};

TEST_F(FlowfieldFieldCsv, RowsHoldTheGasRelationsAndTheExitColumnCarriesTheMassFlow)
{
    const test::CsvTable t = write(true);
    ASSERT_EQ(t.header.size(), 20);
    ASSERT_EQ(t.rows.size(), mesh.cells.size());
    const int mach = column(t, "mach"), p = column(t, "pressure_pa"), rho = column(t, "density_kg_m3"),
              temp = column(t, "temperature_k"), speed = column(t, "velocity_m_s"), ux = column(t, "ux_m_s"),
              ur = column(t, "ur_m_s"), i = column(t, "i"), r = column(t, "r_m");
    double exitMassFlow = 0.0;
    // Height of one cell ring: 0.4 m over four rows is 0.1 m.
    const double dr = 0.4 / 4;
    for (const QStringList& row : t.rows) {
        ASSERT_EQ(row.size(), 20);
        EXPECT_EQ(row[0], QStringLiteral("2D inviscid Euler"));
        // Speed of sound is worked out again from the printed pressure and density, so the Mach
        // column is tested against its neighbours and not against the solver state. The small
        // tolerances leave room for decimal rounding.
        const double a = std::sqrt(test::kGamma * row[p].toDouble() / row[rho].toDouble());
        EXPECT_NEAR(row[mach].toDouble(), std::hypot(row[ux].toDouble(), row[ur].toDouble()) / a, 1e-6);
        EXPECT_NEAR(row[speed].toDouble(), std::hypot(row[ux].toDouble(), row[ur].toDouble()), 1e-6);
        EXPECT_NEAR(row[temp].toDouble(), row[p].toDouble() / (row[rho].toDouble() * test::kGas), 1e-6);
        EXPECT_NEAR(row[ur].toDouble(), 50.0 * row[r].toDouble(), 1e-7);
        // Column 4 is the last of five, next to the outlet. Each cell adds ρu times its ring area
        // 2πr·dr. With r at the cell centres, (0.05 + 0.15 + 0.25 + 0.35) × 0.1 = 0.08, exactly
        // half of 0.4², so the sum equals the closed form, about 904.8 kg/s, and a tight tolerance
        // holds.
        if (row[i].toInt() == 4)
            exitMassFlow += row[rho].toDouble() * row[ux].toDouble() * 2.0 * std::numbers::pi * row[r].toDouble() * dr;
    }
    // Uniform ρu over a disc of radius 0.4 m.
    EXPECT_NEAR(exitMassFlow, 2.0 * 900.0 * std::numbers::pi * 0.4 * 0.4, 1e-6);
}

TEST_F(FlowfieldFieldCsv, ValuesThatCannotBeShownAreDashesAndTheVerdictRepeats)
{
    result.converged = false;
    result.resultState = QStringLiteral("Not converged, preliminary");
    // A cell with no pressure has no speed of sound.
    result.cellStates[3] = primitiveToConserved({1.0, 10.0, 0.0, 0.0}, test::kGamma);
    const test::CsvTable t = write(true, true);
    ASSERT_EQ(t.rows.size(), mesh.cells.size());
    // Rows follow the order of the cells, so row 3 is the altered cell. Its speed needs no
    // pressure and is still printed as hypot(10, 0) = 10.
    EXPECT_EQ(t.rows[3][column(t, "mach")], QStringLiteral("--"));
    EXPECT_EQ(t.rows[3][column(t, "velocity_m_s")], QStringLiteral("10"));
    for (const QStringList& row : t.rows) {
        EXPECT_EQ(row[column(t, "exhaust_fraction")], QStringLiteral("--"));
        EXPECT_EQ(row[column(t, "converged")], QStringLiteral("false"));
        EXPECT_EQ(row[column(t, "result_state")], QStringLiteral("Not converged, preliminary"));
        EXPECT_EQ(row[column(t, "stale")], QStringLiteral("true"));
    }
    // Looks at the raw bytes because the reader strips the quotes that the comma in this text
    // makes necessary.
    EXPECT_TRUE(t.bytes.contains("\"Not converged, preliminary\""));
}

TEST_F(FlowfieldFieldCsv, ThePassiveScalarIsWrittenWhereTheResultCarriesIt)
{
    result.passiveScalarAvailable = true;
    result.passiveScalarField.assign(mesh.cells.size() - 1, 0.25);  // one short: the last cell has none
    const test::CsvTable t = write(true);
    EXPECT_EQ(t.rows.front()[column(t, "exhaust_fraction")], QStringLiteral("0.25"));
    // The missing sample costs only its own cell a dash; the other rows keep their values.
    EXPECT_EQ(t.rows.back()[column(t, "exhaust_fraction")], QStringLiteral("--"));
}

TEST_F(FlowfieldFieldCsv, TheQuasi1dTableIsWrittenUnlessThe2dFieldIsShownAndMatches)
{
    FlowfieldSolution q;
    q.valid = true;
    FlowfieldStation s;
    s.xM = 0.1;
    s.mach = std::nan("");
    s.solverAnchored = true;
    // The same station twice shows that the second column counts rows from zero, as it reads 1 in
    // the second row. The NaN Mach number must come out as a dash.
    q.stations = {s, s};
    const struct {
        bool shows;
        bool trimStates;
        bool euler;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    // The 2D table needs both conditions: the field is shown and there is one state for each cell.
    // With 19 states for 20 cells the writer falls back to the quasi-1D table and still reports
    // success.
    for (const auto& c : cases) {
        // Trimming a copy keeps the fixture's result whole for the other cases.
        EulerSolverResult r = result;
        if (c.trimStates)
            r.cellStates.pop_back();
        const FlowfieldFieldCsvOutcome out = writeFlowfieldFieldCsv(path, c.shows, mesh, r, false, q, true);
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.eulerVariant, c.euler);
        // The message gives the bare file name, without the folder.
        EXPECT_EQ(out.statusText, (c.euler ? QStringLiteral("Euler field CSV saved to f.csv")
                                           : QStringLiteral("Flowfield field CSV saved to f.csv")));
        const test::CsvTable t = test::readCsvTable(path);
        // All cases write to the same path, so the change from 20 to 13 columns also proves that
        // the earlier table was replaced.
        EXPECT_EQ(t.header.size(), c.euler ? 20 : 13);
        if (!c.euler) {
            ASSERT_EQ(t.rows.size(), 2u);
            EXPECT_EQ(t.rows[1], (QStringList{QStringLiteral("quasi-1D mapped"), QStringLiteral("1"),
                                              QStringLiteral("0.1"), QStringLiteral("0"), QStringLiteral("0"),
                                              QStringLiteral("0"), QStringLiteral("--"), QStringLiteral("0"),
                                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                              QStringLiteral("true"), QStringLiteral("true")}));
        }
    }
    // No stations: the header alone.
    const FlowfieldFieldCsvOutcome empty = writeFlowfieldFieldCsv(path, false, mesh, result, false, FlowfieldSolution{}, false);
    // Having nothing to list is not a failure.
    ASSERT_TRUE(empty.ok);
    EXPECT_TRUE(test::readCsvTable(path).rows.empty());
}

}  // namespace
}  // namespace thlm
