// Inputs that no engine or flight answers, through each JSON tool as a script runs it: every one is
// refused with the sentence that names the input, and no tool prints "ok":true beside a number that
// was not computed.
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

// The reference engine with some members replaced.
QByteArray referenceWith(const QJsonObject& changes)
{
    QJsonObject body = thlm::projectToJson(thlm::ProjectData());
    for (auto it = changes.begin(); it != changes.end(); ++it)
        body.insert(it.key(), it.value());
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QJsonObject object(const QByteArray& line)
{
    return QJsonDocument::fromJson(line).object();
}

QString refusal(const char* errors)
{
    return QStringLiteral("SOLVE ABORTED — INPUT ERRORS: %1 Nothing was computed.").arg(QString::fromUtf8(errors));
}

struct RefusedEngine {
    const char* name;
    QJsonObject changes;
    const char* errors;
};

// Each came back with "ok":true: an Isp of 312 s and a coolant outlet of 11 million K at O/F 1e6, a
// 75 m throat and a negative heat load at 2 Pa, a nozzle 18,860 km long or -0.058 m long, a coolant
// leaving at -84 K.
const RefusedEngine kRefusedEngines[] = {
    {"O/F 1e6", {{"mixtureRatio", 1e6}},
     "Mixture ratio (O/F) 1e+06 is outside 1–2.5, the range in which the thermochemistry of NTO + Aerozine50 can be "
     "computed here: chemical equilibrium could not be computed at this O/F, and the embedded table covers only that "
     "range."},
    {"chamber at 2 Pa against sea level", {{"chamberPressurePa", 2.0}},
     "Chamber pressure 0.002 kPa must be above the ambient pressure 101.325 kPa: a nozzle flows only from the higher "
     "pressure."},
    {"cone of 1e-6 degrees", {{"nozzleContourType", "conical"}, {"nozzleHalfAngleDeg", 1e-6}},
     "Conical / start half-angle α must be from 1 to 45 degrees (got 1e-06)."},
    {"cone of 100 degrees", {{"nozzleContourType", "conical"}, {"nozzleHalfAngleDeg", 100.0}},
     "Conical / start half-angle α must be from 1 to 45 degrees (got 100)."},
    {"bell of 1e-308 degrees", {{"nozzleHalfAngleDeg", 1e-308}},
     "Conical / start half-angle α must be from 1 to 45 degrees (got 1e-308)."},
    {"coolant at -100 K", {{"coolantInletTempK", -100.0}}, "Coolant inlet temperature must be above 0 K (got -100 K)."},
};

TEST(ImpossibleResults, SolveRefusesEachEngineWithItsInput)
{
    for (const RefusedEngine& c : kRefusedEngines) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool({QStringLiteral("--solve")}, referenceWith(c.changes));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = object(run.out);
        EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool(true));
        EXPECT_EQ(o.value(QStringLiteral("summary")).toObject().value(QStringLiteral("convergence")).toObject()
                      .value(QStringLiteral("termination_reason")).toString(),
                  QStringLiteral("invalid_input"));
        EXPECT_EQ(o.value(QStringLiteral("warnings")).toArray(), QJsonArray{refusal(c.errors)});
    }
}

TEST(ImpossibleResults, AutoEpsRefusesWithoutNumbersItDidNotCompute)
{
    for (const RefusedEngine& c : kRefusedEngines) {
        if (c.changes.contains(QStringLiteral("coolantInletTempK")))
            continue;  // the search reads no cooling input; only the solve is refused there
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool({QStringLiteral("--auto-eps")}, referenceWith(c.changes));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = object(run.out);
        EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool(true));
        EXPECT_EQ(o.value(QStringLiteral("error")).toString(), refusal(c.errors));
        for (const char* key : {"expansion_ratio", "exit_mach", "gamma", "pe_over_pc", "exit_pressure_pa",
                                "exit_diameter_m", "nozzle_length_m", "throat_diameter_m"})
            EXPECT_TRUE(o.value(QLatin1String(key)).isNull()) << key;
        EXPECT_FALSE(o.contains(QStringLiteral("source")));
    }
    // A sizing input the search does not read leaves the search to the entered point, without the
    // throat, exit diameter and nozzle length that only a solve gives.
    const ToolRun unsized = runTool({QStringLiteral("--auto-eps")}, referenceWith({{"targetThrustN", 0.0}}));
    ASSERT_EQ(unsized.exitCode, 0);
    const QJsonObject u = object(unsized.out);
    EXPECT_TRUE(u.value(QStringLiteral("ok")).toBool());
    EXPECT_GT(u.value(QStringLiteral("expansion_ratio")).toDouble(), 1.0);
    for (const char* key : {"exit_diameter_m", "nozzle_length_m", "throat_diameter_m"})
        EXPECT_TRUE(u.value(QLatin1String(key)).isNull()) << key;
}

TEST(ImpossibleResults, ExportDxfRefusesWithTheSolvesOwnSentence)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("engine.dxf"));
    for (const RefusedEngine& c : kRefusedEngines) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool({QStringLiteral("--export-dxf"), out}, referenceWith(c.changes));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        const QJsonObject e = object(run.err.trimmed().split('\n').last());
        EXPECT_FALSE(e.value(QStringLiteral("ok")).toBool(true));
        EXPECT_EQ(e.value(QStringLiteral("error")).toString(), refusal(c.errors));
        EXPECT_FALSE(QFile::exists(out));
    }
    const ToolRun drawn = runTool({QStringLiteral("--export-dxf"), out}, referenceWith({}));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
    EXPECT_TRUE(object(drawn.out).value(QStringLiteral("ok")).toBool());
}

// The validation cases of a quick vehicle on the catalogue's C6 file, with no grain designed,
// are the flight of a vehicle on a motor file: "ok" with the flight, not a solid motor refused
// for the grain it never had.
TEST(ImpossibleResults, AMotorFileFlightWithoutAGrainIsSolvedAsOne)
{
    for (const char* name : {"050_flight_drag_free_apogee", "249_motor_catalog_flight_without_grain"}) {
        SCOPED_TRACE(name);
        QFile file(QStringLiteral(THLM_SOURCE_DIR "/validation_cases/%1.json").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject project = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("project")).toObject();
        const ToolRun run = runTool({QStringLiteral("--solve")}, QJsonDocument(project).toJson(QJsonDocument::Compact));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = object(run.out);
        EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(o.value(QStringLiteral("projectPurpose")).toString(), QStringLiteral("vehicle_flight"));
        EXPECT_TRUE(o.value(QStringLiteral("flight")).toObject().value(QStringLiteral("solved")).toBool());
        EXPECT_FALSE(run.out.contains("grain segment"));
    }
}

// A measurement the reduction cannot use is refused in the document, with nothing reduced.
TEST(ImpossibleResults, ReduceTestRefusesAChamberBelowTheAmbient)
{
    const QJsonObject test{{QStringLiteral("oxidizer"), QStringLiteral("NTO")},
                           {QStringLiteral("fuel"), QStringLiteral("Aerozine50")},
                           {QStringLiteral("chamberPressurePa"), 50000.0},
                           {QStringLiteral("ambientPressurePa"), 101325.0},
                           {QStringLiteral("thrustN"), 15000.0},
                           {QStringLiteral("totalMassFlowKgS"), 5.3},
                           {QStringLiteral("mixtureRatio"), 1.6},
                           {QStringLiteral("throatAreaM2"), 0.0102858},
                           {QStringLiteral("expansionRatio"), 45.6}};
    const ToolRun run = runTool({QStringLiteral("--reduce-test")}, QJsonDocument(test).toJson(QJsonDocument::Compact));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = object(run.out);
    EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool(true));
    EXPECT_TRUE(o.value(QStringLiteral("error")).toString().startsWith(
        QStringLiteral("The measured chamber pressure 50 kPa is not above the measured ambient pressure 101.325 kPa")));
    EXPECT_FALSE(o.contains(QStringLiteral("reductions")));
    EXPECT_FALSE(o.contains(QStringLiteral("thermo")));
}

}  // namespace
