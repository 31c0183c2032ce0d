/*
 * Supplies the catalogue tests with file contents, listing records and search answers.
 * goodMotorRecord makes a record, answerOf wraps records into an answer, and compact turns that
 * into the bytes the reader takes. sourceFileBytes reads committed files through fileBytes, and
 * findMotor looks up a motor in a catalogue. Nothing here keeps state, so the order of calls
 * doesn't matter.
 */
#pragma once

#include "motors/catalog/catalog_records.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace thlm::test {

inline QByteArray fileBytes(const QString& path)
{
    // A file that can't be opened gives the same empty result as an empty one, so callers that
    // care must check for it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray sourceFileBytes(const QString& relativePath)
{
    // The path must have no leading slash, as one is already joined to the source directory.
    return fileBytes(QStringLiteral(THLM_SOURCE_DIR "/") + relativePath);
}

// A listing record that every reader accepts; tests change one member at a time.
inline QJsonObject goodMotorRecord(const QString& id = QStringLiteral("0123456789abcdef01234567"))
{
    return QJsonObject{
        {"motorId", id},
        {"manufacturer", "Estes Industries"},
        {"manufacturerAbbrev", "Estes"},
        {"designation", "C6"},
        {"commonName", "C6"},
        {"impulseClass", "C"},
        {"type", "SU"},
        {"availability", "regular"},
        {"diameter", 18},
        {"length", 70},
        {"totalWeightG", 24.1},
        {"propWeightG", 10.8},
        {"avgThrustN", 4.74},
        {"maxThrustN", 14.09},
        {"totImpulseNs", 8.82},
        {"burnTimeS", 1.86},
        {"dataFiles", 3},
        {"delays", "0,3,5,7"},
    };
}

inline QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A search answer listing the records, its matches their count unless given.
inline QByteArray answerOf(const QJsonArray& results, int matches = -1)
{
    // A negative count stands for the length of the list; 5 given with four records stays 5.
    return compact(QJsonObject{{"criteria", QJsonArray()},
                               {"matches", matches < 0 ? int(results.size()) : matches},
                               {"results", results}});
}

inline const CatalogMotor* findMotor(const MotorCatalog& catalog, const QString& id)
{
    // The pointer leads into the catalogue's own list, so the catalogue must outlive it and must
    // not be a temporary.
    for (const CatalogMotor& m : catalog.motors)
        if (m.motorId == id)
            return &m;
    return nullptr;
}

}  // namespace thlm::test
