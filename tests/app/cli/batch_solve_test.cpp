// The JSON tools of the executable, run as a script would run them.
#include "tests/app/app_process.h"

#include "project/project_data.h"
#include "project/project_json.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using thlm::test::runTool;
using thlm::test::ToolRun;

QByteArray body(const QJsonObject& project)
{
    return QJsonDocument(project).toJson(QJsonDocument::Compact);
}

QJsonObject referenceBody()
{
    return thlm::projectToJson(thlm::ProjectData());
}

QJsonObject onlyLine(const QByteArray& text)
{
    EXPECT_TRUE(text.endsWith('\n'));
    EXPECT_EQ(text.count('\n'), 1);
    return QJsonDocument::fromJson(text).object();
}

QByteArray errorLine(const char* error)
{
    return QByteArray("{\"ok\":false,\"error\":\"") + error + "\"}\n";
}

}  // namespace

TEST(BatchSolve, BundledReferenceCaseIsTheDefaultProject)
{
    QFile file(QStringLiteral(THLM_SOURCE_DIR "/examples/reference_case.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object(), referenceBody());
}

TEST(BatchSolve, SolvesTheReferenceCaseFromAFile)
{
    const ToolRun run = runTool({QStringLiteral("--solve"), QStringLiteral(THLM_SOURCE_DIR "/examples/reference_case.json")}, {});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = onlyLine(run.out);
    EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool());
    const QJsonObject perf = o.value(QStringLiteral("performance")).toObject();
    EXPECT_NEAR(perf.value(QStringLiteral("thrust_n")).toDouble(), 15568.0, 1e-6);
    EXPECT_NEAR(perf.value(QStringLiteral("thrust_n")).toDouble(),
                perf.value(QStringLiteral("isp_vac_s")).toDouble() * 9.80665
                    * perf.value(QStringLiteral("total_mass_flow_kg_s")).toDouble(),
                1e-6);
    EXPECT_TRUE(o.contains(QStringLiteral("geometry")));
    EXPECT_FALSE(run.out.contains("\n{"));  // compact: one line
}

TEST(BatchSolve, ReadsStandardInputWhenNoPathFollows)
{
    for (const QStringList& args : {QStringList{QStringLiteral("--solve")},
                                    QStringList{QStringLiteral("--solve"), QStringLiteral("--mm")}}) {
        const ToolRun run = runTool(args, body(referenceBody()));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(onlyLine(run.out).value(QStringLiteral("ok")).toBool());
    }
}

TEST(BatchSolve, RefusedInputsPrintTheErrorObject)
{
    struct Case {
        const char* name;
        QStringList args;
        QByteArray input;
        QByteArray error;
    };
    const QString missing = QStringLiteral("/nonexistent/folder/project.json");
    // Small text, but more values than a project may hold.
    const QByteArray manyValues = "{\"notes\":[" + QByteArray("0,").repeated(2000000) + "0]}";
    const Case cases[] = {
        {"too many values", {QStringLiteral("--solve")}, manyValues, errorLine("Invalid JSON input")},
        {"empty input", {QStringLiteral("--solve")}, {}, errorLine("Invalid JSON input")},
        {"invalid JSON", {QStringLiteral("--solve")}, "{\"engineType\": ", errorLine("Invalid JSON input")},
        {"array", {QStringLiteral("--solve")}, "[1,2]", errorLine("Invalid JSON input")},
        {"scalar", {QStringLiteral("--solve")}, "42", errorLine("Invalid JSON input")},
        {"NaN literal", {QStringLiteral("--solve")}, "{\"targetThrustN\": NaN}", errorLine("Invalid JSON input")},
        {"missing file", {QStringLiteral("--solve"), missing}, {},
         errorLine("Cannot open input file: /nonexistent/folder/project.json")},
        {"zero thrust target", {QStringLiteral("--solve")}, "{\"targetThrustN\": 0}",
         errorLine("Total mass flow solved to a non-physical value.")},
        {"auto-eps of a solid", {QStringLiteral("--auto-eps")}, "{\"engineType\": \"solid\"}",
         errorLine("--auto-eps supports liquid engines only in this build")},
        {"auto-eps of nothing", {QStringLiteral("--auto-eps")}, {}, errorLine("Invalid JSON input")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool(c.args, c.input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.endsWith(c.error)) << run.err.toStdString();
    }
}

TEST(BatchSolve, BodiesLargerThanAPipeBufferAreReadWhole)
{
    // A pipe hands a large body over in pieces; the reference body padded with whitespace to
    // 2 MB is still the reference body, from standard input and from a file.
    QByteArray padded = body(referenceBody());
    padded.insert(padded.size() - 1, QByteArray(2 * 1024 * 1024, ' '));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("padded.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(padded);
    file.close();
    for (const ToolRun& run : {runTool({QStringLiteral("--solve")}, padded), runTool({QStringLiteral("--solve"), path})}) {
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject perf = onlyLine(run.out).value(QStringLiteral("performance")).toObject();
        EXPECT_NEAR(perf.value(QStringLiteral("thrust_n")).toDouble(), 15568.0, 1e-6);
    }
}

TEST(BatchSolve, InputsOverTheCapAreRefusedByName)
{
    // One byte over the 64 MB cap, valid JSON all the same.
    QByteArray huge(64 * 1024 * 1024 + 1, ' ');
    huge[0] = '{';
    huge[huge.size() - 1] = '}';
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(huge);
    file.close();
    const ToolRun run = runTool({QStringLiteral("--solve"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.endsWith(errorLine("Input is larger than the 64 MB limit of the command-line JSON tools.")))
        << run.err.right(200).toStdString();
}

TEST(BatchSolve, OutOfRangeNumbersNeverPrintANaN)
{
    const ToolRun run = runTool({QStringLiteral("--solve")}, "{\"chamberPressurePa\": 1e400, \"expansionRatio\": -1e400}");
    EXPECT_FALSE(run.out.toLower().contains("nan"));
    EXPECT_FALSE(run.out.toLower().contains("inf"));
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1);
    if (run.exitCode == 1)
        EXPECT_TRUE(run.err.contains("\"ok\":false"));
}

TEST(BatchSolve, AnyEngineTypeIsSolved)
{
    const ToolRun run = runTool({QStringLiteral("--solve")}, "{\"engineType\": \"turbine\"}");
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject o = onlyLine(run.out);
    EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("summary")).toObject().value(QStringLiteral("engine_type")).toString(),
              QStringLiteral("unrecognized"));
    EXPECT_TRUE(o.value(QStringLiteral("warnings")).toArray().at(0).toString().contains(QStringLiteral("\"turbine\"")));
}

TEST(BatchSolve, AutoExpansionRatioOnTheSolvedPoint)
{
    const ToolRun run = runTool({QStringLiteral("--auto-eps")}, body(referenceBody()));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray line = run.out.trimmed();
    const char* order[] = {"ok", "is_vacuum", "clamped", "strategy", "expansion_ratio", "exit_mach", "gamma", "pe_over_pc",
                           "exit_pressure_pa", "exit_diameter_m", "nozzle_length_m", "throat_diameter_m",
                           "ambient_pressure_pa", "chamber_pressure_pa", "mixture_ratio", "basis", "source"};
    qsizetype at = 0;
    for (const char* key : order) {
        const qsizetype found = line.indexOf(QByteArray("\"") + key + "\":", at);
        ASSERT_GE(found, at) << key;
        at = found;
    }
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("basis")).toString(), QStringLiteral("solved final Pc/O/F"));
    EXPECT_GT(o.value(QStringLiteral("throat_diameter_m")).toDouble(), 0.0);
    // Matched to sea level from about 0.84 MPa: a small area ratio.
    EXPECT_GT(o.value(QStringLiteral("expansion_ratio")).toDouble(), 1.0);
    EXPECT_LT(o.value(QStringLiteral("expansion_ratio")).toDouble(), 3.0);

    const ToolRun failing = runTool({QStringLiteral("--auto-eps")}, "{\"targetThrustN\": 0}");
    EXPECT_EQ(failing.exitCode, 0);
    const QJsonObject f = QJsonDocument::fromJson(failing.out).object();
    EXPECT_EQ(f.value(QStringLiteral("throat_diameter_m")).toDouble(), 0.0);
    EXPECT_EQ(f.value(QStringLiteral("basis")).toString(), QStringLiteral("entered Pc/O/F"));
}

TEST(BatchSolve, ReducesHotFireDataToItsCalibration)
{
    // A test of the reference engine's own solved point: measured c* = Pc·At/ṁ.
    const double pc = 841160.3898;
    const double mdot = 5.2983;
    const double throatArea = 0.0102858;
    const QJsonObject test{{QStringLiteral("oxidizer"), QStringLiteral("NTO")},
                           {QStringLiteral("fuel"), QStringLiteral("Aerozine50")},
                           {QStringLiteral("chamberPressurePa"), pc},
                           {QStringLiteral("totalMassFlowKgS"), mdot},
                           {QStringLiteral("mixtureRatio"), 1.6},
                           {QStringLiteral("throatAreaM2"), throatArea}};
    const ToolRun run = runTool({QStringLiteral("--reduce-test")}, body(test));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = onlyLine(run.out);
    EXPECT_EQ(o.value(QStringLiteral("schema")).toString(), QStringLiteral("thlm.calibration.v1"));
    EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool());
    // The reference solve delivers 96 % of the ideal c*; its own point reduces back to that.
    const double eta = o.value(QStringLiteral("reductions")).toObject().value(QStringLiteral("cstar")).toObject()
                           .value(QStringLiteral("etaCstar")).toDouble();
    EXPECT_NEAR(eta, 0.96, 2e-4);

    const ToolRun refused = runTool({QStringLiteral("--reduce-test")}, "[]");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.endsWith(errorLine("Invalid JSON input")));
}
