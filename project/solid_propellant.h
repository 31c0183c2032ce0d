#pragma once

// One solid propellant entry: either a built-in entry selected by its id alone, or a full user
// entry whose every value carries the text of its source. Numbers are SI; 0 means not given.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <vector>

namespace thlm {

// Units of the burn-rate coefficient a in r = a·pⁿ. Keys "" (not given), "m_s_pa", "mm_s_mpa",
// "in_s_psi".
enum class BurnRateCoefficientBasis : qint32 { NotGiven = 0, MSPa = 1, MmSMpa = 2, InSPsi = 3 };

QString burnRateCoefficientBasisKey(BurnRateCoefficientBasis basis);

// One pressure range of the burn-rate law r = a·pⁿ.
struct BurnRateRange {
    double minPressurePa = 0.0;
    double maxPressurePa = 0.0;
    double coefficient = 0.0;
    BurnRateCoefficientBasis coefficientBasis = BurnRateCoefficientBasis::NotGiven;
    double exponent = 0.0;
    QString source;
};

struct SolidPropellant {
    QString builtInId;  // not empty after trimming: the entry stands for that built-in entry
    QString name;
    QString notes;
    double densityKgM3 = 0.0;
    QString densitySource;
    double gamma = 0.0;
    QString gammaSource;
    double cStarMS = 0.0;  // 0: derived from gamma, flame temperature and molecular mass
    QString cStarSource;
    double flameTemperatureK = 0.0;
    QString flameTemperatureSource;
    double molecularWeightKgKmole = 0.0;
    QString molecularWeightSource;
    double gasViscosityPaS = 0.0;
    QString gasViscositySource;
    QList<BurnRateRange> burnRateRanges;  // ascending pressure order
};

// The two built-in entries, "KNDX-NAKKA" then "KNSB-NAKKA"; built once, never changed.
const std::vector<SolidPropellant>& builtInSolidPropellants();
// The built-in entry whose id equals the trimmed id exactly, or null. Valid for the process's life.
const SolidPropellant* findBuiltInSolidPropellant(const QString& id);

// A built-in entry is written as {"builtInId": id} alone; otherwise texts only when not empty,
// numbers only when not 0, and "burnRateRanges" when there is at least one range.
QJsonObject solidPropellantToJson(const SolidPropellant& propellant);

// Strict reader. Always returns the entry it could read and appends its problems, each beginning
// with path; the caller decides whether they refuse the entry.
SolidPropellant solidPropellantFromJson(const QJsonValue& value, const QString& path,
                                        QList<QString>& problems);

// Checks an entry that is not built in. Errors go to problems, advisory notes (an exponent of 1 or
// more) to notes. True when it appended no error.
bool checkSolidPropellant(const SolidPropellant& propellant, const QString& path,
                          QList<QString>& problems, QList<QString>& notes);

}  // namespace thlm
