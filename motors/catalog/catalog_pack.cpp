/*
 * Builds the catalogue bundle from a motor package and a curation file. The curation is read first
 * because it names the package's hash and licence and the motors to hold back; only data with that
 * exact hash is parsed. Each record then passes the shared motor reader and the quarantine, and
 * those with usable samples and masses also get a RASP data file. The counters filled on the way
 * are written into the bundle's source notes, so these are made after the loop.
 */
#include "motors/catalog/catalog_pack.h"

#include "motors/catalog/catalog_answer_case.h"
#include "motors/catalog/catalog_motor_reader.h"
#include "motors/catalog/catalog_records.h"
#include "motors/files/rasp_catalog_writer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <vector>

namespace thlm {
namespace {

// What the curation file says of the package. The hash is compared as text with the output of
// sha256Hex, so it must be written in lower-case hex.
struct PackageIdentity {
    QString name;
    QString version;
    QString license;
    QString sha256;
};

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The samples as time-thrust pairs; false when any element is not a pair of finite numbers.
bool readSamples(const QJsonValue& value, std::vector<QPointF>& samples)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue& pair : value.toArray()) {
        const QJsonArray p = pair.toArray();
        // Pairs read before a bad one stay in the vector, so the samples may be used only when the
        // function returns true.
        if (p.size() != 2 || !p[0].isDouble() || !p[1].isDouble())
            return false;
        samples.emplace_back(p[0].toDouble(), p[1].toDouble());
    }
    // An empty array counts as no samples, the same as a missing one.
    return !samples.empty();
}

QStringList provenanceComments(const CatalogMotor& motor, const PackageIdentity& package)
{
    return {
        QStringLiteral("%1 %2, %3 motor %4.").arg(motor.manufacturer, motor.designation, catalogProviderName(),
                                                  motor.motorId),
        QStringLiteral("Curve as listed in the %1 %2 package (%3 licence), which re-bundles the %4 listing;")
            .arg(package.name, package.version, package.license, catalogProviderName()),
        QStringLiteral("the package does not say which data file it came from, nor whether it is certification"),
        QStringLiteral("or manufacturer data. Every listed sample is kept (four significant digits)."),
    };
}

// Why a listed motor gets no data file, counted; empty when it gets one.
QString whyNoFile(const QJsonObject& record, bool samplesRead, MotorCatalogPackCounts& counts)
{
    // The tests run in order and a motor is counted under the first that fails: one with neither
    // samples nor masses adds only to withoutSamples. The four counts and the files made therefore
    // add up to the motors kept. Both masses are compared in the record's own grams.
    const double propellantG = record.value(QLatin1StringView("propWeightG")).toDouble(0.0);
    const QJsonValue loaded = record.value(QLatin1StringView("totalWeightG"));
    if (!samplesRead) {
        ++counts.withoutSamples;
        return QStringLiteral("no samples");
    }
    if (!(propellantG > 0.0)) {
        ++counts.withoutPropellantMass;
        return QStringLiteral("no propellant mass");
    }
    // A missing loaded mass is told apart from one that is too small, so that each gets its own
    // count.
    if (!loaded.isDouble()) {
        ++counts.withoutLoadedMass;
        return QStringLiteral("no loaded mass");
    }
    // Equal masses fail too, as they would leave nothing for the casing.
    if (!(loaded.toDouble() > propellantG)) {
        ++counts.loadedNotAbovePropellant;
        return QStringLiteral("loaded mass not above propellant mass");
    }
    return {};
}

QJsonObject fileRecord(const CatalogMotor& motor, const QJsonObject& record, const std::vector<QPointF>& samples,
                       const PackageIdentity& package, MotorCatalogPackCounts& counts)
{
    RaspMotor header;
    header.name = motor.designation;
    header.diameterM = motor.diameterM;
    header.lengthM = motor.lengthM;
    header.propellantMassKg = motor.propellantMassKg;
    header.loadedMassKg = motor.loadedMassKg;
    header.maker = motor.manufacturerAbbrev;
    header.comments = provenanceComments(motor, package);
    const RaspCatalogText eng =
        raspCatalogEngText(header, record.value(QLatin1StringView("delays")).toString(), samples);
    // The flags make the totals count curves, not single repairs: a curve with three moved times
    // adds one to timesMoved.
    bool closed = false, moved = false, raised = false;
    for (const RaspRepair& r : eng.repairs) {
        closed |= r.kind == RaspRepair::Kind::ClosingZero;
        moved |= r.kind == RaspRepair::Kind::TimeMoved;
        raised |= r.kind == RaspRepair::Kind::ThrustRaised;
    }
    counts.closingZeros += closed;
    counts.timesMoved += moved;
    counts.thrustsRaised += raised;

    // The file id, the hash and the Base64 text all come from these same bytes. Any change in the
    // text the writer returns, even in a comment line, therefore gives the file a new id.
    const QByteArray data = eng.text.toUtf8();
    QJsonObject file;
    file.insert(QStringLiteral("motorId"), motor.motorId);
    file.insert(QStringLiteral("simfileId"), catalogPackFileId(data));
    file.insert(QStringLiteral("format"), QStringLiteral("RASP"));
    // The package does not say whether a curve is certification or maker data.
    file.insert(QStringLiteral("source"), QString());
    file.insert(QStringLiteral("license"), package.license);
    // A pack file has no page of its own at the provider.
    file.insert(QStringLiteral("infoUrl"), QString());
    file.insert(QStringLiteral("sha256"), sha256Hex(data));
    file.insert(QStringLiteral("data"), QString::fromLatin1(data.toBase64()));
    return file;
}

QJsonObject sourceObject(const PackageIdentity& package, const MotorCatalogPackCounts& c)
{
    QJsonObject source;
    source.insert(QStringLiteral("package"), package.name);
    source.insert(QStringLiteral("version"), package.version);
    source.insert(QStringLiteral("license"), package.license);
    source.insert(QStringLiteral("generator"), QStringLiteral("tools/make_motor_catalog.cpp"));
    // The numbers are filled in by chained arg calls, each taking the lowest marker left, so the
    // order of the calls must follow the order of the markers in the sentence.
    source.insert(QStringLiteral("made"),
                  QJsonArray{
                      QStringLiteral("Every motor record of the package in its order, less the quarantined ones, "
                                     "without its samples."),
                      QStringLiteral("One RASP file per motor with samples, a propellant mass above 0 and a loaded "
                                     "mass above it (%1 files), every sample kept, written by the project's RASP "
                                     "writer with its readability rules; each repair is a comment line of the file.")
                          .arg(c.files),
                      QStringLiteral("Repairs: %1 curves closed at zero thrust, %2 with a time moved 0.1 ms, %3 with "
                                     "an inner zero thrust raised to 0.001 N.")
                          .arg(c.closingZeros)
                          .arg(c.timesMoved)
                          .arg(c.thrustsRaised),
                      QStringLiteral("Without a file: %1 motors without samples, %2 without a propellant mass, %3 "
                                     "without a loaded mass, %4 whose loaded mass is not above the propellant mass.")
                          .arg(c.withoutSamples)
                          .arg(c.withoutPropellantMass)
                          .arg(c.withoutLoadedMass)
                          .arg(c.loadedNotAbovePropellant),
                      QStringLiteral("File ids are the first 24 hex digits of the file's SHA-256: pack ids, not the "
                                     "provider's. The data source is not stated by the package."),
                  });
    return source;
}

// Fills its outputs as it goes, so after a false return they may be half filled and only the error
// counts.
bool readCuration(const QByteArray& bytes, PackageIdentity& package, QSet<QString>& quarantined, QJsonArray& quarantineIds,
                  QJsonArray& excludedIds, QString& error)
{
    QJsonParseError parse;
    const QJsonObject top = QJsonDocument::fromJson(bytes, &parse).object();
    // An array or an empty object parses without an error, which is why emptiness is tested as
    // well.
    if (parse.error != QJsonParseError::NoError || top.isEmpty()) {
        error = QStringLiteral("The curation file is not a JSON object (%1).").arg(parse.errorString());
        return false;
    }
    const QJsonObject p = top.value(QLatin1StringView("package")).toObject();
    package = {p.value(QLatin1StringView("name")).toString(), p.value(QLatin1StringView("version")).toString(),
               p.value(QLatin1StringView("license")).toString(), p.value(QLatin1StringView("sha256")).toString()};
    if (package.name.isEmpty() || package.version.isEmpty() || package.license.isEmpty() || package.sha256.isEmpty()) {
        error = QStringLiteral("The curation file does not name the package, its version, licence and SHA-256.");
        return false;
    }
    // The package licence is stamped on every file made, so a licence that fails here stops the
    // whole pack and not just single files.
    if (!catalogFileLoadable(package.license)) {
        error = QStringLiteral("The package's licence %1 does not let its data be shipped.").arg(package.license);
        return false;
    }
    for (const QJsonValue& q : top.value(QLatin1StringView("quarantinedMotors")).toArray()) {
        const QString id = q.toObject().value(QLatin1StringView("motorId")).toString();
        // One bad identifier ends the run: skipping it would let a motor that was meant to be held
        // back into the bundle unnoticed.
        if (!isProviderId(id)) {
            error = QStringLiteral("A quarantined motor of the curation file has no provider identifier.");
            return false;
        }
        // The set serves the lookup for each record; the array keeps the curation file's order for
        // the bundle.
        quarantined.insert(id);
        quarantineIds.append(id);
    }
    // These ids are only carried into the bundle and play no part in choosing the files made here.
    for (const QJsonValue& x : top.value(QLatin1StringView("excludedFiles")).toArray())
        excludedIds.append(x.toObject().value(QLatin1StringView("fileId")).toString());
    return true;
}

}  // namespace

// Derived from the content alone, so identical bytes give the same id on every run. The 24 hex
// digits are the first 12 bytes of the hash.
QString catalogPackFileId(const QByteArray& data)
{
    return sha256Hex(data).left(24);
}

// On failure the error is set and the bundle stays empty. A refused record is no failure; it
// becomes a note and the loop goes on.
MotorCatalogPack makeMotorCatalogPack(const QByteArray& packageData, const QByteArray& curation)
{
    MotorCatalogPack pack;
    PackageIdentity package;
    QSet<QString> quarantined;
    QJsonArray quarantineIds, excludedIds;
    if (!readCuration(curation, package, quarantined, quarantineIds, excludedIds, pack.error))
        return pack;
    const QString packSha = sha256Hex(packageData);
    // The quarantine list was drawn up for one exact package, so other data is refused before it
    // is parsed.
    if (packSha != package.sha256) {
        pack.error = QStringLiteral("The package data has the SHA-256 %1; the curation file is made for %2.")
                         .arg(packSha, package.sha256);
        return pack;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(packageData, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
        pack.error = QStringLiteral("The package data is not a JSON array of motors (%1).").arg(parse.errorString());
        return pack;
    }

    MotorCatalogPackCounts& counts = pack.counts;
    QJsonArray motors, files, listing;
    QString newest;
    for (const QJsonValue& element : doc.array()) {
        QJsonObject record = element.toObject();
        // Counted before any check, so the notes number records from 1 by their place in the
        // package. An element that is not an object becomes an empty record and is refused below.
        ++counts.records;
        const QString updated = record.value(QLatin1StringView("updatedOn")).toString();
        // Comparing text finds the latest date because year, month and day stand in that order:
        // "2023-11-02" sorts before "2024-01-15". Refused and quarantined records count here too.
        newest = std::max(newest, updated);
        std::vector<QPointF> samples;
        // The samples must be read before they are removed from the record, since both the listing
        // and the bundle's motors take the record without them.
        const bool samplesRead = readSamples(record.value(QLatin1StringView("samples")), samples);
        record.remove(QStringLiteral("samples"));
        // The listing for the answer case takes the record before the checks, so it also holds the
        // motors that the bundle leaves out.
        listing.append(record);
        CatalogMotor motor;
        QString reason;
        if (!readCatalogMotor(record, motor, reason)) {
            ++counts.refused;
            pack.notes << QStringLiteral("record %1 is left out: %2").arg(counts.records).arg(reason);
            continue;
        }
        if (quarantined.contains(motor.motorId)) {
            ++counts.quarantined;
            continue;
        }
        // The record goes in with the package's own keys and units, not the converted values, so a
        // reader of the bundle can run it through the same motor reader.
        motors.append(record);
        ++counts.motors;
        // A motor without a data file stays in the bundle's list; only its curve is missing.
        if (!whyNoFile(record, samplesRead, counts).isEmpty())
            continue;
        files.append(fileRecord(motor, record, samples, package, counts));
        ++counts.files;
    }

    // QJsonObject keeps its keys sorted, so the order of these inserts does not affect the bytes
    // written.
    QJsonObject bundle;
    bundle.insert(QStringLiteral("schema"), 1);
    bundle.insert(QStringLiteral("provider"), catalogProviderName());
    // The listing time is midnight UTC of the newest record's date, taken from the data and not
    // from the clock, so a later run on the same package does not change it.
    bundle.insert(QStringLiteral("listedUtc"), newest + QStringLiteral("T00:00:00+00:00"));
    bundle.insert(QStringLiteral("sourcePackSha256"), packSha);
    bundle.insert(QStringLiteral("source"), sourceObject(package, counts));
    bundle.insert(QStringLiteral("quarantinedMotorIds"), quarantineIds);
    bundle.insert(QStringLiteral("excludedFileIds"), excludedIds);
    bundle.insert(QStringLiteral("motors"), motors);
    bundle.insert(QStringLiteral("files"), files);
    pack.bundle = QJsonDocument(bundle).toJson(QJsonDocument::Indented);
    pack.answerCase = catalogAnswerCase(listing, QStringLiteral("%1 %2").arg(package.name, package.version));
    return pack;
}

}  // namespace thlm
