/*
 * Checks how a project document is turned into JSON, saved to a file and read back, and how older
 * database files and imported propellants are taken in. Reading passes through stages: file size,
 * number of values, JSON syntax, format tag, schema version and project body. A refusal gives one
 * error and leaves the caller's document as it was, while faults inside the body become warnings
 * and the project still opens. The failure tests save a good file first, make a second save fail
 * and compare the bytes with the first.
 */
#include "project/project_file.h"

#include "project/project_json.h"
#include "project/repository.h"

#include "tests/support/write_failures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <ostream>
#include <sys/resource.h>

// GoogleTest finds this printer by argument-dependent lookup, so it stands outside the namespaces
// below, beside QString in the global one. Without it a failed comparison would not show the text
// readably.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

using Texts = QList<QString>;

// The id of 12 is there to be lost: a propellant that passes through a project file must come back
// without it. The other members are filled so that a dropped one shows.
CustomPropellant propellant(const QString& name)
{
    CustomPropellant p;
    p.id = 12;
    p.name = name;
    p.type = QStringLiteral("fuel");
    p.densityKgM3 = 850.0;
    p.viscosityPaS = 1.6e-3;
    p.reference = QStringLiteral("Supplier data sheet");
    p.notes = QStringLiteral("blend B");
    return p;
}

// The three members a file needs to be opened. The application, settings, result state and
// propellants are left out, so tests built on this also show that they are optional.
QJsonObject minimalFile()
{
    return QJsonObject{{QStringLiteral("format"), QStringLiteral("kvr-thrustloom-project")},
                       {QStringLiteral("schemaVersion"), 1},
                       {QStringLiteral("project"), QJsonObject{{QStringLiteral("projectName"), QStringLiteral("Read")}}}};
}

// Gives each test a temporary folder of its own. Tests that use no file or database are plain
// TESTs and do without it.
class ProjectFileTest : public ::testing::Test {
protected:
    // The database connection outlives the Repository objects, so it is closed here, before the
    // folder with its files is removed: TearDown runs ahead of the member destructors.
    void TearDown() override { Repository::closeConnection(); }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Returns nothing because ASSERT_TRUE needs a void function. A failure here ends this helper
    // and is recorded, but the calling test goes on. The file is closed on return, so the bytes
    // are there for the next reader.
    static void writeBytes(const QString& filePath, const QByteArray& bytes)
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, so a saved file that vanished differs from its
    // earlier bytes and fails the comparison.
    static QByteArray readBytes(const QString& filePath)
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST(ProjectDocumentJson, SchemaVersionFollowsTheEngineType)
{
    // A liquid project keeps schema 1, and the other engine types raise it to 2. An unrecognized
    // type counts among the latter and carries the text it was read from.
    const struct {
        EngineType type;
        int schema;
    } rows[] = {{EngineType::Liquid, 1}, {EngineType::Solid, 2}, {EngineType::Hybrid, 2}, {EngineType::Unrecognized, 2}};
    for (const auto& row : rows) {
        ProjectDocument document;
        document.project.engineType = row.type;
        if (row.type == EngineType::Unrecognized) document.project.engineTypeAsRead = QStringLiteral("ramjet");
        const QJsonObject object = projectDocumentToJson(document, QStringLiteral("2.1.1"));
        EXPECT_EQ(object.value(QStringLiteral("schemaVersion")).toInt(), row.schema);
        EXPECT_EQ(object.value(QStringLiteral("format")).toString(), QStringLiteral("kvr-thrustloom-project"));
    }
}

TEST(ProjectDocumentJson, WrittenMembers)
{
    ProjectDocument document;
    document.engineeringUnitSystem = EngineeringUnitSystem::Si;
    const QJsonObject object = projectDocumentToJson(document, QStringLiteral("2.1.1"));
    // QJsonObject returns its keys sorted, hence the alphabetical order. No customPropellants key
    // appears, as the list is empty.
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("app"), QStringLiteral("format"), QStringLiteral("project"),
                                          QStringLiteral("resultState"), QStringLiteral("schemaVersion"),
                                          QStringLiteral("settings")}));
    const QJsonObject app = object.value(QStringLiteral("app")).toObject();
    EXPECT_EQ(app.value(QStringLiteral("appVersion")).toString(), QStringLiteral("2.1.1"));
    // The time changes from run to run, so its form alone is checked: whole seconds in UTC with a
    // closing Z, and no fraction.
    const QString written = app.value(QStringLiteral("writtenAtUtc")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")).match(written).hasMatch())
        << written.toStdString();
    EXPECT_EQ(object.value(QStringLiteral("project")).toObject(), projectToJson(document.project));
    EXPECT_EQ(object.value(QStringLiteral("settings")).toObject(),
              (QJsonObject{{QStringLiteral("engineeringUnitSystem"), QStringLiteral("si")}}));
    // A value outside the enumeration must still be written as a unit system a reader knows, so it
    // falls back to US customary.
    document.engineeringUnitSystem = static_cast<EngineeringUnitSystem>(5);
    EXPECT_EQ(projectDocumentToJson(document, QString())
                  .value(QStringLiteral("settings"))
                  .toObject()
                  .value(QStringLiteral("engineeringUnitSystem")),
              QStringLiteral("us_customary"));

    const QJsonObject state = object.value(QStringLiteral("resultState")).toObject();
    // Both counts are written even when they are zero, and the note then speaks of inputs only.
    EXPECT_EQ(state.value(QStringLiteral("stored")), false);
    EXPECT_EQ(state.value(QStringLiteral("archivedWindTunnelStudies")), 0);
    EXPECT_EQ(state.value(QStringLiteral("archivedKeptResults")), 0);
    EXPECT_EQ(state.value(QStringLiteral("note")).toString(),
              QStringLiteral("This project stores inputs only. Reopen and re-solve to compute results; loaded inputs open "
                             "in an unsolved state."));
}

TEST(ProjectDocumentJson, ResultStateCountsArchivedRecords)
{
    ProjectDocument document;
    // Empty records are enough, since it is their number that goes into the state and the note.
    document.project.flight.windTunnelStudies.append(WindTunnelStudy{});
    document.project.flight.windTunnelStudies.append(WindTunnelStudy{});
    document.project.keptResults.append(KeptResult{});
    const QJsonObject state = projectDocumentToJson(document, QString()).value(QStringLiteral("resultState")).toObject();
    EXPECT_EQ(state.value(QStringLiteral("archivedWindTunnelStudies")), 2);
    EXPECT_EQ(state.value(QStringLiteral("archivedKeptResults")), 1);
    EXPECT_EQ(state.value(QStringLiteral("note")).toString(),
              QStringLiteral("This project stores inputs and 2 archived wind-tunnel solve record(s) "
                             "(project.flight.windTunnelStudies: conditions, convergence and coefficients of earlier "
                             "solves, with the vehicle and settings they were solved from; no flow field) and 1 archived "
                             "kept result(s) (project.keptResults: motor and flight outcomes of earlier solves, with the "
                             "inputs they were solved from). No live result is stored: reopen and re-solve to compute "
                             "results; loaded inputs open in an unsolved state."));

    // The note is put together from the kinds of record that are present. With the studies gone,
    // their part and the joining "and" go too.
    document.project.flight.windTunnelStudies.clear();
    EXPECT_TRUE(projectDocumentToJson(document, QString())
                    .value(QStringLiteral("resultState"))
                    .toObject()
                    .value(QStringLiteral("note"))
                    .toString()
                    .startsWith(QStringLiteral("This project stores inputs and 1 archived kept result(s) (")));
}

TEST(ProjectDocumentJson, CustomPropellantsTravelWithoutTheirIds)
{
    ProjectDocument document;
    // An empty list leaves the key out altogether rather than writing an empty array.
    EXPECT_FALSE(projectDocumentToJson(document, QString()).contains(QStringLiteral("customPropellants")));

    document.customPropellants = {propellant(QStringLiteral("RP-2 blend")), propellant(QStringLiteral("Ethanol 75"))};
    const QJsonObject object = projectDocumentToJson(document, QString());
    const QJsonArray written = object.value(QStringLiteral("customPropellants")).toArray();
    ASSERT_EQ(written.size(), 2);
    // Six keys are written and the id is not among them.
    EXPECT_EQ(written.at(0).toObject().keys(),
              (QStringList{QStringLiteral("densityKgM3"), QStringLiteral("name"), QStringLiteral("notes"),
                           QStringLiteral("reference"), QStringLiteral("type"), QStringLiteral("viscosityPaS")}));

    ProjectDocument read;
    QString error;
    Texts warnings;
    ASSERT_TRUE(projectDocumentFromJson(object, read, error, warnings)) << error.toStdString();
    ASSERT_EQ(read.customPropellants.size(), 2u);
    const CustomPropellant& first = read.customPropellants[0];
    // The id comes back as -1 and not as the 12 that was set, the same value the legacy database
    // test gives a propellant before it is first stored.
    EXPECT_EQ(first.id, -1);
    EXPECT_EQ(first.name, QStringLiteral("RP-2 blend"));
    EXPECT_EQ(first.type, QStringLiteral("fuel"));
    EXPECT_DOUBLE_EQ(first.densityKgM3, 850.0);
    EXPECT_DOUBLE_EQ(first.viscosityPaS, 1.6e-3);
    EXPECT_EQ(first.reference, QStringLiteral("Supplier data sheet"));
    EXPECT_EQ(first.notes, QStringLiteral("blend B"));
    EXPECT_EQ(read.customPropellants[1].name, QStringLiteral("Ethanol 75"));
}

TEST(ProjectDocumentJson, IllTypedCustomPropellantsFallBackQuietly)
{
    QJsonObject object = minimalFile();
    // Four elements give two propellants. The number and the text are no objects and are skipped,
    // while the object with ill-typed members stays, with an empty name and a density of 0. None
    // of this brings a warning.
    object.insert(QStringLiteral("customPropellants"),
                  QJsonArray{5, QStringLiteral("text"),
                             QJsonObject{{QStringLiteral("name"), 3}, {QStringLiteral("densityKgM3"), QStringLiteral("850")}},
                             QJsonObject{{QStringLiteral("name"), QStringLiteral("kept")}}});
    ProjectDocument document;
    // The stale entry shows that reading replaces the list and does not add to it.
    document.customPropellants = {propellant(QStringLiteral("stale"))};
    QString error;
    Texts warnings;
    ASSERT_TRUE(projectDocumentFromJson(object, document, error, warnings));
    EXPECT_EQ(warnings, Texts{});
    ASSERT_EQ(document.customPropellants.size(), 2u);
    EXPECT_TRUE(document.customPropellants[0].name.isEmpty());
    EXPECT_EQ(document.customPropellants[0].densityKgM3, 0.0);
    EXPECT_EQ(document.customPropellants[1].name, QStringLiteral("kept"));

    // An object in place of the array counts as no propellants, and the two read before are
    // cleared.
    object.insert(QStringLiteral("customPropellants"), QJsonObject{});
    ASSERT_TRUE(projectDocumentFromJson(object, document, error, warnings));
    EXPECT_TRUE(document.customPropellants.empty());
}

TEST(ProjectDocumentJson, RefusalsInTheirOrder)
{
    const QString formatMessage =
        QStringLiteral("This file is not a KVR Thrustloom project (missing or unexpected format tag).");
    const QString schemaMessage = QStringLiteral("This project file is missing a schema version and cannot be opened safely.");
    const QString projectMessage = QStringLiteral("This project file is missing its project data.");

    // Makes a file with one member changed. An undefined value stands for a missing member and
    // removes the key, which differs from inserting a JSON null.
    const auto with = [](const QString& key, const QJsonValue& value) {
        QJsonObject object = minimalFile();
        if (value.isUndefined()) object.remove(key);
        else object.insert(key, value);
        return object;
    };
    const QJsonValue absent(QJsonValue::Undefined);
    // The checks run in the order format, schema version, project, and the first fault decides the
    // message. The first row lacks a version and a project as well, yet is refused for its format.
    // The format tag is compared with its case. The schema version must be a whole number of at
    // least 1 that fits its type, which 1.5 and 1e20 are not, and the text "1" is not taken for a
    // number.
    const struct {
        QJsonObject object;
        QString error;
    } rows[] = {
        {QJsonObject{{QStringLiteral("format"), QStringLiteral("something-else")}}, formatMessage},
        {QJsonObject{}, formatMessage},
        {with(QStringLiteral("format"), absent), formatMessage},
        {with(QStringLiteral("format"), QStringLiteral("KVR-THRUSTLOOM-PROJECT")), formatMessage},
        {with(QStringLiteral("format"), 1), formatMessage},
        {with(QStringLiteral("schemaVersion"), 0), schemaMessage},
        {with(QStringLiteral("schemaVersion"), -1), schemaMessage},
        {with(QStringLiteral("schemaVersion"), 1.5), schemaMessage},
        {with(QStringLiteral("schemaVersion"), QStringLiteral("1")), schemaMessage},
        {with(QStringLiteral("schemaVersion"), 1e20), schemaMessage},
        {with(QStringLiteral("schemaVersion"), absent), schemaMessage},
        {QJsonObject{{QStringLiteral("format"), QStringLiteral("kvr-thrustloom-project")}}, schemaMessage},
        {with(QStringLiteral("project"), absent), projectMessage},
        {with(QStringLiteral("project"), QJsonValue()), projectMessage},
        {with(QStringLiteral("project"), QJsonArray{}), projectMessage},
        {with(QStringLiteral("project"), QStringLiteral("{}")), projectMessage},
    };
    for (const auto& row : rows) {
        // The preset name, version and warning are markers: a refused file must not alter any of
        // them, so the caller can go on with the project that is open.
        ProjectDocument document;
        document.project.projectName = QStringLiteral("untouched");
        document.schemaVersion = 77;
        Texts warnings{QStringLiteral("earlier")};
        QString error;
        EXPECT_FALSE(projectDocumentFromJson(row.object, document, error, warnings));
        EXPECT_EQ(error, row.error) << QJsonDocument(row.object).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(document.project.projectName, QStringLiteral("untouched"));
        EXPECT_EQ(document.schemaVersion, 77);
        EXPECT_EQ(warnings, Texts{QStringLiteral("earlier")});
    }
}

TEST(ProjectDocumentJson, NewerSchemaOpensWithAWarning)
{
    QJsonObject object = minimalFile();
    // The reader knows schemas up to 2, so 3 is the first one it must warn about. The file still
    // opens, and its own version and application version are kept.
    object.insert(QStringLiteral("schemaVersion"), 3);
    object.insert(QStringLiteral("app"), QJsonObject{{QStringLiteral("appVersion"), QStringLiteral("3.0.0")}});
    ProjectDocument document;
    QString error;
    Texts warnings;
    ASSERT_TRUE(projectDocumentFromJson(object, document, error, warnings));
    // Ends the test before the first warning is read from a list that might be empty.
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_EQ(warnings[0], QStringLiteral("This project was created by a newer version of KVR Thrustloom (file schema 3; "
                                          "this build understands up to 2). Any settings this version does not "
                                          "recognize were ignored."));
    EXPECT_EQ(document.schemaVersion, 3);
    EXPECT_EQ(document.appVersion, QStringLiteral("3.0.0"));
    EXPECT_EQ(document.project.projectName, QStringLiteral("Read"));
}

TEST(ProjectDocumentJson, UnitSystemSetting)
{
    const QJsonValue absent(QJsonValue::Undefined);
    // Settings that are missing, of the wrong type or not recognized mean US customary. The text
    // is compared without its case and outer spaces, so " SI " is understood.
    const struct {
        QJsonValue settings;
        EngineeringUnitSystem expected;
    } rows[] = {
        {absent, EngineeringUnitSystem::UsCustomary},
        {QJsonValue(4), EngineeringUnitSystem::UsCustomary},
        {QJsonObject{{QStringLiteral("engineeringUnitSystem"), 1}}, EngineeringUnitSystem::UsCustomary},
        {QJsonObject{{QStringLiteral("engineeringUnitSystem"), QStringLiteral("metric")}}, EngineeringUnitSystem::UsCustomary},
        {QJsonObject{{QStringLiteral("engineeringUnitSystem"), QStringLiteral("si")}}, EngineeringUnitSystem::Si},
        {QJsonObject{{QStringLiteral("engineeringUnitSystem"), QStringLiteral(" SI ")}}, EngineeringUnitSystem::Si},
    };
    for (const auto& row : rows) {
        QJsonObject object = minimalFile();
        if (!row.settings.isUndefined()) object.insert(QStringLiteral("settings"), row.settings);
        ProjectDocument document;
        // Starts from the opposite system, so a reader that left the member alone would fail in
        // every row.
        document.engineeringUnitSystem = row.expected == EngineeringUnitSystem::Si ? EngineeringUnitSystem::UsCustomary
                                                                                   : EngineeringUnitSystem::Si;
        QString error;
        Texts warnings;
        ASSERT_TRUE(projectDocumentFromJson(object, document, error, warnings));
        EXPECT_EQ(document.engineeringUnitSystem, row.expected);
    }
}

TEST(ProjectDocumentJson, BodyProblemsBecomePrefixedWarnings)
{
    // One fault for each part that reports separately: a text where the solid input needs a
    // number, an unknown flight member, and a kept result that is no object.
    QJsonObject body{{QStringLiteral("engineType"), QStringLiteral("solid")},
                     {QStringLiteral("ambientPressurePa"), QStringLiteral("101325")},
                     {QStringLiteral("flight"), QJsonObject{{QStringLiteral("bogusMember"), 1}}},
                     {QStringLiteral("keptResults"), QJsonArray{5}}};
    QJsonObject object = minimalFile();
    object.insert(QStringLiteral("project"), body);
    ProjectDocument document;
    QString error;
    Texts warnings;
    ASSERT_TRUE(projectDocumentFromJson(object, document, error, warnings)) << error.toStdString();
    // The later lines index the list, so the size is settled first. A lower bound is enough, as
    // other warnings may stand between the flight's and the kept result's, which comes last.
    ASSERT_GE(warnings.size(), 3);
    EXPECT_EQ(warnings[0], QStringLiteral("Solid motor input not used: ambientPressurePa: must be a number"));
    EXPECT_EQ(warnings[1], QStringLiteral("Flight input not used: flight.bogusMember: unknown key"));
    EXPECT_TRUE(warnings.back().startsWith(QStringLiteral("Kept result not read: "))) << warnings.back().toStdString();
    // The lists stay in the record.
    EXPECT_EQ(document.project.solid.problems, Texts{QStringLiteral("ambientPressurePa: must be a number")});
}

TEST_F(ProjectFileTest, RoundTripAndOverwrite)
{
    const QString file = path(QStringLiteral("engine.kvrproj"));
    ProjectDocument document;
    document.project.projectName = QStringLiteral("Round trip");
    document.engineeringUnitSystem = EngineeringUnitSystem::Si;
    document.customPropellants = {propellant(QStringLiteral("MyFuel"))};
    QString error;
    ASSERT_TRUE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error)) << error.toStdString();
    // A line break followed by four spaces and a quote shows the indented form, which can be read
    // and compared line by line as text.
    EXPECT_TRUE(readBytes(file).contains("\n    \""));  // indented

    ProjectDocument read;
    Texts warnings;
    ASSERT_TRUE(readProjectFile(file, read, error, warnings)) << error.toStdString();
    EXPECT_EQ(warnings, Texts{});
    EXPECT_EQ(read.project.projectName, QStringLiteral("Round trip"));
    EXPECT_EQ(read.engineeringUnitSystem, EngineeringUnitSystem::Si);
    EXPECT_EQ(read.appVersion, QStringLiteral("2.1.1"));
    EXPECT_EQ(read.schemaVersion, 1);
    ASSERT_EQ(read.customPropellants.size(), 1u);
    EXPECT_EQ(read.customPropellants[0].id, -1);
    EXPECT_EQ(read.customPropellants[0].name, QStringLiteral("MyFuel"));

    // The second save differs in name, units and propellants and goes to the same path. It is read
    // into the document already filled above, so anything left over from the first reading would
    // show.
    document.project.projectName = QStringLiteral("Second save");
    document.engineeringUnitSystem = EngineeringUnitSystem::UsCustomary;
    document.customPropellants.clear();
    ASSERT_TRUE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error));
    ASSERT_TRUE(readProjectFile(file, read, error, warnings));
    EXPECT_EQ(read.project.projectName, QStringLiteral("Second save"));
    EXPECT_EQ(read.engineeringUnitSystem, EngineeringUnitSystem::UsCustomary);
    EXPECT_TRUE(read.customPropellants.empty());
    // The saved file must be alone in the folder, so neither save left a temporary file behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("engine.kvrproj")});
}

TEST_F(ProjectFileTest, FailedWriteKeepsTheEarlierFile)
{
    const QString file = path(QStringLiteral("engine.kvrproj"));
    ProjectDocument document;
    document.project.projectName = QStringLiteral("Earlier");
    QString error;
    ASSERT_TRUE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error));
    const QByteArray earlier = readBytes(file);

    // Limit the size of files this process may write, so the new file cannot be written whole.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Lowering the soft limit alone lets the process raise it again afterwards; a lowered hard
    // limit could not be raised without privilege. A project file is far longer than 64 bytes, so
    // the write must fail.
    small.rlim_cur = 64;
    // Going past the limit sends SIGXFSZ, whose default action ends the process. With the signal
    // ignored the write call fails instead, and the writer can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    document.project.projectName = QStringLiteral("Later");
    const bool written = writeProjectFile(file, document, QStringLiteral("2.1.1"), error);
    // The limit applies to the whole process, so it is lifted before the first expectation; test
    // output that goes to a file would otherwise be cut as well. The handler is put back after it,
    // when the signal can no longer arise here.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    // Buffering decides whether the failure shows while writing or on the final step, so either
    // sentence is accepted.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Could not write the project file: ")) ||
                error.startsWith(QStringLiteral("Could not finalize the project file: ")))
        << error.toStdString();
    EXPECT_EQ(readBytes(file), earlier);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("engine.kvrproj")});
}

// The parameter is the kind of write failure, so the same steps run once for each kind listed
// below.
class ProjectFileWriteFailure : public ::testing::TestWithParam<test::WriteFailure> {};

// A full disk and a read-only folder, as the file-size limit above: the earlier file stays and
// the failure is said, and no temporary file is left beside it.
TEST_P(ProjectFileWriteFailure, KeepsTheEarlierFile)
{
    test::FailingFolder folder(GetParam());
    // Not every machine lets a test set up the failing folder. The test is then reported as
    // skipped with the reason, not as passed.
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const QString file = folder.path(QStringLiteral("engine.kvrproj"));
    ProjectDocument document;
    document.project.projectName = QStringLiteral("Earlier");
    QString error;
    ASSERT_TRUE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error)) << error.toStdString();
    const QByteArray earlier = test::fileBytesOf(file);
    document.project.notes = QString(150000, QLatin1Char('n'));  // more than the 200 KiB disk holds
    // The failure begins after the first save, which needs a working folder, and ends before the
    // results are read back.
    folder.arm();
    const bool written = writeProjectFile(file, document, QStringLiteral("2.1.1"), error);
    folder.disarm();
    EXPECT_FALSE(written);
    // A full disk and a read-only folder stop the save at different steps, so the message may be
    // about writing or about opening.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Could not write the project file: ")) ||
                error.startsWith(QStringLiteral("Could not open the project file for writing: ")))
        << error.toStdString();
    EXPECT_EQ(test::fileBytesOf(file), earlier);
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("engine.kvrproj")});
}

// The last argument names the tests after their failure, in place of the running numbers
// GoogleTest would use.
INSTANTIATE_TEST_SUITE_P(ProjectFile, ProjectFileWriteFailure,
                         ::testing::Values(test::WriteFailure::FullDisk, test::WriteFailure::ReadOnlyFolder),
                         [](const auto& info) { return test::writeFailureTestName(info.param); });

TEST_F(ProjectFileTest, AKillPartWayThroughASaveKeepsTheEarlierFile)
{
    const QString file = path(QStringLiteral("engine.kvrproj"));
    ProjectDocument document;
    document.project.projectName = QStringLiteral("Earlier");
    QString error;
    ASSERT_TRUE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error));
    const QByteArray earlier = readBytes(file);
    document.project.projectName = QStringLiteral("Later");
    // The assertion matters: had the save run to its end, comparing the files would say nothing
    // about an interrupted one. The folder's contents are not checked here, since a killed process
    // has no chance to remove a temporary file.
    ASSERT_TRUE(test::killedPartWay([&] {
        QString ignored;
        writeProjectFile(file, document, QStringLiteral("2.1.1"), ignored);
    }));
    EXPECT_EQ(readBytes(file), earlier);
}

TEST_F(ProjectFileTest, ADeviceIsWrittenToNotReplaced)
{
    QString error;
    // Saving through a temporary file and a rename would put an ordinary file in the place of the
    // device. isFile() is false for a device, so the check below would notice.
    EXPECT_TRUE(writeProjectFile(QStringLiteral("/dev/null"), ProjectDocument{}, QStringLiteral("2.1.1"), error))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
    // /dev/full exists on Linux but not on every Unix. Opening it works and writing to it fails as
    // on a full disk, so the writer has to notice an error that comes after the opening.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        EXPECT_FALSE(writeProjectFile(QStringLiteral("/dev/full"), ProjectDocument{}, QStringLiteral("2.1.1"), error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Could not write the project file: "))) << error.toStdString();
        EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    }
}

TEST_F(ProjectFileTest, ProjectTooLargeToReopenIsNotWritten)
{
    const QString file = path(QStringLiteral("engine.kvrproj"));
    ProjectDocument document;
    QString error;
    ASSERT_TRUE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error));
    const QByteArray earlier = readBytes(file);

    // Three UTF-8 bytes per character: a little over the limit the reader sets.
    document.project.notes = QString(kProjectFileMaxBytes / 3 + 1, QChar(0x20AC));
    // The limit counts bytes, not characters: 67108864 / 3 + 1 is 22369622 characters, which take
    // 67108866 bytes before the rest of the document is added. Refusing here keeps the program
    // from saving a project it could not open again.
    EXPECT_FALSE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error));
    // The message is cut to 200 characters so that a failure cannot flood the output.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Could not write the project file: "))) << error.left(200).toStdString();
    EXPECT_EQ(readBytes(file), earlier);
}

// A kept result whose two thrust curves hold the given number of points each.
ProjectData projectWithCurvePoints(qsizetype points)
{
    KeptResult kept;
    kept.id = QStringLiteral("kept");
    kept.engineType = QStringLiteral("solid");
    // The parentheses choose the constructor that repeats a value. Braces would ask for a list of
    // the two numbers instead.
    kept.thrustTimeS = QList<double>(points, 0.5);
    kept.thrustN = QList<double>(points, 10.0);
    ProjectData project;
    project.keptResults.append(kept);
    return project;
}

TEST_F(ProjectFileTest, ProjectWithTooManyValuesIsNeitherWrittenNorRead)
{
    const QString file = path(QStringLiteral("engine.kvrproj"));
    ProjectDocument document;
    QString error;
    ASSERT_TRUE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error));
    const QByteArray earlier = readBytes(file);

    // Two curves of 1000000 points reach the limit of 2000000 values by themselves, and the other
    // members of the project take the document over it.
    document.project = projectWithCurvePoints(kProjectMaxJsonValues / 2);
    EXPECT_FALSE(writeProjectFile(file, document, QStringLiteral("2.1.1"), error));
    EXPECT_EQ(error, QStringLiteral("Could not write the project file: it would hold more than 2000000 values, more "
                                    "than a project file may hold."));
    EXPECT_EQ(readBytes(file), earlier);

    // Every element of an array of kept results would become a problem text: refused before reading.
    QByteArray bytes = R"({"format": "kvr-thrustloom-project", "schemaVersion": 1, "project": {"keptResults": [)";
    // 2000000 repeats and the closing 1 make 2000001 elements, one more than allowed. The text is
    // about 4 MB, far below the byte limit, so it is the count that refuses it.
    bytes += QByteArray("1,").repeated(kProjectMaxJsonValues) + "1]}}";
    ProjectDocument read;
    read.project.projectName = QStringLiteral("untouched");
    Texts warnings;
    EXPECT_FALSE(readProjectFileBytes(bytes, read, error, warnings));
    EXPECT_EQ(error, QStringLiteral("This project file holds more than 2000000 values and was not opened."));
    EXPECT_EQ(read.project.projectName, QStringLiteral("untouched"));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(ProjectFileTest, WriteThatCannotOpenIsRefused)
{
    // A folder stands where the file should go. It cannot be opened as a file, and the check at
    // the end shows that it was not replaced.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.kvrproj")));
    QString error;
    EXPECT_FALSE(writeProjectFile(path(QStringLiteral("folder.kvrproj")), ProjectDocument{}, QString(), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Could not open the project file for writing: "))) << error.toStdString();
    // The writer does not create missing folders: a path whose folder does not exist is refused as
    // one that cannot be opened.
    EXPECT_FALSE(writeProjectFile(path(QStringLiteral("no-folder/engine.kvrproj")), ProjectDocument{}, QString(), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Could not open the project file for writing: ")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.kvrproj"))).isDir());
}

TEST_F(ProjectFileTest, ReadRefusals)
{
    // Reads a file that must be refused and returns the error for the caller to compare. It uses
    // EXPECT and not ASSERT, because a function that returns a value cannot contain the latter.
    const auto refusal = [&](const QString& file) {
        ProjectDocument document;
        document.project.projectName = QStringLiteral("untouched");
        QString error;
        Texts warnings;
        EXPECT_FALSE(readProjectFile(file, document, error, warnings));
        EXPECT_EQ(document.project.projectName, QStringLiteral("untouched"));
        EXPECT_TRUE(warnings.isEmpty());
        return error;
    };
    const QString corrupt = QStringLiteral("This project file is not valid JSON or is corrupt: ");

    const QString missing = path(QStringLiteral("missing.kvrproj"));
    EXPECT_EQ(refusal(missing), QStringLiteral("Project file not found: ") + missing);

    const QString broken = path(QStringLiteral("broken.kvrproj"));
    writeBytes(broken, "{ this is not valid json");
    QString error = refusal(broken);
    EXPECT_TRUE(error.startsWith(corrupt)) << error.toStdString();
    // The fixed beginning must be followed by some detail on the fault; the detail's wording is
    // left open.
    EXPECT_GT(error.size(), corrupt.size());

    // This is valid JSON, but a project file has to hold an object at the top, so it gets a detail
    // of its own.
    writeBytes(broken, "[1, 2]");
    EXPECT_EQ(refusal(broken), corrupt + QStringLiteral("the file does not contain a JSON object"));

    writeBytes(broken, QByteArray());
    EXPECT_TRUE(refusal(broken).startsWith(corrupt));

    // A file that is cut off part way.
    ProjectDocument document;
    // Starts from a file the writer made, so the cut is its one fault. Without the closing brace
    // the first 300 bytes cannot be a whole JSON object.
    ASSERT_TRUE(writeProjectFile(broken, document, QString(), error));
    writeBytes(broken, readBytes(broken).left(300));
    EXPECT_TRUE(refusal(broken).startsWith(corrupt));

    // Sound JSON of another kind passes the parser and is refused by the format check instead,
    // with that check's own sentence.
    writeBytes(broken, QJsonDocument(QJsonObject{{QStringLiteral("format"), QStringLiteral("other")}}).toJson());
    EXPECT_EQ(refusal(broken), QStringLiteral("This file is not a KVR Thrustloom project (missing or unexpected format tag)."));

    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.kvrproj")));
    // A folder exists, so the message speaks of opening and not of a file that was not found.
    EXPECT_TRUE(refusal(path(QStringLiteral("folder.kvrproj"))).startsWith(QStringLiteral("Could not open the project file: ")));
}

TEST_F(ProjectFileTest, OversizedFileIsRefusedBeforeParsing)
{
    const QString file = path(QStringLiteral("huge.kvrproj"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // One byte over the limit. The added bytes read as zeros, which are not JSON, so the
        // message about the size shows that this check comes before the parser.
        ASSERT_TRUE(out.resize(kProjectFileMaxBytes + 1));  // sparse: costs no disk
    }
    ProjectDocument document;
    QString error;
    Texts warnings;
    EXPECT_FALSE(readProjectFile(file, document, error, warnings));
    EXPECT_EQ(error, QStringLiteral("This project file is larger than 67108864 bytes and was not opened."));
}

TEST_F(ProjectFileTest, LegacyDatabaseIsReadWithoutBeingChanged)
{
    // The ending of the path decides, without regard to case, and the file need not exist. The
    // whole ending has to match, so .dbx is not taken for a database.
    EXPECT_TRUE(isLegacyProjectDatabasePath(QStringLiteral("/x/old.db")));
    EXPECT_TRUE(isLegacyProjectDatabasePath(QStringLiteral("OLD.DB")));
    EXPECT_FALSE(isLegacyProjectDatabasePath(QStringLiteral("old.dbx")));
    EXPECT_FALSE(isLegacyProjectDatabasePath(QStringLiteral("old.kvrproj")));

    const QString legacyPath = path(QStringLiteral("old.db"));
    QString error;
    {
        Repository store(legacyPath);
        ASSERT_TRUE(store.initialize(error));
        ProjectData saved;
        saved.projectName = QStringLiteral("From the old program");
        ASSERT_TRUE(store.saveProject(saved, error));
        CustomPropellant stored = propellant(QStringLiteral("old fuel"));
        // The helper's id of 12 would stand for a propellant already stored; -1 marks a new one.
        stored.id = -1;
        ASSERT_TRUE(store.saveCustomPropellant(stored, error));
    }
    // Closing the connection before the bytes are taken makes sure that the snapshot is of a file
    // no longer in use. The same is done before the later comparison.
    Repository::closeConnection();
    const QByteArray before = readBytes(legacyPath);

    ProjectData project;
    std::vector<CustomPropellant> propellants;
    ASSERT_TRUE(readLegacyProjectDatabase(legacyPath, project, propellants, error)) << error.toStdString();
    EXPECT_EQ(project.projectName, QStringLiteral("From the old program"));
    ASSERT_EQ(propellants.size(), 1u);
    EXPECT_EQ(propellants[0].name, QStringLiteral("old fuel"));
    Repository::closeConnection();
    EXPECT_EQ(readBytes(legacyPath), before);

    // A database of another program has none of the tables: refused, and nothing is created in it.
    const QString foreignPath = path(QStringLiteral("foreign.db"));
    {
        // openDatabase() is called without initialize(), so the file holds just the table created
        // here and none of the program's own.
        Repository other(foreignPath);
        QSqlDatabase db = other.openDatabase(error);
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE notes (body TEXT)")));
    }
    // The query and the database handle have gone out of scope by now. Qt warns when a connection
    // is removed while such objects still use it.
    Repository::closeConnection();
    const QByteArray foreignBefore = readBytes(foreignPath);
    project.projectName = QStringLiteral("untouched");
    EXPECT_FALSE(readLegacyProjectDatabase(foreignPath, project, propellants, error));
    // The message has to name the missing table, so the user can tell that the database belongs to
    // something else.
    EXPECT_TRUE(error.contains(QStringLiteral("projects"))) << error.toStdString();
    EXPECT_EQ(project.projectName, QStringLiteral("untouched"));
    Repository::closeConnection();
    EXPECT_EQ(readBytes(foreignPath), foreignBefore);

    const QString absent = path(QStringLiteral("absent.db"));
    EXPECT_FALSE(readLegacyProjectDatabase(absent, project, propellants, error));
    // SQLite creates a missing file when it opens one for writing, so a mistyped path could leave
    // an empty database behind. The reader must not do that.
    EXPECT_FALSE(QFile::exists(absent));
}

TEST_F(ProjectFileTest, LegacyDatabaseWithoutCustomPropellantsOpensItsProject)
{
    // An older store that kept only the project history.
    const QString legacyPath = path(QStringLiteral("history-only.db"));
    {
        Repository writer(legacyPath);
        QString error;
        QSqlDatabase db = writer.openDatabase(error);
        QSqlQuery query(db);
        // The table is made by hand, because initialize() would set up a whole store. The projects
        // table is present and the one for propellants is not.
        ASSERT_TRUE(query.exec(QStringLiteral(
            "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,payload_json TEXT NOT NULL)")));
        ASSERT_TRUE(query.exec(QStringLiteral(
            "INSERT INTO projects (name, payload_json) VALUES ('Old', '{\"projectName\": \"Old engine\"}')")));
    }
    Repository::closeConnection();
    const QByteArray before = readBytes(legacyPath);

    ProjectData project;
    // The entry put in beforehand must be gone afterwards: a store without propellants gives an
    // empty list, not the caller's old one.
    std::vector<CustomPropellant> propellants{propellant(QStringLiteral("replaced"))};
    QString error;
    ASSERT_TRUE(readLegacyProjectDatabase(legacyPath, project, propellants, error)) << error.toStdString();
    EXPECT_EQ(project.projectName, QStringLiteral("Old engine"));
    EXPECT_TRUE(propellants.empty());
    Repository::closeConnection();
    EXPECT_EQ(readBytes(legacyPath), before);
}

TEST(ImportedPropellantNames, UniqueName)
{
    const QString name = QStringLiteral("MyFuel");
    EXPECT_EQ(uniqueImportedPropellantName(name, {}), name);
    // Names are compared whole, so MyFuel2 does not occupy MyFuel and the name stays as it is.
    EXPECT_EQ(uniqueImportedPropellantName(name, {QStringLiteral("MyFuel2"), QStringLiteral("Other")}), name);
    // Case and outer spaces do not make a name different. A taken name gets the plain suffix
    // first.
    EXPECT_EQ(uniqueImportedPropellantName(name, {QStringLiteral("myfuel")}), QStringLiteral("MyFuel (from project)"));
    EXPECT_EQ(uniqueImportedPropellantName(name, {QStringLiteral("  MYFUEL ")}), QStringLiteral("MyFuel (from project)"));
    // When the plain suffix is taken too, counting starts at 2 and goes on to the first free
    // number, which is 4 in the next case.
    EXPECT_EQ(uniqueImportedPropellantName(name, {QStringLiteral("MyFuel"), QStringLiteral("MyFuel (from project)")}),
              QStringLiteral("MyFuel (from project 2)"));
    EXPECT_EQ(uniqueImportedPropellantName(name, {QStringLiteral("MyFuel"), QStringLiteral("myfuel (FROM PROJECT)"),
                                                  QStringLiteral("MyFuel (from project 2)"),
                                                  QStringLiteral("MyFuel (from project 3)")}),
              QStringLiteral("MyFuel (from project 4)"));
    // The suffix goes onto the name as given; only the comparison trims.
    EXPECT_EQ(uniqueImportedPropellantName(QStringLiteral(" MyFuel"), {QStringLiteral("myfuel")}),
              QStringLiteral(" MyFuel (from project)"));

    EXPECT_FALSE(propellantNameTaken({}, name));
    EXPECT_TRUE(propellantNameTaken({QStringLiteral("a"), QStringLiteral(" myFUEL\t")}, name));
}

TEST(ImportedPropellantNames, EarlierImportedCopy)
{
    const CustomPropellant fuel = propellant(QStringLiteral("MyFuel"));
    const auto named = [&](const char* name) {
        CustomPropellant copy = fuel;
        copy.name = QString::fromUtf8(name);
        return copy;
    };
    // Three copies that carry the right imported name but differ in one other member each: the
    // type, the reference or the notes. None may count as the same propellant.
    CustomPropellant otherType = named("MyFuel (from project)");
    otherType.type = QStringLiteral("oxidizer");
    CustomPropellant otherReference = named("MyFuel (from project)");
    otherReference.reference = QStringLiteral("Another sheet");
    CustomPropellant otherNotes = named("MyFuel (from project)");
    otherNotes.notes = QString();

    // The answer is an index into the list. The first entry has the same values but no import
    // suffix, so it is passed over, and the numbered copy at index 1 is found whatever its case.
    EXPECT_EQ(findImportedPropellantCopy(fuel, {named("MyFuel"), named("myfuel (from project 3)")}), 1);
    EXPECT_EQ(findImportedPropellantCopy(fuel, {named(" MYFUEL (from project) ")}), 0);
    EXPECT_EQ(findImportedPropellantCopy(fuel, {named("MyFuel")}), -1);
    // These names only resemble a copy's: another base name, a suffix whose number is no number,
    // and a suffix without the space before it.
    EXPECT_EQ(findImportedPropellantCopy(fuel, {named("MyFuel2 (from project)")}), -1);
    EXPECT_EQ(findImportedPropellantCopy(fuel, {named("MyFuel (from project x)")}), -1);
    EXPECT_EQ(findImportedPropellantCopy(fuel, {named("MyFuel(from project)")}), -1);
    EXPECT_EQ(findImportedPropellantCopy(fuel, {otherType, otherReference, otherNotes}), -1);
    // A blank name trims to nothing, so a bare suffix could pass for its copy. It must not be
    // matched.
    EXPECT_EQ(findImportedPropellantCopy(named("   "), {named("(from project)")}), -1);
}

TEST(ImportedPropellantNames, ValuesCompareRelatively)
{
    const CustomPropellant fuel = propellant(QStringLiteral("MyFuel"));
    CustomPropellant copy = fuel;
    copy.name = QStringLiteral("MyFuel (from project)");
    // The change is about 8.5e-12, some 75 times the spacing of doubles near 850, so the two
    // values really differ and an exact comparison would miss the copy.
    copy.densityKgM3 = 850.0 * (1.0 + 1e-14);
    EXPECT_EQ(findImportedPropellantCopy(fuel, {copy}), 0);
    // A difference of about 0.12 percent is a different propellant, well outside the tolerance.
    copy.densityKgM3 = 851.0;
    EXPECT_EQ(findImportedPropellantCopy(fuel, {copy}), -1);
    // The density is put back, so the viscosity alone decides. Its change of 0.0001 is small in
    // itself but is about 6 percent of the value, which a fixed tolerance could overlook.
    copy.densityKgM3 = 850.0;
    copy.viscosityPaS = 1.7e-3;
    EXPECT_EQ(findImportedPropellantCopy(fuel, {copy}), -1);
}

} // namespace
} // namespace thlm
