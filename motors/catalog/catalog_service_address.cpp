/*
 * Decides which base address the catalogue's links and requests use. The setting is read anew at
 * each call, tidied, then checked. An unusable one is replaced by the default, while
 * catalogServiceSettingProblem still reports why.
 */
#include "motors/catalog/catalog_service_address.h"

#include <QSettings>
#include <QUrl>

namespace thlm {
namespace {

QSettings settingsStore()
{
    return QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright"));
}

QString withoutTrailingSlashes(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

}  // namespace

QString catalogServiceAddressProblem(const QString& baseUrl)
{
    const QUrl url(baseUrl, QUrl::StrictMode);
    // The text is quoted as typed but cut short, so that a long setting cannot flood the status line.
    const QString quoted = QStringLiteral("\"%1\"").arg(baseUrl.left(80));
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QStringLiteral("the service address %1 is not an https address").arg(quoted);
    // A path appended after a query or fragment would become part of it and no longer name a page.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QStringLiteral("the service address %1 holds a user, query or fragment").arg(quoted);
    return {};
}

QString catalogServiceSettingText()
{
    const QString text = settingsStore().value(QLatin1String(kCatalogServiceBaseUrlKey)).toString();
    const QString trimmed = withoutTrailingSlashes(text);
    return trimmed.isEmpty() ? QString::fromLatin1(kCatalogServiceDefaultBaseUrl) : trimmed;
}

QString catalogServiceBaseUrl()
{
    const QString setting = catalogServiceSettingText();
    return catalogServiceAddressProblem(setting).isEmpty() ? setting
                                                           : QString::fromLatin1(kCatalogServiceDefaultBaseUrl);
}

QString catalogServiceSettingProblem()
{
    return catalogServiceAddressProblem(catalogServiceSettingText());
}

}  // namespace thlm
