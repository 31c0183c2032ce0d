// A kept wind-tunnel study in the flight inputs: what its reader accepts, reports and keeps, and
// that writing and reading back gives the same study.
#include "project/flight_inputs.h"
#include "project/wind_tunnel_study.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using namespace thlm;

namespace {

// Text that does not parse gives an empty object, not an error.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// This is a bare member without outer braces, to be joined into a study. Some tests edit it with a
// text replace, so the spelling and spacing matter: if the searched text is not found, nothing
// changes and the test reads the intact settings.
const char* kMesh = R"("meshSettings": {"bodyColumns": 80, "aheadColumns": 20, "wakeColumns": 30, "radialCells": 40,
    "finSpanCells": 12, "wakeRadialCells": 10, "azimuthalCells": 24, "aheadLengths": 2, "wakeLengths": 4,
    "farRadiusLengths": 6, "firstCellM": 1e-5, "finFirstAngleRad": 0.1, "nozzleExitRadiusM": 0.01,
    "finInPitchPlane": true})";
// jet stands last, so cutting out its member together with the comma before it still leaves valid
// JSON.
const char* kFlow = R"("flowSettings": {"firstOrderIterations": 100, "maxIterations": 2000, "sweeps": 2,
    "freeStreamTurbulenceRatio": 3, "pitchRateRadS": 0, "tolerance": 1e-6, "cfl": 5, "freezeLimiterBelow": 1e-4,
    "jetPressurePa": 0, "jetTemperatureK": 0, "jetVelocityMS": 0, "jetGamma": 1.4, "jetGasConstantJKgK": 287,
    "secondOrder": false, "jet": false})";

// The studies and the messages are kept together because a study with a problem can still be in
// the list.
struct Read {
    QList<WindTunnelStudy> studies;
    QList<QString> problems;
};

// The studies of a "flight" object holding only the given array text.
Read readStudies(const QByteArray& array)
{
    // Going through the flight reader covers the handling of the list as well as of a single
    // study, and gives the messages their index. An array text that does not parse ends as no
    // studies and no messages.
    const FlightInputs in =
        flightInputsFromJson(QJsonDocument::fromJson("{\"windTunnelStudies\": " + array + "}").object());
    return {in.windTunnelStudies, in.problems};
}

// Model and Mach number are enough for a study to read without a message. The extra members come
// after them, so a second mach given there replaces the 0.5, as the wrong-type case below relies
// on.
QByteArray study(const QByteArray& members)
{
    return "{\"model\": \"turbulent\", \"mach\": 0.5" + (members.isEmpty() ? QByteArray() : ", " + members) + "}";
}

}  // namespace

TEST(WindTunnelStudy, CompleteStudyReadsAndWritesBack)
{
    const QByteArray text = QByteArray("{\"id\": \"a1\", \"name\": \"Mach 0.5\", \"shapeKey\": \"k\", \"mach\": 0.5, "
                                       "\"alphaDeg\": 4, \"model\": \"laminar\", \"pressurePa\": 101325, "
                                       "\"temperatureK\": 288.15, \"momentReferenceXM\": 0.6, \"sting\": true, "
                                       "\"cells\": 1234567.9, \"mesh\": \"m\", \"converged\": true, \"iterations\": 900, "
                                       "\"updateRms\": 1e-7, \"cn\": 0.3, \"ca\": 0.4, \"caFriction\": 0.2, \"cm\": -0.5, "
                                       "\"xcpM\": null, \"referenceAreaM2\": 0.0034, \"referenceLengthM\": 0.066, "
                                       "\"limits\": \"l\", \"solvedAtUtc\": \"2024-01-01T00:00:00Z\", \"appVersion\": "
                                       "\"2.1.1\", \"buildCommit\": \"abc\", \"launchAltitudeM\": 300, "
                                       "\"vehicle\": {\"bodyDiameterM\": 0.066}, \"history\": {\"iteration\": [1, 2, 5], "
                                       "\"updateRms\": [1, 0.5, 0.1]}, ") +
                            kMesh + ", " + kFlow + "}";
    const Read read = readStudies("[" + text + "]");
    EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(read.studies.size(), 1);
    const WindTunnelStudy& s = read.studies.first();
    EXPECT_EQ(s.cells, 1234567);  // truncated toward zero
    EXPECT_EQ(s.iterations, 900);
    // A null xcpM is accepted without a message and held as NaN.
    EXPECT_TRUE(std::isnan(s.xcpM));
    EXPECT_TRUE(s.vehicleRecorded);
    EXPECT_EQ(s.vehicle.bodyDiameterM, 0.066);
    // The settings count as known because both the mesh and the flow object are present.
    EXPECT_TRUE(s.settingsKnown);
    EXPECT_EQ(s.meshSettings.azimuthalCells, 24);
    EXPECT_TRUE(s.meshSettings.finInPitchPlane);
    // A study's default is true, so false here shows that the value was read from the text.
    EXPECT_FALSE(s.flowSettings.secondOrder);
    // The jump from 2 to 5 is allowed: iteration numbers must rise, but need not follow one
    // another.
    EXPECT_EQ(s.history.iteration, (std::vector<qint32>{1, 2, 5}));

    const QJsonObject written = windTunnelStudyToJson(s);
    // JSON has no NaN, so the unknown position goes back out as null and the member is still
    // present.
    EXPECT_TRUE(written.value("xcpM").isNull());
    // The text had neither source member, and the writer leaves them out instead of writing empty
    // ones.
    EXPECT_FALSE(written.contains("sourceDigest"));
    EXPECT_FALSE(written.contains("sourceNote"));
    // These sizes match the members in the two fixture texts. A setting added to the writer
    // changes the size, and the fixtures then need it too, because a missing setting is reported
    // as a problem.
    EXPECT_EQ(written.value("meshSettings").toObject().size(), 14);
    EXPECT_EQ(written.value("flowSettings").toObject().size(), 15);
    WindTunnelStudy back;
    QList<QString> problems;
    ASSERT_TRUE(windTunnelStudyFromJson(written, 0, back, problems));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // The written forms are compared because xcpM is NaN in both studies, and NaN is not equal to
    // itself, whereas null equals null.
    EXPECT_EQ(windTunnelStudyToJson(back), written);
}

TEST(WindTunnelStudy, ProblemsAndWhatIsKept)
{
    struct Case {
        const char* name;
        QByteArray elements;
        int studies;
        QList<QString> problems;
    };
    // Just the element that is no object is dropped, and it still uses up index 0. The other
    // faulty studies stay in the list with their messages. Messages follow the sorted keys, so
    // colour comes before mach. The empty history gives two messages, one for the extra key and
    // one for the empty lists, and 1, 2, 2 fails because the numbers must strictly rise. A problem
    // in the recorded vehicle keeps its own path behind that of the study.
    const Case cases[] = {
        {"a number is no study; the next is still read", "[5, " + study({}) + "]", 1,
         {"flight.windTunnelStudies[0]: must be an object"}},
        {"unknown key and wrong type", "[" + study("\"colour\": 1, \"mach\": \"fast\"") + "]", 1,
         {"flight.windTunnelStudies[0].colour: unknown key or wrong type",
          "flight.windTunnelStudies[0].mach: unknown key or wrong type"}},
        {"mesh settings alone", "[" + study(QByteArray(kMesh)) + "]", 1,
         {"flight.windTunnelStudies[0]: meshSettings and flowSettings come together"}},
        {"flow settings lack jet",
         "[" + study(QByteArray(kMesh) + ", " + QByteArray(kFlow).replace(", \"jet\": false", "")) + "]", 1,
         {"flight.windTunnelStudies[0].flowSettings.jet: missing"}},
        {"a count given as text",
         "[" + study(QByteArray(kMesh).replace("\"bodyColumns\": 80", "\"bodyColumns\": \"80\"") + ", " + kFlow) +
             "]",
         1, {"flight.windTunnelStudies[0].meshSettings.bodyColumns: unknown key or wrong type"}},
        {"iterations that do not rise",
         "[" + study("\"history\": {\"iteration\": [1, 2, 2], \"updateRms\": [1, 1, 1]}") + "]", 1,
         {"flight.windTunnelStudies[0].history: needs iteration and updateRms as two lists of one length, whole "
          "increasing iteration numbers and RMS values of 0 or more"}},
        {"an empty history",
         "[" + study("\"history\": {\"iteration\": [], \"updateRms\": [], \"extra\": []}") + "]", 1,
         {"flight.windTunnelStudies[0].history.extra: unknown key or wrong type",
          "flight.windTunnelStudies[0].history: needs iteration and updateRms as two lists of one length, whole "
          "increasing iteration numbers and RMS values of 0 or more"}},
        {"no model", "[{\"mach\": 0.5}]", 1, {"flight.windTunnelStudies[0].model: must be inviscid, laminar or turbulent"}},
        {"the recorded vehicle's problem", "[" + study("\"vehicle\": {\"bodyDiameterM\": \"wide\"}") + "]", 1,
         {"flight.windTunnelStudies[0].vehicle: flight.vehicle.bodyDiameterM: must be a number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = readStudies(c.elements);
        EXPECT_EQ(read.studies.size(), c.studies);
        // Whole lists are compared, so an extra message or a changed order fails as well.
        EXPECT_EQ(read.problems, c.problems);
    }
}

TEST(WindTunnelStudy, SettingsAndHistoryDetails)
{
    // A count of 12.5 passes the type check and is kept as 0; the settings are still known.
    const Read counts = readStudies("[" + study(QByteArray(kMesh).replace("\"radialCells\": 40", "\"radialCells\": 12.5") +
                                                ", " + kFlow) +
                                    "]");
    ASSERT_EQ(counts.studies.size(), 1);
    EXPECT_TRUE(counts.problems.isEmpty());
    EXPECT_TRUE(counts.studies.first().settingsKnown);
    // This differs from cells, where 1234567.9 is cut to 1234567: here the fraction makes the
    // count 0.
    EXPECT_EQ(counts.studies.first().meshSettings.radialCells, 0);

    // A history with a negative RMS is dropped whole; a study without xcpM reads NaN.
    const Read history =
        readStudies("[" + study("\"history\": {\"iteration\": [1, 2], \"updateRms\": [0.1, -1]}") + "]");
    // The assertion ends the test here if the list is empty, because first() on an empty list is
    // not allowed.
    ASSERT_EQ(history.studies.size(), 1);
    // The iteration numbers 1, 2 were valid by themselves, but they go too, so the two lists
    // cannot end up with different lengths.
    EXPECT_TRUE(history.studies.first().history.iteration.empty());
    EXPECT_TRUE(std::isnan(history.studies.first().xcpM));
    // A dropped history leaves no trace in the written study, not even an empty object.
    EXPECT_FALSE(windTunnelStudyToJson(history.studies.first()).contains("history"));

    // Unknown settings stay unknown: nothing of them is written.
    WindTunnelStudy fresh;
    EXPECT_TRUE(fresh.flowSettings.secondOrder);
    const QJsonObject written = windTunnelStudyToJson(fresh);
    for (const char* key : {"meshSettings", "flowSettings", "history", "vehicle", "id", "name"})
        EXPECT_FALSE(written.contains(QLatin1String(key))) << key;
    EXPECT_EQ(written.value("model").toString(), QString());
}

TEST(FlightInputsJson, SustainerMotorProblemsNameTheirOwnPath)
{
    // The same bad member, a diameter given as text, is put in two places, so the path in the
    // message is the one thing that should differ.
    const FlightInputs in = flightInputsFromJson(parse(R"({"stage2": {"motor": {"diameterM": "wide"}}})"));
    // Without this, a reader that reported nothing would pass, because the loop below would have
    // no messages to check.
    ASSERT_FALSE(in.problems.isEmpty());
    for (const QString& problem : in.problems) {
        EXPECT_TRUE(problem.startsWith(QStringLiteral("flight.stage2.motor"))) << problem.toStdString();
        // The start of the message is already checked, so this looks for the other path anywhere
        // later in the text.
        EXPECT_FALSE(problem.contains(QStringLiteral("flight.motorFile"))) << problem.toStdString();
    }
    // The flight's own motor file keeps its path.
    const FlightInputs own = flightInputsFromJson(parse(R"({"motorFile": {"diameterM": "wide"}})"));
    ASSERT_FALSE(own.problems.isEmpty());
    EXPECT_TRUE(own.problems.first().startsWith(QStringLiteral("flight.motorFile")));
}
