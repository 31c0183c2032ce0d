/*
 * Requests the version file under a size limit and turns the reply into an UpdateCheckResult. A
 * caller starts with sendUpdateRequest, uses refusedUpdateAddressResult when that gives nullptr,
 * and otherwise passes the finished reply to updateResultFromReply, which hands the body to
 * parseUpdateFile. Failures travel as a result with `ok` false and a message. The handlers that
 * watch the reply and the code that reads it share the "kvrTooLarge" property.
 */
#include "app/window/update_check.h"

#include "identity/build_identity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <limits>

namespace thlm {

namespace {

// The lenient form: leading spaces, a "v" and trailing text are allowed, and only the dotted
// digits are captured.
const QRegularExpression& versionPrefixPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*v?(\\d+(?:\\.\\d+)*)"));
    return pattern;
}

// The strict form, for the version a file gives: one to four numbers and nothing else, so
// "2.0.10-beta", which the lenient pattern reads, is refused.
const QRegularExpression& strictVersionPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+(\\.\\d+){0,3}$"));
    return pattern;
}

// Checks the shape only, not the calendar: "2024-99-99" matches.
const QRegularExpression& datePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return pattern;
}

bool acceptedDownloadLink(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty() || url.port() != -1)
        return false;
    const QString host = url.host().toLower();
    const QString site = siteHost().toLower();
    return host == site || host == QStringLiteral("www.") + site;
}

UpdateCheckResult failed(const QString& message)
{
    UpdateCheckResult result;
    result.message = message;
    return result;
}

const QString kTooLarge = QStringLiteral("The version file is larger than expected and was not read.");

// Runs when headers arrive and again as data arrives, because a reply may announce no length. The
// property is set before abort(), which can emit finished() at once and so lead straight to code
// that reads it.
void guardSize(QNetworkReply* reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if ((length.isValid() && length.toLongLong() > kUpdateFileMaxBytes) || reply->bytesAvailable() > kUpdateFileMaxBytes) {
        reply->setProperty("kvrTooLarge", true);
        reply->abort();
    }
}

} // namespace

QList<int> parseVersionNumbers(const QString& text)
{
    const QRegularExpressionMatch match = versionPrefixPattern().match(text);
    if (!match.hasMatch())
        return {};
    QList<int> parts;
    for (const QString& part : match.captured(1).split(QLatin1Char('.'))) {
        bool ok = false;
        // A part above 2147483647 fails to convert and empties the whole list, so no shortened
        // version is returned.
        const int value = part.toInt(&ok, 10);
        if (!ok)
            return {};
        parts.append(value);
    }
    return parts;
}

int compareVersions(const QString& a, const QString& b)
{
    QList<int> x = parseVersionNumbers(a);
    QList<int> y = parseVersionNumbers(b);
    if (x.isEmpty() || y.isEmpty())
        return 0;
    // The shorter list is padded with zeros, so "1.2" equals "1.2.0"; parts compare as numbers, so
    // 2.0.10 is newer than 2.0.9.
    while (x.size() < y.size())
        x.append(0);
    while (y.size() < x.size())
        y.append(0);
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

bool updateCheckDue(const QDateTime& lastCheckUtc, const QDateTime& nowUtc)
{
    return !lastCheckUtc.isValid() || lastCheckUtc.secsTo(nowUtc) > 86399;
}

QUrl updateFileUrl() { return QUrl(QStringLiteral("https://") + siteHost() + QStringLiteral("/updates/latest.json")); }

QString defaultDownloadPage() { return QStringLiteral("https://") + siteHost() + QStringLiteral("/download/"); }

UpdateCheckResult parseUpdateFile(const QByteArray& bytes, const QString& currentVersion)
{
    if (bytes.size() > kUpdateFileMaxBytes)
        return failed(kTooLarge);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return failed(QStringLiteral("The version file could not be read."));
    const QJsonObject object = document.object();
    const QString version = object.value(QStringLiteral("version")).toString().trimmed();
    const QList<int> parts = parseVersionNumbers(version);
    bool partsInRange = !parts.isEmpty();
    // Each part may be at most 99999; a single larger one refuses the file.
    for (int part : parts)
        partsInRange = partsInRange && part < 100000;
    if (!strictVersionPattern().match(version).hasMatch() || !partsInRange)
        return failed(QStringLiteral("The version file does not give a version number."));
    UpdateCheckResult result;
    result.ok = true;
    result.version = version;
    const QString date = object.value(QStringLiteral("date")).toString().trimmed();
    // A malformed date is left empty and does not fail the check; likewise a link that is not
    // accepted gives way to the default page.
    if (datePattern().match(date).hasMatch())
        result.date = date;
    const QUrl link(object.value(QStringLiteral("downloadPage")).toString().trimmed(), QUrl::TolerantMode);
    result.downloadPage = acceptedDownloadLink(link) ? link.toString() : defaultDownloadPage();
    // Where currentVersion cannot be read as a version, the comparison gives 0 and no update is
    // offered.
    result.updateAvailable = compareVersions(version, currentVersion) > 0;
    return result;
}

QNetworkReply* sendUpdateRequest(QNetworkAccessManager& manager, const QUrl& url, int timeoutMs,
                                 const QSslConfiguration& ssl)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromUtf8(productName));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(timeoutMs);
    // With no compression, the announced length and the buffered bytes both measure the file
    // itself.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setDecompressedSafetyCheckThreshold(kUpdateFileMaxBytes);
    request.setSslConfiguration(ssl);
    // Only the TLS site is asked: any other address is dropped before anything connects.
    if (url.scheme() != QLatin1String("https") || !url.isValid())
        return nullptr;
    QNetworkReply* reply = manager.get(request);
    // The extra byte lets the buffer grow past the limit, which guardSize needs to see; a buffer
    // of exactly the limit would never exceed it.
    reply->setReadBufferSize(kUpdateFileMaxBytes + 1);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply]() { guardSize(reply); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply]() { guardSize(reply); });
    return reply;
}

UpdateCheckResult refusedUpdateAddressResult(const QString& host)
{
    return failed(QStringLiteral("%1 could not be reached (the address is not an https address).").arg(host));
}

UpdateCheckResult updateResultFromReply(QNetworkReply& reply, const QString& host, const QString& currentVersion)
{
    // Tested first because the abort also leaves an error on the reply, which would be reported
    // below as an unreachable site.
    if (reply.property("kvrTooLarge").toBool())
        return failed(kTooLarge);
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 404)
        return failed(host + QStringLiteral(" has no version file yet."));
    // Without an HTTP answer the status attribute is unset and reads as 0, so it ends here too.
    if (status != 200 || reply.error() != QNetworkReply::NoError)
        return failed(QStringLiteral("%1 could not be reached (%2).").arg(host, reply.errorString()));
    // Reading one byte past the limit lets the parser tell a file of 65,536 bytes, which it takes,
    // from a larger one, which arrives as 65,537 and is refused.
    return parseUpdateFile(reply.read(kUpdateFileMaxBytes + 1), currentVersion);
}

} // namespace thlm
