#pragma once

// Strict readers of one optional member of a JSON object. Each reports a wrong JSON type as one
// problem text that begins with the dotted path of the object ("solid", "flight.stage2",
// "flight.vehicle.fins[0]") followed by the member's key. An absent member is no problem.

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

namespace thlm {

// A true/false member goes to out; any other type leaves out unchanged and appends
// "<path>.<key>: must be true or false".
void readJsonBool(const QJsonObject& object, const QString& path, const QString& key, bool& out,
                  QList<QString>& problems);

// A JSON number goes to out; any other type stores a quiet NaN in out (so the record carries a
// value that is not finite next to the problem) and appends "<path>.<key>: must be a number".
void readJsonNumber(const QJsonObject& object, const QString& path, const QString& key, double& out,
                    QList<QString>& problems);

// A JSON string goes to out; any other type leaves out unchanged and appends
// "<path>.<key>: must be text". Returns whether the member is present.
bool readJsonText(const QJsonObject& object, const QString& path, const QString& key, QString& out,
                  QList<QString>& problems);

// Appends "<path>.<key>: unknown key" for every member of object whose key is not in allowed, in the
// object's key order.
void rejectUnknownKeys(const QJsonObject& object, const QString& path, const QSet<QString>& allowed,
                       QList<QString>& problems);

// The path of element index of the array member at path: "<path>[<index>]".
QString jsonElementPath(const QString& path, qsizetype index);

// A JSON number with a whole value that fits a signed 32-bit integer; false for anything else
// (fractions, NaN, out-of-range numbers and every other JSON type).
bool jsonWholeInt32(const QJsonValue& value, qint32& out);

}  // namespace thlm
