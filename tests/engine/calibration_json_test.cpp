// Hot-fire data reading and the calibration document.
#include "engine/calibration_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace thlm {
namespace {

// Checks how hot-fire measurements are read from JSON and how their reduction is written back as a
// document. Text becomes an object, then MeasuredTestData, which reduceTestData evaluates; the
// writer takes both the data and the result, so a document can show a measurement that no
// reduction could use. A bad field falls back on its own and is reported in a list, whereas
// unreadable bytes fail as a whole. Malformed text gives an empty object here, so a slip in a
// test's literal would read as all defaults.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(HotFireDataJson, EmptyObjectReadsTheDefaults)
{
    const MeasuredTestData d = measuredTestDataFromJson(QJsonObject());
    EXPECT_EQ(d.oxidizer, "LOX");
    EXPECT_EQ(d.fuel, "LH2");
    EXPECT_EQ(d.thermoModelSelection, 0);
    EXPECT_EQ(d.nozzleFlowMode, 0);
    // Measured quantities have no default, only an absent state; the inlet temperatures below
    // start from 293.15 K instead.
    EXPECT_FALSE(d.chamberPressurePa.present);
    EXPECT_FALSE(d.expansionRatio.present);
    EXPECT_DOUBLE_EQ(d.oxidizerInletTempK, 293.15);
    EXPECT_DOUBLE_EQ(d.fuelInletTempK, 293.15);

    const QJsonObject doc = calibrationResultToJson(d, reduceTestData(d, nullptr));
    EXPECT_EQ(doc.value("schema").toString(), "thlm.calibration.v1");
    // Having nothing to reduce is not an error: the document is ok and each reduction says what it
    // lacks.
    EXPECT_TRUE(doc.value("ok").toBool());
    EXPECT_FALSE(doc.contains("error"));
    // Defaults such as the inlet temperatures must not show up as measurements.
    EXPECT_TRUE(doc.value("measured").toObject().isEmpty());
    const QJsonObject available = doc.value("availableReductions").toObject();
    for (const char* key : {"cstar", "cf", "isp", "impulse", "flow", "cd_oxidizer", "cd_fuel"})
        EXPECT_TRUE(available.value(key).toString().startsWith("unavailable: missing [")) << key;
    EXPECT_EQ(available.value("impulse").toString(),
              "unavailable: missing [measured thrust, measured burn duration]");
}

TEST(HotFireDataJson, SelectionsValuesAndTheirProblems)
{
    struct Case {
        const char* json;
        int selection;
    };
    // Two names share selection 3. The bare number 3 is not taken as an index: it ends at 0, like
    // an absent key.
    for (const Case& c : {Case{R"({"thermoModelSelection":"rocketcea_external"})", 3},
                          Case{R"({"thermoModelSelection":"chemical_equilibrium"})", 3},
                          Case{R"({"thermoModelSelection":"tabulated_cea"})", 1},
                          Case{R"({"thermoModelSelection":"enhanced_fallback"})", 2},
                          Case{R"({"thermoModelSelection":"AUTO"})", 0},
                          Case{R"({"thermoModelSelection":3})", 0}})
        EXPECT_EQ(measuredTestDataFromJson(parse(c.json)).thermoModelSelection, c.selection) << c.json;

    QList<QString> problems;
    const MeasuredTestData d = measuredTestDataFromJson(
        parse(R"({"chamberPressurePa":"7e6","thrustN":0,"oxidizerInletTempK":"cold",
                  "fuelInletTempK":80,"oxidizerOrificeCount":12.5,"fuelOrificeCount":24,
                  "nozzleFlowMode":"equilibrium_estimate","oxidizer":42,"fuel":"RP-1",
                  "throatDiamterM":0.1})"),
        &problems);
    // The quoted "7e6" is a string and is not converted, so the pressure counts as not measured.
    EXPECT_FALSE(d.chamberPressurePa.present);
    // Zero is a valid number to the reader, so it is present and raises no problem.
    EXPECT_TRUE(d.thrustN.present);
    EXPECT_EQ(d.thrustN.value, 0.0);
    EXPECT_DOUBLE_EQ(d.oxidizerInletTempK, 293.15);
    EXPECT_DOUBLE_EQ(d.fuelInletTempK, 80.0);
    // 12.5 is neither rounded nor cut to 12; the count falls back to 0.
    EXPECT_EQ(d.oxidizerOrificeCount, 0);
    EXPECT_EQ(d.fuelOrificeCount, 24);
    EXPECT_EQ(d.nozzleFlowMode, 1);
    EXPECT_EQ(d.oxidizer, "LOX");
    EXPECT_EQ(d.fuel, "RP-1");
    // The whole list is compared, so wording, number and order matter. The order is the reader's
    // own, not that of the text or the alphabet, with the unknown key last. The misspelt throat
    // key has to be reported, or its value would vanish unnoticed.
    const QList<QString> expected = {
        "oxidizer: must be a string; the default is used",
        "chamberPressurePa: must be a number; the value is treated as not measured",
        "oxidizerInletTempK: must be a number; the default is used",
        "oxidizerOrificeCount: must be a whole number; 0 is used",
        "throatDiamterM: is not a hot-fire data key; ignored",
    };
    EXPECT_EQ(problems, expected);

    // A zero thrust is shown as read but reduces as not measured.
    const QJsonObject doc = calibrationResultToJson(d, reduceTestData(d, nullptr));
    // The fallback of -1 tells a thrust written as 0 from one left out.
    EXPECT_EQ(doc.value("measured").toObject().value("thrustN").toDouble(-1), 0.0);
    const QJsonArray missing =
        doc.value("reductions").toObject().value("impulse").toObject().value("missing").toArray();
    EXPECT_EQ(missing.first().toString(), "measured thrust");
}

TEST(HotFireDataJson, ReadingBytesIsCapped)
{
    MeasuredTestData d;
    QString error;
    EXPECT_FALSE(measuredTestDataFromJsonBytes(QByteArray(), d, error));
    EXPECT_EQ(error, "Invalid JSON input");
    // Valid JSON, but the root must be an object.
    EXPECT_FALSE(measuredTestDataFromJsonBytes("[1,2]", d, error));
    EXPECT_EQ(error, "Invalid JSON input");
    EXPECT_FALSE(measuredTestDataFromJsonBytes("{\"thrustN\":", d, error));
    // The filler alone is as long as the cap, and the 12 bytes of key, quotes and braces push the
    // document over it.
    QByteArray huge = "{\"notes\":\"" + QByteArray(kMaxHotFireDocumentBytes, 'x') + "\"}";
    EXPECT_FALSE(measuredTestDataFromJsonBytes(huge, d, error));
    EXPECT_TRUE(error.contains("limit"));
    // Reuses the data and error variables of the failed calls, so earlier failures must not spoil
    // a good read.
    ASSERT_TRUE(measuredTestDataFromJsonBytes(R"({"thrustN":1200,"fuel":"Ethanol"})", d, error));
    EXPECT_DOUBLE_EQ(d.thrustN.value, 1200.0);

    QList<QString> problems;
    // One character over the limit. The name is replaced by the default, not shortened, since a
    // cut name could stand for something else.
    const QString longName(kMaxPropellantNameLength + 1, QChar('A'));
    QJsonObject o;
    o.insert("fuel", longName);
    EXPECT_EQ(measuredTestDataFromJson(o, &problems).fuel, "LH2");
    EXPECT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().startsWith("fuel: "));
}

TEST(CalibrationJson, FullReductionDocument)
{
    // The flows give O/F = 18.7777 / 7.2222 = 2.6, so the theory can be evaluated. The oxidizer
    // inlet lies 0.5 MPa below the chamber and the fuel inlet 1.8 MPa above it, which puts a
    // refused and a completed discharge coefficient in one document.
    const MeasuredTestData d = measuredTestDataFromJson(parse(R"({
        "oxidizer":"LOX","fuel":"RP-1","chamberPressurePa":7e6,
        "oxidizerMassFlowKgS":18.7777,"fuelMassFlowKgS":7.2222,"thrustN":65000,
        "throatDiameterM":0.1,"expansionRatio":8,"burnDurationS":12,
        "oxidizerInjectorInletPressurePa":6.5e6,"fuelInjectorInletPressurePa":8.8e6,
        "oxidizerOrificeCount":120,"oxidizerOrificeDiameterM":0.004,"fuelOrificeAreaM2":9e-4,
        "fuelNominalCd":0.75})"));
    // Serves as the reference for the checks below: they test that figures reach the document
    // unchanged, not that the physics is right.
    const CalibrationResult r = reduceTestData(d, nullptr);
    const QJsonObject doc = calibrationResultToJson(d, r);
    const QJsonObject thermo = doc.value("thermo").toObject();
    ASSERT_TRUE(thermo.value("valid").toBool());
    EXPECT_EQ(thermo.value("cfBasis").toString(), "vacuum");
    EXPECT_DOUBLE_EQ(thermo.value("cStarIdealMS").toDouble(), r.cStarIdealMS);

    const QJsonObject reductions = doc.value("reductions").toObject();
    const QJsonObject cstar = reductions.value("cstar").toObject();
    EXPECT_TRUE(cstar.value("available").toBool());
    EXPECT_DOUBLE_EQ(cstar.value("etaCstar").toDouble(), r.etaCstar);
    EXPECT_TRUE(cstar.contains("cStarIdealMS"));
    const QJsonObject isp = reductions.value("isp").toObject();
    EXPECT_DOUBLE_EQ(isp.value("etaCstarTimesCf").toDouble(), r.etaCstar * r.etaCf);
    EXPECT_EQ(isp.value("ispBasis").toString(), "vacuum");
    EXPECT_DOUBLE_EQ(reductions.value("impulse").toObject().value("burnDurationS").toDouble(), 12.0);

    const QJsonObject cd = reductions.value("cd").toObject();
    const QJsonObject ox = cd.value("oxidizer").toObject();
    EXPECT_FALSE(ox.value("available").toBool());
    // The negative pressure drop is still written, as it explains the refusal, but no coefficient
    // goes with it.
    EXPECT_DOUBLE_EQ(ox.value("deltaPPa").toDouble(), -0.5e6);
    EXPECT_FALSE(ox.contains("cdEffective"));
    const QJsonObject fuel = cd.value("fuel").toObject();
    EXPECT_TRUE(fuel.value("available").toBool());
    // Effective over nominal coefficient, the nominal being the 0.75 in the input.
    EXPECT_DOUBLE_EQ(fuel.value("cdRatio").toDouble(), r.cdFuel.cdEffective / 0.75);
    EXPECT_TRUE(fuel.value("densitySource").toString().startsWith("[MILDTL]"));

    const QJsonObject available = doc.value("availableReductions").toObject();
    EXPECT_EQ(available.value("cd_oxidizer").toString(),
              "unavailable: missing [positive oxidizer ΔP (inlet P must exceed Pc)]");
    EXPECT_EQ(available.value("cd_fuel").toString(), "available");
    EXPECT_EQ(available.value("cstar").toString(), "available");
    // No number in the document is undefined.
    const QByteArray text = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    // Qt writes NaN and infinity as null, so this search finds a non-finite number anywhere in the
    // document. It covers keys and messages too, so no wording may contain these letters.
    EXPECT_FALSE(text.contains("null"));
    EXPECT_FALSE(text.contains("nan"));
}

TEST(CalibrationJson, UnevaluatedTheory)
{
    // A chamber pressure alone gives no O/F, so there is no theoretical reference to compare with.
    const MeasuredTestData d = measuredTestDataFromJson(parse(R"({"chamberPressurePa":7e6})"));
    const QJsonObject doc = calibrationResultToJson(d, reduceTestData(d, nullptr));
    const QJsonObject thermo = doc.value("thermo").toObject();
    EXPECT_FALSE(thermo.value("valid").toBool());
    EXPECT_EQ(thermo.value("unavailableReason").toString(),
              "requires measured O/F to evaluate the theoretical reference");
    EXPECT_FALSE(thermo.contains("source"));
    // The ideal figure is left out altogether; a zero could be taken for a result.
    EXPECT_FALSE(doc.value("reductions").toObject().value("cstar").toObject().contains("cStarIdealMS"));
    EXPECT_EQ(doc.value("warnings").toArray().size(), 1);
    EXPECT_DOUBLE_EQ(doc.value("measured").toObject().value("chamberPressurePa").toDouble(), 7e6);
}

// A refused reduction writes its error and what was measured, and no figure beside them.
TEST(CalibrationJson, RefusedReductionWritesNoFigures)
{
    // The chamber is at 50 kPa against 101.325 kPa ambient. Flows, thrust and geometry are all
    // given, so the refusal comes from the pressure and not from a missing value.
    const MeasuredTestData d = measuredTestDataFromJson(parse(
        R"({"oxidizer":"LOX","fuel":"RP-1","chamberPressurePa":5e4,"ambientPressurePa":101325,"thrustN":65000,)"
        R"("totalMassFlowKgS":26,"mixtureRatio":2.6,"throatDiameterM":0.1,"expansionRatio":8})"));
    const QJsonObject doc = calibrationResultToJson(d, reduceTestData(d, nullptr));
    // The fallback of true makes a missing "ok" fail as well.
    EXPECT_FALSE(doc.value("ok").toBool(true));
    EXPECT_TRUE(doc.value("error").toString().startsWith("The measured chamber pressure 50 kPa is not above"));
    // QJsonObject returns its keys sorted, hence the alphabetical list. Exact equality keeps out
    // "thermo", "reductions" and "availableReductions".
    EXPECT_EQ(doc.keys(), (QStringList{"error", "measured", "ok", "propellants", "schema", "warnings"}));
    EXPECT_DOUBLE_EQ(doc.value("measured").toObject().value("chamberPressurePa").toDouble(), 5e4);
}

}  // namespace
}  // namespace thlm
