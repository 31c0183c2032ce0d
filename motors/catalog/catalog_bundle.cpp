/*
 * Reads the motor catalogue bundled with the program and checks its entries before they are kept.
 * A wrong size, syntax, schema or provider refuses the whole bundle; a bad motor or file costs
 * only that entry, and either way a line goes into problems. The order of reading matters:
 * excluded and quarantined identifiers first, then motors, then files, because a file is kept only
 * if its motor was. The bundled copy is read once, on first use, and shared from then on.
 */
#include "motors/catalog/catalog_bundle.h"

#include "motors/catalog/catalog_motor_reader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace thlm {
namespace {

QString refusal()
{
    return QStringLiteral("the commercial motor data is not a schema-1 %1 copy").arg(catalogProviderName());
}

QString stringMember(const QJsonObject& object, QLatin1StringView key)
{
    // A missing member or one that is not text reads as an empty string, so no separate presence
    // test is made here.
    return object.value(key).toString();
}

// Standard base64 with padding; white space, other characters or a bad length are errors.
bool decodeStrictBase64(const QString& text, QByteArray& out)
{
    // Characters outside Latin-1 turn into "?", which is not base64 and fails in the decoder. The
    // length test asks for full padding: "YQ==" decodes to "a", while "YQ" is refused. Empty text
    // passes, so the caller tests for empty data itself.
    const QByteArray latin = text.toLatin1();
    if (latin.size() % 4 != 0)
        return false;
    auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    out = std::move(decoded.decoded);
    return true;
}

// One line naming the pack's origin, from the bundle's "source" object.
QString sourceLine(const QJsonObject& source)
{
    // Without a package name there is no line at all; version and licence are optional, as in
    // "motors 1.2 (MIT licence)".
    const QString package = source.value(QLatin1StringView("package")).toString().trimmed();
    if (package.isEmpty())
        return {};
    QString line = package;
    const QString version = source.value(QLatin1StringView("version")).toString().trimmed();
    if (!version.isEmpty())
        line += QLatin1Char(' ') + version;
    const QString license = source.value(QLatin1StringView("license")).toString().trimmed();
    if (!license.isEmpty())
        line += QStringLiteral(" (%1 licence)").arg(license);
    return line;
}

QString checkFile(const QJsonObject& f, const CatalogFile& file, const QSet<QString>& acceptedMotors,
                  const QSet<QString>& acceptedFiles, const MotorCatalog& catalog, QByteArray& data)
{
    // Returns the first reason against the file, or an empty string to accept it. Only accepted
    // files count as repeated, so a rejected entry does not block a later one with the same
    // identifier. Decoding and hashing come last, after the cheap tests; data may be filled even
    // when the hash then fails, so it counts only with an empty reason.
    if (!isProviderId(file.fileId) || acceptedFiles.contains(file.fileId))
        return QStringLiteral("its file identifier is missing or repeated");
    if (!acceptedMotors.contains(file.motorId))
        return QStringLiteral("its motor is not listed");
    if (catalog.excludedFileIds.contains(file.fileId))
        return QStringLiteral("the curated pack left it out");
    if (file.format != QLatin1String("RASP") && file.format != QLatin1String("RockSim"))
        return QStringLiteral("its format \"%1\" is neither RASP nor RockSim").arg(file.format);
    if (!catalogFileLoadable(file.license))
        return QStringLiteral("its licence category is %1").arg(catalogLicenseText(file.license));
    // A pack file has no page of its own and names none; a provider file names exactly its own.
    if (!file.infoUrl.isEmpty() && file.infoUrl != QStringLiteral("/simfiles/%1/").arg(file.fileId))
        return QStringLiteral("its page is not the provider's page for it");
    if (!decodeStrictBase64(f.value(QLatin1StringView("data")).toString(), data) || data.isEmpty())
        return QStringLiteral("its data does not decode");
    // toHex gives lower-case digits and the comparison is exact, so a digest recorded in capitals
    // is refused.
    if (QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()) != file.sha256)
        return QStringLiteral("its bytes do not have the recorded SHA-256");
    return {};
}

}  // namespace

QString motorCatalogResourcePath()
{
    return QStringLiteral(":/thrustcurve/motor_catalog.json");
}

MotorCatalog readMotorCatalogBundle(const QByteArray& bytes)
{
    MotorCatalog catalog;
    QJsonParseError error;
    // Input over the limit is not parsed at all. The error record then says nothing about it, and
    // the test below looks at the size itself.
    const QJsonDocument doc = bytes.size() > kMotorCatalogBundleMaxBytes ? QJsonDocument()
                                                                         : QJsonDocument::fromJson(bytes, &error);
    const QJsonObject top = doc.object();
    const QJsonValue provider = top.value(QLatin1StringView("provider"));
    // A schema that is missing or not a number reads as 0 and is refused with the rest.
    if (bytes.size() > kMotorCatalogBundleMaxBytes || error.error != QJsonParseError::NoError
        || top.value(QLatin1StringView("schema")).toInt() != 1 || !provider.isString()
        || provider.toString() != catalogProviderName()) {
        catalog.problems << refusal();
        return catalog;
    }
    catalog.listedUtc = stringMember(top, QLatin1StringView("listedUtc"));
    catalog.bundleListedUtc = catalog.listedUtc;
    catalog.sourceText = sourceLine(top.value(QLatin1StringView("source")).toObject());
    // Both sets must be filled before the loops, which look identifiers up in them.
    catalog.excludedFileIds = readProviderIdSet(top.value(QLatin1StringView("excludedFileIds")));
    catalog.quarantinedMotorIds = readProviderIdSet(top.value(QLatin1StringView("quarantinedMotorIds")));

    QSet<QString> acceptedMotors;
    const QJsonArray motors = top.value(QLatin1StringView("motors")).toArray();
    catalog.motors.reserve(size_t(motors.size()));
    for (const QJsonValue& element : motors) {
        CatalogMotor motor;
        QString reason;
        if (!readCatalogMotor(element.toObject(), motor, reason)) {
            catalog.problems << QStringLiteral("a listed motor is left out: ") + reason;
        } else if (acceptedMotors.contains(motor.motorId) || catalog.quarantinedMotorIds.contains(motor.motorId)) {
            // The first accepted entry of an identifier wins and later ones are dropped; a
            // quarantined identifier is dropped even on its first appearance.
            catalog.problems << catalogMotorLabel(motor)
                                    + QStringLiteral(" is left out: listed twice, or its identity is unresolved");
        } else {
            // The identifier is recorded before the move, which may leave motor without it.
            acceptedMotors.insert(motor.motorId);
            catalog.motors.push_back(std::move(motor));
        }
    }

    QSet<QString> acceptedFiles;
    const QJsonArray files = top.value(QLatin1StringView("files")).toArray();
    catalog.files.reserve(size_t(files.size()));
    for (const QJsonValue& element : files) {
        const QJsonObject f = element.toObject();
        CatalogFile file;
        file.motorId = stringMember(f, QLatin1StringView("motorId"));
        file.fileId = stringMember(f, QLatin1StringView("simfileId"));
        file.format = stringMember(f, QLatin1StringView("format"));
        file.source = stringMember(f, QLatin1StringView("source"));
        file.license = stringMember(f, QLatin1StringView("license"));
        file.infoUrl = stringMember(f, QLatin1StringView("infoUrl"));
        file.sha256 = stringMember(f, QLatin1StringView("sha256"));
        QByteArray data;
        const QString reason = checkFile(f, file, acceptedMotors, acceptedFiles, catalog, data);
        if (!reason.isEmpty()) {
            // Both arguments are filled in together, so a "%2" inside the bundle's own identifier
            // is not taken for a place marker.
            catalog.problems << QStringLiteral("data file %1 is left out: %2").arg(file.fileId, reason);
            continue;
        }
        file.data = std::move(data);
        // Recorded only now, after all the tests, and before the move takes the identifier away.
        acceptedFiles.insert(file.fileId);
        catalog.files.push_back(std::move(file));
    }
    // Runs on the finished file list, when the rejected files are already out.
    collectCurveMotorIds(catalog);
    return catalog;
}

const MotorCatalog& bundledMotorCatalog()
{
    // A local static is initialised once, even with several threads calling. A failed open is kept
    // as well: the catalogue then holds just its problem line for the rest of the run.
    static const MotorCatalog catalog = [] {
        QFile file(motorCatalogResourcePath());
        if (!file.open(QIODevice::ReadOnly)) {
            MotorCatalog missing;
            missing.problems << QStringLiteral("the commercial motor data is missing from this build");
            return missing;
        }
        return readMotorCatalogBundle(file.readAll());
    }();
    return catalog;
}

}  // namespace thlm
