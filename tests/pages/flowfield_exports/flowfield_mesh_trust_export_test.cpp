// The mesh-trust CSV and JSON files, read back: levels coarse to fine, the one-line verdict, and
// quoted table cells.
#include "tests/pages/flowfield_exports/csv_test_reader.h"

#include "pages/flowfield_exports/flowfield_mesh_trust_export.h"
#include "tests/support/write_failures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Builds one level whose cell count is nx * nr; nx is widened to 64 bits first, so the product is
// not formed in int. Only the vacuum thrust is filled in, and the other quantities of interest
// keep their defaults. The stale flag is the one status a test can vary.
MeshTrustLevel level(const char* label, int nx, int nr, double thrust, bool stale = false)
{
    MeshTrustQoiInputs q;
    q.vacuumThrustN = {thrust, true};
    return makeMeshTrustLevel(QString::fromLatin1(label), static_cast<std::int64_t>(nx) * nr, nx, nr, true, stale, true,
                              false, false, q);
}

TEST(FlowfieldMeshTrustExport, CsvListsLevelsCoarseToFineAheadOfTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    // Captured fine first.
    const FlowfieldMeshTrustExportOutcome out =
        writeFlowfieldMeshTrustCsv(path, {level("fine", 160, 40, 16010.0, true), level("coarse", 40, 10, 15800.0),
                                          level("medium", 80, 20, 15950.0)});
    ASSERT_TRUE(out.ok) << out.warningText.toStdString();
    EXPECT_EQ(out.statusText, QStringLiteral("Mesh-trust CSV written: ") + path);
    const test::CsvTable t = test::readCsvTable(path);
    // The last three of the eleven comment lines are the levels, at indices 8, 9 and 10. The exact
    // count is asserted first because the checks below index straight into the list.
    ASSERT_EQ(t.comments.size(), 11);
    EXPECT_EQ(t.comments[2], QStringLiteral("levels,3"));
    // Both grid directions double at each step, 40 to 80 to 160 and 10 to 20 to 40, so one ratio
    // of 2 describes the whole series.
    EXPECT_EQ(t.comments[4], QStringLiteral("mean_refinement_ratio,2.0000"));
    EXPECT_FALSE(t.comments[6].contains(QLatin1Char('\n')));
    EXPECT_EQ(t.comments[8], QStringLiteral("coarse,400,40,10,yes,no,yes"));
    // The level passed in first comes out last, because its 6400 cells are the most. The second
    // yes is its stale flag; the coarse row above shows no there.
    EXPECT_EQ(t.comments[10], QStringLiteral("fine,6400,160,40,yes,yes,yes"));
    // Without this check an empty table would pass the loop below without comparing a single row.
    ASSERT_FALSE(t.rows.empty());
    // A comma inside a cell that was not quoted would split it in two and make the row longer than
    // the header.
    for (const QStringList& row : t.rows)
        EXPECT_EQ(row.size(), t.header.size());
}

TEST(FlowfieldMeshTrustExport, JsonHasNoMeanRatioWhenTheRatioVaries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.json"));
    // The cell counts are 400, 1600 and 3000, so the first step multiplies them by 4 and the
    // second by only 1.875. No single ratio fits both steps.
    ASSERT_TRUE(writeFlowfieldMeshTrustJson(path, {level("a", 40, 10, 1.0), level("b", 80, 20, 1.1), level("c", 100, 30, 1.2)}).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\n"));
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(o.value(QStringLiteral("level_count")).toInt(), 3);
    // The key has to be absent, not zero or null, so that a reader cannot take a placeholder for a
    // ratio.
    EXPECT_FALSE(o.contains(QStringLiteral("mean_refinement_ratio")));
}

TEST(FlowfieldMeshTrustExport, AnUnwritablePathIsAWarning)
{
    QTemporaryDir dir;
    // The folder "missing" is never created inside the temporary directory, so opening the file
    // fails whatever rights the test runs with.
    const QString path = dir.filePath(QStringLiteral("missing/t.csv"));
    const FlowfieldMeshTrustExportOutcome out = writeFlowfieldMeshTrustCsv(path, {level("a", 40, 10, 1.0)});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.warningText, QStringLiteral("Could not open ") + path + QStringLiteral(" for writing."));
}

class FlowfieldMeshTrustWriteFailure : public ::testing::TestWithParam<test::WriteFailure> {};

// A table of a few kilobytes fits the write buffer: its failure shows only when the buffer goes to
// the disk, and that failure must still keep the earlier export, for the CSV and the JSON alike.
TEST_P(FlowfieldMeshTrustWriteFailure, KeepsTheEarlierExport)
{
    test::FailingFolder folder(GetParam());
    // GTEST_SKIP returns from the test body, so a kind of failure that this machine cannot produce
    // is reported as skipped and not as passed.
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const std::vector<MeshTrustLevel> levels = {level("coarse", 40, 10, 15800.0), level("medium", 80, 20, 15950.0),
                                                level("fine", 160, 40, 16010.0)};
    for (const char* name : {"trust.csv", "trust.json"}) {
        SCOPED_TRACE(name);
        const QString path = folder.path(QString::fromLatin1(name));
        const bool csv = path.endsWith(QStringLiteral(".csv"));
        // The lambda holds path and csv by reference, which is sound because it is used only
        // within the same turn of the loop.
        const auto write = [&](const std::vector<MeshTrustLevel>& l) {
            return csv ? writeFlowfieldMeshTrustCsv(path, l) : writeFlowfieldMeshTrustJson(path, l);
        };
        // The earlier export holds two levels and the later one three. Their contents therefore
        // differ, and equal bytes at the end can only mean that the first file survived.
        ASSERT_TRUE(write({levels[0], levels[1]}).ok);
        const QByteArray earlier = test::fileBytesOf(path);
        // The failure is armed after the good export and disarmed before the file is read back, so
        // it affects just the second write and leaves the next format's first export alone.
        folder.arm();
        const FlowfieldMeshTrustExportOutcome out = write(levels);
        folder.disarm();
        EXPECT_FALSE(out.ok);
        EXPECT_FALSE(out.warningText.isEmpty());
        EXPECT_EQ(test::fileBytesOf(path), earlier);
    }
    // The folder may hold nothing but the two exports; a temporary file left behind by a failed
    // write would show up here.
    EXPECT_EQ(folder.entries(), (QStringList{QStringLiteral("trust.csv"), QStringLiteral("trust.json")}));
}

INSTANTIATE_TEST_SUITE_P(FlowfieldMeshTrustExport, FlowfieldMeshTrustWriteFailure, ::testing::ValuesIn(test::kAllWriteFailures),
                         [](const auto& info) { return test::writeFailureTestName(info.param); });

}  // namespace
}  // namespace thlm
