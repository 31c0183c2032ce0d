// The JSON tools of the executable, run as a script would run them.
#include "tests/app/app_process.h"

#include "app/window/main_window.h"
#include "project/project_data.h"
#include "project/project_file.h"
#include "project/project_json.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <utility>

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

// Where two solve lines differ: every number, every text and the shape must agree, except the
// "name" of a part, which the window's Flight tab gives an unnamed body section by its shape.
void solveDifferences(const QJsonValue& a, const QJsonValue& b, const QString& path, QStringList& out)
{
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString& key : keys)
            if (key != QLatin1String("name"))
                solveDifferences(x.value(key), y.value(key), path + QLatin1Char('/') + key, out);
    } else if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
        for (qsizetype i = 0; i < a.toArray().size(); ++i)
            solveDifferences(a.toArray().at(i), b.toArray().at(i), path + QStringLiteral("[%1]").arg(i), out);
    } else if (a != b) {
        const auto text = [](const QJsonValue& v) {
            return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).left(120);
        };
        out << path + QStringLiteral(": ") + text(a) + QStringLiteral(" against ") + text(b);
    }
}

QByteArray errorLine(const char* error)
{
    return QByteArray("{\"ok\":false,\"error\":\"") + error + "\"}\n";
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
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
        {"too many values", {QStringLiteral("--solve")}, manyValues,
         errorLine("Input holds more than the 2000000 JSON values a project may hold; it was not read.")},
        {"empty input", {QStringLiteral("--solve")}, {}, errorLine("Invalid JSON input")},
        {"invalid JSON", {QStringLiteral("--solve")}, "{\"engineType\": ", errorLine("Invalid JSON input")},
        {"array", {QStringLiteral("--solve")}, "[1,2]", errorLine("Invalid JSON input")},
        {"scalar", {QStringLiteral("--solve")}, "42", errorLine("Invalid JSON input")},
        {"NaN literal", {QStringLiteral("--solve")}, "{\"targetThrustN\": NaN}", errorLine("Invalid JSON input")},
        {"missing file", {QStringLiteral("--solve"), missing}, {},
         errorLine("Cannot open input file: /nonexistent/folder/project.json")},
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

TEST(BatchSolve, LiquidInputsTheChecksRefuseAreNotSolved)
{
    // Each would come back as an engine: five times the ideal specific impulse, a nozzle smaller
    // than its throat, an orifice passing more than its ideal flow, no thrust at all.
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"{\"combustionEfficiency\": 5}", "Combustion efficiency must be in the range (0, 1]."},
        {"{\"expansionRatio\": 0.5}", "Expansion ratio must be greater than 1.0."},
        {"{\"oxidizerDischargeCoefficient\": 3}", "Oxidizer discharge coefficient must be in the range (0, 1]."},
        {"{\"targetThrustN\": 0}", "Target thrust must be positive."},
        {"{\"sizingMode\": \"throat_diameter\", \"knownThroatDiameterM\": -0.1}", "Known throat diameter must be positive."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const ToolRun run = runTool({QStringLiteral("--solve")}, c.body);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = onlyLine(run.out);
        EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(o.value(QStringLiteral("summary")).toObject().value(QStringLiteral("convergence")).toObject()
                      .value(QStringLiteral("termination_reason")).toString(),
                  QStringLiteral("invalid_input"));
        EXPECT_EQ(o.value(QStringLiteral("warnings")).toArray(),
                  QJsonArray{QStringLiteral("SOLVE ABORTED — INPUT ERRORS: %1 Nothing was computed.")
                                 .arg(QString::fromUtf8(c.error))});
        EXPECT_EQ(o.value(QStringLiteral("performance")).toObject().value(QStringLiteral("thrust_n")).toDouble(), 0.0);
    }
}

TEST(BatchSolve, AProjectFilesPropellantWhoseValuesCannotBeUsedIsLeftOut)
{
    // The oxidizer is the file's own propellant, sized by its orifices: at one pressure drop the
    // orifice passes a flow proportional to the square root of the density.
    QTemporaryDir dir;
    const auto solveWith = [&dir](const char* density, const char* viscosity) {
        const QByteArray file =
            QByteArray("{\"format\":\"kvr-thrustloom-project\",\"schemaVersion\":1,\"app\":{},\"settings\":{},"
                       "\"resultState\":{},\"project\":{\"oxidizer\":\"MyOx\",\"sizingMode\":\"injector_geometry\"},"
                       "\"customPropellants\":[{\"name\":\"MyOx\",\"type\":\"oxidizer\",\"densityKgM3\":") +
            density + ",\"viscosityPaS\":" + viscosity + "}]}";
        const ToolRun run = runTool({QStringLiteral("--solve"), writeFile(dir, QStringLiteral("p.kvrproj"), file)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return onlyLine(run.out);
    };
    const QJsonObject light = solveWith("300", "0.0003");
    const QJsonObject dense = solveWith("1200", "0.0003");
    ASSERT_TRUE(light.value(QStringLiteral("ok")).toBool());
    ASSERT_TRUE(dense.value(QStringLiteral("ok")).toBool());
    const auto oxidizerFlow = [](const QJsonObject& o) {
        return o.value(QStringLiteral("performance")).toObject().value(QStringLiteral("oxidizer_mass_flow_kg_s")).toDouble();
    };
    EXPECT_NEAR(oxidizerFlow(dense) / oxidizerFlow(light), 2.0, 1e-9);
    // As the window skips it on opening the file: the engine names a propellant no one defines.
    for (const auto& [density, viscosity] : {std::pair{"-5", "0.0003"}, std::pair{"0", "0.0003"}, std::pair{"1200", "-1"}}) {
        SCOPED_TRACE(density);
        const QJsonObject refused = solveWith(density, viscosity);
        EXPECT_FALSE(refused.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(refused.value(QStringLiteral("warnings")).toArray(),
                  QJsonArray{QStringLiteral("SOLVE ABORTED — INPUT ERRORS: Oxidizer \"MyOx\" is not in the built-in or "
                                            "custom propellant database. The solve will be aborted — add it as a custom "
                                            "entry to proceed. Nothing was computed.")});
    }
}

TEST(BatchSolve, AProjectFileTheWindowSavedSolvesAsTheProjectItHolds)
{
    // Each example, saved by the window's Save (in the unit system a new user starts in), solves
    // from the file number for number as the project the window holds: the example as its pages
    // show it.
    QTemporaryDir dir;
    auto window = std::make_unique<thlm::MainWindow>(dir.filePath(QStringLiteral("projects.sqlite3")));
    window->motorCatalogDialogHook = [](thlm::MotorCatalogDialog&) { return 0; };
    window->presetSaveAnswer = QMessageBox::Discard;
    window->presetSaveAnswerSet = true;
    for (const char* name : {"solid_rocket_knsb", "hybrid_rocket_nitrous", "two_stage_rocket"}) {
        SCOPED_TRACE(name);
        window->openExample(QStringLiteral(":/examples/%1.json").arg(QLatin1String(name)));
        const QString saved = dir.filePath(QLatin1String(name) + QStringLiteral(".kvrproj"));
        window->currentFilePath = saved;
        window->saveProject();
        ASSERT_FALSE(window->projectModified);
        const ToolRun fromFile = runTool({QStringLiteral("--solve"), saved});
        const ToolRun fromBody = runTool({QStringLiteral("--solve")},
                                         QJsonDocument(thlm::projectToJson(window->project)).toJson());
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
        ASSERT_EQ(fromBody.exitCode, 0) << fromBody.err.toStdString();
        const QJsonObject solved = onlyLine(fromFile.out);
        QStringList differences;
        solveDifferences(solved, onlyLine(fromBody.out), QString(), differences);
        EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 12).join(QLatin1Char('\n')).toStdString();
        // Not the liquid reference engine the document's own members would default to.
        EXPECT_TRUE(solved.contains(QStringLiteral("solid")) || solved.contains(QStringLiteral("hybrid")));
        EXPECT_TRUE(solved.value(QStringLiteral("flight")).toObject().value(QStringLiteral("apogee_m")).toDouble() > 0.0);
    }
}

TEST(BatchSolve, ProjectFilesAreCheckedAsOpenChecksThem)
{
    QTemporaryDir dir;
    thlm::ProjectDocument document;
    document.project.engineType = thlm::EngineType::Solid;
    QJsonObject file = thlm::projectDocumentToJson(document, QStringLiteral("test"));
    QJsonObject newer = file;
    newer.insert(QStringLiteral("schemaVersion"), 3);
    QJsonObject foreign = file;
    foreign.insert(QStringLiteral("format"), QStringLiteral("something-else"));
    QJsonObject noSchema = file;
    noSchema.remove(QStringLiteral("schemaVersion"));
    struct Case {
        const char* name;
        QJsonObject object;
        const char* error;
    };
    const Case cases[] = {
        {"newer schema", newer,
         "This project was created by a newer version of KVR Thrustloom (file schema 3; this build understands up to "
         "2). It is not solved: the settings this version does not recognize would be left out of the solve."},
        {"another format", foreign, "This file is not a KVR Thrustloom project (missing or unexpected format tag)."},
        {"no schema", noSchema, "This project file is missing a schema version and cannot be opened safely."},
        {"unrelated object", QJsonObject{{QStringLiteral("hello"), 1}, {QStringLiteral("items"), QJsonArray{1, 2}}},
         "The input is neither a project body nor a project file: it has no member that either of them holds."},
    };
    // The tools that read a project refuse alike, and draw nothing.
    const QString drawing = dir.filePath(QStringLiteral("refused.dxf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QJsonDocument(c.object).toJson();
        for (const ToolRun& run : {runTool({QStringLiteral("--solve")}, bytes),
                                   runTool({QStringLiteral("--solve"), writeFile(dir, QStringLiteral("p.kvrproj"), bytes)}),
                                   runTool({QStringLiteral("--auto-eps")}, bytes),
                                   runTool({QStringLiteral("--export-dxf"), drawing}, bytes)}) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_EQ(run.err, errorLine(c.error));
        }
        EXPECT_FALSE(QFile::exists(drawing));
    }
    // The empty object is the default project, solved as its full body is, from either source.
    const ToolRun reference = runTool({QStringLiteral("--solve")}, body(referenceBody()));
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    for (const ToolRun& run : {runTool({QStringLiteral("--solve")}, QByteArray("{}")),
                               runTool({QStringLiteral("--solve"), writeFile(dir, QStringLiteral("empty.json"), "{}")})}) {
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList differences;
        solveDifferences(onlyLine(run.out), onlyLine(reference.out), QString(), differences);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
    }
    // The file as written solves: a solid motor, not the liquid default.
    const ToolRun run = runTool({QStringLiteral("--solve")}, QJsonDocument(file).toJson());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(onlyLine(run.out).contains(QStringLiteral("solid")));
}

TEST(BatchSolve, AutoEpsAndDxfExportReadASavedProjectFileAsSolveDoes)
{
    // Liquid engines other than the default: the tools must answer for the engine the file holds,
    // the one --solve solves from it, with the propellant the file carries.
    struct Engine {
        const char* name;
        QJsonObject project;
        QJsonArray customPropellants;
    };
    const Engine engines[] = {
        {"its own thrust and pressure",
         QJsonObject{{QStringLiteral("targetThrustN"), 4000.0}, {QStringLiteral("chamberPressurePa"), 2.0e6}}, {}},
        {"its own oxidizer",
         QJsonObject{{QStringLiteral("oxidizer"), QStringLiteral("MyOx")},
                     {QStringLiteral("sizingMode"), QStringLiteral("injector_geometry")}},
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("MyOx")},
                                {QStringLiteral("type"), QStringLiteral("oxidizer")},
                                {QStringLiteral("densityKgM3"), 1200.0},
                                {QStringLiteral("viscosityPaS"), 0.0003}}}},
    };
    struct Mode {
        const char* name;
        QStringList args;
        double (*throat)(const QJsonObject&);
    };
    QTemporaryDir dir;
    const QString drawing = dir.filePath(QStringLiteral("engine.dxf"));
    const auto geometryThroat = [](const QJsonObject& o) {
        return o.value(QStringLiteral("geometry")).toObject().value(QStringLiteral("throat_diameter_m")).toDouble();
    };
    const Mode modes[] = {
        {"auto-eps", {QStringLiteral("--auto-eps")},
         [](const QJsonObject& o) { return o.value(QStringLiteral("throat_diameter_m")).toDouble(); }},
        {"export-dxf", {QStringLiteral("--export-dxf"), drawing}, geometryThroat},
    };
    const auto drawn = [&drawing]() {
        QFile file(drawing);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const Engine& engine : engines) {
        SCOPED_TRACE(engine.name);
        const QByteArray file = body(QJsonObject{{QStringLiteral("format"), QStringLiteral("kvr-thrustloom-project")},
                                                 {QStringLiteral("schemaVersion"), 1},
                                                 {QStringLiteral("app"), QJsonObject{}},
                                                 {QStringLiteral("settings"), QJsonObject{}},
                                                 {QStringLiteral("resultState"), QJsonObject{}},
                                                 {QStringLiteral("project"), engine.project},
                                                 {QStringLiteral("customPropellants"), engine.customPropellants}});
        const ToolRun solved = runTool({QStringLiteral("--solve")}, file);
        ASSERT_EQ(solved.exitCode, 0) << solved.err.toStdString();
        const QJsonObject solution = onlyLine(solved.out);
        ASSERT_TRUE(solution.value(QStringLiteral("ok")).toBool());
        const double throat = geometryThroat(solution);
        for (const Mode& mode : modes) {
            SCOPED_TRACE(mode.name);
            const ToolRun byDefault = runTool(mode.args, "{}");
            ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err.toStdString();
            const QByteArray defaultDrawing = drawn();
            const ToolRun run = runTool(mode.args, file);
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            const QJsonObject o = onlyLine(run.out);
            EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool()) << run.out.toStdString();
            EXPECT_DOUBLE_EQ(mode.throat(o), throat);
            EXPECT_GT(std::fabs(mode.throat(onlyLine(byDefault.out)) / throat - 1.0), 0.01);
            if (mode.args.front() == QLatin1String("--export-dxf"))
                EXPECT_NE(drawn(), defaultDrawing);
            else
                EXPECT_EQ(o.value(QStringLiteral("basis")).toString(), QStringLiteral("solved final Pc/O/F"));
        }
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
