/*
 * Checks regression laws, the fuel and oxidizer lookups, and the JSON reading and writing of
 * hybrid motor inputs. The readers do not throw: they return a value and append text to a problems
 * list, so each test compares both the value and the exact problems in their order. Round trips
 * feed the writer's output back to the reader, which ties the two sides together. The small
 * helpers build a law or a JSON value in one line, so that the case tables stay readable.
 */
#include "project/hybrid_inputs.h"
#include "project/hybrid_materials.h"
#include "project/project_data.h"
#include "project/regression_law.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;

namespace {

// The text wraps the value under "v" because QJsonDocument parses only an object or an array at
// the top level. Malformed text gives an undefined value instead of an error, so a typo in a case
// shows up as a different problem list.
QJsonValue json(const char* text) { return QJsonDocument::fromJson(text).object().value("v"); }

// Sets the five fields a user-entered law is checked on and leaves builtInId empty and the basis
// at its default, mm/s with g/cm²·s.
RegressionLaw userLaw(double a, double n, double lo, double hi, const char* source)
{
    RegressionLaw law;
    law.coefficient = a;
    law.exponent = n;
    law.minOxidizerFluxKgM2S = lo;
    law.maxOxidizerFluxKgM2S = hi;
    law.source = QString::fromUtf8(source);
    return law;
}

}  // namespace

TEST(RegressionRate, BothBasesAndZeroFlux)
{
    RegressionLaw law = userLaw(0.3977, 0.3667, 0, 0, "s");
    // A flux of 100 kg/m²·s is 10 g/cm²·s, so the law gives 0.3977 × 10^0.3667 = 0.925 mm/s. The
    // 1e-3 turns that into m/s.
    EXPECT_NEAR(regressionRateMS(law, 100.0), 0.3977e-3 * std::pow(10.0, 0.3667), 1e-15);
    EXPECT_NEAR(regressionRateMS(law, 100.0), 0.000925, 5e-7);
    law.basis = RegressionLawBasis::MSKgM2S;
    // In this basis the flux enters unconverted: 0.3977 × 100^0.3667 is about 2.15 m/s. The same
    // numbers under the wrong basis are thus off by a factor of more than 2000.
    EXPECT_NEAR(regressionRateMS(law, 100.0), 2.15, 0.01);
    EXPECT_EQ(regressionRateMS(law, 0.0), 0.0);
    // With exponent 0 the rate does not depend on flux, and 0^0 counts as 1, so zero flux must
    // give the coefficient itself and not 0.
    law.exponent = 0.0;
    EXPECT_EQ(regressionRateMS(law, 0.0), 0.3977);
    EXPECT_EQ(regressionLawBasisLabel(RegressionLawBasis::MmSGCm2S),
              QStringLiteral("r in mm/s for G_ox in g/cm²·s"));
}

TEST(HybridMaterials, LookupsTrimAndIgnoreCase)
{
    ASSERT_NE(findHybridFuel(QStringLiteral("  htpb ")), nullptr);
    EXPECT_EQ(findHybridFuel(QStringLiteral("  htpb "))->densityKgM3, 930.0);
    EXPECT_EQ(findHybridOxidizer(QStringLiteral(" lox"))->id, QStringLiteral("LOX"));
    EXPECT_EQ(findHybridFuel(QStringLiteral("paraffin")), nullptr);

    // Joins the ids in the order returned, so the comparisons below also fix the order of the laws
    // and not just which ones are found.
    const auto ids = [](const std::vector<RegressionLaw>& laws) {
        QStringList out;
        for (const auto& l : laws)
            out << l.builtInId;
        return out.join(',');
    };
    const QString oxygenHtpb = QStringLiteral("HTPB-O2-THIOKOL,HTPB-O2-GEORGE,HTPB-O2-EVANS");
    EXPECT_EQ(ids(builtInRegressionLaws(QStringLiteral(" lox "), QStringLiteral("Htpb"))), oxygenHtpb);
    // LOX and GOX share the same oxygen laws for HTPB.
    EXPECT_EQ(ids(builtInRegressionLaws(QStringLiteral("GOX"), QStringLiteral("HTPB"))), oxygenHtpb);
    EXPECT_TRUE(builtInRegressionLaws(QStringLiteral("N2O"), QStringLiteral("PMMA")).empty());
    EXPECT_TRUE(builtInRegressionLaws(QStringLiteral("N2O"), QStringLiteral("HDPE")).empty());

    const RegressionLaw* rezaei = findBuiltInRegressionLaw(QStringLiteral(" HTPB-N2O-REZAEI "));
    ASSERT_NE(rezaei, nullptr);
    EXPECT_EQ(rezaei->maxOxidizerFluxKgM2S, 120.2);
    // Unlike the fuel and oxidizer names, a law id is trimmed but stays case sensitive.
    EXPECT_EQ(findBuiltInRegressionLaw(QStringLiteral("htpb-n2o-rezaei")), nullptr);
    // Oxygen laws store the range the source gives in g/cm²·s as kg/m²·s.
    const RegressionLaw* george = findBuiltInRegressionLaw(QStringLiteral("HTPB-O2-GEORGE"));
    ASSERT_NE(george, nullptr);
    EXPECT_DOUBLE_EQ(george->minOxidizerFluxKgM2S, 62.0);
    EXPECT_DOUBLE_EQ(george->maxOxidizerFluxKgM2S, 310.0);
    EXPECT_TRUE(george->source.startsWith(QStringLiteral("Zilliac and Karabeyoglu")));
    EXPECT_TRUE(george->source.contains(QStringLiteral(", Table 2, no. 4 \"HTPB\"")));
}

TEST(RegressionLawJson, ReaderCases)
{
    struct Case {
        const char* text;
        QStringList problems;
        const char* builtInId;
    };
    // A non-blank builtInId allows no other key. A blank one counts as a user law, whose keys are
    // then read, yet the blank text is kept as read. In the last case the unknown key is listed
    // before the bad basis, although it comes second in the text.
    const Case cases[] = {
        {R"({"v": {"builtInId": "HTPB-N2O-REZAEI"}})", {}, "HTPB-N2O-REZAEI"},
        {R"({"v": {"builtInId": "HTPB-N2O-REZAEI", "name": "x"}})",
         {"L: a built-in law takes builtInId only"}, "HTPB-N2O-REZAEI"},
        {R"({"v": []})", {"L: must be an object"}, ""},
        {R"({"v": {"builtInId": "  ", "coefficient": "big", "basis": 3}})",
         {"L.coefficient: must be a number", "L.basis: must be \"mm/s_g/cm2-s\" or \"m/s_kg/m2-s\""},
         "  "},
        {R"({"v": {"basis": "MM/S_G/CM2-S", "colour": 1}})",
         {"L.colour: unknown key", "L.basis: must be \"mm/s_g/cm2-s\" or \"m/s_kg/m2-s\""}, ""},
    };
    for (const Case& c : cases) {
        QList<QString> problems;
        const RegressionLaw law = readRegressionLaw(json(c.text), QStringLiteral("L"), problems);
        EXPECT_EQ(QStringList(problems), c.problems) << c.text;
        EXPECT_EQ(law.builtInId, QString::fromUtf8(c.builtInId)) << c.text;
        // A missing or unreadable basis leaves the default in place. Matching is case sensitive,
        // so "MM/S_G/CM2-S" is refused.
        EXPECT_EQ(law.basis, RegressionLawBasis::MmSGCm2S) << c.text;
    }
    QList<QString> problems;
    const RegressionLaw blank = readRegressionLaw(
        json(R"({"v": {"builtInId": " ", "coefficient": "x"}})"), QStringLiteral("L"), problems);
    // An unreadable coefficient becomes NaN, not 0, and NaN also fails the later check for a
    // finite number above 0.
    EXPECT_TRUE(std::isnan(blank.coefficient));
    EXPECT_FALSE(regressionLawJson(blank).contains(QStringLiteral("builtInId")));
}

TEST(RegressionLawJson, UserLawChecks)
{
    struct Case {
        RegressionLaw law;
        QStringList problems;
    };
    const QString range = QStringLiteral("L: the tested oxidizer-flux range must have 0 <= minimum < "
                                         "maximum in kg/m²·s, or both 0 when the source states none "
                                         "(got %1 to %2)");
    // Both ends of the exponent range, 0 and 1, are accepted. The value 1.0000001 is refused,
    // though the message rounds it to 1. Equal limits pass only when both are 0, which means no
    // stated range, so 10 to 10 fails.
    const Case cases[] = {
        {userLaw(0.1, 0.5, 0, 0, "paper"), {}},
        {userLaw(0.1, 0.0, 1, 2, "paper"), {}},
        {userLaw(0.1, 1.0, 1, 2, "paper"), {}},
        {userLaw(0.1, 1.0000001, 0, 0, "paper"), {"L.exponent: must be from 0 to 1 (got 1)"}},
        {userLaw(0.1, 0.5, 10, 10, "paper"), {range.arg("10", "10")}},
        {userLaw(0.1, 0.5, -1, 10, "paper"), {range.arg("-1", "10")}},
        {userLaw(std::nan(""), 0.5, 0, 0, "  "),
         {"L.coefficient: must be a finite number > 0 (got nan). Choose a built-in law or enter a "
          "published one with its source",
          "L.source: a regression law of your own needs its source"}},
    };
    for (const Case& c : cases) {
        QList<QString> problems;
        checkUserRegressionLaw(c.law, QStringLiteral("L"), problems);
        EXPECT_EQ(QStringList(problems), c.problems);
    }
    RegressionLaw law = userLaw(0.1, 0.5, 1, 2, "paper");
    // Conditions are written only when filled in, hence seven keys here and eight once they are
    // set.
    EXPECT_EQ(regressionLawJson(law).size(), 7);
    law.conditions = QStringLiteral("three tests");
    const QJsonObject written = regressionLawJson(law);
    EXPECT_EQ(written.size(), 8);
    QList<QString> problems;
    const RegressionLaw back = readRegressionLaw(written, QStringLiteral("L"), problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(back.coefficient, law.coefficient);
    EXPECT_EQ(back.conditions, law.conditions);
}

TEST(HybridInputsJson, ExampleRoundTripsAndWriterRules)
{
    const HybridMotorInputs example = exampleHybridMotorInputs();
    const HybridMotorInputs back = hybridMotorInputsFromJson(hybridMotorInputsToJson(example));
    EXPECT_TRUE(back.problems.isEmpty());
    // Comparing the JSON covers all written fields at once; the lines below spot-check values,
    // since a field lost on both sides would still compare equal.
    EXPECT_EQ(hybridMotorInputsToJson(back), hybridMotorInputsToJson(example));
    EXPECT_EQ(back.regressionLaw.builtInId, QStringLiteral("HTPB-N2O-REZAEI"));
    EXPECT_TRUE(back.ignitionAndTailoff);
    EXPECT_EQ(back.sizing.chamberPressurePa, 3.0e6);

    HybridMotorInputs in;
    // The writer leaves out what is at its default: no feed block at first, then one holding just
    // the temperature that was set.
    EXPECT_FALSE(hybridMotorInputsToJson(in).contains(QStringLiteral("feed")));
    in.feed.supplyTemperatureK = 290;
    const QJsonObject feed = hybridMotorInputsToJson(in).value(QStringLiteral("feed")).toObject();
    EXPECT_TRUE(feed.contains(QStringLiteral("supplyTemperatureK")));
    EXPECT_FALSE(feed.contains(QStringLiteral("supplyPressurePa")));
    in.fuelDensitySource = QStringLiteral("lab");
    // A density source set on otherwise default inputs is not written.
    EXPECT_FALSE(hybridMotorInputsToJson(in).contains(QStringLiteral("fuelDensitySource")));

    const HybridMotorInputs counts = hybridMotorInputsFromJson(
        json(R"({"v": {"feed": {"mode": "nitrous_blowdown", "injectorOrificeCount": 1000000}}})"));
    EXPECT_TRUE(counts.problems.isEmpty());
    EXPECT_EQ(counts.feed.injectorOrificeCount, 1000000);
    // One million orifices is the highest accepted count. A fraction, a negative, one above the
    // limit and a number given as a string each yield 0 and a single problem.
    for (const char* bad : {"4.5", "-1", "1000001", "\"4\""}) {
        const QByteArray text = QByteArray(R"({"v": {"feed": {"injectorOrificeCount": )") + bad + "}}}";
        const HybridMotorInputs r = hybridMotorInputsFromJson(json(text.constData()));
        EXPECT_EQ(r.feed.injectorOrificeCount, 0) << bad;
        EXPECT_EQ(r.problems.size(), 1) << bad;
    }
}

TEST(HybridInputsJson, SharedAmbientPressureOnlyForHybrid)
{
    const QJsonObject body =
        QJsonDocument::fromJson(R"({"ambientPressurePa": "sea level"})").object();
    for (EngineType type : {EngineType::Hybrid, EngineType::Solid, EngineType::Liquid}) {
        ProjectData p;
        p.engineType = type;
        checkHybridSharedInputs(p, body);
        // The body is the same for all three types, so the unreadable ambient pressure must add a
        // problem for the hybrid alone.
        EXPECT_EQ(p.hybrid.problems.size(), type == EngineType::Hybrid ? 1 : 0);
    }
}
