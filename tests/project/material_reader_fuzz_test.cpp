// Random, truncated and mutated input for the readers of outside files: they must return (never
// crash or hang), and whatever they accept must be sound.

#include "project/material_library_file.h"
#include "project/material_record.h"
#include "project/project_file.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <random>

namespace thlm {
namespace {

// Builds the library seed shared by the truncation, byte-flip and wrong-type tests: one regression
// law and one solid propellant, written by the same code that writes library files. The reader
// must accept these bytes unchanged as exactly two records, which EveryTruncationIsRefused checks.
// An edit that makes either record invalid would leave the other tests damaging input that was
// refused from the start.
QByteArray validLibraryFile()
{
    MaterialRecord law;
    law.id = QStringLiteral("law-1");
    law.kind = MaterialKind::RegressionLaw;
    law.origin = MaterialOrigin::Published;
    law.oxidizer = QStringLiteral("GOX");
    law.fuel = QStringLiteral("PMMA");
    law.law.name = QStringLiteral("PMMA with gaseous oxygen");
    law.law.coefficient = 0.087;
    law.law.exponent = 0.615;
    law.law.source = QStringLiteral("Published firing series");

    MaterialRecord propellant;
    propellant.id = QStringLiteral("sp-1");
    propellant.kind = MaterialKind::SolidPropellant;
    propellant.origin = MaterialOrigin::UserEstimate;
    SolidPropellant& p = propellant.propellant;
    p.name = QStringLiteral("KNDX");
    p.densityKgM3 = 1879.0;
    p.densitySource = QStringLiteral("ideal density");
    p.gamma = 1.131;
    p.gammaSource = QStringLiteral("two-phase");
    p.flameTemperatureK = 1710.0;
    p.flameTemperatureSource = QStringLiteral("theoretical");
    p.molecularWeightKgKmole = 42.42;
    p.molecularWeightSource = QStringLiteral("theoretical");
    // The two ranges meet at 779000.0, so the upper end of the first is the lower end of the
    // second.
    p.burnRateRanges = {{103000.0, 779000.0, 8.88, BurnRateCoefficientBasis::MmSMpa, 0.619, QStringLiteral("Table 1")},
                        {779000.0, 2570000.0, 7.55, BurnRateCoefficientBasis::MmSMpa, -0.009, QStringLiteral("Table 1")}};
    return materialLibraryFileBytes({law, propellant});
}

// Whatever a reader accepts must pass the entry check and carry unique ids.
void expectSoundResult(bool ok, const std::vector<MaterialRecord>& records, const QList<QString>& problems)
{
    // Success and an empty problem list must go together: a reader that accepts yet reports a
    // problem fails here, and so does one that refuses without giving a reason.
    EXPECT_EQ(ok, problems.isEmpty());
    if (!ok) {
        // A refusal hands back no partial result, not even the entries that were read before the
        // bad one.
        EXPECT_TRUE(records.empty());
        return;
    }
    // An accepted library holds at least one record, so a file with nothing usable in it has to be
    // refused.
    EXPECT_FALSE(records.empty());
    QSet<QString> ids;
    for (const MaterialRecord& record : records) {
        QList<QString> entryProblems;
        EXPECT_TRUE(checkMaterialRecord(record, QStringLiteral("entry"), entryProblems));
        EXPECT_FALSE(ids.contains(record.id));
        ids.insert(record.id);
    }
}

void readAndExpectSound(const QByteArray& bytes)
{
    std::vector<MaterialRecord> records;
    QList<QString> problems;
    const bool ok = readMaterialLibraryFile(bytes, records, problems);
    expectSoundResult(ok, records, problems);
}

QJsonValue randomValue(std::mt19937& rng, int depth)
{
    // Values 5 and 6 build containers and can be drawn only while depth is 2 or less, which ends
    // the recursion. Starting at depth 0, containers can appear at depths 0, 1 and 2, and
    // everything at depth 3 is a scalar.
    std::uniform_int_distribution<int> pick(0, depth > 2 ? 4 : 6);
    switch (pick(rng)) {
    case 0: return QJsonValue();
    case 1: return std::uniform_real_distribution<double>(-1e9, 1e9)(rng);
    case 2: return QString(std::uniform_int_distribution<int>(0, 12)(rng), QLatin1Char('z'));
    case 3: return bool(rng() & 1);
    case 4: return QString(4001, QLatin1Char('t'));
    case 5: return QJsonArray{randomValue(rng, depth + 1), randomValue(rng, depth + 1)};
    default: return QJsonObject{{QStringLiteral("builtInId"), randomValue(rng, depth + 1)}, {QStringLiteral("name"), randomValue(rng, depth + 1)}};
    }
}

// Replaces one value somewhere inside `value` by a random one.
QJsonValue mutate(const QJsonValue& value, std::mt19937& rng, int depth = 0)
{
    // Walks down one random path and rebuilds each container on the way back up. The Qt JSON types
    // behave as values, so the caller's original stays unchanged.
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // The empty test comes first because the key choice below takes a remainder by the number
        // of keys. Otherwise one draw in four replaces the whole subtree here, so damage can land
        // at any level, including the root.
        if (object.isEmpty() || (rng() % 4) == 0) return randomValue(rng, depth);
        const QStringList keys = object.keys();
        const QString key = keys.at(static_cast<qsizetype>(rng() % keys.size()));
        // Covers missing members as well as wrong ones. At the root of a non-empty object the odds
        // are 1/4 for replacing it all, 3/4 × 1/5 = 3/20 for dropping a key, and 3/5 for going
        // deeper.
        if ((rng() % 5) == 0) object.remove(key);
        else object.insert(key, mutate(object.value(key), rng, depth + 1));
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        if (array.isEmpty() || (rng() % 4) == 0) return randomValue(rng, depth);
        const qsizetype index = static_cast<qsizetype>(rng() % array.size());
        array.replace(index, mutate(array.at(index), rng, depth + 1));
        return array;
    }
    return randomValue(rng, depth);
}

TEST(MaterialReaderFuzz, RandomBytes)
{
    // The fixed seed makes a failing round repeatable. Changing the number or order of draws
    // changes the input of every later round.
    std::mt19937 rng(20261216);
    for (int i = 0; i < 400; ++i) {
        // The buffer starts uninitialized, and the next loop fills every byte before anything
        // reads it. A length of 0 is possible and tests empty input.
        QByteArray bytes(std::uniform_int_distribution<int>(0, 600)(rng), Qt::Uninitialized);
        for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
        // Odd rounds start with a well-formed beginning of an object, so the parser gets past the
        // first character before it meets the noise.
        if (i % 2) bytes.prepend("{\"format\":\"kvr-material-library\",\"formatVersion\":1,");
        readAndExpectSound(bytes);
    }
}

TEST(MaterialReaderFuzz, DeeplyNestedInput)
{
    const QByteArray prefix("{\"format\":\"kvr-material-library\",\"formatVersion\":1,\"units\":\"SI\",\"deep\":");
    // Each depth is tried with all brackets closed, which is well-formed JSON, and then with none
    // closed. A reader that recursed once per bracket without a limit could exhaust the stack at
    // 100000.
    for (int depth : {500, 100000}) {
        QByteArray bytes = prefix + QByteArray(depth, '[') + QByteArray(depth, ']') + '}';
        readAndExpectSound(bytes);
        bytes = prefix + QByteArray(depth, '[');
        readAndExpectSound(bytes);
    }
}

TEST(MaterialReaderFuzz, EveryTruncationIsRefused)
{
    const QByteArray valid = validLibraryFile();
    const qsizetype lastBrace = valid.lastIndexOf('}');
    // left(length) excludes the byte at index length, so even the last round, at lastBrace, lacks
    // the closing brace. One byte more would be a complete object without its trailing whitespace,
    // which is why the loop ends here.
    for (qsizetype length = 0; length <= lastBrace; ++length) {
        std::vector<MaterialRecord> records;
        QList<QString> problems;
        EXPECT_FALSE(readMaterialLibraryFile(valid.left(length), records, problems)) << length;
        EXPECT_TRUE(records.empty());
    }
    // The control case: the whole file is accepted, so the refusals above come from the cuts and
    // not from a bad seed.
    std::vector<MaterialRecord> records;
    QList<QString> problems;
    EXPECT_TRUE(readMaterialLibraryFile(valid, records, problems)) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(records.size(), 2u);
}

TEST(MaterialReaderFuzz, FlippedBytes)
{
    const QByteArray valid = validLibraryFile();
    std::mt19937 rng(7);
    for (int i = 0; i < 400; ++i) {
        QByteArray bytes = valid;
        // Overwrites one to four bytes. A position can repeat and a new byte can equal the old
        // one, so the result may still be a valid file; the test therefore asks for a sound
        // outcome, not a refusal.
        for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
            bytes[static_cast<qsizetype>(rng() % bytes.size())] = static_cast<char>(rng() & 0xff);
        readAndExpectSound(bytes);
    }
}

TEST(MaterialReaderFuzz, WronglyTypedMembers)
{
    const QJsonObject valid = QJsonDocument::fromJson(validLibraryFile()).object();
    std::mt19937 rng(99);
    for (int i = 0; i < 600; ++i) {
        QJsonValue mutated = valid;
        // The steps add up: each one damages the result of the step before.
        for (int steps = 1 + static_cast<int>(rng() % 3); steps > 0; --steps) mutated = mutate(mutated, rng);
        // QJsonDocument takes only an object or an array as its root, so a root that was mutated
        // into a scalar is sent as the text null.
        const QByteArray bytes = mutated.isObject() ? QJsonDocument(mutated.toObject()).toJson()
                                 : mutated.isArray() ? QJsonDocument(mutated.toArray()).toJson()
                                                     : QByteArray("null");
        readAndExpectSound(bytes);

        // The entry reader alone, on any value, under either kind.
        for (MaterialKind kind : {MaterialKind::SolidPropellant, MaterialKind::RegressionLaw}) {
            QList<QString> problems;
            // Gets a further mutation of the whole file value, not of a single entry, so its shape
            // is usually far from what is expected. Problems are not checked; the record must
            // still carry the requested kind.
            const MaterialRecord record = materialRecordFromJson(mutate(mutated, rng), kind, QStringLiteral("e"), problems);
            EXPECT_EQ(record.kind, kind);
        }
    }
}

// ----- Project files -----

QByteArray validProjectFile()
{
    ProjectDocument document;
    document.project.projectName = QStringLiteral("Fuzz");
    CustomPropellant propellant;
    propellant.name = QStringLiteral("MyFuel");
    propellant.type = QStringLiteral("fuel");
    propellant.densityKgM3 = 800.0;
    // One custom propellant gives the mutations a list entry to damage, and gives the id check in
    // WronglyTypedMembers something to look at.
    document.customPropellants = {propellant};
    return QJsonDocument(projectDocumentToJson(document, QStringLiteral("2.1.1"))).toJson();
}

// A refusal leaves the caller's document and warnings as they were.
void expectProjectRead(const std::function<bool(ProjectDocument&, QString&, QList<QString>&)>& read)
{
    ProjectDocument document;
    // A marker that a reader would overwrite if it filled the document before it had decided to
    // accept the input.
    document.project.projectName = QStringLiteral("sentinel");
    QString error;
    QList<QString> warnings;
    // Acceptance is allowed and checked no further, since damage inside a string can leave a
    // readable project.
    if (!read(document, error, warnings)) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(document.project.projectName, QStringLiteral("sentinel"));
        EXPECT_TRUE(warnings.isEmpty());
    }
}

void readProjectBytes(const QByteArray& bytes)
{
    expectProjectRead([&](ProjectDocument& document, QString& error, QList<QString>& warnings) {
        return readProjectFileBytes(bytes, document, error, warnings);
    });
}

TEST(ProjectReaderFuzz, RandomTruncatedAndFlippedBytes)
{
    const QByteArray valid = validProjectFile();
    std::mt19937 rng(4242);
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes(std::uniform_int_distribution<int>(0, 400)(rng), Qt::Uninitialized);
        for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
        readProjectBytes(bytes);
    }
    const qsizetype lastBrace = valid.lastIndexOf('}');
    for (qsizetype length = 0; length < lastBrace; ++length) {
        ProjectDocument document;
        QString error;
        QList<QString> warnings;
        // Calls the reader directly because expectProjectRead would also let an acceptance pass,
        // and here every cut must be refused.
        EXPECT_FALSE(readProjectFileBytes(valid.left(length), document, error, warnings)) << length;
    }
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes = valid;
        for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
            bytes[static_cast<qsizetype>(rng() % bytes.size())] = static_cast<char>(rng() & 0xff);
        readProjectBytes(bytes);
    }
}

TEST(ProjectReaderFuzz, DeeplyNestedInput)
{
    for (int depth : {500, 100000}) {
        readProjectBytes("{\"format\":\"kvr-thrustloom-project\",\"schemaVersion\":1,\"project\":{\"solid\":" +
                         QByteArray(depth, '[') + QByteArray(depth, ']') + "}}");
        readProjectBytes(QByteArray(depth, '{'));
    }
}

TEST(ProjectReaderFuzz, DamagedFilesOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.kvrproj"));
    const QByteArray valid = validProjectFile();
    std::mt19937 rng(5);
    for (int i = 0; i < 20; ++i) {
        // Keeps between 0 and size - 1 bytes, so at least the last byte is always missing.
        QByteArray bytes = valid.left(static_cast<qsizetype>(rng() % valid.size()));
        // The empty check guards the remainder by bytes.size(), as the cut above can leave
        // nothing.
        if (i % 2 && !bytes.isEmpty()) bytes[static_cast<qsizetype>(rng() % bytes.size())] = '\0';
        {
            // The inner block destroys the QFile, which flushes and closes it before
            // readProjectFile opens the same path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        expectProjectRead([&](ProjectDocument& document, QString& error, QList<QString>& warnings) {
            return readProjectFile(path, document, error, warnings);
        });
    }
}

TEST(ProjectReaderFuzz, WronglyTypedMembers)
{
    const QJsonObject valid = QJsonDocument::fromJson(validProjectFile()).object();
    std::mt19937 rng(31337);
    for (int i = 0; i < 400; ++i) {
        QJsonValue mutated = valid;
        for (int steps = 1 + static_cast<int>(rng() % 3); steps > 0; --steps) mutated = mutate(mutated, rng);
        ProjectDocument document;
        QString error;
        QList<QString> warnings;
        // toObject() turns a root that is no longer an object into an empty one, so the reader
        // sees {} in those rounds.
        if (projectDocumentFromJson(mutated.toObject(), document, error, warnings)) {
            // Whatever the mutated JSON held, a custom propellant from an accepted project must
            // come back with id -1.
            for (const CustomPropellant& propellant : document.customPropellants) EXPECT_EQ(propellant.id, -1);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
} // namespace thlm
