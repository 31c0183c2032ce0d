#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

namespace thlm {

// The name under which the motor database is known: the provider the bundle must name, the provider
// of every catalogue curve, and the name in the catalogue's sentences.
QString catalogProviderName();

// One motor as the provider lists it. Texts missing from the listing are empty; numbers that are
// not listed are NaN. SI units.
struct CatalogMotor {
    QString motorId;
    QString manufacturer;
    QString manufacturerAbbrev;
    QString designation;
    QString commonName;
    QString impulseClass;
    QString type;          // "SU", "reload" or "hybrid"
    QString certOrg;
    QString delays;        // as the provider gives them, e.g. "4,6,8" or "P"
    QString propInfo;
    QString caseInfo;
    QString availability;  // "regular", "occasional", "OOP" or empty
    QString updatedOn;
    double diameterM = std::numeric_limits<double>::quiet_NaN();
    double lengthM = std::numeric_limits<double>::quiet_NaN();
    double loadedMassKg = std::numeric_limits<double>::quiet_NaN();
    double propellantMassKg = std::numeric_limits<double>::quiet_NaN();
    double avgThrustN = std::numeric_limits<double>::quiet_NaN();
    double maxThrustN = std::numeric_limits<double>::quiet_NaN();
    double totImpulseNs = std::numeric_limits<double>::quiet_NaN();
    double burnTimeS = std::numeric_limits<double>::quiet_NaN();
    qint32 dataFiles = 0;  // files the provider holds for the motor, not the files held here
    bool delayAdjustable = false;

    // The motor's page on the provider's site.
    QString pageUrl() const;
};

// One thrust-curve data file the catalogue holds.
struct CatalogFile {
    QString motorId;
    QString fileId;
    QString format;   // "RASP" or "RockSim"
    QString source;   // "cert", "mfr", "user", or empty when the pack does not say
    QString license;  // licence key: "PD" or "ISC"
    QString infoUrl;  // the file's page path on the provider's site; empty when the pack names none
    QByteArray data;
    QString sha256;   // lower-case hex digest of data, as recorded

    // The file's page on the provider's site, or its motor's page when the pack names no page for
    // the file (a pack id is no provider address).
    QString pageUrl(const CatalogMotor& motor) const;
};

// A catalogue: the built-in copy, or the built-in copy merged with an online listing. Lookups hand
// out pointers into motors and files, valid while the catalogue is neither changed nor destroyed.
struct MotorCatalog {
    std::vector<CatalogMotor> motors;
    std::vector<CatalogFile> files;
    QString listedUtc;        // listing date-time of the list shown; its first 10 characters are the date
    QString bundleListedUtc;  // listing date-time of the built-in copy
    QString sourceText;       // where the built-in pack comes from, one line
    bool fromListing = false;
    QSet<QString> quarantinedMotorIds;
    QSet<QString> excludedFileIds;
    QStringList problems;
    QSet<QString> curveMotorIds;  // accepted motors with at least one accepted file

    std::vector<const CatalogFile*> filesFor(const QString& motorId) const;
    // Distinct manufacturer names: "Estes Industries" first, the rest ignoring case, ascending.
    QStringList manufacturers() const;
};

// Recomputes curveMotorIds from motors and files.
void collectCurveMotorIds(MotorCatalog& catalog);

// Display texts of the catalogue's keys (exact, case-sensitive keys).
QString catalogTypeText(const QString& key);
QString catalogAvailabilityText(const QString& key);
QString catalogDataSourceText(const QString& key);
QString catalogLicenseText(const QString& key);
// Whether a data file under this licence key may be loaded: only redistributable data.
bool catalogFileLoadable(const QString& licenseKey);
// The licence texts of the files held, each once, in the order of the files.
QStringList catalogHeldLicenseTexts(const MotorCatalog& catalog);

// "manufacturer designation", for problem texts.
QString catalogMotorLabel(const CatalogMotor& motor);

// Exactly 24 characters, each a digit or a lower-case a to f.
bool isProviderId(const QString& text);

}  // namespace thlm
