// The catalogue family: what is missing reads NaN, malformed names are unknown.
#include "validation/catalog_metrics.h"

#include "motors/catalog/catalog_bundle.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

bool resolves(const QJsonObject& catalog, const char* metric, double& actual)
{
    return checkCatalogMetrics(catalog, QString::fromLatin1(metric), actual);
}

TEST(CatalogMetrics, MissingSubjectsReadNaNAndBadNamesAreUnknown)
{
    const QJsonObject none;
    double actual = 0.0;
    ASSERT_TRUE(resolves(none, "catalog.motor.lengthM:no-such-id", actual));
    EXPECT_TRUE(std::isnan(actual));
    ASSERT_TRUE(resolves(none, "catalog.curve.pointCount:No_Such_File.eng", actual));
    EXPECT_TRUE(std::isnan(actual));
    EXPECT_FALSE(resolves(none, "catalog.search.motors:0", actual));  // no search answers at all
    EXPECT_FALSE(resolves(none, "catalog.nameMatches:A|B", actual));  // one separator
    ASSERT_TRUE(resolves(none, "catalog.nameMatches:Estes_C6.eng|C6|C6", actual));
    EXPECT_TRUE(actual == 0.0 || actual == 1.0);
    EXPECT_FALSE(resolves(none, "catalog.bundle.colour:x", actual));
    EXPECT_FALSE(resolves(none, "catalog.nothing", actual));
}

TEST(CatalogMetrics, TotalsAndFiltersCountTheBuiltInCatalogue)
{
    const MotorCatalog& catalog = bundledMotorCatalog();
    const QJsonObject none;
    double actual = 0.0;
    ASSERT_TRUE(resolves(none, "catalog.motors", actual));
    EXPECT_EQ(actual, static_cast<double>(catalog.motors.size()));
    ASSERT_TRUE(resolves(none, "catalog.filter.listed:*", actual));
    const double listed = actual;
    ASSERT_TRUE(resolves(none, "catalog.filter.curves:*", actual));
    EXPECT_LE(actual, listed);  // curves only is a subset of every motor the filter lets through
    EXPECT_GT(actual, 0.0);
}

TEST(CatalogMetrics, SearchIndexMustNameAnAnswer)
{
    QJsonObject catalog;
    catalog.insert(QStringLiteral("searches"), QJsonArray{QStringLiteral("not an answer")});
    double actual = 0.0;
    ASSERT_TRUE(resolves(catalog, "catalog.search.error:0", actual));
    EXPECT_EQ(actual, 1.0);  // an answer that cannot be read still gives its metrics
    EXPECT_FALSE(resolves(catalog, "catalog.search.motors:1", actual));
    EXPECT_FALSE(resolves(catalog, "catalog.search.motors:-1", actual));
    EXPECT_FALSE(resolves(catalog, "catalog.search.mergedHasCurve:0", actual));  // no "@" and motor id
}

}  // namespace
}  // namespace thlm
