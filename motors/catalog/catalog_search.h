#pragma once

#include "motors/catalog/catalog_records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace thlm {

// An answer of the provider's search service, as read.
struct CatalogSearchRead {
    std::vector<CatalogMotor> motors;  // accepted records, in the answer's order
    qint32 matches = -1;               // the answer's own count; -1 when not read
    qint32 results = 0;                // elements of its results array, accepted or not
    QString error;                     // why the answer as a whole cannot be used
    QStringList problems;              // one per record left out
};

// Limits on what one answer may hold: larger answers are refused, further records left out.
inline constexpr qsizetype kCatalogAnswerMaxBytes = 16 * 1024 * 1024;
inline constexpr qsizetype kCatalogAnswerMaxRecords = 20000;

// The path of the search service under the service's base address.
QString catalogSearchPath();

// The request body: {"availability":"all","maxResults":5000}, compact.
QByteArray catalogSearchRequestBody();

// Reads a search answer. Never fails outright: an unusable answer says why in error.
CatalogSearchRead readCatalogSearch(const QByteArray& answer);

// The catalogue shown after a listing: the listing's motors (quarantined ones left out), then the
// built-in motors with a curve here that the listing no longer names; the files stay the built-in ones.
MotorCatalog mergeCatalogListing(const MotorCatalog& builtIn, const CatalogSearchRead& listing,
                                 const QString& listedUtc);

}  // namespace thlm
