#pragma once

#include "motors/catalog/catalog_records.h"
#include "motors/catalog/catalog_search.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace thlm {

// The cache of the last good listing: one compact JSON object {"answer", "listedUtc", "provider",
// "schema": 1} in the cache folder. A larger file is passed over.
inline constexpr qint64 kCatalogListingCacheMaxBytes = 16 * 1024 * 1024;
QString catalogListingCacheFileName();
// The cache file of a folder; empty for an empty folder.
QString catalogListingCachePath(const QString& folder);

// Whether a read answer may replace the list: no error, no fewer results than matches, a motor.
bool catalogListingUsable(const CatalogSearchRead& read);

// The built-in catalogue merged with the listing the cache file keeps, or nothing when the file is
// missing, unreadable, over-large, foreign or incomplete. Reports nothing.
std::optional<MotorCatalog> readCatalogListingCache(const QString& path, const MotorCatalog& builtIn);

// The cache file's bytes for an answer that arrived at listedUtc; an answer that is not a JSON
// object is kept as an empty object.
QByteArray catalogListingCacheBytes(const QByteArray& answer, const QString& listedUtc);

// Writes the cache file into the folder (made with its parents) through a save file, so that a
// failed write leaves the old file whole. False on any failure.
bool writeCatalogListingCache(const QString& folder, const QByteArray& bytes);

}  // namespace thlm
