/*
 * Compares two kept records in three ways: outcome rows paired by key, inputs that differ, and
 * caveats about how far the two may be compared. The helpers row(), json() and record() build both
 * sides, so a case states little beyond what it varies. The functions under test take the baseline
 * first and the candidate second, and swapping them would flip signs and texts. Expected texts and
 * the order of entries are matched exactly, so a change of wording or order has to be made here as
 * well. The tests share constants only and can run in any order.
 */
#include "pages/compare/compare_rows.h"

#include "tests/support/qt_print.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Marks a number that is absent. NaN is unequal even to itself, so results that should be NaN are
// checked with std::isnan, not with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds one outcome row. An unavailable row drops the value passed in and holds NaN, and the last
// field is true only when the row is both available and finite. So row("d", 0.0, "height", false)
// carries no zero that a subtraction could pick up.
KeptRow row(const char* key, double value, const char* quantity = "height", bool available = true)
{
    return {QLatin1String(key), QStringLiteral("Flight"), QStringLiteral("Label of ") + QLatin1String(key),
            QLatin1String(quantity), available ? value : kNaN, available && std::isfinite(value)};
}

// Parses a literal into its top-level object. Qt gives an empty object for text that does not
// parse or whose root is not an object, so a slip in a literal shows up as missing entries and not
// as a parse error.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The fixture pair: two small records of one solid design, the candidate's fin span changed.
const char* const kBaselineInputs =
    R"({"projectName":"A","customer":"x","notes":"n","engineType":"solid","ambientPressurePa":101325,
        "solid":{"segments":[{"lengthM":0.1}],"burnRateTable":[1,2,3]},
        "flight":{"vehicle":{"fins":[{"spanM":0.1,"count":3}]}}})";
const char* const kCandidateInputs =
    R"({"projectName":"B","customer":"y","notes":"m","engineType":"solid","ambientPressurePa":101325,
        "solid":{"segments":[{"lengthM":0.1}],"burnRateTable":[1,2,3]},
        "flight":{"vehicle":{"fins":[{"spanM":0.11,"count":3}]}}})";

TEST(CompareRows, DifferenceIsCandidateLessBaselineAndPercentIsOfTheBaselinesMagnitude)
{
    // State 0 means that percent holds a number, 1 that the baseline is zero and there is nothing
    // to divide by. First case: -2 - (-4) = 2, and 2 / |-4| gives +50 %, where dividing by the
    // signed baseline would give -50 %. Negative zero has to take the same branch as zero.
    const struct {
        double baseline;
        double candidate;
        double difference;
        int percentState;
        double percent;
    } cases[] = {
        {-4.0, -2.0, 2.0, 0, 50.0},
        {1000.0, 1250.0, 250.0, 0, 25.0},
        {0.0, 5.0, 5.0, 1, kNaN},
        {-0.0, 5.0, 5.0, 1, kNaN},
        {0.1, 0.1, 0.0, 0, 0.0},
    };
    for (const auto& c : cases) {
        const QList<CompareRow> rows = compareRows({row("flight.apogee", c.baseline)}, {row("flight.apogee", c.candidate)});
        ASSERT_EQ(rows.size(), 1);
        const CompareRow& r = rows[0];
        EXPECT_TRUE(r.hasDifference);
        // Exact comparison works because the differences in the table come out without rounding,
        // 0.1 - 0.1 included.
        EXPECT_EQ(r.difference, c.difference);
        EXPECT_EQ(r.percentState, c.percentState);
        if (c.percentState == 0)
            EXPECT_EQ(r.percent, c.percent);
        else
            EXPECT_TRUE(std::isnan(r.percent));
    }
}

TEST(CompareRows, AMissingOrUnavailableSideNeverDifferencesFromZero)
{
    // Each key lacks a side in its own way: a has no usable candidate, b no usable baseline, c is
    // not in the candidate, e is not in the baseline, and d is listed on both sides but available
    // on neither.
    const QList<KeptRow> baseline = {row("a", 1.0), row("b", kNaN, "height", false), row("c", 3.0),
                                     row("d", 0.0, "height", false)};
    const QList<KeptRow> candidate = {row("a", 2.0, "height", false), row("b", 2.0), row("e", 7.0),
                                      row("d", 0.0, "height", false)};
    const QList<CompareRow> rows = compareRows(baseline, candidate);
    ASSERT_EQ(rows.size(), 5);
    // The candidate lists e before d, but d takes its place from the baseline's order, so e still
    // ends up last.
    const QStringList keys = {rows[0].key, rows[1].key, rows[2].key, rows[3].key, rows[4].key};
    EXPECT_EQ(keys, QStringList({"a", "b", "c", "d", "e"}));  // candidate-only keys come last
    for (const CompareRow& r : rows) {
        EXPECT_FALSE(r.hasDifference) << r.key.toStdString();
        EXPECT_EQ(r.percentState, 2) << r.key.toStdString();
        EXPECT_TRUE(std::isnan(r.difference)) << r.key.toStdString();
    }
    // inBaseline and inCandidate are about the key being listed, hasBaseline and hasCandidate
    // about a usable value. Row d is listed on both sides and still has neither value.
    EXPECT_TRUE(rows[2].inBaseline && !rows[2].inCandidate);
    EXPECT_TRUE(!rows[4].inBaseline && rows[4].inCandidate && rows[4].hasCandidate);
    EXPECT_FALSE(rows[3].hasBaseline || rows[3].hasCandidate);
    EXPECT_TRUE(std::isnan(rows[3].baseline) && std::isnan(rows[3].candidate));
}

TEST(CompareRows, DifferentQuantitiesGiveTheNoteAndNoDifference)
{
    // Both values are usable, so it is the quantity alone that prevents the difference. Both are
    // SI metres, yet a length is displayed in mm and a height in m, so one difference could not be
    // shown for the two.
    const QList<CompareRow> rows = compareRows({row("x", 1.0, "length")}, {row("x", 2.0, "height")});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].hasBaseline && rows[0].hasCandidate);
    EXPECT_FALSE(rows[0].hasDifference);
    EXPECT_EQ(rows[0].note, QStringLiteral("the two records state this outcome in different quantities"));
    EXPECT_EQ(rows[0].quantity, QStringLiteral("length"));  // the baseline's texts stand
}

TEST(CompareRows, ALaterRowOfOneKeyReplacesTheEarlierValue)
{
    // The repeated key gives one row, not two, and its last value counts: 6 - 4 = 2. Had the first
    // value been kept, the difference would be 5.
    const QList<CompareRow> rows = compareRows({row("x", 1.0), row("x", 4.0)}, {row("x", 6.0)});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].baseline, 4.0);
    EXPECT_EQ(rows[0].difference, 2.0);
}

TEST(InputDifferences, OnlyTheChangedSpanDiffersAndNamesAndNotesAreIgnored)
{
    // The fixtures also differ in projectName, customer and notes, which must add no entry. fins
    // is a list of objects and is walked element by element, hence the index in the path.
    const QList<InputDifference> d = inputDifferences(json(kBaselineInputs), json(kCandidateInputs));
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].path, QStringLiteral("flight.vehicle.fins[0].spanM"));
    EXPECT_EQ(d[0].kind, QStringLiteral("changed"));
    EXPECT_EQ(d[0].baseline, QStringLiteral("0.1"));
    EXPECT_EQ(d[0].candidate, QStringLiteral("0.11"));
    EXPECT_TRUE(inputDifferences(json(kBaselineInputs), json(kBaselineInputs)).isEmpty());
}

TEST(InputDifferences, EdgeCases)
{
    // A list of numbers is one entry whose texts give only the count, so [1,2,3] against [1,2,4]
    // reads 3 values on both sides and the kind array tells of the change. An empty object has no
    // leaves and counts as absent. Where a number becomes an object, the old leaf is removed and
    // each new one added. notes is skipped only at the top level, so x.notes is reported. Numbers
    // compare by value: 1 equals 1.0 and 0 equals -0.0.
    const struct {
        const char* baseline;
        const char* candidate;
        QList<QStringList> expected;  // path, baseline text, candidate text, kind
    } cases[] = {
        {R"({"t":[1,2,3]})", R"({"t":[1,2,3,4]})", {{"t", "3 values", "4 values", "array"}}},
        {R"({"t":[1,2,3]})", R"({"t":[1,2,4]})", {{"t", "3 values", "3 values", "array"}}},
        {R"({"t":[]})", R"({"t":[1]})", {{"t", "empty list", "1 value", "array"}}},
        {R"({})", R"({"n":2})", {{"n", "(not in this record)", "2", "added"}}},
        {R"({"n":2})", R"({})", {{"n", "2", "(not in this record)", "removed"}}},
        {R"({"e":{}})", R"({})", {}},
        {R"({"s":"a b"})", R"({"s":"a\"b"})", {{"s", "\"a b\"", "\"a\"b\"", "changed"}}},
        {R"({"f":true,"z":null})", R"({"f":false,"z":1})", {{"f", "true", "false", "changed"}, {"z", "null", "1", "changed"}}},
        {R"({"m":1})", R"({"m":{"a":1,"b":"x"}})",
         {{"m", "1", "(not in this record)", "removed"}, {"m.a", "(not in this record)", "1", "added"},
          {"m.b", "(not in this record)", "\"x\"", "added"}}},
        {R"({"o":[{"a":1},{"a":2}]})", R"({"o":[{"a":1},{"a":3}]})", {{"o[1].a", "2", "3", "changed"}}},
        {R"({"o":[{"a":1}]})", R"({"o":[{"a":1},{"a":3}]})", {{"o[1].a", "(not in this record)", "3", "added"}}},
        {R"({"projectName":"a","notes":"b","customer":"c","x":{"notes":"d"}})",
         R"({"projectName":"e","notes":"f","customer":"g","x":{"notes":"h"}})",
         {{"x.notes", "\"d\"", "\"h\"", "changed"}}},
        {R"({"n":1,"k":0})", R"({"n":1.0,"k":-0.0})", {}},
    };
    for (const auto& c : cases) {
        const QList<InputDifference> d = inputDifferences(json(c.baseline), json(c.candidate));
        // Each entry becomes a list of its four texts in the order of the table's columns, so one
        // equality check covers the count, the order and the content of the entries.
        QList<QStringList> got;
        for (const InputDifference& e : d)
            got.append({e.path, e.baseline, e.candidate, e.kind});
        EXPECT_EQ(got, c.expected) << c.baseline << " -> " << c.candidate;
    }
}

// Ten significant digits would read these two numbers alike; the entry must still show a change.
TEST(InputDifferences, NumbersThatReadAlikeInTenDigitsAreWrittenInFull)
{
    QJsonObject a;
    QJsonObject b;
    // At ten digits both numbers round to 0.1234567890, written 0.123456789 without its trailing
    // zero. That is the short text the last check expects once the other number is clearly
    // different.
    a.insert(QStringLiteral("x"), 0.12345678901);
    b.insert(QStringLiteral("x"), 0.12345678902);
    const QList<InputDifference> d = inputDifferences(a, b);
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].kind, QStringLiteral("changed"));
    EXPECT_NE(d[0].baseline, d[0].candidate);
    // The long text must parse back to the very same double, which a text with merely a few more
    // digits need not do.
    EXPECT_EQ(d[0].baseline.toDouble(), 0.12345678901);
    EXPECT_EQ(d[0].candidate.toDouble(), 0.12345678902);
    // A number that ten digits already tell apart keeps its short text.
    b.insert(QStringLiteral("x"), 0.11);
    EXPECT_EQ(inputDifferences(a, b).constFirst().baseline, QStringLiteral("0.123456789"));
}

TEST(JsonLeaves, NumberListsAreOneLeafAndOtherArraysGoElementByElement)
{
    // A null is allowed in a number list, so [1,null,2] is the single leaf a.b. c holds lists, not
    // numbers, so it is entered, and each inner list ends there as a leaf of its own. The empty d
    // counts as a number list too, which keeps it visible as a leaf. With the empty prefix the
    // paths start at the top-level names.
    QList<QPair<QString, QJsonValue>> leaves;
    jsonLeaves(json(R"({"a":{"b":[1,null,2],"c":[[1],[2]]},"d":[]})"), QString(), leaves);
    QStringList paths;
    for (const auto& leaf : leaves)
        paths.append(leaf.first);
    EXPECT_EQ(paths, QStringList({"a.b", "a.c[0]", "a.c[1]", "d"}));
    EXPECT_TRUE(isNumberList(QJsonArray()));
    EXPECT_TRUE(isNumberList(QJsonArray{1, QJsonValue::Null}));
    EXPECT_FALSE(isNumberList(QJsonArray{1, QStringLiteral("x")}));
    EXPECT_FALSE(isNumberList(QJsonValue(3)));
}

TEST(JsonValueText, Texts)
{
    // Numbers have at most ten significant digits and no padding zeros: 1/3 gives ten threes, 0.11
    // stays as it is. Strings are put in quotes with their inner quotes unescaped, so the text is
    // not JSON that can be parsed back.
    EXPECT_EQ(inputValueText(QJsonValue(0.11)), QStringLiteral("0.11"));
    EXPECT_EQ(inputValueText(QJsonValue(1.0 / 3.0)), QStringLiteral("0.3333333333"));
    EXPECT_EQ(inputValueText(QJsonValue(true)), QStringLiteral("true"));
    EXPECT_EQ(inputValueText(QJsonValue(QJsonValue::Null)), QStringLiteral("null"));
    EXPECT_EQ(inputValueText(QJsonValue(QStringLiteral("a\"b"))), QStringLiteral("\"a\"b\""));
    EXPECT_EQ(inputValueText(QJsonArray()), QStringLiteral("empty list"));
    EXPECT_EQ(inputValueText(QJsonArray{1}), QStringLiteral("1 value"));
    EXPECT_EQ(inputValueText(QJsonArray{1, 2, 3}), QStringLiteral("3 values"));
    EXPECT_EQ(inputValueText(QJsonObject()), QStringLiteral("empty"));
    EXPECT_EQ(inputValueText(json(R"({"a":1})")), QStringLiteral("object"));
    // Undefined is what Qt returns for a name that an object lacks. It gives an empty text,
    // whereas a stored null reads null.
    EXPECT_EQ(inputValueText(QJsonValue(QJsonValue::Undefined)), QString());
}

// Two calls with the same arguments give records without any caveat between them: they share the
// aerodynamic basis, and the builds and warnings stay at their defaults. A test can then change
// one side and see the caveat that follows from it.
KeptResult record(const char* engineType, QList<QString> motors, bool solved)
{
    KeptResult r;
    r.id = QStringLiteral("id");
    r.engineType = QLatin1String(engineType);
    r.motorsFlown = std::move(motors);
    r.flightSolved = solved;
    r.aeroBasis = QStringLiteral("Aerodynamics flown: the build-up.");
    return r;
}

// Keeps the texts in the order compareCaveats() gives them and leaves out the details, so
// comparing the whole list also catches an extra or misplaced caveat.
QStringList caveatTexts(const KeptResult& a, const KeptResult& b)
{
    QStringList out;
    for (const CompareCaveat& c : compareCaveats(a, b))
        out.append(c.text);
    return out;
}

TEST(CompareCaveats, EdgeCases)
{
    const QString own = QStringLiteral("Flight motor: this project's motor (I180)");
    const QString file = QStringLiteral("Flight motor: K550 (motor file)");
    KeptResult a = record("solid", {own}, true);
    KeptResult b = record("solid", {own}, true);
    EXPECT_TRUE(caveatTexts(a, b).isEmpty());

    // Solved against not solved: caveat 5 naming the candidate, no aerodynamics caveat.
    b.flightSolved = false;
    // The two bases now differ, which would give a caveat if both flights were solved, as the
    // hybrid pair further down shows.
    b.aeroBasis = QStringLiteral("No flight was solved.");
    EXPECT_EQ(caveatTexts(a, b),
              QStringList({"The flight is not solved in the candidate: only the motor rows compare."}));
    // With neither flight solved, one caveat speaks for both records instead of one for each.
    a.flightSolved = false;
    EXPECT_EQ(caveatTexts(a, b),
              QStringList({"The flight is not solved in either record: only the motor rows compare."}));

    // A motor file flown beside the designed motor: caveats 2 and 3.
    KeptResult c = record("solid", {own}, true);
    // Both records are of solid motors, so no caveat about kinds comes before the one about the
    // motors flown.
    KeptResult d = record("solid", {file}, true);
    EXPECT_EQ(caveatTexts(c, d),
              QStringList({"Different motors flown. Baseline: " + own + ". Candidate: " + file + ".",
                           "The motor rows are the project's designed motor; where a motor file was flown, the flight "
                           "rows are of the file's motor."}));

    // A vehicle flight on a file and a designed solid motor: kinds differ, no caveat 3 for the file.
    KeptResult v = record("vehicle_flight", {file}, true);
    // An empty motor list is put into words as "no flight" in the caveat about motors.
    KeptResult s = record("solid", {}, false);
    const QStringList kinds = caveatTexts(v, s);
    // Only the first three caveats are checked, hence "at least". The assertion ends the test
    // before a shorter list could be indexed past its end.
    ASSERT_GE(kinds.size(), 3);
    EXPECT_EQ(kinds[0], QStringLiteral("Different kinds of record: the baseline is a vehicle flown on a motor file, with "
                                       "no designed motor, the candidate a designed solid motor. Only the outcomes both "
                                       "have are differenced."));
    EXPECT_EQ(kinds[1], QStringLiteral("Different motors flown. Baseline: ") + file +
                            QStringLiteral(". Candidate: no flight."));
    EXPECT_EQ(kinds[2], QStringLiteral("The flight is not solved in the candidate: only the motor rows compare."));

    // Bases, builds and warnings.
    KeptResult e = record("hybrid", {own}, true);
    KeptResult f = record("hybrid", {own}, true);
    f.aeroBasis = QStringLiteral("Aerodynamics flown: the CFD table.");
    // e is left without a build commit, which its caveat words as unknown. The caveats are
    // expected in the order basis, builds, baseline warnings, candidate warnings.
    e.sourceDigest = QStringLiteral("d1");
    f.sourceDigest = QStringLiteral("d2");
    f.buildCommit = QStringLiteral("abc123");
    e.warnings = {QStringLiteral("Motor: one")};
    f.warnings = {QStringLiteral("Motor: two"), QStringLiteral("Flight: three")};
    const QList<CompareCaveat> all = compareCaveats(e, f);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].text, QStringLiteral("Different aerodynamic basis. Baseline: Aerodynamics flown: the build-up. "
                                          "Candidate: Aerodynamics flown: the CFD table."));
    EXPECT_EQ(all[1].text, QStringLiteral("Made by different builds (baseline unknown, candidate abc123): a difference "
                                          "may come from a change in the app, not only in the design."));
    // The text only counts the warnings, with the singular for one. The messages themselves go
    // into the detail, joined by line breaks with none at the end.
    EXPECT_EQ(all[2].text, QStringLiteral("Baseline was solved with 1 warning."));
    EXPECT_EQ(all[2].detail, QStringLiteral("Motor: one"));
    EXPECT_EQ(all[3].text, QStringLiteral("Candidate was solved with 2 warnings."));
    EXPECT_EQ(all[3].detail, QStringLiteral("Motor: two\nFlight: three"));
}

TEST(RecordKindText, NamesTheKind)
{
    // These phrases are set into the middle of the caveat about different kinds, so they begin in
    // lower case and have no full stop.
    EXPECT_EQ(recordKindText(record("hybrid", {}, false)), QStringLiteral("a designed hybrid motor"));
    EXPECT_EQ(recordKindText(record("vehicle_flight", {}, false)),
              QStringLiteral("a vehicle flown on a motor file, with no designed motor"));
}

}  // namespace
}  // namespace thlm
