/*
 * Reads the provider's answer to a motor search and merges it with the built-in catalogue.
 * readCatalogSearch refuses an unusable answer as a whole through error, while a bad single record
 * costs just a line in problems. mergeCatalogListing does not look at error, so a caller has to
 * check it first: an unusable listing has no motors and would merge as if the provider listed
 * none. The listing supplies motors; files and curation come from the built-in copy.
 */
#include "motors/catalog/catalog_search.h"

#include "motors/catalog/catalog_motor_reader.h"
#include "project/json_member_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace thlm {

QString catalogSearchPath()
{
    return QStringLiteral("/api/v1/search.json");
}

QByteArray catalogSearchRequestBody()
{
    return QByteArrayLiteral("{\"availability\":\"all\",\"maxResults\":5000}");
}

CatalogSearchRead readCatalogSearch(const QByteArray& answer)
{
    CatalogSearchRead read;
    // The size is checked before parsing, so an oversized answer costs no parse; exactly 16777216
    // bytes still pass.
    if (answer.size() > kCatalogAnswerMaxBytes) {
        read.error = QStringLiteral("the answer is larger than 16 MB");
        return read;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        read.error = QStringLiteral("the answer is not JSON (%1)").arg(parse.errorString());
        return read;
    }
    const QJsonObject top = doc.object();
    const QString reported = top.value(QLatin1StringView("error")).toString();
    if (!reported.isEmpty()) {
        read.error = QStringLiteral("the provider reported: ") + reported;
        return read;
    }
    // A single criterion can carry an error of its own; the first one found ends the reading. A
    // missing criteria array reads as empty.
    for (const QJsonValue& criterion : top.value(QLatin1StringView("criteria")).toArray()) {
        const QString e = criterion.toObject().value(QLatin1StringView("error")).toString();
        if (!e.isEmpty()) {
            read.error = QStringLiteral("the provider reported: ") + e;
            return read;
        }
    }
    qint32 matches = 0;
    const QJsonValue results = top.value(QLatin1StringView("results"));
    // Zero matches with an empty results array is a valid answer and gives an empty list with no
    // error.
    if (!jsonWholeInt32(top.value(QLatin1StringView("matches")), matches) || matches < 0 || !results.isArray()) {
        read.error = QStringLiteral("the answer has no count of matches or no results");
        return read;
    }
    const QJsonArray records = results.toArray();
    read.matches = matches;
    read.results = qint32(std::min<qsizetype>(records.size(), std::numeric_limits<qint32>::max()));
    const qsizetype taken = std::min(records.size(), kCatalogAnswerMaxRecords);
    read.motors.reserve(size_t(taken));
    QSet<QString> ids;
    for (qsizetype i = 0; i < taken; ++i) {
        const QJsonValue element = records.at(i);
        if (!element.isObject()) {
            read.problems << QStringLiteral("a listed motor is left out: it is not an object");
            continue;
        }
        CatalogMotor motor;
        QString reason;
        if (!readCatalogMotor(element.toObject(), motor, reason)) {
            read.problems << QStringLiteral("a listed motor is left out: ") + reason;
        } else if (ids.contains(motor.motorId)) {
            read.problems << catalogMotorLabel(motor) + QStringLiteral(" is listed twice; the second is left out");
        } else {
            // Only accepted motors enter ids, so a refused record does not block a later good one
            // with the same id.
            ids.insert(motor.motorId);
            read.motors.push_back(std::move(motor));
        }
    }
    // With 20003 records, the first 20000 are read and one line reports 3 left out.
    if (records.size() > taken)
        read.problems << QStringLiteral("%1 listed motors after the first %2 are left out: an answer is read up to "
                                        "%2 records")
                             .arg(records.size() - taken)
                             .arg(kCatalogAnswerMaxRecords);
    return read;
}

MotorCatalog mergeCatalogListing(const MotorCatalog& builtIn, const CatalogSearchRead& listing,
                                 const QString& listedUtc)
{
    MotorCatalog merged;
    merged.files = builtIn.files;
    merged.bundleListedUtc = builtIn.bundleListedUtc;
    merged.listedUtc = listedUtc;
    merged.sourceText = builtIn.sourceText;
    merged.fromListing = true;
    merged.excludedFileIds = builtIn.excludedFileIds;
    merged.quarantinedMotorIds = builtIn.quarantinedMotorIds;
    // The built-in copy's own problems are not carried over.
    merged.problems = listing.problems;
    merged.motors.reserve(listing.motors.size() + builtIn.curveMotorIds.size());
    QSet<QString> listed;
    for (const CatalogMotor& m : listing.motors) {
        if (merged.quarantinedMotorIds.contains(m.motorId)) {
            merged.problems << catalogMotorLabel(m)
                                   + QStringLiteral(" is left out: the identity of its data is unresolved (curated pack)");
            continue;
        }
        merged.motors.push_back(m);
        listed.insert(m.motorId);
    }
    int kept = 0;
    for (const CatalogMotor& m : builtIn.motors) {
        // With A, B and C built in, curves for A and B, and a listing of A and D, the result is A,
        // D, B and kept is 1; C goes because it has no curve.
        if (listed.contains(m.motorId) || !builtIn.curveMotorIds.contains(m.motorId))
            continue;
        merged.motors.push_back(m);
        ++kept;
    }
    if (kept > 0)
        merged.problems << QStringLiteral("%1 motor%2 with a curve here %3 no longer listed by %4; shown as listed on %5")
                               .arg(QString::number(kept), kept == 1 ? QString() : QStringLiteral("s"),
                                    kept == 1 ? QStringLiteral("is") : QStringLiteral("are"), catalogProviderName(),
                                    builtIn.listedUtc.left(10));
    // Has to follow both loops: a listed motor counts as having a curve when a built-in file
    // carries its id.
    collectCurveMotorIds(merged);
    return merged;
}

}  // namespace thlm
