// The base-address setting of the motor database: https only.

#include "motors/catalog/catalog_records.h"
#include "motors/catalog/catalog_service_address.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Each test writes the real settings key and reads it back through the service functions. TearDown
// also runs after a failed test and removes the key, so the next test starts from the default.
class ServiceSetting : public ::testing::Test {
protected:
    void set(const QString& text) { settings().setValue(QLatin1String(kCatalogServiceBaseUrlKey), text); }
    void TearDown() override { settings().remove(QLatin1String(kCatalogServiceBaseUrlKey)); }
    // Every call opens a new QSettings object on the same store, since objects with the same two
    // names share their values within a process.
    static QSettings settings() { return QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")); }
};

TEST_F(ServiceSetting, DefaultsToTheProvidersSite)
{
    EXPECT_EQ(catalogServiceBaseUrl(), QStringLiteral("https://www.thrustcurve.org"));
    EXPECT_EQ(catalogServiceSettingProblem(), QString());
}

TEST_F(ServiceSetting, AnHttpsAddressIsTakenWithoutItsTrailingSlash)
{
    set(QStringLiteral(" https://mirror.example.org/tc/ "));
    // The blanks at both ends are dropped as well as the slash, so pageUrl can append "/motors/"
    // without doubling it.
    EXPECT_EQ(catalogServiceBaseUrl(), QStringLiteral("https://mirror.example.org/tc"));
    CatalogMotor m;
    m.manufacturerAbbrev = QStringLiteral("Estes");
    m.designation = QStringLiteral("D12");
    EXPECT_EQ(m.pageUrl(), QStringLiteral("https://mirror.example.org/tc/motors/Estes/D12/"));
}

TEST_F(ServiceSetting, OtherSchemesAreRefusedAndNeverUsed)
{
    // The https entries fail for other reasons than the scheme: no host, a user name with
    // password, and a query.
    for (const char* text : {"http://www.thrustcurve.org", "javascript:alert(1)", "file:///etc", "ftp://x.org",
                             "https://", "https://user:pw@host.org", "https://host.org/?q=1", "not an address"}) {
        SCOPED_TRACE(text);
        set(QLatin1String(text));
        EXPECT_FALSE(catalogServiceSettingProblem().isEmpty());
        EXPECT_TRUE(catalogServiceSettingProblem().startsWith(QStringLiteral("the service address \"")));
        // A refused setting falls back to the default address.
        EXPECT_EQ(catalogServiceBaseUrl(), QStringLiteral("https://www.thrustcurve.org"));
    }
    EXPECT_EQ(catalogServiceAddressProblem(QStringLiteral("http://a.org")),
              QStringLiteral("the service address \"http://a.org\" is not an https address"));
}

}  // namespace
}  // namespace thlm
