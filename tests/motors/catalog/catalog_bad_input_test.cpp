// The bundle, answer and cache readers on input that is random, cut short, nested deep or of the
// wrong types: each ends in its sentence or in silence, never in a crash.

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_listing_cache.h"
#include "motors/catalog/catalog_search.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

using test::answerOf;
using test::goodMotorRecord;

// Inputs of every kind of damage, from a good one.
std::vector<QByteArray> damaged(const QByteArray& good)
{
    std::vector<QByteArray> out;
    QRandomGenerator random(23);  // fixed seed: the same inputs on every run
    for (int i = 0; i < 60; ++i) {
        QByteArray noise(int(random.bounded(1, 400)), '\0');
        for (char& c : noise)
            c = char(random.bounded(256));
        out.push_back(noise);
    }
    for (int cut : {1, 7, 50, 200, 1000})
        if (cut < good.size())
            out.push_back(good.left(good.size() - cut));
    for (int i = 0; i < 40; ++i) {
        QByteArray flipped = good;
        for (int k = 0; k < 5; ++k)
            flipped[int(random.bounded(int(good.size())))] = char(random.bounded(32, 127));
        out.push_back(flipped);
    }
    out.push_back(QByteArray(5000, '[') + QByteArray(5000, ']'));
    out.push_back("{\"a\":" + QByteArray(3000, '[') + QByteArray(3000, ']') + "}");
    return out;
}

// Members of the wrong type at each key of a record and at the top.
std::vector<QJsonObject> wrongTypes(const QJsonObject& good)
{
    const QJsonValue values[] = {QJsonValue(), true, -1, 1e308, QStringLiteral("x"), QJsonArray{1, "a"},
                                 QJsonObject{{"k", 1}}};
    std::vector<QJsonObject> out;
    for (const QString& key : good.keys())
        for (const QJsonValue& v : values) {
            QJsonObject o = good;
            o[key] = v;
            out.push_back(o);
        }
    return out;
}

TEST(CatalogBadInput, BundleReaderRefusesOrLeavesOut)
{
    const QByteArray good = test::compact(QJsonObject{
        {"schema", 1},
        {"provider", "ThrustCurve.org"},
        {"motors", QJsonArray{goodMotorRecord(), goodMotorRecord(QStringLiteral("0123456789abcdef0123456b"))}}});
    for (const QByteArray& bytes : damaged(good)) {
        const MotorCatalog c = readMotorCatalogBundle(bytes);
        // Refused whole (one sentence), or each record kept or left out with its sentence.
        EXPECT_TRUE((c.motors.empty() && c.problems.size() == 1) || c.motors.size() + size_t(c.problems.size()) == 2u);
    }
    QJsonObject bundle{{"schema", 1}, {"provider", "ThrustCurve.org"}, {"motors", QJsonArray{goodMotorRecord()}}};
    for (const QJsonObject& o : wrongTypes(bundle)) {
        const MotorCatalog c = readMotorCatalogBundle(test::compact(o));
        EXPECT_LE(c.motors.size(), 1u);
    }
    for (const QJsonObject& record : wrongTypes(goodMotorRecord())) {
        bundle["motors"] = QJsonArray{record, 5, "text"};
        const MotorCatalog c = readMotorCatalogBundle(test::compact(bundle));
        EXPECT_EQ(c.motors.size() + size_t(c.problems.size()), 3u);
    }
}

TEST(CatalogBadInput, AnswerReaderSaysWhyOrLeavesRecordsOut)
{
    const QByteArray good = answerOf({goodMotorRecord(), goodMotorRecord(QStringLiteral("0123456789abcdef0123456b"))});
    for (const QByteArray& bytes : damaged(good)) {
        const CatalogSearchRead r = readCatalogSearch(bytes);
        if (r.error.isEmpty())
            EXPECT_EQ(qsizetype(r.motors.size()) + r.problems.size(), qsizetype(r.results));
        else
            EXPECT_TRUE(r.motors.empty());
    }
    QJsonObject answer{{"criteria", QJsonArray()}, {"matches", 1}, {"results", QJsonArray{goodMotorRecord()}}};
    for (const QJsonObject& o : wrongTypes(answer))
        readCatalogSearch(test::compact(o));
    for (const QJsonObject& record : wrongTypes(goodMotorRecord())) {
        const CatalogSearchRead r = readCatalogSearch(answerOf({record}));
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(r.motors.size() + size_t(r.problems.size()), 1u);
    }
}

TEST(CatalogBadInput, CacheReaderPassesOverInSilence)
{
    QTemporaryDir dir;
    const QString path = catalogListingCachePath(dir.path());
    const QByteArray good = catalogListingCacheBytes(answerOf({goodMotorRecord()}), QStringLiteral("x"));
    int kept = 0;
    for (const QByteArray& bytes : damaged(good)) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        kept += readCatalogListingCache(path, bundledMotorCatalog()).has_value();
    }
    EXPECT_LT(kept, 10);  // a few flipped bytes may land in texts and leave the file good
}

}  // namespace
}  // namespace thlm
