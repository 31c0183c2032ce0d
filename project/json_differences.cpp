/*
 * Walks two JSON values in parallel and gathers a line of text for each place where they disagree.
 * Every level of the recursion extends the path and appends to one shared list, so lines come out
 * in walk order.
 */
#include "project/json_differences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

QString valueText(const QJsonValue& v)
{
    // The array wrapper lets a bare number or string be serialized: 5 prints as [5], and a key
    // absent on one side prints as [null].
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

void collect(const QJsonValue& a, const QJsonValue& b, double relative, const QString& path, QStringList& out)
{
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString& key : keys)
            collect(x.value(key), y.value(key), relative, path + QLatin1Char('/') + key, out);
        return;
    }
    // Arrays of unequal length fall through and are reported whole, in one line.
    if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        for (qsizetype i = 0; i < x.size(); ++i)
            collect(x.at(i), y.at(i), relative, path + QStringLiteral("[%1]").arg(i), out);
        return;
    }
    if (a.isDouble() && b.isDouble()) {
        const double x = a.toDouble(), y = b.toDouble();
        // With relative 5e-6, 1000 and 1000.004 agree, since 0.004 is within 0.005. Two zeros
        // agree too.
        if (std::fabs(x - y) <= relative * std::max(std::fabs(x), std::fabs(y)))
            return;
    } else if (a == b) {
        return;
    }
    out << path + QStringLiteral(": ") + valueText(a) + QStringLiteral(" then ") + valueText(b);
}

} // namespace

QStringList jsonDifferences(const QJsonValue& a, const QJsonValue& b, double relative)
{
    QStringList out;
    collect(a, b, relative, QString(), out);
    return out;
}

} // namespace thlm
