// The generator's pack code, rerun on the package: its output is the committed resource and case.

#include "motors/catalog/catalog_pack.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

QByteArray packageData()
{
    return test::fileBytes(QStringLiteral(THLM_MOTOR_CATALOG_SOURCE));
}

TEST(MotorCatalogPack, RemakesTheCommittedFilesByteForByte)
{
    const QByteArray package = packageData();
    // fileBytes gives no bytes for a file it can't open, so a tree without the package data skips
    // this test instead of failing it.
    if (package.isEmpty())
        GTEST_SKIP() << "The package data " THLM_MOTOR_CATALOG_SOURCE " is not here.";
    // The curation comes from the source tree, so editing it without rebuilding the two committed
    // files makes this test fail.
    const MotorCatalogPack pack =
        makeMotorCatalogPack(package, test::sourceFileBytes(QStringLiteral("tools/motor_catalog_curation.json")));
    ASSERT_TRUE(pack.error.isEmpty()) << pack.error.toStdString();
    EXPECT_TRUE(pack.notes.isEmpty());
    // Compared inside EXPECT_TRUE, so that a mismatch prints the rebuild hint and not two whole
    // files.
    EXPECT_TRUE(pack.bundle == test::sourceFileBytes(QStringLiteral("resources/thrustcurve/motor_catalog.json")))
        << "rebuild with: cmake --build build --target thlm_motor_catalog_pack";
    EXPECT_TRUE(pack.answerCase
                == test::sourceFileBytes(QStringLiteral("validation_cases/248_motor_catalog_provider_answers.json")));

    // The first four counts must agree: 1125 records are 1124 motors, 1 quarantined and 0 refused.
    const MotorCatalogPackCounts& c = pack.counts;
    EXPECT_EQ(c.records, 1125);
    EXPECT_EQ(c.motors, 1124);
    EXPECT_EQ(c.quarantined, 1);
    EXPECT_EQ(c.refused, 0);
    EXPECT_EQ(c.files, 948);
    EXPECT_EQ(c.withoutSamples, 55);
    EXPECT_EQ(c.withoutPropellantMass, 16);
    EXPECT_EQ(c.withoutLoadedMass, 102);
    EXPECT_EQ(c.loadedNotAbovePropellant, 3);
    EXPECT_EQ(c.closingZeros, 8);
    EXPECT_EQ(c.timesMoved, 18);
    EXPECT_EQ(c.thrustsRaised, 2);
}

TEST(MotorCatalogPack, RefusesAPackageTheCurationIsNotMadeFor)
{
    const QByteArray curation = test::sourceFileBytes(QStringLiteral("tools/motor_catalog_curation.json"));
    // An empty array is valid JSON but not the package the curation names, so the result is an
    // error and no bundle.
    const MotorCatalogPack other = makeMotorCatalogPack(QByteArrayLiteral("[]"), curation);
    EXPECT_TRUE(other.bundle.isEmpty());
    EXPECT_TRUE(other.error.contains(QStringLiteral("the curation file is made for")));
    // The same wrong package with an unreadable curation reports the curation, which shows that it
    // is checked first.
    const MotorCatalogPack noCuration = makeMotorCatalogPack(QByteArrayLiteral("[]"), QByteArrayLiteral("nonsense"));
    EXPECT_TRUE(noCuration.error.startsWith(QStringLiteral("The curation file is not a JSON object")));
}

// Twenty-four hex digits are the first 12 of the digest's 32 bytes.
TEST(MotorCatalogPack, FileIdIsTheHeadOfTheDigest)
{
    // SHA-256 of "abc" begins ba7816bf8f01cfea414140de.
    EXPECT_EQ(catalogPackFileId(QByteArrayLiteral("abc")), QStringLiteral("ba7816bf8f01cfea414140de"));
}

}  // namespace
}  // namespace thlm
