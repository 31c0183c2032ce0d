// Filtering and ordering the list, and the search words with retail names.

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_filter.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// Checks which motors filterCatalog returns and in what order. sample() builds a small catalogue
// with motor(), filterCatalog answers with pointers into it, and designations() turns those into
// texts that can be compared. The rules for one search word are tested apart from the filter, and
// the last test runs retail names against the shipped catalogue.
CatalogMotor motor(const char* maker, const char* designation, const char* commonName, double impulse,
                   double diameterMm = 18)
{
    CatalogMotor m;
    // Maker and designation together make the identifier, so it differs for each sample motor;
    // curveMotorIds relies on that.
    m.motorId = QString::fromLatin1(designation) + QLatin1String(maker);
    m.manufacturer = QLatin1String(maker);
    m.manufacturerAbbrev = QString::fromLatin1(maker).left(5);
    m.designation = QLatin1String(designation);
    m.commonName = QLatin1String(commonName);
    // A fractional name starts with a digit, so its first character is no class: "1/2A3" is given
    // A, while "D12" gives D.
    m.impulseClass = QString::fromLatin1(commonName).startsWith(QLatin1String("1/")) ? QStringLiteral("A")
                                                                                     : QString::fromLatin1(commonName).left(1);
    m.totImpulseNs = impulse;
    m.diameterM = diameterMm / 1000.0;
    return m;
}

// The pointers lead into the catalogue that was filtered, so it must outlive them; the tests keep
// it in a local variable for that reason.
QStringList designations(const std::vector<const CatalogMotor*>& motors)
{
    QStringList out;
    for (const CatalogMotor* m : motors)
        out << m->designation;
    return out;
}

MotorCatalog sample()
{
    // NaN marks a motor whose impulse is not listed, and such a motor sorts last within its maker.
    const double none = std::numeric_limits<double>::quiet_NaN();
    MotorCatalog c;
    c.motors = {
        motor("AeroTech", "H45W", "H45", 200, 38),   motor("Estes Industries", "D12", "D12", 16.8, 24),
        motor("Estes Industries", "C6", "C6", 10, 18),  motor("Estes Industries", "C5", "C5", 5, 17.98),
        motor("Estes Industries", "X1", "B1", none, 18.1), motor("aerotech", "G80", "G80", 100, 29),
        motor("Apogee", "1/2A3", "1/2A3", 1, 13),
    };
    // Picks C6 and H45W by their places in the list above, so adding or moving a motor there
    // changes which ones have curves.
    c.curveMotorIds = {c.motors[2].motorId, c.motors[0].motorId};
    return c;
}

TEST(CatalogFilter, EmptyFilterListsAllEstesFirst)
{
    const MotorCatalog c = sample();
    // Estes by impulse with the unlisted impulse last; then the makers ignoring case, "AeroTech" and
    // "aerotech" as one, by impulse.
    EXPECT_EQ(designations(filterCatalog(c, {})), (QStringList{"C5", "C6", "D12", "X1", "G80", "H45W", "1/2A3"}));
}

TEST(CatalogFilter, EachFilter)
{
    const MotorCatalog c = sample();
    // The filters are filled by position: maker, search text, diameter in millimetres, class,
    // curves only. An empty text, 0 or false sets no limit. Maker and class must match exactly,
    // whereas search words ignore case and must all match: "C6 AeroTech" finds nothing, since no
    // single motor has both. The sample motors list no delays, so "C6-5" is found without its
    // delay being checked.
    const struct {
        CatalogFilter filter;
        QStringList expected;
    } cases[] = {
        {{"Estes Industries", "", 0, "", false}, {"C5", "C6", "D12", "X1"}},
        {{"estes industries", "", 0, "", false}, {}},
        {{"", "", 18, "", false}, {"C5", "C6"}},  // 17.98 passes, 18.1 does not
        {{"", "", 0, "C", false}, {"C5", "C6"}},
        {{"", "", 0, "c", false}, {}},
        {{"", "", 0, "", true}, {"C6", "H45W"}},
        {{"", "estes c6", 0, "", false}, {"C6"}},
        {{"", "C6-5", 0, "", false}, {"C6"}},
        {{"", "c6-7x", 0, "", false}, {"C6"}},
        {{"", "C6X-5", 0, "", false}, {}},
        {{"", "D12-P", 0, "", false}, {"D12"}},
        {{"", "1/2A3-4T", 0, "", false}, {"1/2A3"}},
        {{"", "  C6   AeroTech ", 0, "", false}, {}},
        {{"", "H45 aerotech", 0, "", false}, {"H45W"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.filter.searchText.toStdString() + "|" + k.filter.manufacturer.toStdString());
        EXPECT_EQ(designations(filterCatalog(c, k.filter)), k.expected);
    }
    MotorCatalog noCurves = sample();
    // With no curves at all the result must be empty; an empty set must not be taken as no limit.
    noCurves.curveMotorIds.clear();
    EXPECT_TRUE(filterCatalog(noCurves, {"", "", 0, "", true}).empty());
}

TEST(CatalogFilter, SearchWordRules)
{
    const CatalogMotor c6 = motor("Estes Industries", "C6", "C6", 10);
    const QString text = catalogMotorSearchText(c6);
    EXPECT_TRUE(catalogSearchWordMatches(QStringLiteral("ESTES"), c6, text));
    EXPECT_TRUE(catalogSearchWordMatches(QStringLiteral("c6-5"), c6, text));
    EXPECT_TRUE(catalogSearchWordMatches(QStringLiteral("C6-P"), c6, text));
    // A hyphen with nothing after it is not a delay, and in "C-5" the part before the hyphen is
    // only the start of a name, so neither matches.
    EXPECT_FALSE(catalogSearchWordMatches(QStringLiteral("C6-"), c6, text));
    EXPECT_FALSE(catalogSearchWordMatches(QStringLiteral("C-5"), c6, text));
    // The text before the last hyphen that can start a delay.
    const CatalogMotor cesaroni = motor("Cesaroni Technology", "2372K1440-17A", "K1440", 2372);
    // The search text is left empty on purpose. The designation contains "K1440-17", so a plain
    // text search could find it, and the test would not show that the delay is cut off and K1440
    // compared.
    EXPECT_TRUE(catalogSearchWordMatches(QStringLiteral("K1440-17"), cesaroni, QStringLiteral("")));
}

TEST(CatalogFilter, RetailNamesFindTheEstesMotorsOfTheShippedList)
{
    const MotorCatalog& c = bundledMotorCatalog();
    const struct {
        const char* search;
        const char* designation;
    } cases[] = {{"C6-5", "C6"}, {"Estes A10-3T", "A10"}, {"1/2A3-4T", "1/2A3"}, {"Estes D12-5", "D12"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.search);
        CatalogFilter f;
        f.searchText = QLatin1String(k.search);
        // Limits the search to motors with a data file, so a retail name has to lead to a motor
        // whose curve can be used.
        f.curvesOnly = true;
        const auto found = filterCatalog(c, f);
        // Other motors may match as well; it is enough that the expected one, with the right
        // maker, is among them.
        const bool hit = std::any_of(found.begin(), found.end(), [&](const CatalogMotor* m) {
            return m->manufacturer == QLatin1String("Estes Industries") && m->designation == QLatin1String(k.designation);
        });
        EXPECT_TRUE(hit);
    }
}

}  // namespace
}  // namespace thlm
