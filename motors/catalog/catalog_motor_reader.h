#pragma once

#include "motors/catalog/catalog_records.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

namespace thlm {

// The member's text without surrounding white space when it is a JSON string; empty otherwise.
QString readTrimmedString(const QJsonObject& object, QLatin1StringView key);

// An absent member leaves target as it is and succeeds. A present one succeeds only when it is a
// finite JSON number of 0 or more, and then stores number × scale.
bool readScaledNumber(const QJsonObject& object, QLatin1StringView key, double& target, double scale);

// One listed motor, from the bundle or from a search answer. False, with the reason as a lower-case
// phrase, when the record is refused; the first failed check decides.
bool readCatalogMotor(const QJsonObject& record, CatalogMotor& motor, QString& reason);

// The elements of an array that are strings and provider identifiers; anything else gives nothing.
QSet<QString> readProviderIdSet(const QJsonValue& value);

// Whether a common name is a class (1/8A, 1/4A, 1/2A or A to O) followed by a thrust.
bool isMotorClassAndThrust(const QString& commonName);

}  // namespace thlm
