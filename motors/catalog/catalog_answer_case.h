#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

namespace thlm {

// The validation case of provider answers: its first search is the package's listing as the search
// service would answer it (every record, without samples); then an empty listing, a cut one and one
// the provider refuses. Indented JSON.
QByteArray catalogAnswerCase(const QJsonArray& listingRecords, const QString& packageName);

}  // namespace thlm
