// The DXF export tool and the mesh self-tests of the executable, run as a user would run them.
#include "project/project_data.h"
#include "project/project_json.h"
#include "tests/app/app_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using thlm::test::runTool;

// Runs the executable as a child tool, feeds it a project as JSON on standard input, and judges it
// by exit code, the two output streams and the drawing it leaves on disk. The export tests go from
// refused input to a full drawing and then to the switches, comparing raw bytes where key order
// matters and parsed JSON where only values do. The mesh self-tests need no input and are judged
// by their printed lines. Drawings go to a temporary folder that is removed when its test ends.
QByteArray projectBody(const thlm::ProjectData& project)
{
    return QJsonDocument(thlm::projectToJson(project)).toJson(QJsonDocument::Compact);
}

// The message is pasted in without JSON escaping, so it must hold no quote or backslash if the
// result is to match what a JSON writer would print.
QByteArray errorLine(const char* error)
{
    return QByteArray("{\"ok\":false,\"error\":\"") + error + "\"}\n";
}

// Every coordinate value (group codes 10 and 20) of a drawing, in file order.
std::vector<double> coordinates(const QString& path)
{
    QFile file(path);
    std::vector<double> values;
    // An unreadable file gives an empty list, which a caller has to rule out before comparing two
    // drawings, or two failures would look equal.
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // DXF text alternates a group code line with a value line, hence the step of two. Testing k +
    // 1 skips a last line without a partner, such as the empty piece that split leaves after a
    // final newline.
    for (qsizetype k = 0; k + 1 < lines.size(); k += 2) {
        // Group codes may be padded with blanks or followed by a carriage return, and either would
        // defeat the comparison with "10" and "20".
        const QByteArray code = lines[k].trimmed();
        if (code == "10" || code == "20")
            values.push_back(lines[k + 1].toDouble());
    }
    return values;
}

TEST(ExportDxfMode, RefusalsGoToStandardErrorWithExitOne)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.dxf"));
    thlm::ProjectData solid;
    solid.engineType = thlm::EngineType::Solid;
    struct Case {
        QStringList args;
        QByteArray input;
        const char* error;
    };
    // A switch in the path's place, as with --mm, counts as a missing path. An array is
    // well-formed JSON but gets the same refusal as empty input, because a project has to be an
    // object.
    const Case cases[] = {
        {{QStringLiteral("--export-dxf")}, "{}", "--export-dxf requires an output path"},
        {{QStringLiteral("--export-dxf"), QStringLiteral("--mm")}, "{}", "--export-dxf requires an output path"},
        {{QStringLiteral("--export-dxf"), out}, "[1, 2]", "Invalid JSON input"},
        {{QStringLiteral("--export-dxf"), out}, "", "Invalid JSON input"},
        {{QStringLiteral("--export-dxf"), out}, projectBody(solid), "--export-dxf supports liquid engines only in this build"},
    };
    for (const Case& c : cases) {
        const thlm::test::ToolRun run = runTool(c.args, c.input);
        EXPECT_EQ(run.exitCode, 1) << c.error;
        EXPECT_TRUE(run.out.isEmpty());
        // Only the tail of standard error is compared, so other text printed ahead of the error
        // line does not fail the test.
        EXPECT_EQ(run.err.right(errorLine(c.error).size()), errorLine(c.error));
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ExportDxfMode, WritesTheDefaultProjectAndReportsInOrder)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.dxf"));
    const thlm::test::ToolRun run = runTool({QStringLiteral("--export-dxf"), out}, "{}");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(run.out.endsWith('\n'));
    // Key order is checked on the raw bytes, since QJsonObject sorts its keys and the order would
    // be lost after parsing.
    EXPECT_TRUE(run.out.startsWith("{\"ok\":true,\"radius_clamped\":false,\"entities\":{\"lines\":")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("},\"warnings\":[],\"geometry\":{\"throat_diameter_m\":"));
    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    const QJsonObject e = report.value(QStringLiteral("entities")).toObject();
    // The total covers the five entity kinds; vertices are reported beside them and are not part
    // of the sum.
    EXPECT_EQ(e.value(QStringLiteral("total")).toInt(),
              e.value(QStringLiteral("lines")).toInt() + e.value(QStringLiteral("arcs")).toInt()
                  + e.value(QStringLiteral("splines")).toInt() + e.value(QStringLiteral("polylines")).toInt()
                  + e.value(QStringLiteral("points")).toInt());
    EXPECT_GT(e.value(QStringLiteral("vertices")).toInt(), 0);
    EXPECT_NEAR(report.value(QStringLiteral("geometry")).toObject().value(QStringLiteral("expansion_ratio")).toDouble(), 45.6, 1e-9);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nUnits: INCHES "));

    // Millimetres: every coordinate 25.4 times the inch value.
    const QString mm = dir.filePath(QStringLiteral("mm.dxf"));
    ASSERT_EQ(runTool({QStringLiteral("--export-dxf"), mm, QStringLiteral("--mm")}, "{}").exitCode, 0);
    const std::vector<double> inches = coordinates(out);
    const std::vector<double> millimetres = coordinates(mm);
    // The loop below indexes both lists with one counter, so unequal lengths must stop the test
    // first. The check for empty lists keeps it from passing without comparing a single value.
    ASSERT_EQ(inches.size(), millimetres.size());
    ASSERT_FALSE(inches.empty());
    // The fixed 1e-4 mm leaves room for rounding in the text of both files, about 3.9e-6 inch once
    // divided by 25.4. The relative part adds only 1e-6 mm at 1000 mm.
    for (size_t k = 0; k < inches.size(); ++k)
        EXPECT_NEAR(millimetres[k], 25.4 * inches[k], 1e-4 + 1e-9 * std::fabs(millimetres[k]));
}

TEST(ExportDxfMode, SwitchesAndAnUnwritablePath)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("compat.dxf"));
    const thlm::test::ToolRun compat = runTool(
        {QStringLiteral("--export-dxf"), out, QStringLiteral("--compat"), QStringLiteral("--spline"), QStringLiteral("--half")}, "{}");
    ASSERT_EQ(compat.exitCode, 0);
    const QJsonObject report = QJsonDocument::fromJson(compat.out).object();
    const QJsonObject e = report.value(QStringLiteral("entities")).toObject();
    EXPECT_EQ(e.value(QStringLiteral("polylines")).toInt(), 1);  // --compat wins, upper side only
    EXPECT_EQ(e.value(QStringLiteral("arcs")).toInt(), 0);
    EXPECT_EQ(e.value(QStringLiteral("lines")).toInt(), 1);  // the centreline
    EXPECT_TRUE(report.value(QStringLiteral("warnings")).toArray().isEmpty());

    // Without --compat the spline request takes effect and brings one warning, where the run above
    // had none. The same path is written again, which is harmless as just the printed report is
    // read.
    const thlm::test::ToolRun spline =
        runTool({QStringLiteral("--export-dxf"), out, QStringLiteral("--spline"), QStringLiteral("--construction")}, "{}");
    const QJsonObject splineReport = QJsonDocument::fromJson(spline.out).object();
    EXPECT_EQ(splineReport.value(QStringLiteral("warnings")).toArray().size(), 1);
    EXPECT_GT(splineReport.value(QStringLiteral("entities")).toObject().value(QStringLiteral("points")).toInt(), 0);

    const thlm::test::ToolRun unwritable =
        runTool({QStringLiteral("--export-dxf"), dir.filePath(QStringLiteral("no/such/folder.dxf"))}, "{}");
    // A drawing that cannot be written still ends with exit code 0 and reports on standard output,
    // unlike the refusals above, so a calling script has to read "ok" and not rely on the exit
    // code.
    EXPECT_EQ(unwritable.exitCode, 0);
    EXPECT_TRUE(unwritable.out.startsWith("{\"ok\":false,\"error\":\"Unable to open DXF file for writing. No such file or directory.\",\"radius_clamped\":"))
        << unwritable.out.toStdString();
}

TEST(MeshSelfTests, BothPassEveryCheck)
{
    struct Case {
        const char* option;
        const char* header;
        int passes;
        int skips;
    };
    // The pass counts are exact, so a check that silently stops running fails here too, and adding
    // a check to a self-test means raising its number.
    for (const Case& c : {Case{"--mesh-selftest", "[mesh-selftest]", 42, 0},
                          Case{"--plume-mesh-selftest", "[plume-mesh-selftest] (Milestone G1)", 78, 0}}) {
        const thlm::test::ToolRun run = runTool({QString::fromLatin1(c.option)});
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        // Dropping empty parts keeps the final newline from producing an empty last entry, which
        // would hide the RESULT line from lines.back().
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines.front(), QString::fromLatin1(c.header));
        EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), c.passes) << c.option;
        EXPECT_EQ(lines.filter(QStringLiteral("  [FAIL] ")).size(), 0) << c.option;
        EXPECT_EQ(lines.filter(QStringLiteral("  [SKIP] ")).size(), c.skips) << c.option;
        EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
    }
}

}  // namespace
