#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace thlm {

// The largest version file read; a larger answer is refused at three points (announced length,
// buffered bytes, the parser).
inline constexpr qint64 kUpdateFileMaxBytes = 65536;

// What a version file says.
struct UpdateCheckResult {
    bool ok = false;
    QString message;  // the reason when not ok
    QString version;
    QString date;  // yyyy-mm-dd digits, or empty
    QString downloadPage;
    bool updateAvailable = false;
};

// The numeric parts of a version text ("v2.0.10-beta" gives 2, 0, 10); empty when the text does
// not start with a version or a part does not fit a 32-bit integer.
QList<int> parseVersionNumbers(const QString& text);
// -1, 0 or 1; a text that is not a version compares equal to anything (never newer).
int compareVersions(const QString& a, const QString& b);
// Reads a version file against the running version. Never fails otherwise than as data.
UpdateCheckResult parseUpdateFile(const QByteArray& bytes, const QString& currentVersion);

// Whether the daily check is due: no valid stored moment, or more than 86,399 s from it to `now`
// (a moment in the future never is).
bool updateCheckDue(const QDateTime& lastCheckUtc, const QDateTime& nowUtc);

// The version file and default download page on the maker's site.
QUrl updateFileUrl();
QString defaultDownloadPage();

// Sends the version-file GET: https only (any other address is refused without a connection and
// gives nullptr), no cookies, no cache, the product name as the only identity, identity encoding,
// same-origin redirects only, the given transfer timeout and TLS configuration (certificate errors
// are never ignored). The reply aborts itself once the answer announces or buffers more than
// kUpdateFileMaxBytes, marked by its "kvrTooLarge" property.
QNetworkReply* sendUpdateRequest(QNetworkAccessManager& manager, const QUrl& url, int timeoutMs,
                                 const QSslConfiguration& ssl);
// The outcome of an address that sendUpdateRequest refused.
UpdateCheckResult refusedUpdateAddressResult(const QString& host);
// The outcome of a finished reply; `host` names the site in the messages.
UpdateCheckResult updateResultFromReply(QNetworkReply& reply, const QString& host, const QString& currentVersion);

} // namespace thlm
