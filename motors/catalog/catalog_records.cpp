/*
 * Builds the provider's page addresses, answers lookups over a catalogue held in memory, and turns
 * its keys into display text. Page addresses start from catalogServiceBaseUrl(), so they follow
 * the service setting at the time of the call. The lookups scan plain vectors and keep no index;
 * curveMotorIds is derived from motors and files, and goes stale when either changes until
 * collectCurveMotorIds runs again.
 */
#include "motors/catalog/catalog_records.h"

#include "motors/catalog/catalog_service_address.h"

#include <QUrl>

#include <algorithm>

namespace thlm {

QString catalogProviderName()
{
    return QStringLiteral("ThrustCurve.org");
}

QString CatalogMotor::pageUrl() const
{
    // The three-argument arg() fills its places in one pass, so percent signs in the encoded text
    // are not taken for further places. Encoding keeps a designation such as "A/B" in one path
    // segment, as "A%2FB".
    return QStringLiteral("%1/motors/%2/%3/")
        .arg(catalogServiceBaseUrl(), QString::fromLatin1(QUrl::toPercentEncoding(manufacturerAbbrev)),
             QString::fromLatin1(QUrl::toPercentEncoding(designation)));
}

QString CatalogFile::pageUrl(const CatalogMotor& motor) const
{
    // infoUrl decides here which page is used, but the address itself is built from fileId.
    if (infoUrl.isEmpty())
        return motor.pageUrl();
    return QStringLiteral("%1/simfiles/%2/").arg(catalogServiceBaseUrl(), fileId);
}

std::vector<const CatalogFile*> MotorCatalog::filesFor(const QString& motorId) const
{
    std::vector<const CatalogFile*> out;
    // f must stay a reference: the pointers handed out are to the elements of files, not to
    // copies.
    for (const CatalogFile& f : files)
        if (f.motorId == motorId)
            out.push_back(&f);
    return out;
}

QStringList MotorCatalog::manufacturers() const
{
    QStringList names;
    QSet<QString> seen;
    for (const CatalogMotor& m : motors) {
        if (!seen.contains(m.manufacturer)) {
            seen.insert(m.manufacturer);
            names << m.manufacturer;
        }
    }
    const QString estes = QStringLiteral("Estes Industries");
    // "Estes Industries" must match exactly to go first. Names that differ by case alone compare
    // equal, and the stable sort leaves them in the order of motors.
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        if ((a == estes) != (b == estes))
            return a == estes;
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

void collectCurveMotorIds(MotorCatalog& catalog)
{
    QSet<QString> fileMotors;
    for (const CatalogFile& f : catalog.files)
        fileMotors.insert(f.motorId);
    catalog.curveMotorIds.clear();
    // Walking the motors rather than the files keeps out ids of files whose motor is not in the
    // catalogue.
    for (const CatalogMotor& m : catalog.motors)
        if (fileMotors.contains(m.motorId))
            catalog.curveMotorIds.insert(m.motorId);
}

QString catalogTypeText(const QString& key)
{
    if (key == QLatin1String("SU"))
        return QStringLiteral("Single use");
    if (key == QLatin1String("reload"))
        return QStringLiteral("Reload");
    if (key == QLatin1String("hybrid"))
        return QStringLiteral("Hybrid");
    return key;
}

QString catalogAvailabilityText(const QString& key)
{
    if (key == QLatin1String("regular") || key == QLatin1String("occasional"))
        return key;
    if (key == QLatin1String("OOP"))
        return QStringLiteral("out of production");
    return QStringLiteral("not stated");
}

QString catalogDataSourceText(const QString& key)
{
    if (key == QLatin1String("cert"))
        return QStringLiteral("certification data");
    if (key == QLatin1String("mfr"))
        return QStringLiteral("manufacturer data");
    if (key == QLatin1String("user"))
        return QStringLiteral("user-contributed data");
    if (key.isEmpty())
        return QStringLiteral("origin not stated");
    return key;
}

QString catalogLicenseText(const QString& key)
{
    if (key == QLatin1String("PD"))
        return QStringLiteral("public domain");
    if (key == QLatin1String("ISC"))
        return QStringLiteral("ISC licence of the thrustcurve-db 3.0.4 package");
    if (key == QLatin1String("free"))
        return QStringLiteral("\"free\" (the provider's group of several licences)");
    if (key == QLatin1String("other"))
        return QStringLiteral("other terms");
    return QStringLiteral("not stated");
}

bool catalogFileLoadable(const QString& licenseKey)
{
    // Keys with a display text of their own, such as "free" and "other", are still refused here,
    // as is an empty key.
    return licenseKey == QLatin1String("PD") || licenseKey == QLatin1String("ISC");
}

QStringList catalogHeldLicenseTexts(const MotorCatalog& catalog)
{
    QStringList texts;
    QSet<QString> keys;
    for (const CatalogFile& f : catalog.files) {
        if (!keys.contains(f.license)) {
            keys.insert(f.license);
            texts << catalogLicenseText(f.license);
        }
    }
    return texts;
}

QString catalogMotorLabel(const CatalogMotor& motor)
{
    return motor.manufacturer + QLatin1Char(' ') + motor.designation;
}

bool isProviderId(const QString& text)
{
    if (text.size() != 24)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

}  // namespace thlm
