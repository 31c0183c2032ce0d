// The search request, reading the service's answer, and merging it with the built-in copy.

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_search.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

using test::answerOf;
using test::goodMotorRecord;

QString idOf(int i)
{
    // Pads the number with zeros to 24 lower-case hex digits, the length of a motor id: 9 ends in
    // "09" and 101 in "65". Different numbers give different ids, so two records clash only where
    // a test repeats a number.
    return QStringLiteral("%1").arg(i, 24, 16, QLatin1Char('0'));
}

TEST(CatalogSearch, RequestBodyIsExactlyFortyBytes)
{
    EXPECT_EQ(catalogSearchRequestBody(), QByteArrayLiteral("{\"availability\":\"all\",\"maxResults\":5000}"));
    // The literal above already fixes the length; the count pins the number that the transport
    // test expects as the body size.
    EXPECT_EQ(catalogSearchRequestBody().size(), 40);
    EXPECT_EQ(catalogSearchPath(), QStringLiteral("/api/v1/search.json"));
}

TEST(CatalogSearch, UnusableAnswers)
{
    // Each answer has one fault, and the error must begin with the given text. "[1]" parses, so
    // the parser itself has nothing to report, but the top level must be an object. The provider's
    // own error is looked for at the top and inside each criterion. The count of matches must be a
    // whole number, not negative and not beyond range, so 2.5, 1e300 and the text "2" all fail.
    const struct {
        QByteArray answer;
        const char* error;  // the beginning of the error
    } cases[] = {
        {QByteArrayLiteral("<html>busy</html>"), "the answer is not JSON ("},
        {QByteArrayLiteral("[1]"), "the answer is not JSON (no error occurred)"},
        {QByteArrayLiteral("{\"error\":\"bad key\",\"matches\":1,\"results\":[]}"), "the provider reported: bad key"},
        {QByteArrayLiteral("{\"criteria\":[{\"name\":\"x\"},{\"error\":\"no such field\"}],\"matches\":0,\"results\":[]}"),
         "the provider reported: no such field"},
        {QByteArrayLiteral("{\"matches\":-1,\"results\":[]}"), "the answer has no count of matches or no results"},
        {QByteArrayLiteral("{\"matches\":2.5,\"results\":[]}"), "the answer has no count of matches or no results"},
        {QByteArrayLiteral("{\"matches\":1e300,\"results\":[]}"), "the answer has no count of matches or no results"},
        {QByteArrayLiteral("{\"matches\":2}"), "the answer has no count of matches or no results"},
        {QByteArrayLiteral("{\"matches\":\"2\",\"results\":[]}"), "the answer has no count of matches or no results"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.error);
        const CatalogSearchRead r = readCatalogSearch(k.answer);
        EXPECT_TRUE(r.error.startsWith(QLatin1String(k.error))) << r.error.toStdString();
        EXPECT_TRUE(r.motors.empty());
        // -1 means that no count was read, which keeps a refused answer apart from a real answer
        // with 0 matches.
        EXPECT_EQ(r.matches, -1);
    }
    // Only the closing bracket is checked, because the words inside it come from Qt's JSON parser.
    EXPECT_TRUE(readCatalogSearch("{{").error.endsWith(QLatin1Char(')')));
    // An empty error text is no error.
    EXPECT_TRUE(readCatalogSearch("{\"error\":\"\",\"matches\":0,\"results\":[]}").error.isEmpty());
}

TEST(CatalogSearch, RecordsLeftOutOneByOne)
{
    QJsonObject noDiameter = goodMotorRecord(idOf(2));
    noDiameter.remove("diameter");
    // Four entries: a good record, a bare string, a record without diameter, and the first id
    // again. The provider's count is set to 5 so that it differs from the length of the list.
    const CatalogSearchRead r = readCatalogSearch(
        answerOf({goodMotorRecord(idOf(1)), "C6", noDiameter, goodMotorRecord(idOf(1))}, 5));
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.matches, 5);
    // Counts every entry of the list, kept or not, while matches above repeats what the provider
    // claimed.
    EXPECT_EQ(r.results, 4);
    ASSERT_EQ(r.motors.size(), 1u);
    // The problems follow the order of the list, one for each entry left out. Of two records with
    // the same id the first is kept.
    EXPECT_EQ(r.problems, (QStringList{"a listed motor is left out: it is not an object",
                                       "a listed motor is left out: its diameter is not a length above 0",
                                       "Estes Industries C6 is listed twice; the second is left out"}));
}

TEST(CatalogSearch, ReadsAtMostTwentyThousandRecords)
{
    // Written as text: building twenty thousand JSON objects would take the test longer than reading.
    const QByteArray record = test::compact(goodMotorRecord(QStringLiteral("@@@@@@@@@@@@@@@@@@@@@@@@")));
    // Three records more than the reader takes, each with its own id, so that none is left out as
    // a duplicate.
    QByteArray many = "{\"matches\":20003,\"results\":[";
    for (int i = 0; i < 20003; ++i) {
        if (i > 0)
            many += ',';
        // replace changes the array it is called on, so it works on a copy and the placeholder is
        // still there for the next turn.
        many += QByteArray(record).replace("@@@@@@@@@@@@@@@@@@@@@@@@", idOf(i).toLatin1());
    }
    many += "]}";
    const CatalogSearchRead r = readCatalogSearch(many);
    // All 20003 entries are counted, but the last 3 are not read and share one problem line.
    EXPECT_EQ(r.results, 20003);
    EXPECT_EQ(r.motors.size(), 20000u);
    EXPECT_EQ(r.problems,
              QStringList{"3 listed motors after the first 20000 are left out: an answer is read up to 20000 records"});
}

TEST(CatalogSearch, RefusesAnswersOverSixteenMebibytes)
{
    // Blanks alone would be reported as not JSON, so the size message shows that the length is
    // checked before parsing.
    const CatalogSearchRead r = readCatalogSearch(QByteArray(kCatalogAnswerMaxBytes + 1, ' '));
    EXPECT_EQ(r.error, QStringLiteral("the answer is larger than 16 MB"));
}

// A small catalogue for the merge tests: motors 1 to 3 have a curve file, motor 4 has none, and id
// 9 is quarantined without being among the motors.
MotorCatalog builtIn()
{
    MotorCatalog b;
    for (int i = 1; i <= 4; ++i) {
        CatalogMotor m;
        m.motorId = idOf(i);
        m.manufacturer = QStringLiteral("Maker");
        m.designation = QStringLiteral("B%1").arg(i);
        b.motors.push_back(m);
    }
    for (int i : {1, 2, 3}) {
        CatalogFile f;
        f.motorId = idOf(i);
        // File ids start at 101, so they can't be mistaken for motor ids.
        f.fileId = idOf(100 + i);
        b.files.push_back(f);
    }
    b.quarantinedMotorIds = {idOf(9)};
    b.listedUtc = b.bundleListedUtc = QStringLiteral("2024-07-26T00:00:00+00:00");
    // Called once the files are in place, since the set it fills has to match them.
    collectCurveMotorIds(b);
    return b;
}

TEST(CatalogSearch, MergeTakesTheListingAndKeepsHeldCurves)
{
    const MotorCatalog b = builtIn();
    QJsonObject listedAgain = goodMotorRecord(idOf(1));
    listedAgain["designation"] = "new name";
    // One record for each path through the merge: id 1 is held and listed again, id 9 is
    // quarantined, and id 7 is new.
    CatalogSearchRead r = readCatalogSearch(answerOf({listedAgain, goodMotorRecord(idOf(9)), goodMotorRecord(idOf(7))}));
    // Added by hand to see that the problems of the reading are carried over, ahead of those of
    // the merge.
    r.problems << QStringLiteral("an answer problem");
    const MotorCatalog m = mergeCatalogListing(b, r, QStringLiteral("2026-11-08T00:00:00Z"));
    QStringList order;
    for (const CatalogMotor& motor : m.motors)
        order << motor.designation;
    // The listing first in its order, then the held-curve motors it no longer names; B4 (no curve) is gone.
    EXPECT_EQ(order, (QStringList{"new name", "C6", "B2", "B3"}));
    EXPECT_TRUE(m.fromListing);
    EXPECT_EQ(m.listedUtc, QStringLiteral("2026-11-08T00:00:00Z"));
    // The held curves are as old as the bundle, so its date stays when listedUtc moves on to the
    // new listing.
    EXPECT_EQ(m.bundleListedUtc, b.bundleListedUtc);
    EXPECT_EQ(m.files.size(), 3u);
    // Motor 7 is in the merged list but not in this set, because a listing brings no curve files.
    EXPECT_EQ(m.curveMotorIds, (QSet<QString>{idOf(1), idOf(2), idOf(3)}));
    // The two motors are B2 and B3. The date shown is the day part of the bundle's listing time.
    EXPECT_EQ(m.problems, (QStringList{"an answer problem",
                                       "Estes Industries C6 is left out: the identity of its data is unresolved "
                                       "(curated pack)",
                                       "2 motors with a curve here are no longer listed by ThrustCurve.org; shown as "
                                       "listed on 2024-07-26"}));

    // Now motors 1 and 2 are listed, so only B3 is left over and the message must use the
    // singular.
    const MotorCatalog one = mergeCatalogListing(b, readCatalogSearch(answerOf({goodMotorRecord(idOf(1)),
                                                                                goodMotorRecord(idOf(2))})),
                                                 {});
    EXPECT_EQ(one.problems.last(),
              QStringLiteral("1 motor with a curve here is no longer listed by ThrustCurve.org; shown as listed on "
                             "2024-07-26"));
}

TEST(CatalogSearch, MergingTheShippedListings)
{
    const MotorCatalog& b = bundledMotorCatalog();
    // With nothing listed, the 948 motors that have a curve stay and the other 176 of the 1124 go.
    const MotorCatalog empty = mergeCatalogListing(b, readCatalogSearch(answerOf({})), {});
    EXPECT_EQ(empty.motors.size(), 948u);
    EXPECT_EQ(empty.curveMotorIds.size(), 948);
    EXPECT_EQ(empty.problems.last(),
              QStringLiteral("948 motors with a curve here are no longer listed by ThrustCurve.org; shown as listed on "
                             "2024-07-26"));

    // The provider-answer case: the package's whole listing.
    const QJsonObject c = QJsonDocument::fromJson(test::sourceFileBytes(QStringLiteral(
                                                      "validation_cases/248_motor_catalog_provider_answers.json")))
                              .object();
    const QJsonArray searches = c.value("motorCatalog").toObject().value("searches").toArray();
    // Stops here if the list is empty, because its first element is read next.
    ASSERT_GE(searches.size(), 1);
    const CatalogSearchRead whole = readCatalogSearch(test::compact(searches[0].toObject()));
    EXPECT_TRUE(whole.error.isEmpty());
    EXPECT_EQ(whole.matches, 1125);
    EXPECT_EQ(whole.results, 1125);
    EXPECT_EQ(whole.motors.size(), 1125u);
    EXPECT_TRUE(whole.problems.isEmpty());
    // The listing has 1125 motors and one of them is quarantined, which leaves 1124.
    const MotorCatalog merged = mergeCatalogListing(b, whole, QStringLiteral("2026-11-08T00:00:00Z"));
    EXPECT_EQ(merged.motors.size(), 1124u);
    EXPECT_EQ(merged.curveMotorIds.size(), 948);
    // This is the only problem: every motor with a curve is still listed, so there is no line
    // about missing ones.
    EXPECT_EQ(merged.problems,
              QStringList{"Estes Industries L2350 is left out: the identity of its data is unresolved (curated pack)"});
}

}  // namespace
}  // namespace thlm
