#pragma once

// Readable GoogleTest output for Qt texts and lists of texts.

#include <QList>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QList<QString>& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ",\n  \"" : "\"") << list[i].toStdString() << '"';
    *os << '}';
}
