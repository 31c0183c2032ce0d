// The listing cache file: written through a save file, read back only when whole and usable.

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_listing_cache.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

using test::answerOf;
using test::goodMotorRecord;

// Checks the round trip of the listing cache: catalogListingCacheBytes wraps a provider answer
// with its time, writeCatalogListingCache stores it, and readCatalogListingCache merges it with
// the bundled catalogue. A file that is broken, cut short, too large or not there has to read as
// no value. writeFile goes round the cache's own writer to plant such contents. Failed writes must
// return false and leave an earlier cache as it was.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed assertion returns from this helper only, and the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(CatalogListingCache, WrittenThenReadAsTheMergedListing)
{
    QTemporaryDir dir;
    // None of these three folders exists yet, so the writer has to create the whole chain.
    const QString folder = dir.filePath(QStringLiteral("a/b/motor_catalog"));
    const QByteArray answer = answerOf({goodMotorRecord()});
    ASSERT_TRUE(writeCatalogListingCache(folder, catalogListingCacheBytes(answer, QStringLiteral("2025-03-04T05:06:07Z"))));
    const QString path = catalogListingCachePath(folder);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("thrustcurve_listing.json"));
    const QJsonObject top = QJsonDocument::fromJson(test::fileBytes(path)).object();
    EXPECT_EQ(top.value("schema").toInt(), 1);
    EXPECT_EQ(top.value("provider").toString(), QStringLiteral("ThrustCurve.org"));
    // The JSON is written in compact form, on a single line.
    EXPECT_FALSE(test::fileBytes(path).contains('\n'));

    const auto cached = readCatalogListingCache(path, bundledMotorCatalog());
    ASSERT_TRUE(cached.has_value());
    EXPECT_TRUE(cached->fromListing);
    EXPECT_EQ(cached->listedUtc, QStringLiteral("2025-03-04T05:06:07Z"));
    // One motor comes from the answer and 948 from the bundled catalogue, so this number has to
    // follow when the shipped data changes.
    EXPECT_EQ(cached->motors.size(), 1u + 948u);
    // No folder gives no path, not a bare file name that would land in the working directory.
    EXPECT_EQ(catalogListingCachePath(QString()), QString());
}

TEST(CatalogListingCache, PassesOverEveryFileItCannotTrust)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("thrustcurve_listing.json"));
    // Serves as the base for the schema 2 row, which changes that one value, so nothing else can
    // explain the refusal.
    const QByteArray good = catalogListingCacheBytes(answerOf({goodMotorRecord()}), QStringLiteral("x"));
    QJsonObject schema2 = QJsonDocument::fromJson(good).object();
    schema2["schema"] = 2;
    // Several rows are valid JSON: an answer with no motor, an answer that is an array, and one
    // that passes 3 beside a single motor. Parsing alone is therefore not enough to accept a
    // cache.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not JSON", QByteArrayLiteral("{\"schema\":1,")},
        {"schema 2", test::compact(schema2)},
        {"cut listing", catalogListingCacheBytes(answerOf({goodMotorRecord()}, 3), QStringLiteral("x"))},
        {"no motor", catalogListingCacheBytes(answerOf({}), QStringLiteral("x"))},
        {"answer not an object", catalogListingCacheBytes(QByteArrayLiteral("[1]"), QStringLiteral("x"))},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Opening for writing truncates the file, so no bytes of the row before are left behind.
        writeFile(path, k.bytes);
        EXPECT_FALSE(readCatalogListingCache(path, bundledMotorCatalog()).has_value());
    }
    // The comparison uses the optional itself: an absent file, a directory and an empty path all
    // give no value.
    EXPECT_FALSE(readCatalogListingCache(dir.filePath(QStringLiteral("missing.json")), bundledMotorCatalog()));
    EXPECT_FALSE(readCatalogListingCache(dir.path(), bundledMotorCatalog()));  // a directory
    EXPECT_FALSE(readCatalogListingCache(QString(), bundledMotorCatalog()));
}

TEST(CatalogListingCache, AHundredMegabyteFileIsPassedOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("thrustcurve_listing.json"));
    // A good listing padded with white space past the limit (sparse, so the test stays fast).
    writeFile(path, catalogListingCacheBytes(answerOf({goodMotorRecord()}), QStringLiteral("x")));
    QFile f(path);
    // The file is resized by name without being opened, and 100,000,000 still fits in an int.
    ASSERT_TRUE(f.resize(100 * 1000 * 1000));
    EXPECT_FALSE(readCatalogListingCache(path, bundledMotorCatalog()).has_value());
}

TEST(CatalogListingCache, AFailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QByteArray old = catalogListingCacheBytes(answerOf({goodMotorRecord()}), QStringLiteral("old"));
    // This first cache must succeed, because the last checks compare its bytes after the failed
    // writes.
    ASSERT_TRUE(writeCatalogListingCache(dir.path(), old));
    // A folder where the file should go cannot be replaced by the save file.
    QTemporaryDir blocked;
    ASSERT_TRUE(QDir(blocked.path()).mkdir(QStringLiteral("thrustcurve_listing.json")));
    EXPECT_FALSE(writeCatalogListingCache(blocked.path(), old));
    // A folder that cannot be made: its parent is a file.
    EXPECT_FALSE(writeCatalogListingCache(catalogListingCachePath(dir.path()) + QStringLiteral("/sub"), old));
    // The second failed write aimed at a path below this very file, so it is the one most likely
    // to have been replaced by a folder or emptied.
    EXPECT_EQ(test::fileBytes(catalogListingCachePath(dir.path())), old);
    EXPECT_FALSE(writeCatalogListingCache(QString(), old));
}

}  // namespace
}  // namespace thlm
