#pragma once

// Key tables for JSON objects: the keys an object must hold, and the only ones it may hold.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <string>
#include <vector>

namespace thlm::test {

using Keys = std::vector<const char*>;

// Every key of `required` is there, and none other than those of `required` and `optional`.
inline void expectKeys(const QJsonValue& value, const Keys& required, const Keys& optional, const std::string& where)
{
    ASSERT_TRUE(value.isObject()) << where << " is not an object";
    const QJsonObject o = value.toObject();
    QSet<QString> allowed;
    for (const char* key : required) {
        allowed.insert(QLatin1String(key));
        EXPECT_TRUE(o.contains(QLatin1String(key))) << where << ": missing \"" << key << '"';
    }
    for (const char* key : optional)
        allowed.insert(QLatin1String(key));
    for (const QString& key : o.keys())
        EXPECT_TRUE(allowed.contains(key)) << where << ": unexpected \"" << key.toStdString() << '"';
}

inline void expectExactKeys(const QJsonValue& value, const Keys& keys, const std::string& where)
{
    expectKeys(value, keys, {}, where);
}

inline Keys joined(Keys a, const Keys& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace thlm::test
