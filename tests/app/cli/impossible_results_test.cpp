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
    const char* errors;  // the refusal's sentences
};

// Each came back with "ok":true: an Isp of 312 s and a coolant outlet of 11 million K at O/F 1e6, a
// 75 m throat and a negative heat load at 2 Pa, a nozzle of no finite length, an ambient Isp of
// 8.85e297 s below vacuum, a throat of 1e-148 m at 1e300 Pa, a chamber narrower than its throat, a
// vacuum Isp of 1.7e281 s, and a fuel the solve does not know answered from an assumed gamma.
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
    {"ambient at -100 Pa", {{"ambientPressurePa", -100.0}}, "Ambient pressure must be 0 (vacuum) or above (got -100 Pa)."},
    {"ambient at -1e300 Pa", {{"ambientPressurePa", -1e300}},
     "Ambient pressure must be 0 (vacuum) or above (got -1e+300 Pa)."},
    {"chamber at 1e300 Pa", {{"chamberPressurePa", 1e300}},
     "Chamber pressure 1e+294 MPa is above 1000 MPa: there the combustion gas would be as dense as a liquid, which "
     "the ideal-gas thermochemistry does not describe."},
    {"contraction ratio 0.5", {{"contractionRatio", 0.5}},
     "Contraction ratio must be greater than 1 (got 0.5): the chamber must be wider than its throat."},
    {"expansion ratio 1e300", {{"expansionRatio", 1e300}},
     "Expansion ratio 1e+300 is above 100000, the largest area ratio the nozzle expansion is computed for."},
    {"unknown fuel", {{"fuel", "NOPE"}},
     "Fuel \"NOPE\" is not in the built-in or custom propellant database. The solve will be aborted — add it as a "
     "custom entry to proceed."},
};

// The refusal is the solve's sentence around the errors.
void expectRefusal(const QString& sentence, const RefusedEngine& c)
{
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

// A liquid's inlet temperature enters no figure, so the reference engine at 1 K prints what it prints
// at 293.15 K. A coolant below absolute zero or as hot as the gas leaves the thermal result alone
// unavailable; the engine itself is solved and printed as with a cold coolant.
TEST(ImpossibleResults, SolveLeavesWhatOnlyTheTemperaturesReadToTheirOwnFigures)
{
    const ToolRun reference = runTool({QStringLiteral("--solve")}, referenceWith({}));
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    const ToolRun cold = runTool({QStringLiteral("--solve")},
                                 referenceWith({{"oxidizerInletTempK", 1.0}, {"fuelInletTempK", 1.0}}));
    ASSERT_EQ(cold.exitCode, 0) << cold.err.toStdString();
    EXPECT_EQ(cold.out, reference.out);

    const QJsonObject solved = object(reference.out);
    for (const double coolantK : {-100.0, 1e6}) {
        SCOPED_TRACE(coolantK);
        const ToolRun run = runTool({QStringLiteral("--solve")}, referenceWith({{"coolantInletTempK", coolantK}}));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = object(run.out);
        EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool());
        for (const char* section : {"performance", "geometry"})
            EXPECT_EQ(o.value(QLatin1String(section)), solved.value(QLatin1String(section))) << section;
        // The result's thermal section carries only its verdict; the sentence is the thermal result's.
        const QJsonObject thermal = o.value(QStringLiteral("thermal")).toObject();
        EXPECT_FALSE(thermal.value(QStringLiteral("valid")).toBool(true));
        EXPECT_EQ(thermal.value(QStringLiteral("total_heat_load_w")).toDouble(-1.0), 0.0);
    }
}

// A project body can hold any orifice count; below one hole a side, every sizing mode refuses, where
// the target-thrust mode printed an injector of -16 holes.
TEST(ImpossibleResults, SolveRefusesAnOrificeCountBelowOne)
{
    const struct {
        const char* mode;
        const char* need;
    } modes[] = {{"target_thrust", "for the injector's holes to be sized."},
                 {"total_mass_flow", "for the injector's holes to be sized."},
                 {"injector_geometry", "for geometry-driven modes."}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        const ToolRun run = runTool({QStringLiteral("--solve")},
                                    referenceWith({{"sizingMode", m.mode}, {"fuelOrificeCount", -16}}));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = object(run.out);
        EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool(true));
        const QJsonArray warnings = o.value(QStringLiteral("warnings")).toArray();
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0].toString(), refusal((QStringLiteral("Fuel orifice count must be ≥ 1 ") +
                                                   QString::fromUtf8(m.need)).toUtf8().constData()));
    }
    const ToolRun one = runTool({QStringLiteral("--solve")}, referenceWith({{"fuelOrificeCount", 1}}));
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_TRUE(object(one.out).value(QStringLiteral("ok")).toBool());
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
// reduction can use is reduced, and a measurement at or below 0 only leaves the reductions that need
// it unavailable, naming it.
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
                           {QStringLiteral("expansionRatio"), 4.0},
                           {QStringLiteral("burnDurationS"), 20.0}};
    const QString available = QStringLiteral("available");
    const struct {
        const char* name;
        QJsonObject changes;
        const char* error;  // its beginning; null: reduced
        const char* cstar;  // the reduced document's "availableReductions" texts
        const char* impulse;
    } cases[] = {
        {"as measured", {}, nullptr, "available", "available"},
        {"chamber below the ambient", {{"chamberPressurePa", 50000.0}},
         "The measured chamber pressure 50 kPa is not above the measured ambient pressure 101.325 kPa", nullptr, nullptr},
        {"chamber at -500 kPa", {{"chamberPressurePa", -5e5}}, nullptr,
         "unavailable: missing [measured Pc, theoretical c* (needs O/F + Pc)]", "available"},
        {"burn duration -5 s", {{"burnDurationS", -5.0}}, nullptr, "available",
         "unavailable: missing [measured burn duration]"},
        {"negative total flow", {{"totalMassFlowKgS", -5.3}}, nullptr,
         "unavailable: missing [measured total ṁ]", "available"},
        {"fuel and oxidizer at 0 K", {{"oxidizerInletTempK", 0.0}, {"fuelInletTempK", 0.0}}, nullptr, "available",
         "available"},
        {"expansion ratio 1e300", {{"expansionRatio", 1e300}},
         "The measured expansion ratio 1e+300 is above 100000, the largest area ratio the nozzle expansion is computed "
         "for", nullptr, nullptr},
        {"chamber at 1e300 Pa", {{"chamberPressurePa", 1e300}},
         "The measured chamber pressure 1e+294 MPa is above 1000 MPa", nullptr, nullptr},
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
        if (c.error) {
            EXPECT_TRUE(o.value(QStringLiteral("error")).toString().startsWith(QString::fromUtf8(c.error)))
                << o.value(QStringLiteral("error")).toString().toStdString();
            continue;
        }
        const QJsonObject reductions = o.value(QStringLiteral("availableReductions")).toObject();
        EXPECT_EQ(reductions.value(QStringLiteral("cstar")).toString(), QString::fromUtf8(c.cstar));
        EXPECT_EQ(reductions.value(QStringLiteral("impulse")).toString(), QString::fromUtf8(c.impulse));
        EXPECT_EQ(reductions.value(QStringLiteral("cf")).toString() == available,
                  measured.value(QStringLiteral("chamberPressurePa")).toDouble() > 0.0);
    }
}

}  // namespace
