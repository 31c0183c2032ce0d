/*
 * Checks one JSON motor record and converts it to a CatalogMotor in SI units. readCatalogMotor
 * runs the identity, class, type and number checks in a fixed order and stops at the first
 * failure, using the small member readers for text and numbers. Descriptive members such as the
 * case or propellant text are read last and cannot cause a refusal.
 */
#include "motors/catalog/catalog_motor_reader.h"

#include "project/json_member_readers.h"

#include <QJsonArray>

#include <cmath>

namespace thlm {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the class prefix of a common name, 0 when there is none.
qsizetype classPrefixLength(const QString& name)
{
    // The fraction classes are all four characters long, hence the one shared length. They start
    // with a digit, so they cannot be confused with the single-letter classes tested next.
    for (const char* fraction : {"1/8A", "1/4A", "1/2A"})
        if (name.startsWith(QLatin1String(fraction)))
            return 4;
    if (!name.isEmpty() && name[0] >= u'A' && name[0] <= u'O')
        return 1;
    return 0;
}

QString impliedClass(const QString& commonName)
{
    // The fractional classes are listed under impulse class A, so "1/2A6" implies "A" while "C6"
    // implies "C". The name must already have passed isMotorClassAndThrust.
    return commonName.startsWith(QLatin1String("1/")) ? QStringLiteral("A") : commonName.left(1);
}

}  // namespace

QString readTrimmedString(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString().trimmed() : QString();
}

bool readScaledNumber(const QJsonObject& object, QLatin1StringView key, double& target, double scale)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return true;
    // A member that is present but null or a string is refused, unlike an absent one; the target
    // is then left untouched.
    if (!it->isDouble())
        return false;
    const double v = it->toDouble();
    if (!std::isfinite(v) || v < 0.0)
        return false;
    target = v * scale;
    return true;
}

bool isMotorClassAndThrust(const QString& name)
{
    // The pattern ^(1/8A|1/4A|1/2A|[A-O])[0-9]+(\.[0-9]+)?$, written out: it runs for every record.
    qsizetype i = classPrefixLength(name);
    if (i == 0)
        return false;
    // "C6" ends right after its digits and passes. "C6-5" stops at the dash and fails, so a delay
    // suffix is not allowed in a common name.
    const qsizetype digitsStart = i;
    while (i < name.size() && isDigit(name[i]))
        ++i;
    if (i == digitsStart)
        return false;
    if (i == name.size())
        return true;
    if (name[i] != u'.')
        return false;
    // At least one digit must follow the point and nothing may come after: "F10.5" passes, "F10."
    // does not.
    const qsizetype fractionStart = ++i;
    while (i < name.size() && isDigit(name[i]))
        ++i;
    return i > fractionStart && i == name.size();
}

bool readCatalogMotor(const QJsonObject& record, CatalogMotor& motor, QString& reason)
{
    // The record is built in a local motor and moved out only at the end, so a refusal leaves the
    // caller's motor as it was.
    CatalogMotor m;
    m.motorId = readTrimmedString(record, QLatin1StringView("motorId"));
    if (!isProviderId(m.motorId)) {
        reason = QStringLiteral("its motorId is not a provider identifier");
        return false;
    }
    m.manufacturer = readTrimmedString(record, QLatin1StringView("manufacturer"));
    m.manufacturerAbbrev = readTrimmedString(record, QLatin1StringView("manufacturerAbbrev"));
    m.designation = readTrimmedString(record, QLatin1StringView("designation"));
    m.commonName = readTrimmedString(record, QLatin1StringView("commonName"));
    m.impulseClass = readTrimmedString(record, QLatin1StringView("impulseClass"));
    if (m.manufacturer.isEmpty() || m.manufacturerAbbrev.isEmpty() || m.designation.isEmpty()) {
        reason = QStringLiteral("it has no manufacturer, abbreviation or designation");
        return false;
    }
    if (!isMotorClassAndThrust(m.commonName)) {
        reason = QStringLiteral("its common name \"%1\" is not a motor class and thrust").arg(m.commonName);
        return false;
    }
    // The comparison is case-sensitive, and a missing impulse class is refused as well, since the
    // implied class is not empty here.
    if (m.impulseClass != impliedClass(m.commonName)) {
        reason = QStringLiteral("its impulse class \"%1\" is not the class of %2").arg(m.impulseClass, m.commonName);
        return false;
    }
    m.type = readTrimmedString(record, QLatin1StringView("type"));
    // The type is required, whereas the availability below may be absent or empty and is refused
    // only when it holds an unknown word.
    if (m.type != QLatin1String("SU") && m.type != QLatin1String("reload") && m.type != QLatin1String("hybrid")) {
        reason = QStringLiteral("its type \"%1\" is unknown").arg(m.type);
        return false;
    }
    m.availability = readTrimmedString(record, QLatin1StringView("availability"));
    if (!m.availability.isEmpty() && m.availability != QLatin1String("regular")
        && m.availability != QLatin1String("occasional") && m.availability != QLatin1String("OOP")) {
        reason = QStringLiteral("its availability \"%1\" is unknown").arg(m.availability);
        return false;
    }
    // An absent diameter counts as success for readScaledNumber, so the second test is what makes
    // the member mandatory. Written as a negation, it also refuses a NaN. A listed 24 becomes
    // 0.024 m.
    if (!readScaledNumber(record, QLatin1StringView("diameter"), m.diameterM, 0.001) || !(m.diameterM > 0.0)) {
        reason = QStringLiteral("its diameter is not a length above 0");
        return false;
    }
    // Each row ties a JSON key to its field and unit factor: millimetres to metres, grams to
    // kilograms, the others unchanged. Zero is accepted in these, and an absent number leaves the
    // field at its default.
    const struct {
        const char* key;
        double CatalogMotor::*field;
        double scale;
    } numbers[] = {
        {"length", &CatalogMotor::lengthM, 0.001},           {"totalWeightG", &CatalogMotor::loadedMassKg, 0.001},
        {"propWeightG", &CatalogMotor::propellantMassKg, 0.001}, {"avgThrustN", &CatalogMotor::avgThrustN, 1.0},
        {"maxThrustN", &CatalogMotor::maxThrustN, 1.0},      {"totImpulseNs", &CatalogMotor::totImpulseNs, 1.0},
        {"burnTimeS", &CatalogMotor::burnTimeS, 1.0},
    };
    for (const auto& n : numbers) {
        if (!readScaledNumber(record, QLatin1StringView(n.key), m.*n.field, n.scale)) {
            reason = QStringLiteral("a number in it is negative or not a number");
            return false;
        }
    }
    const auto files = record.constFind(QLatin1StringView("dataFiles"));
    if (files != record.constEnd()) {
        // A count too large for 32 bits is no count either: no huge number reaches an integer.
        qint32 count = 0;
        if (!jsonWholeInt32(*files, count) || count < 0) {
            reason = QStringLiteral("its dataFiles is not a count");
            return false;
        }
        m.dataFiles = count;
    }
    m.certOrg = readTrimmedString(record, QLatin1StringView("certOrg"));
    m.delays = readTrimmedString(record, QLatin1StringView("delays"));
    m.propInfo = readTrimmedString(record, QLatin1StringView("propInfo"));
    m.caseInfo = readTrimmedString(record, QLatin1StringView("caseInfo"));
    m.updatedOn = readTrimmedString(record, QLatin1StringView("updatedOn"));
    const QJsonValue adjustable = record.value(QLatin1StringView("delayAdjustable"));
    // Only a JSON true counts; a text "true" or a number reads as not adjustable.
    m.delayAdjustable = adjustable.isBool() && adjustable.toBool();
    motor = std::move(m);
    return true;
}

QSet<QString> readProviderIdSet(const QJsonValue& value)
{
    QSet<QString> ids;
    if (!value.isArray())
        return ids;
    for (const QJsonValue& element : value.toArray()) {
        const QString text = element.toString();
        // Elements that do not qualify are skipped without a report, and duplicates collapse in
        // the set.
        if (element.isString() && isProviderId(text))
            ids.insert(text);
    }
    return ids;
}

}  // namespace thlm
