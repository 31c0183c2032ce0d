#pragma once

// Case files written into a test's temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace thlm::test {

inline QString writeCaseFile(const QString& folder, const QString& name, const QByteArray& text)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// A case whose one check reads an identity of the standard atmosphere: it passes without a solve
// of note (the reference liquid project solves in milliseconds).
inline QByteArray passingCase(const char* name)
{
    return QByteArray(R"({"name": ")") + name +
           R"(", "checks": [{"metric": "atmosphere.densityKgM3@0", "expected": 1.225, "absoluteTolerance": 1e-3}]})";
}

}  // namespace thlm::test
