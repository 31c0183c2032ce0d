/*
 * Feeds damaged project bodies to the two JSON readers and passes as long as they return. Inputs
 * come from a filled body, either altered as JSON values or cut and overwritten as text, and from
 * plain noise; one helper then runs both readers on each. The generators share a seeded engine by
 * reference, so adding or moving a draw changes every input after it. The last test uses no random
 * input: it checks what is kept from very long arrays of wrong-typed elements.
 */
#include "project/project_json.h"
#include "project/validation_project_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <random>

using namespace thlm;

namespace {

// A body with every section filled, so mutations reach the nested readers.
QJsonObject richBody()
{
    ProjectData p;
    p.engineType = EngineType::Hybrid;
    p.projectPurpose = ProjectPurpose::VehicleFlight;
    // One default element per list is enough: mutate() goes deeper only into containers that hold
    // something, so an empty list would hide the fields of its elements.
    p.solid.segments.append(SolidGrainSegment{});
    p.solid.propellant.name = QStringLiteral("p");
    p.solid.propellant.burnRateRanges.append(BurnRateRange{});
    p.solid.motorCase.wallThicknessM = 0.002;
    p.hybrid.feed.mode = HybridFeedMode::RegulatedGas;
    p.hybrid.sizing.thrustN = 100;
    p.flight.vehicle.bodyDiameterM = 0.05;
    p.flight.vehicle.fins.append(VehicleFinSet{});
    p.flight.vehicle.body.append(VehicleBodySection{});
    p.flight.vehicle.masses.append(VehicleMassItem{});
    p.flight.windAloft.append(WindAloftLayer{});
    // A second stage is written only while enabled; without this its members would be missing from
    // the body.
    p.flight.stage2.enabled = true;
    p.flight.dispersion.thrustPercent = 1;
    p.flight.windTunnelStudies.append(WindTunnelStudy{});
    KeptResult kept;
    kept.id = QStringLiteral("k");
    kept.engineType = QStringLiteral("solid");
    kept.rows.append(KeptRow{QStringLiteral("a"), {}, {}, QStringLiteral("force"), 1.0, true});
    p.keptResults.append(kept);
    return projectToJson(p);
}

QJsonValue randomValue(std::mt19937& rng, int depth)
{
    // Past depth 2 only the scalar cases 0 to 4 can be drawn, which ends the recursion: starting
    // from depth 0, containers nest at most three deep.
    std::uniform_int_distribution<int> pick(0, depth > 2 ? 4 : 6);
    switch (pick(rng)) {
    case 0:
        return QJsonValue();
    case 1:
        return QJsonValue(bool(rng() & 1));
    case 2:
        return QJsonValue(std::uniform_real_distribution<double>(-1e9, 1e9)(rng));
    case 3:
        return QJsonValue(double(int(rng() % 2001) - 1000));
    case 4:
        return QJsonValue(QStringLiteral("t%1").arg(rng() % 7));
    case 5: {
        QJsonArray array;
        for (unsigned i = rng() % 4; i > 0; --i)
            array.append(randomValue(rng, depth + 1));
        return array;
    }
    default: {
        QJsonObject object;
        for (unsigned i = rng() % 4; i > 0; --i)
            object.insert(QStringLiteral("k%1").arg(rng() % 5), randomValue(rng, depth + 1));
        return object;
    }
    }
}

// Replaces one member somewhere in the value with a random value of any type.
QJsonValue mutate(const QJsonValue& value, std::mt19937& rng)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // The empty check has to come first, because the key choice below takes a remainder by the
        // size. Otherwise one draw in four replaces the whole value here, and the rest go a level
        // deeper.
        if (object.isEmpty() || rng() % 4 == 0)
            return randomValue(rng, 0);
        const QStringList keys = object.keys();
        const QString key = keys.at(qsizetype(rng() % keys.size()));
        object.insert(key, mutate(object.value(key), rng));
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        if (array.isEmpty() || rng() % 4 == 0)
            return randomValue(rng, 0);
        const qsizetype i = qsizetype(rng() % array.size());
        array.replace(i, mutate(array.at(i), rng));
        return array;
    }
    return randomValue(rng, 0);
}

// Expects nothing about the results; a crash or an escaping exception is what fails a test.
// Writing the project back also covers values the reader let through.
void readBoth(const QJsonObject& object)
{
    const ProjectData p = projectFromJson(object);
    projectToJson(p);
    ProjectData v;
    QString error;
    validationProjectFromJson(object, v, error);
}

}  // namespace

TEST(ProjectReadersFuzz, MutatedBodiesAlwaysRead)
{
    std::mt19937 rng(20261216u);
    const QJsonObject body = richBody();
    for (int round = 0; round < 400; ++round) {
        QJsonValue mutated = body;
        for (unsigned n = 1 + rng() % 3; n > 0; --n)
            mutated = mutate(mutated, rng);
        // A mutation may replace the root itself with a scalar or an array, and the readers take
        // an object, so those rounds are skipped.
        if (mutated.isObject())
            readBoth(mutated.toObject());
    }
}

TEST(ProjectReadersFuzz, RandomAndTruncatedBytesAlwaysRead)
{
    std::mt19937 rng(7u);
    const QByteArray text = QJsonDocument(richBody()).toJson(QJsonDocument::Compact);
    // A proper prefix of an object's text does not parse, and the resulting null document gives an
    // empty object, so these cuts exercise the parser and the empty-body path.
    for (qsizetype cut = 0; cut <= text.size(); cut += 7)
        readBoth(QJsonDocument::fromJson(text.left(cut)).object());
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = text;
        for (int flips = 1 + int(rng() % 8); flips > 0; --flips)
            bytes[qsizetype(rng() % bytes.size())] = char(rng() % 256);
        readBoth(QJsonDocument::fromJson(bytes).object());
        QByteArray noise(qsizetype(rng() % 256), '\0');
        for (char& c : noise)
            c = char(rng() % 256);
        readBoth(QJsonDocument::fromJson(noise).object());
    }
}

TEST(ProjectReadersFuzz, HugeArraysAreReadOrRefusedElementByElement)
{
    QJsonArray numbers;
    for (int i = 0; i < 20000; ++i)
        numbers.append(i);
    QJsonObject flight{{QStringLiteral("windAloft"), numbers},
                       {QStringLiteral("windTunnelStudies"), numbers},
                       {QStringLiteral("vehicle"), QJsonObject{{QStringLiteral("fins"), numbers}}}};
    QJsonObject body{{QStringLiteral("keptResults"), numbers},
                     {QStringLiteral("solid"), QJsonObject{{QStringLiteral("grain"),
                                                            QJsonObject{{QStringLiteral("segments"), numbers}}}}},
                     {QStringLiteral("flight"), flight}};
    // The same numbers meet different rules: kept results and fins are dropped, while a grain
    // segment that is not an object still takes its place as a default one.
    const ProjectData p = projectFromJson(body);
    EXPECT_TRUE(p.keptResults.isEmpty());
    EXPECT_EQ(p.keptResultProblems.size(), 20000);
    EXPECT_EQ(p.solid.segments.size(), 20000);  // each a default segment, each with its problem
    EXPECT_EQ(p.flight.windAloft.size(), 0);
    EXPECT_EQ(p.flight.vehicle.fins.size(), 0);
}
