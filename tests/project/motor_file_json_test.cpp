/*
 * Takes motor records to JSON and back, and checks what the strict reader does with members that
 * are missing, unknown or of the wrong type. Faults are added to a list of sentences that start
 * with the member's path, while the members that could be read are still returned. Curves beyond
 * the point cap are cut, both on their own and inside a flight, and random values check that
 * whatever was read can be written and read again without a fault.
 */
#include "project/motor_file_json.h"

#include "project/flight_inputs.h"
#include "project/motor_file_limits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace thlm {
namespace {

// Fills the optional mass and centre-of-gravity columns and a source, so a round trip covers them
// too.
MotorFileData catalogueFile()
{
    MotorFileData f;
    f.format = "rse";
    f.fileName = "g80.rse";
    f.name = "G80";
    f.manufacturer = "Acme";
    f.delays = "4-7-10";
    f.diameterM = 0.029;
    f.lengthM = 0.124;
    f.propellantMassKg = 0.0625;
    f.loadedMassKg = 0.125;
    f.timeS = {0.0, 0.4, 1.2};
    f.thrustN = {0.0, 95.5, 0.0};
    f.massKg = {0.125, 0.1, 0.0625};
    f.cgFromForwardM = {0.06, 0.061, 0.062};
    f.source.provider = "catalogue";
    f.source.motorId = "m1";
    f.source.fileSha256 = "ab12";
    return f;
}

TEST(MotorFileJson, RoundTripKeepsTheObject)
{
    const QJsonObject written = motorFileToJson(catalogueFile());
    QStringList errors;
    const MotorFileData back = motorFileFromJson(written, errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Comparing the written forms covers the members that are written, without listing them one by
    // one. The mass column is also compared directly, since a member lost on both sides would not
    // show in the JSON.
    EXPECT_EQ(motorFileToJson(back), written);
    EXPECT_EQ(back.massKg, catalogueFile().massKg);
    // Through serialised text as well, the way a project file keeps it.
    const QJsonObject reparsed = QJsonDocument::fromJson(QJsonDocument(written).toJson()).object();
    EXPECT_EQ(motorFileToJson(motorFileFromJson(reparsed, errors)), written);
    EXPECT_TRUE(errors.isEmpty());
}

TEST(MotorFileJson, OptionalMembersAreLeftOut)
{
    MotorFileData f = catalogueFile();
    // Three members of the source are filled, yet ten are written: unfilled ones are written as
    // well. The listed delays are the exception and appear once they are set, which makes eleven.
    EXPECT_EQ(motorFileToJson(f).value("source").toObject().size(), 10);
    f.source.listedDelays = "4,7";
    EXPECT_EQ(motorFileToJson(f).value("source").toObject().size(), 11);
    // A source set back to its default and empty columns drop their keys, so a reader sees them as
    // absent. Eleven members remain: five texts, four numbers, and the time and thrust columns.
    f.source = {};
    f.massKg.clear();
    f.cgFromForwardM.clear();
    const QJsonObject o = motorFileToJson(f);
    EXPECT_FALSE(o.contains("source"));
    EXPECT_FALSE(o.contains("massKg"));
    EXPECT_FALSE(o.contains("cgFromForwardM"));
    EXPECT_EQ(o.size(), 11);
}

TEST(MotorFileJson, StrictReadingNamesEachFault)
{
    QJsonObject o = motorFileToJson(catalogueFile());
    // One element that is not a number spoils the whole column: massKg comes back empty rather
    // than one value short, which would shift its values against the times.
    o.insert("massKg", QJsonArray{1.0, "two"});
    o.insert("extra", 1);
    o.insert("diameterM", "29");
    o.insert("name", 5);
    o.insert("lengthM", 1);  // an integer is a number
    QJsonObject source = o.value("source").toObject();
    source.remove("provider");
    source.insert("license", true);
    source.insert("bogus", "x");
    o.insert("source", source);
    QStringList errors;
    const MotorFileData f = motorFileFromJson(o, errors);
    // The unknown key of the record comes before the faults of its members, and those of the
    // source come last. A missing provider is a fault of its own, since a source has to say where
    // the file came from.
    EXPECT_EQ(errors, (QStringList{
                          "flight.motorFile.extra: unknown key",
                          "flight.motorFile.name: must be a string",
                          "flight.motorFile.diameterM: must be a number",
                          "flight.motorFile.massKg: must be an array of numbers",
                          "flight.motorFile.source.license: must be a string",
                          "flight.motorFile.source.bogus: unknown key",
                          "flight.motorFile.source.provider: must name the provider the file came from",
                      }));
    EXPECT_TRUE(f.massKg.empty());
    EXPECT_DOUBLE_EQ(f.lengthM, 1.0);
    EXPECT_EQ(f.timeS.size(), 3u);
    EXPECT_EQ(f.source.motorId, "m1");
}

TEST(MotorFileJson, NotAnObject)
{
    for (const QJsonValue& v : {QJsonValue(QJsonArray{1}), QJsonValue("text"), QJsonValue()}) {
        QStringList errors;
        const MotorFileData f = motorFileFromJson(v, errors);
        EXPECT_EQ(errors, QStringList{"flight.motorFile: must be an object"});
        EXPECT_TRUE(f.timeS.empty());
    }
    // The other members are absent here and bring no sentence, so the source is the one fault
    // reported.
    QJsonObject o;
    o.insert("source", "catalogue");
    QStringList errors;
    motorFileFromJson(o, errors);
    EXPECT_EQ(errors, QStringList{"flight.motorFile.source: must be an object"});
}

// A record of n points in each of its four columns, point i at i/100000 s.
MotorFileData curveOf(int n)
{
    MotorFileData f = catalogueFile();
    f.timeS.clear();
    f.thrustN.clear();
    f.massKg.clear();
    f.cgFromForwardM.clear();
    for (int i = 0; i < n; ++i) {
        f.timeS.push_back(i * 1e-5);
        f.thrustN.push_back(50.0);
        // The product is formed in double before the division by n, so no integer division takes
        // place: halfway along, the mass is 0.125 - 0.03125 = 0.09375 kg.
        f.massKg.push_back(0.125 - 0.0625 * i / n);
        f.cgFromForwardM.push_back(0.06);
    }
    return f;
}

// A curve in a project body is held to the same cap as one in a motor file, with the same
// sentence: the first 100000 points of every column are kept, the rest are left out.
TEST(MotorFileJson, ACurveBeyondThePointCapIsCutAsAMotorFileIs)
{
    const QString cutSentence =
        QStringLiteral("flight.motorFile: the motor has more than 100000 points; the rest of its curve is left out.");
    // A curve of exactly 100000 points passes untouched. Beyond that there is one sentence for the
    // whole motor, not one for each cut column.
    const struct {
        int points;
        QStringList errors;
    } cases[] = {
        {kMotorFileMaxPoints, {}},
        {kMotorFileMaxPoints + 1, {cutSentence}},
        {kMotorFileMaxPoints + 5000, {cutSentence}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        const MotorFileData written = curveOf(c.points);
        QStringList errors;
        const MotorFileData read = motorFileFromJson(motorFileToJson(written), errors);
        EXPECT_EQ(errors, c.errors);
        const size_t kept = size_t(kMotorFileMaxPoints);
        using Column = std::vector<double> MotorFileData::*;
        // Pointers to members let one loop check the four columns, which must be cut at the same
        // point to stay aligned.
        for (const Column column : {&MotorFileData::timeS, &MotorFileData::thrustN, &MotorFileData::massKg,
                                    &MotorFileData::cgFromForwardM}) {
            const std::vector<double>& got = read.*column;
            const std::vector<double>& given = written.*column;
            // The size has to be settled first: std::equal reads as many values from the given
            // column as the read one holds.
            ASSERT_EQ(got.size(), kept);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), given.begin()));
        }
    }
}

// The sustainer's motor is read by the same reader, its sentence naming its own path.
TEST(MotorFileJson, EveryCurveOfAFlightIsCapped)
{
    const QJsonObject curve = motorFileToJson(curveOf(kMotorFileMaxPoints + 1));
    QJsonObject flight;
    flight.insert("motorFile", curve);
    flight.insert("stage2", QJsonObject{{"motor", curve}});
    const FlightInputs read = flightInputsFromJson(flight);
    EXPECT_EQ(read.problems,
              (QList<QString>{
                  "flight.motorFile: the motor has more than 100000 points; the rest of its curve is left out.",
                  "flight.stage2.motor: the motor has more than 100000 points; the rest of its curve is left out.",
              }));
    EXPECT_EQ(read.motorFile.timeS.size(), size_t(kMotorFileMaxPoints));
    EXPECT_EQ(read.stage2.motor.timeS.size(), size_t(kMotorFileMaxPoints));
}

QJsonValue randomValue(QRandomGenerator& rng, int depth)
{
    const char* keys[] = {"format", "timeS", "massKg", "source", "provider", "diameterM", "x"};
    // Beyond depth 3 the draw is from the four plain values alone, so the nesting ends. The keys
    // below are mostly real member names, so values of the wrong type often land on members the
    // reader knows.
    switch (rng.bounded(depth > 3 ? 4 : 6)) {
    case 0: return QJsonValue(rng.bounded(100.0));
    case 1: return QJsonValue(QStringLiteral("text"));
    case 2: return QJsonValue(bool(rng.bounded(2)));
    case 3: return QJsonValue();
    case 4: {
        QJsonArray a;
        for (int i = int(rng.bounded(5)); i > 0; --i)
            a.append(randomValue(rng, depth + 1));
        return a;
    }
    default: {
        QJsonObject o;
        // Draws up to five members. A key drawn twice replaces the earlier value, so the object
        // can end up with fewer.
        for (int i = int(rng.bounded(6)); i > 0; --i)
            o.insert(QLatin1String(keys[rng.bounded(7)]), randomValue(rng, depth + 1));
        return o;
    }
    }
}

TEST(MotorFileJson, FuzzRandomValuesReturn)
{
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    QRandomGenerator rng(31);
    for (int round = 0; round < 500; ++round) {
        QStringList errors;
        const QJsonValue value = randomValue(rng, 0);
        const MotorFileData f = motorFileFromJson(value, errors);
        // Whatever was read writes again and reads back without new faults.
        QStringList again;
        // The first list of errors is not checked, as random input is expected to be faulty. The
        // record written from it must come back unchanged and without a complaint.
        EXPECT_EQ(motorFileToJson(motorFileFromJson(motorFileToJson(f), again)), motorFileToJson(f));
        EXPECT_TRUE(again.isEmpty()) << again.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
}  // namespace thlm
