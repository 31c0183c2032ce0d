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
    const char* errors;       // the refusal's sentences, or their beginning
    bool beginning = false;   // the sentences go on with a solved number
};

// Each came back with "ok":true: an Isp of 312 s and a coolant outlet of 11 million K at O/F 1e6, a
// 75 m throat and a negative heat load at 2 Pa, a nozzle of no finite length, a coolant leaving at
// -84 K, an ambient Isp of 8.85e297 s below vacuum, a throat of 1e-148 m at 1e300 Pa, a chamber
// narrower than its throat, propellants below absolute zero, a thermal block of zeros with no
// sentence for a coolant hotter than the gas, a vacuum Isp of 1.7e281 s, and a fuel the solve does
// not know answered from an assumed gamma.
const RefusedEngine kRefusedEngines[] = {
    {"O/F 1e6", {{"mixtureRatio", 1e6}},
     "Mixture ratio (O/F) 1e+06 is outside 1–2.5, the range in which the thermochemistry of NTO + Aerozine50 can be "
     "computed here: chemical equilibrium could not be computed at this O/F, and the embedded table covers only that "
     "range."},
    {"chamber at 2 Pa against sea level", {{"chamberPressurePa", 2.0}},
     "Chamber pressure 0.002 kPa must be above the ambient pressure 101.325 kPa: a nozzle flows only from the higher "
     "pressure."},
    {"cone of 0 degrees", {{"nozzleContourType", "conical"}, {"nozzleHalfAngleDeg", 0.0}},
     "Conical / start half-angle α must be above 0 and below 90 degrees (got 0)."},
    {"cone of 100 degrees", {{"nozzleContourType", "conical"}, {"nozzleHalfAngleDeg", 100.0}},
     "Conical / start half-angle α must be above 0 and below 90 degrees (got 100)."},
    {"bell of 1e-308 degrees", {{"nozzleHalfAngleDeg", 1e-308}},
     "Conical / start half-angle α of 1e-308 degrees is too small for this nozzle: its length (De − Dt) / (2·tan α) "
     "is not a finite number."},
    {"coolant at -100 K", {{"coolantInletTempK", -100.0}}, "Coolant inlet temperature must be above 0 K (got -100 K)."},
    {"ambient at -100 Pa", {{"ambientPressurePa", -100.0}}, "Ambient pressure must be 0 (vacuum) or above (got -100 Pa)."},
    {"ambient at -1e300 Pa", {{"ambientPressurePa", -1e300}},
     "Ambient pressure must be 0 (vacuum) or above (got -1e+300 Pa)."},
    {"chamber at 1e300 Pa", {{"chamberPressurePa", 1e300}},
     "Chamber pressure 1e+294 MPa is above 1000 MPa: there the combustion gas would be as dense as a liquid, which "
     "the ideal-gas thermochemistry does not describe."},
    {"contraction ratio 0.5", {{"contractionRatio", 0.5}},
     "Contraction ratio must be greater than 1 (got 0.5): the chamber must be wider than its throat."},
    {"propellants at -10 K", {{"oxidizerInletTempK", -10.0}, {"fuelInletTempK", -10.0}},
     "Oxidizer inlet temperature must be above 0 K (got -10 K). Fuel inlet temperature must be above 0 K (got -10 K)."},
    {"coolant at 1e6 K", {{"coolantInletTempK", 1e6}},
     "Coolant inlet temperature 1e+06 K is not below the chamber temperature ", true},
    {"expansion ratio 1e300", {{"expansionRatio", 1e300}},
     "Expansion ratio 1e+300 is above 100000, the largest area ratio the nozzle expansion is computed for."},
    {"unknown fuel", {{"fuel", "NOPE"}},
     "Fuel \"NOPE\" is not in the built-in or custom propellant database. The solve will be aborted — add it as a "
     "custom entry to proceed."},
};

// The refusal is the solve's sentence around the errors.
void expectRefusal(const QString& sentence, const RefusedEngine& c)
{
    const QString head = QStringLiteral("SOLVE ABORTED — INPUT ERRORS: ") + QString::fromUtf8(c.errors);
    if (c.beginning)
        EXPECT_TRUE(sentence.startsWith(head) && sentence.endsWith(QStringLiteral(" Nothing was computed.")))
            << sentence.toStdString();
    else
        EXPECT_EQ(sentence, refusal(c.errors));
}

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
        const QJsonArray warnings = o.value(QStringLiteral("warnings")).toArray();
        ASSERT_EQ(warnings.size(), 1);
        expectRefusal(warnings[0].toString(), c);
    }
}

TEST(ImpossibleResults, AutoEpsRefusesWithoutNumbersItDidNotCompute)
{
    for (const RefusedEngine& c : kRefusedEngines) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool({QStringLiteral("--auto-eps")}, referenceWith(c.changes));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = object(run.out);
        EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool(true));
        expectRefusal(o.value(QStringLiteral("error")).toString(), c);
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
        expectRefusal(e.value(QStringLiteral("error")).toString(), c);
        EXPECT_FALSE(QFile::exists(out));
    }
    const ToolRun drawn = runTool({QStringLiteral("--export-dxf"), out}, referenceWith({}));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
    EXPECT_TRUE(object(drawn.out).value(QStringLiteral("ok")).toBool());
}

// The projects of the validation cases that fly the catalogue's C6 file on a quick vehicle, given the
// vehicle-flight purpose, are solved as vehicle flights: "ok" with the flight, not a solid motor
// refused for the grain it never had. Without that purpose the same project is a solid motor
// design, and its missing grain refuses the motor.
TEST(ImpossibleResults, AVehicleFlightIsSolvedAsOneByItsPurpose)
{
    for (const char* name : {"050_flight_drag_free_apogee", "249_motor_catalog_flight_without_grain"}) {
        SCOPED_TRACE(name);
        QFile file(QStringLiteral(THLM_SOURCE_DIR "/validation_cases/%1.json").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject project = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("project")).toObject();
        project.insert(QStringLiteral("projectPurpose"), QStringLiteral("vehicle_flight"));
        const ToolRun run = runTool({QStringLiteral("--solve")}, QJsonDocument(project).toJson(QJsonDocument::Compact));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = object(run.out);
        EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(o.value(QStringLiteral("projectPurpose")).toString(), QStringLiteral("vehicle_flight"));
        EXPECT_TRUE(o.value(QStringLiteral("flight")).toObject().value(QStringLiteral("solved")).toBool());
        EXPECT_FALSE(run.out.contains("grain segment"));

        project.remove(QStringLiteral("projectPurpose"));
        const ToolRun design = runTool({QStringLiteral("--solve")}, QJsonDocument(project).toJson(QJsonDocument::Compact));
        ASSERT_EQ(design.exitCode, 0) << design.err.toStdString();
        const QJsonObject d = object(design.out);
        EXPECT_FALSE(d.value(QStringLiteral("ok")).toBool(true));
        EXPECT_NE(d.value(QStringLiteral("projectPurpose")).toString(), QStringLiteral("vehicle_flight"));
    }
}

// A test point no engine gives is refused in the document, with nothing reduced; a point the
// reduction can use is reduced.
TEST(ImpossibleResults, ReduceTestRefusesPointsNoEngineGives)
{
    const QJsonObject test{{QStringLiteral("oxidizer"), QStringLiteral("NTO")},
                           {QStringLiteral("fuel"), QStringLiteral("Aerozine50")},
                           {QStringLiteral("chamberPressurePa"), 841160.0},
                           {QStringLiteral("ambientPressurePa"), 101325.0},
                           {QStringLiteral("thrustN"), 15000.0},
                           {QStringLiteral("totalMassFlowKgS"), 5.3},
                           {QStringLiteral("mixtureRatio"), 1.6},
                           {QStringLiteral("throatAreaM2"), 0.0102858},
                           {QStringLiteral("expansionRatio"), 4.0}};
    const struct {
        const char* name;
        QJsonObject changes;
        const char* error;  // its beginning; null: reduced
    } cases[] = {
        {"as measured", {}, nullptr},
        {"chamber below the ambient", {{"chamberPressurePa", 50000.0}},
         "The measured chamber pressure 50 kPa is not above the measured ambient pressure 101.325 kPa"},
        {"chamber at -500 kPa", {{"chamberPressurePa", -5e5}},
         "The measured chamber pressure -500 kPa is below zero, which no hot-fire test measures"},
        {"negative oxidizer and fuel flows",
         {{"oxidizerMassFlowKgS", -3.3}, {"fuelMassFlowKgS", -2.0}},
         "The measured oxidizer mass flow -3.3 kg/s is below zero, which no hot-fire test measures"},
        {"negative total flow", {{"totalMassFlowKgS", -5.3}},
         "The measured total mass flow -5.3 kg/s is below zero, which no hot-fire test measures"},
        {"expansion ratio 1e300", {{"expansionRatio", 1e300}},
         "The measured expansion ratio 1e+300 is above 100000, the largest area ratio the nozzle expansion is computed "
         "for"},
        {"chamber at 1e300 Pa", {{"chamberPressurePa", 1e300}},
         "The measured chamber pressure 1e+294 MPa is above 1000 MPa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject measured = test;
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
            measured.insert(it.key(), it.value());
        const ToolRun run = runTool({QStringLiteral("--reduce-test")}, QJsonDocument(measured).toJson(QJsonDocument::Compact));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = object(run.out);
        EXPECT_EQ(o.value(QStringLiteral("ok")).toBool(), c.error == nullptr);
        EXPECT_EQ(o.contains(QStringLiteral("reductions")), c.error == nullptr);
        EXPECT_EQ(o.contains(QStringLiteral("thermo")), c.error == nullptr);
        if (c.error)
            EXPECT_TRUE(o.value(QStringLiteral("error")).toString().startsWith(QString::fromUtf8(c.error)))
                << o.value(QStringLiteral("error")).toString().toStdString();
        else
            EXPECT_GT(o.value(QStringLiteral("thermo")).toObject().value(QStringLiteral("ispIdealS")).toDouble(), 0.0);
    }
}

}  // namespace
