#pragma once

// Compact JSON text of an object, byte for byte what QJsonDocument::Compact writes (keys in the
// object's sorted order, numbers in their shortest round-trip form, non-finite numbers as null),
// several times faster for results with long numeric series.

#include <QByteArray>
#include <QJsonObject>

namespace thlm {

QByteArray compactJsonText(const QJsonObject& object);

}  // namespace thlm
