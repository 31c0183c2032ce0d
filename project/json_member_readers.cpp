/*
 * Reads optional members out of a JSON object, collecting problem texts in the caller's list
 * instead of stopping at the first. The typed readers look the key up, return early when it is
 * absent so that the caller's default in out survives, and otherwise either store the value or
 * append a problem. One list can therefore gather the faults of many calls.
 */
#include "project/json_member_readers.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace thlm {

namespace {

// Path and key are substituted in one pass, so a '%' in either is copied unchanged.
QString memberProblem(const QString& path, const QString& key, const char* what)
{
    return QStringLiteral("%1.%2: ").arg(path, key) + QLatin1String(what);
}

}  // namespace

void readJsonBool(const QJsonObject& object, const QString& path, const QString& key, bool& out,
                  QList<QString>& problems)
{
    // Looking up the entry, not its value, tells an absent key from one set to null: null counts
    // as present and is reported.
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return;
    if (it->isBool()) {
        out = it->toBool();
        return;
    }
    problems.append(memberProblem(path, key, "must be true or false"));
}

void readJsonNumber(const QJsonObject& object, const QString& path, const QString& key, double& out,
                    QList<QString>& problems)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return;
    if (it->isDouble()) {
        out = it->toDouble();
        return;
    }
    out = std::numeric_limits<double>::quiet_NaN();
    problems.append(memberProblem(path, key, "must be a number"));
}

bool readJsonText(const QJsonObject& object, const QString& path, const QString& key, QString& out,
                  QList<QString>& problems)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return false;
    if (it->isString())
        out = it->toString();
    else
        problems.append(memberProblem(path, key, "must be text"));
    // True means present, not well typed: after a wrong type the caller also gets true, and only
    // problems tells the difference.
    return true;
}

void rejectUnknownKeys(const QJsonObject& object, const QString& path, const QSet<QString>& allowed,
                       QList<QString>& problems)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            problems.append(memberProblem(path, it.key(), "unknown key"));
    }
}

QString jsonElementPath(const QString& path, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(path, QString::number(index));
}

bool jsonWholeInt32(const QJsonValue& value, qint32& out)
{
    if (!value.isDouble())
        return false;
    const double v = value.toDouble();
    // The range is checked before the cast because converting an out-of-range double to an integer
    // is undefined. 3.0 gives 3, while 3.5 and 2147483648 are refused with out untouched.
    if (!std::isfinite(v) || v != std::floor(v) || v < std::numeric_limits<qint32>::min() ||
        v > std::numeric_limits<qint32>::max())
        return false;
    out = static_cast<qint32>(v);
    return true;
}

}  // namespace thlm
