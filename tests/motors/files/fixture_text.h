#pragma once

#include <QFile>
#include <QString>

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace thlm::test {

// The text of a file in this folder's fixtures, decoded as UTF-8; empty when it cannot be read.
inline QString fixtureText(const QString& name)
{
    QFile file(QStringLiteral(THLM_TEST_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace thlm::test
