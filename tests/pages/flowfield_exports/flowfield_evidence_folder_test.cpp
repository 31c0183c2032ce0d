// The evidence folder: its entries in order, the stale marking of every file, the field file's
// dataset field data, and a reused folder that drops only its own entries this export did not write.
#include "tests/pages/flowfield_exports/csv_test_reader.h"
#include "tests/pages/flowfield_exports/export_test_results.h"

#include "pages/flowfield_exports/flowfield_evidence_folder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Runs writeFlowfieldEvidenceFolder on a temporary folder and compares its outcome lists and texts
// with the files it leaves there. The fixture's SetUp builds one complete, converged, current set
// of inputs on a small mesh, with level() making the mesh-trust entries. Each test then changes
// just the input it is about before calling the writer. The file() helper maps an entry name to
// its place in the written subfolder, so contents can be read back independently of what the
// outcome claims.
MeshTrustLevel level(const QString& label, int nx, int nr, double thrust)
{
    // Mass flow is the same at every level, so thrust is the only one of these quantities that
    // differs between them.
    MeshTrustQoiInputs q;
    q.vacuumThrustN = {thrust, true};
    q.massFlowKgS = {5.08, true};
    // One factor is widened to 64 bits before the multiplication. For the second level 40 × 20
    // gives 800, the cells=800 that the stale test looks for.
    return makeMeshTrustLevel(label, static_cast<std::int64_t>(nx) * nr, nx, nr, true, false, true, false, false, q);
}

// googletest builds a new fixture for each test, so edits to inputs and files in dir never carry
// over to another test.
class FlowfieldEvidenceFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FlowfieldEvidenceInputs inputs;

    void SetUp() override
    {
        // Expected numbers below depend on this mesh: 4 axial by 3 radial cells have 5 × 4 = 20
        // corner points, which the field-file test looks up as POINTS 20.
        inputs.mesh = test::rectangleMesh(4, 3, 0.0, 1.0, 0.0, 0.3);
        inputs.result = test::resultOver(inputs.mesh, [](const FlowfieldMeshCell& c) {
            // Axial speed rises by 10 with each column, from 800 to 830, while density and
            // pressure stay uniform.
            return EulerPrimitiveState{1.0, 800.0 + 10.0 * c.i, 0.0, 5e4};
        });
        test::giveNozzleExitIntegrals(inputs.result, 16500.0, 5.08, 4000.0);
        // The second label begins with an equals sign so that the stale test can show that comment
        // lines do not get the apostrophe that text cells get.
        inputs.meshTrustLevels = {level(QStringLiteral("fine"), 80, 40, 16510.0), level(QStringLiteral("=coarse"), 40, 20, 16400.0)};
        // The version, branch, commit and build type return in the README's build line, and the
        // commit in the manifest too, so a changed value here needs the matching expectation
        // changed.
        inputs.build.insert(QStringLiteral("app_version"), QStringLiteral("KVR Thrustloom v9.9"));
        inputs.build.insert(QStringLiteral("branch"), QStringLiteral("b"));
        inputs.build.insert(QStringLiteral("commit"), QStringLiteral("c0ffee"));
        inputs.build.insert(QStringLiteral("build_type"), QStringLiteral("Release"));
        inputs.build.insert(QStringLiteral("binary_path"), QStringLiteral("/opt/thrustloom"));
        inputs.identityText = QStringLiteral("identity");
    }
    // The writer places its entries in flowfield_results below the folder it is given. This only
    // builds the path and does not check that the file exists.
    QString file(const char* name) const { return dir.filePath(QStringLiteral("flowfield_results/") + QLatin1String(name)); }
};

TEST_F(FlowfieldEvidenceFolder, ACurrentResultGivesNineEntriesInOrderEachCsvMarkedCurrent)
{
    const FlowfieldEvidenceFolderOutcome out = writeFlowfieldEvidenceFolder(dir.path(), inputs);
    ASSERT_TRUE(out.written) << out.statusText.toStdString();
    // Comparing whole lists pins the order of the entries as well as their presence.
    EXPECT_EQ(out.included, flowfieldEvidenceEntryNames());
    EXPECT_TRUE(out.skipped.isEmpty());
    EXPECT_TRUE(out.removed.isEmpty());
    for (const char* csv : {"mesh_trust.csv", "ambient_altitude_study.csv", "wall_profile.csv", "exit_profile.csv"}) {
        const test::CsvTable t = test::readCsvTable(file(csv));
        ASSERT_TRUE(t.opened) << csv;
        // Must stop the test here when it fails, because front() on an empty list is undefined.
        ASSERT_FALSE(t.comments.isEmpty());
        EXPECT_EQ(t.comments.front(), QStringLiteral("stale,no")) << csv;
        EXPECT_FALSE(t.rows.empty()) << csv;
        for (const QStringList& row : t.rows)
            EXPECT_EQ(row.size(), t.header.size()) << csv;
    }
    // One wall row for each of the four axial cells and one exit row for each of the three radial
    // cells, so both counts follow the mesh in SetUp.
    EXPECT_EQ(test::readCsvTable(file("wall_profile.csv")).rows.size(), 4u);
    EXPECT_EQ(test::readCsvTable(file("exit_profile.csv")).rows.size(), 3u);
    EXPECT_EQ(test::readCsvTable(file("ambient_altitude_study.csv")).rows.size(), 9u);
    QFile manifest(file("manifest.json"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    // Unparsable text gives a null document and then an empty object, so a broken manifest shows
    // up as a failed commit comparison rather than a crash.
    const QJsonObject m = QJsonDocument::fromJson(manifest.readAll()).object();
    EXPECT_EQ(m.value(QStringLiteral("build")).toObject().value(QStringLiteral("commit")).toString(), QStringLiteral("c0ffee"));
    EXPECT_TRUE(out.readme.contains(QStringLiteral("Build: KVR Thrustloom v9.9  (b @ c0ffee, Release)\n")));
    EXPECT_TRUE(out.readme.contains(QStringLiteral("Converged: yes\nStale: no\n")));
    // Matching the end of the README also proves that no skipped or removed lines follow the file
    // list.
    EXPECT_TRUE(out.readme.endsWith(QStringLiteral("Files:\n  manifest.json\n  flowfield_result.json\n  mesh_trust.json\n"
                                                   "  mesh_trust.csv\n  ambient_altitude_study.csv\n  wall_profile.csv\n"
                                                   "  exit_profile.csv\n  flowfield_field.vtk\n")));
    EXPECT_EQ(out.statusText, QStringLiteral("Results folder written: ") + out.folderPath);
}

TEST_F(FlowfieldEvidenceFolder, AStaleResultIsMarkedInEveryFileAndTheFieldNote)
{
    // Staleness and convergence are set together but reported on separate README lines, and
    // neither may stop the folder from being written.
    inputs.stale = true;
    inputs.result.converged = false;
    const FlowfieldEvidenceFolderOutcome out = writeFlowfieldEvidenceFolder(dir.path(), inputs);
    ASSERT_TRUE(out.written);
    EXPECT_TRUE(out.included.contains(QStringLiteral("flowfield_field.vtk")));  // non-converged is allowed here
    for (const char* csv : {"mesh_trust.csv", "ambient_altitude_study.csv", "wall_profile.csv", "exit_profile.csv"})
        EXPECT_EQ(test::readCsvTable(file(csv)).comments.front(),
                  QStringLiteral("stale,YES — inputs changed after this solve; treat as indicative only"));
    EXPECT_TRUE(out.readme.contains(QStringLiteral("Converged: NO\nStale: YES — inputs changed after this solve\n")));
    EXPECT_TRUE(out.summaryText.endsWith(QStringLiteral("\n\nNOTE: marked STALE in the manifest, README and CSVs.")));
    QFile vtk(file("flowfield_field.vtk"));
    ASSERT_TRUE(vtk.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(vtk.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("KVR Thrustloom flowfield")));
    // The provenance block is the dataset's field data: right after the DATASET line, before POINTS.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[3], QStringLiteral("DATASET UNSTRUCTURED_GRID"));
    EXPECT_EQ(lines[4], QStringLiteral("FIELD ProvenanceMetadata 17"));
    const int points = static_cast<int>(lines.indexOf(QStringLiteral("POINTS 20 double")));
    // Four lines up to DATASET, one FIELD line, then two lines for each of the 17 arrays put
    // POINTS at index 39. A missing POINTS line gives -1 and fails here too.
    EXPECT_EQ(points, 4 + 1 + 2 * 17);
    // The level label typed by the user stays as typed in a comment line.
    EXPECT_TRUE(test::readCsvTable(file("mesh_trust.csv")).comments.join('\n').contains(QStringLiteral("level =coarse,cells=800")));
}

TEST_F(FlowfieldEvidenceFolder, AReusedFolderDropsItsOwnStaleEntriesAndKeepsOtherFiles)
{
    // The first export writes the full set, so the second finds mesh-trust files that it no longer
    // produces.
    ASSERT_TRUE(writeFlowfieldEvidenceFolder(dir.path(), inputs).written);
    {
        // This name is not one of the export's entries, so clean-up has to leave it alone.
        QFile mine(file("my_notes.txt"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("kept\n");
    }
    // Without levels neither mesh-trust file is written, and both copies from the first export
    // become leftovers to remove.
    inputs.meshTrustLevels.clear();
    const FlowfieldEvidenceFolderOutcome again = writeFlowfieldEvidenceFolder(dir.path(), inputs);
    ASSERT_TRUE(again.written);
    EXPECT_EQ(again.removed, (QStringList{QStringLiteral("mesh_trust.json"), QStringLiteral("mesh_trust.csv")}));
    EXPECT_FALSE(again.included.contains(QStringLiteral("mesh_trust.csv")));
    EXPECT_FALSE(QFile::exists(file("mesh_trust.csv")));
    EXPECT_FALSE(QFile::exists(file("mesh_trust.json")));
    EXPECT_TRUE(QFile::exists(file("my_notes.txt")));
    EXPECT_TRUE(again.summaryText.contains(QStringLiteral("\n\nRemoved:\n  mesh_trust.json\n  mesh_trust.csv")));
    EXPECT_TRUE(again.readme.contains(QStringLiteral("(removed) mesh_trust.csv")));
}

TEST_F(FlowfieldEvidenceFolder, AFolderThatCannotBeMadeWritesNothing)
{
    // A regular file stands where the parent folder should be, so no subfolder can be created
    // below it.
    const QString regular = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(regular);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const FlowfieldEvidenceFolderOutcome out = writeFlowfieldEvidenceFolder(regular, inputs);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.statusText, QStringLiteral("Could not create the results folder in ") + regular);
    EXPECT_TRUE(out.included.isEmpty());
}

TEST_F(FlowfieldEvidenceFolder, AFieldFileTheWriterRefusesIsNamedAsSkipped)
{
    // Leaves 11 cells against 12 states.
    inputs.mesh.cells.pop_back();  // the states no longer match the mesh
    const FlowfieldEvidenceFolderOutcome out = writeFlowfieldEvidenceFolder(dir.path(), inputs);
    ASSERT_TRUE(out.written);
    // One refused entry does not fail the export: it is listed with its reason in brackets. The
    // wall profile is missing as well, as the last check shows, yet it adds no second skipped
    // line.
    ASSERT_EQ(out.skipped.size(), 1);
    EXPECT_TRUE(out.skipped.front().startsWith(QStringLiteral("flowfield_field.vtk (")));
    EXPECT_TRUE(out.readme.contains(QStringLiteral("Not included:\n  (skipped) flowfield_field.vtk (")));
    EXPECT_FALSE(out.included.contains(QStringLiteral("wall_profile.csv")));
}

}  // namespace
}  // namespace thlm
