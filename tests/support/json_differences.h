#pragma once

// The paths at which two JSON values differ, for tests that compare a project with what came back
// through the pages: numbers count as equal within a relative tolerance (the rounding of the texts
// a page shows), everything else must be equal.

#include "tests/support/qt_print.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace thlm::test {

inline void jsonDifferences(const QJsonValue& a, const QJsonValue& b, double relative, const QString& path,
                            QStringList& out)
{
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString& key : keys)
            jsonDifferences(x.value(key), y.value(key), relative, path + QLatin1Char('/') + key, out);
        return;
    }
    if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
        for (qsizetype i = 0; i < a.toArray().size(); ++i)
            jsonDifferences(a.toArray().at(i), b.toArray().at(i), relative, path + QStringLiteral("[%1]").arg(i), out);
        return;
    }
    if (a.isDouble() && b.isDouble()) {
        const double x = a.toDouble(), y = b.toDouble();
        if (std::fabs(x - y) <= relative * std::max(std::fabs(x), std::fabs(y)))
            return;
    } else if (a == b) {
        return;
    }
    const auto text = [](const QJsonValue& v) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    };
    out << path + QStringLiteral(": ") + text(a) + QStringLiteral(" then ") + text(b);
}

// Every difference, one line each; empty when the two agree.
inline QStringList jsonDifferences(const QJsonValue& a, const QJsonValue& b, double relative)
{
    QStringList out;
    jsonDifferences(a, b, relative, QString(), out);
    return out;
}

} // namespace thlm::test
