/*
 * Keeps the provider's last answer on disk inside a small JSON wrapper and turns it back into a
 * catalogue on reading. The stored answer goes through the same search reader and usability test
 * as any other answer before it is merged with the built-in catalogue, so the file holds no second
 * form of the motor records.
 */
#include "motors/catalog/catalog_listing_cache.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace thlm {

QString catalogListingCacheFileName()
{
    return QStringLiteral("thrustcurve_listing.json");
}

QString catalogListingCachePath(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(catalogListingCacheFileName());
}

bool catalogListingUsable(const CatalogSearchRead& read)
{
    // An answer with 300 matches but 200 results was cut short, and using it would pass a partial
    // list off as the whole.
    return read.error.isEmpty() && read.matches <= read.results && !read.motors.empty();
}

std::optional<MotorCatalog> readCatalogListingCache(const QString& path, const MotorCatalog& builtIn)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the limit rather than trusting the size a special file reports.
    const QByteArray bytes = file.read(kCatalogListingCacheMaxBytes + 1);
    if (bytes.size() > kCatalogListingCacheMaxBytes)
        return std::nullopt;
    // Bytes that are not a JSON object give an empty object here, whose schema reads as 0, so the
    // next test turns them away too.
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    if (top.value(QLatin1StringView("schema")).toInt() != 1)
        return std::nullopt;
    const QByteArray answer =
        QJsonDocument(top.value(QLatin1StringView("answer")).toObject()).toJson(QJsonDocument::Compact);
    const CatalogSearchRead read = readCatalogSearch(answer);
    if (!catalogListingUsable(read))
        return std::nullopt;
    return mergeCatalogListing(builtIn, read, top.value(QLatin1StringView("listedUtc")).toString());
}

QByteArray catalogListingCacheBytes(const QByteArray& answer, const QString& listedUtc)
{
    QJsonObject top;
    top.insert(QStringLiteral("schema"), 1);
    top.insert(QStringLiteral("provider"), catalogProviderName());
    top.insert(QStringLiteral("listedUtc"), listedUtc);
    top.insert(QStringLiteral("answer"), QJsonDocument::fromJson(answer).object());
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

bool writeCatalogListingCache(const QString& folder, const QByteArray& bytes)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    // The error text is dropped; the caller learns only that the write failed.
    QString error;
    return writeFileAtomically(catalogListingCachePath(folder), bytes, error);
}

}  // namespace thlm
