/*
 * Tests the solid motor records one layer at a time: the propellant entries and their check, the
 * strict reader and the writer of the solid section, and the JSON made from burn and motor
 * results. Small helpers build a sound propellant entry or read a snippet, and the tests then
 * spoil one field to see a single effect. Reading and checking are separate steps: a missing
 * number can pass the reader as NaN and is reported only when the check runs. On the way out,
 * values that do not apply are left out, while gaps inside a curve become null.
 */
#include "project/burn_history.h"
#include "project/solid_inputs.h"
#include "project/solid_propellant.h"
#include "project/solid_result.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Text that is not a JSON object gives an empty object, so a mistyped expectation fails in the
// comparison that uses it.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Takes a whole project text and passes on only the value under "solid", which is why the cases
// below carry that outer key.
SolidMotorInputs readSolid(const char* text)
{
    return solidMotorInputsFromJson(QJsonDocument::fromJson(QByteArray(text)).object().value(QStringLiteral("solid")));
}

// Builds a sound range from two pressures in Pa, a coefficient and an exponent. Basis and source
// are fixed so that they cannot cause a message of their own.
BurnRateRange range(double lo, double hi, double a, double n)
{
    return {lo, hi, a, BurnRateCoefficientBasis::MmSMpa, n, QStringLiteral("test data")};
}

// The smallest entry that passes the check: a name, three values with their sources and one
// burn-rate range. Gas viscosity is left unset because the check does not ask for it. Tests that
// spoil one field of this entry can expect one message.
SolidPropellant userEntry()
{
    SolidPropellant p;
    p.name = QStringLiteral("Test");
    p.densityKgM3 = 1800;
    p.densitySource = QStringLiteral("s");
    p.gamma = 1.2;
    p.gammaSource = QStringLiteral("s");
    p.cStarMS = 900;
    p.cStarSource = QStringLiteral("s");
    p.burnRateRanges = {range(1e5, 1e6, 5, 0.4)};
    return p;
}

TEST(SolidPropellantRecords, BuiltInEntriesAreFoundAndPassTheCheck)
{
    // The size is asserted first because the lines below index the list directly.
    ASSERT_EQ(builtInSolidPropellants().size(), 2u);
    EXPECT_EQ(builtInSolidPropellants()[0].builtInId, QStringLiteral("KNDX-NAKKA"));
    const SolidPropellant* knsb = findBuiltInSolidPropellant(QStringLiteral(" KNSB-NAKKA "));
    ASSERT_NE(knsb, nullptr);
    // Compares addresses: the lookup returns the entry in the shared list and not a copy of it.
    EXPECT_EQ(knsb, &builtInSolidPropellants()[1]);
    // Spaces around an id are trimmed, but case counts, unlike in the lookups for hybrid
    // materials.
    EXPECT_EQ(findBuiltInSolidPropellant(QStringLiteral("knsb-nakka")), nullptr);
    EXPECT_EQ(findBuiltInSolidPropellant(QString()), nullptr);
    EXPECT_EQ(findBuiltInSolidPropellant(QStringLiteral("APCP")), nullptr);
    EXPECT_TRUE(knsb->densitySource.endsWith(QStringLiteral("; read 2026-10-11")));
    EXPECT_TRUE(builtInSolidPropellants()[0].densitySource.contains(QStringLiteral("\"Density, ideal\" 1.879 g/cm³")));
    // The shipped entries must meet the rules set for user entries, down to having no warning, so
    // an exponent of 1 or more in one of their ranges would fail here.
    for (const SolidPropellant& entry : builtInSolidPropellants()) {
        QList<QString> errors, warnings;
        EXPECT_TRUE(checkSolidPropellant(entry, QStringLiteral("p"), errors, warnings));
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_TRUE(warnings.isEmpty());
        ASSERT_EQ(entry.burnRateRanges.size(), 5);
    }
}

TEST(SolidPropellantRecords, CheckMessages)
{
    SolidPropellant nameOnly;
    nameOnly.name = QStringLiteral("x");
    QList<QString> errors, warnings;
    EXPECT_FALSE(checkSolidPropellant(nameOnly, QStringLiteral("P"), errors, warnings));
    // Only the four missing values are reported. A value that was not given does not also bring a
    // complaint about its missing source.
    ASSERT_EQ(errors.size(), 4);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("P.densityKgM3:")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("P.gamma:")));
    EXPECT_TRUE(errors[2].startsWith(QStringLiteral("P.cStarMS: not given")));
    EXPECT_TRUE(errors[3].startsWith(QStringLiteral("P.burnRateRanges: no burn-rate law")));

    // Brackets the accepted range of gamma. 5/3 still passes and 1.7 does not; at the low end
    // 1.000001 passes and 1.0000009 does not, so being just above 1 is not enough.
    const struct { double gamma; bool ok; } gammas[] = {{5.0 / 3.0, true}, {1.000001, true}, {1.7, false}, {1.0000009, false}};
    for (const auto& g : gammas) {
        SolidPropellant p = userEntry();
        p.gamma = g.gamma;
        QList<QString> e, w;
        EXPECT_EQ(checkSolidPropellant(p, QStringLiteral("P"), e, w), g.ok) << g.gamma;
    }

    SolidPropellant negativeCstar = userEntry();
    negativeCstar.cStarMS = -5;
    errors.clear();
    checkSolidPropellant(negativeCstar, QStringLiteral("P"), errors, warnings);
    // value(0) gives an empty string for an empty list, so a missing message shows as a mismatch
    // and not as a read past the end.
    EXPECT_EQ(errors.value(0), QStringLiteral("P.cStarMS: must be a finite number > 0 m/s, or 0 for not given (got -5)"));
    SolidPropellant unsourced = userEntry();
    unsourced.cStarSource.clear();
    errors.clear();
    checkSolidPropellant(unsourced, QStringLiteral("P"), errors, warnings);
    EXPECT_EQ(errors.value(0), QStringLiteral("P.cStarSource: c* is given without a source"));

    SolidPropellant unitExponent = userEntry();
    // An exponent of exactly 1 already brings the warning, yet the entry still passes the check.
    unitExponent.burnRateRanges = {range(1e5, 1e6, 5, 1.0)};
    errors.clear();
    warnings.clear();
    EXPECT_TRUE(checkSolidPropellant(unitExponent, QStringLiteral("P"), errors, warnings));
    EXPECT_EQ(warnings.size(), 1);

    SolidPropellant overlapping = userEntry();
    // The second range starts at 9e5 Pa, below the 1e6 Pa where the first one ends.
    overlapping.burnRateRanges = {range(1e5, 1e6, 5, 0.4), range(9e5, 2e6, 5, 0.4)};
    errors.clear();
    checkSolidPropellant(overlapping, QStringLiteral("P"), errors, warnings);
    EXPECT_EQ(errors.value(0), QStringLiteral("P.burnRateRanges[1].minPressurePa: ranges must be in ascending pressure order "
                                              "and must not overlap (900000 Pa is below the previous range's maximum "
                                              "1000000 Pa)"));
    SolidPropellant touching = userEntry();
    // Both ranges name 1e6 Pa, one as its end and the other as its start, and that is allowed.
    touching.burnRateRanges = {range(1e5, 1e6, 5, 0.4), range(1e6, 2e6, 5, 0.4)};
    errors.clear();
    EXPECT_TRUE(checkSolidPropellant(touching, QStringLiteral("P"), errors, warnings));
}

TEST(SolidPropellantRecords, MissingRangeNumbersAndCompactWriting)
{
    // A range without a coefficient reads NaN, which the check reports as missing.
    QList<QString> problems;
    const SolidPropellant read = solidPropellantFromJson(
        parse(R"({"name": "T", "burnRateRanges": [{"minPressurePa": 1e5, "maxPressurePa": 1e6,
                  "coefficientBasis": "mm_s_mpa", "exponent": 0.4, "source": "s"}]})"),
        QStringLiteral("P"), problems);
    EXPECT_TRUE(problems.isEmpty());
    ASSERT_EQ(read.burnRateRanges.size(), 1);
    EXPECT_TRUE(std::isnan(read.burnRateRanges[0].coefficient));
    SolidPropellant p = userEntry();
    // The range just read is put into an otherwise sound entry, so its missing coefficient is the
    // only thing left to report.
    p.burnRateRanges = read.burnRateRanges;
    QList<QString> errors, warnings;
    EXPECT_FALSE(checkSolidPropellant(p, QStringLiteral("P"), errors, warnings));
    EXPECT_EQ(errors, QList<QString>{QStringLiteral("P.burnRateRanges[0].coefficient: missing, or not a finite number > 0 (got nan)")});

    // A gas viscosity of 0 with no source is left out; a built-in entry is written as its id alone.
    const QJsonObject written = solidPropellantToJson(userEntry());
    EXPECT_FALSE(written.contains(QStringLiteral("gasViscosityPaS")));
    EXPECT_FALSE(written.contains(QStringLiteral("gasViscositySource")));
    EXPECT_FALSE(written.contains(QStringLiteral("builtInId")));
    QList<QString> none;
    // Reads the written entry back without the viscosity keys. Their absence must not count as a
    // problem, or a saved user entry could not be opened again.
    const SolidPropellant back = solidPropellantFromJson(written, QStringLiteral("P"), none);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(solidPropellantToJson(back), written);
    // The id alone is enough because the values come from the built-in list. The reader refuses
    // other propellant keys beside it, so writing them too would make the file unreadable.
    EXPECT_EQ(solidPropellantToJson(*findBuiltInSolidPropellant(QStringLiteral("KNDX-NAKKA"))),
              parse(R"({"builtInId": "KNDX-NAKKA"})"));
}

// Each snippet has one fault and must give one problem, so a reader that reported the same fault
// twice would fail.
TEST(SolidInputsRecords, StrictReaderReportsDottedPaths)
{
    // The count limits are met from several sides: 0, 2.5, 1000001 and the text "2" share one
    // message, although that message names only the lower limit. For portPoints, -1 and 1001 are
    // both refused as not being a whole number.
    const struct { const char* json; const char* problem; } cases[] = {
        {R"({"solid": []})", "solid: must be an object"},
        {R"({"solid": {"nozzle": 1}})", "solid.nozzle: unknown key"},
        {R"({"solid": {"grain": {}}})", "solid.grain.segments: must be an array"},
        {R"({"solid": {"grain": {"segments": [5]}}})", "solid.grain.segments[0]: must be an object"},
        {R"({"solid": {"grain": {"segments": [{"count": 2.5}]}}})", "solid.grain.segments[0].count: must be a whole number >= 1"},
        {R"({"solid": {"grain": {"segments": [{"count": 0}]}}})", "solid.grain.segments[0].count: must be a whole number >= 1"},
        {R"({"solid": {"grain": {"segments": [{"count": 1000001}]}}})", "solid.grain.segments[0].count: must be a whole number >= 1"},
        {R"({"solid": {"grain": {"segments": [{"count": "2"}]}}})", "solid.grain.segments[0].count: must be a whole number >= 1"},
        {R"({"solid": {"grain": {"segments": [{"portPoints": 1001}]}}})", "solid.grain.segments[0].portPoints: must be a whole number"},
        {R"({"solid": {"grain": {"segments": [{"portPoints": -1}]}}})", "solid.grain.segments[0].portPoints: must be a whole number"},
        {R"({"solid": {"grain": {"segments": [{"port": "Star"}]}}})",
         "solid.grain.segments[0].port: must be one of \"circular\", \"star\", \"finocyl\", \"moon\", \"custom\""},
        {R"({"solid": {"grain": {"segments": [{"portPolygonM": [[0, 0], [1]]}]}}})",
         "solid.grain.segments[0].portPolygonM: must be a list of [x, y] pairs in metres"},
        {R"({"solid": {"throatDiameterM": "9.5"}})", "solid.throatDiameterM: must be a number"},
        {R"({"solid": {"case": {"wallThickness": 1}}})", "solid.case.wallThickness: unknown key"},
        {R"({"solid": {"case": {"material": 5}}})", "solid.case.material: must be text"},
        {R"({"solid": {"case": {"yieldFactor": "1.3"}}})", "solid.case.yieldFactor: must be a number"},
        {R"({"solid": {"importNote": 3}})", "solid.importNote: must be text"},
        {R"({"solid": {"propellant": {"builtInId": "KNSB-NAKKA", "name": "x"}}})",
         "solid.propellant.name: not allowed next to builtInId; a built-in entry is selected by its id alone"},
    };
    for (const auto& c : cases) {
        const SolidMotorInputs in = readSolid(c.json);
        // Asserted before front() is called, which must not be used on an empty list.
        ASSERT_EQ(in.problems.size(), 1) << c.json;
        EXPECT_EQ(in.problems.front(), QString::fromUtf8(c.problem)) << c.json;
    }
    // From here on the values left behind are checked. A number of the wrong type reads as NaN, so
    // it cannot pass for a real diameter.
    EXPECT_TRUE(std::isnan(readSolid(R"({"solid": {"throatDiameterM": "9.5"}})").throatDiameterM));
    EXPECT_EQ(readSolid(R"({"solid": {"grain": {"segments": [{"count": 1000000}]}}})").segments[0].count, 1000000);
    // An unknown port name falls back to circular after it has been reported. Callers must look at
    // the problems before they trust the port.
    EXPECT_EQ(readSolid(R"({"solid": {"grain": {"segments": [{"port": "Star"}]}}})").segments[0].port, SolidPortKind::Circular);
    // An empty polygon is a valid list of pairs, while [[0, 0], [1]] is refused because its second
    // point has one number.
    EXPECT_TRUE(readSolid(R"({"solid": {"grain": {"segments": [{"portPolygonM": []}]}}})").problems.isEmpty());
    // Leaving out the grain gives no segments. A grain object without a segments array is
    // different and is reported, as in the cases above.
    EXPECT_TRUE(readSolid(R"({"solid": {}})").segments.isEmpty());
    EXPECT_TRUE(std::isnan(readSolid(R"({"solid": {"case": {"yieldFactor": "1.3"}}})").motorCase.yieldFactor));
}

// The writer leaves out what does not apply, and the reader must take the result without a
// problem.
TEST(SolidInputsRecords, WriterRoundTripsWhatApplies)
{
    SolidMotorInputs in = exampleSolidMotorInputs();
    const QJsonObject written = solidMotorInputsToJson(in);
    // The struct holds the five ranges of the built-in entry, but the JSON holds only its id.
    EXPECT_EQ(written.value(QStringLiteral("propellant")).toObject(), parse(R"({"builtInId": "KNSB-NAKKA"})"));
    EXPECT_EQ(written.value(QStringLiteral("ignitionAndTailoff")), QJsonValue(true));
    EXPECT_EQ(written.value(QStringLiteral("sizing")).toObject().size(), 4);
    EXPECT_FALSE(written.contains(QStringLiteral("case")));
    EXPECT_EQ(in.segments.size(), 1);
    EXPECT_EQ(in.segments[0].count, 2);
    EXPECT_EQ(in.propellant.burnRateRanges.size(), 5);  // a full copy of the built-in entry

    SolidGrainSegment star;
    star.port = SolidPortKind::Star;
    star.outerDiameterM = 0.1;
    // The core offset has no use for a star port. It is set here to show that the writer drops it,
    // so it reads back as 0 below.
    star.coreOffsetM = 0.01;
    in.segments = {star};
    in.motorCase.innerDiameterM = 0.1;  // an inner diameter alone does not describe a case
    const QJsonObject again = solidMotorInputsToJson(in);
    EXPECT_FALSE(again.contains(QStringLiteral("case")));
    const SolidMotorInputs back = solidMotorInputsFromJson(again);
    EXPECT_TRUE(back.problems.isEmpty());
    EXPECT_EQ(back.segments[0].port, SolidPortKind::Star);
    EXPECT_EQ(back.segments[0].coreOffsetM, 0.0);
}

// An empty history still writes its curve with six lists, so a consumer finds the same keys
// whether or not there are points.
TEST(SolidResultRecords, BurnHistoryJson)
{
    BurnHistory h;
    QJsonObject o = burnHistoryToJson(h);
    EXPECT_EQ(o.value(QStringLiteral("point_count")).toInt(), 0);
    EXPECT_FALSE(o.contains(QStringLiteral("motor_class")));
    EXPECT_EQ(o.value(QStringLiteral("curve")).toObject().size(), 6);
    h.curve.timeS = {0, 1};
    // JSON has no NaN. The writer puts null in its place and keeps the element, so index 1 in this
    // list still belongs to the time at index 1.
    h.curve.chamberPressurePa = {std::nan(""), 2};
    h.curve.thrustVacN = h.curve.thrustAmbientN = h.curve.massFlowKgS = h.curve.propellantMassKg = {1, 2};
    h.motorDesignation = QStringLiteral("J350");
    o = burnHistoryToJson(h);
    const QJsonArray pc = o.value(QStringLiteral("curve")).toObject().value(QStringLiteral("chamber_pressure_pa")).toArray();
    ASSERT_EQ(pc.size(), 2);
    EXPECT_TRUE(pc[0].isNull());
    EXPECT_EQ(pc[1].toDouble(), 2.0);
    // A designation without a motor class is not written: "J350" is set here, but the class is
    // still empty.
    EXPECT_FALSE(o.contains(QStringLiteral("motor_designation")));
    h.motorClass = QStringLiteral("J");
    h.motorDesignation.clear();
    o = burnHistoryToJson(h);
    EXPECT_EQ(o.value(QStringLiteral("motor_designation")).toString(), QString());
}

TEST(SolidResultRecords, SolidResultJson)
{
    SolidMotorResult r;
    // A result with nothing in it writes the model name alone. Errors, propellant and the other
    // parts appear only once they hold something.
    EXPECT_EQ(solidMotorResultToJson(r), parse(R"({"model": "quasi_steady_burn"})"));
    r.errors = {QStringLiteral("solid.x: bad")};
    EXPECT_EQ(solidMotorResultToJson(r), parse(R"({"model": "quasi_steady_burn", "errors": ["solid.x: bad"]})"));
    r.errors.clear();

    SolidPropellant p;
    // The spaces are deliberate. The origin is decided on the trimmed id, while the id itself is
    // written exactly as it was given.
    p.builtInId = QStringLiteral(" KNSB-NAKKA ");
    // A NaN density is left out of the JSON, but its source text is still written.
    p.densityKgM3 = std::nan("");
    p.densitySource = QStringLiteral("d");
    // This text is built into the longer c* source, where a semicolon follows it. The spaces at
    // the end and one full stop are removed, so "gamma source..  " becomes "gamma source." there.
    p.gammaSource = QStringLiteral("gamma source..  ");
    // 7 stands for a basis outside the named ones. It has to read back as empty text and not as
    // the name of some unit.
    p.burnRateRanges = {{1, 2, 3, static_cast<BurnRateCoefficientBasis>(7), 0.5, QStringLiteral("s")}};
    r.propellant = p;
    r.cstarIdealMS = 900;
    // A derived c* has no source of its own, so the source text is put together from the inputs of
    // the derivation, gamma among them.
    r.cstarDerived = true;
    QJsonObject prop = solidMotorResultToJson(r).value(QStringLiteral("propellant")).toObject();
    EXPECT_EQ(prop.value(QStringLiteral("origin")).toString(), QStringLiteral("built_in"));
    EXPECT_EQ(prop.value(QStringLiteral("built_in_id")).toString(), QStringLiteral(" KNSB-NAKKA "));
    EXPECT_FALSE(prop.contains(QStringLiteral("density_kg_m3")));
    EXPECT_EQ(prop.value(QStringLiteral("density_source")).toString(), QStringLiteral("d"));
    EXPECT_TRUE(prop.value(QStringLiteral("cstar_source")).toString().contains(QStringLiteral("gamma: gamma source.; flame")));
    EXPECT_EQ(prop.value(QStringLiteral("burn_rate_ranges")).toArray()[0].toObject().value(QStringLiteral("coefficient_basis")).toString(),
              QString());
    // An id made only of spaces counts as no id, so the same data is now reported as user defined
    // and the id key disappears.
    p.builtInId = QStringLiteral("   ");
    r.propellant = p;
    prop = solidMotorResultToJson(r).value(QStringLiteral("propellant")).toObject();
    EXPECT_EQ(prop.value(QStringLiteral("origin")).toString(), QStringLiteral("user_defined"));
    EXPECT_FALSE(prop.contains(QStringLiteral("built_in_id")));

    r.grainBurn.curve.webM = {0};
    // The point exists but its mass flux is unknown, so null is written and the list stays as long
    // as the web list.
    r.grainBurn.curve.portMassFluxKgM2S = {std::nan("")};
    r.grainBurn.erosiveBurning.note = QStringLiteral("Not screened: the propellant entry gives no gas viscosity.");
    const QJsonObject grain = solidMotorResultToJson(r).value(QStringLiteral("grain_burn")).toObject();
    const QJsonObject erosive = grain.value(QStringLiteral("erosive_burning")).toObject();
    // When no screening took place, the note gives the reason and ratio_max is left out, so that
    // no number can be mistaken for a result.
    EXPECT_EQ(erosive.value(QStringLiteral("screened")), QJsonValue(false));
    EXPECT_TRUE(erosive.contains(QStringLiteral("note")));
    EXPECT_FALSE(erosive.contains(QStringLiteral("ratio_max")));
    EXPECT_TRUE(grain.value(QStringLiteral("curve")).toObject().value(QStringLiteral("port_mass_flux_kg_m2_s")).toArray()[0].isNull());
    EXPECT_FALSE(solidMotorResultToJson(r).contains(QStringLiteral("case_check")));
    // An error alone is enough to make the case check appear. It is then written as not checked,
    // with the reason beside it.
    r.caseCheck.errors = {QStringLiteral("the case wall thickness must be above 0")};
    const QJsonObject cc = solidMotorResultToJson(r).value(QStringLiteral("case_check")).toObject();
    EXPECT_EQ(cc.value(QStringLiteral("checked")), QJsonValue(false));
    EXPECT_EQ(cc.value(QStringLiteral("errors")).toArray().size(), 1);
    // Called directly, the writer gives checked as false even for an empty result. Leaving out the
    // whole block, as above, is the work of solidMotorResultToJson.
    EXPECT_EQ(motorCaseResultToJson(MotorCaseResult()), parse(R"({"checked": false})"));
}

} // namespace
} // namespace thlm
