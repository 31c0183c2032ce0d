/*
 * Evaluates hybrid fuel regression laws and moves them to and from JSON. A law is in one of two
 * forms, told apart by whether builtInId is blank after trimming; writer and reader use the same
 * test, so a law keeps its form when saved and loaded. Reading checks only the structure, while
 * checkUserRegressionLaw judges the numbers and the source and is meant to follow it for a user's
 * own law. Both append to the caller's problem list instead of stopping at the first fault.
 */
#include "project/regression_law.h"

#include "project/json_member_readers.h"

#include <QSet>

#include <cmath>

namespace thlm {

namespace {

// The two basis keys are shared by the writer, the parser and the error message, so the message
// names exactly the texts that are accepted.
const QString kMmBasisKey = QStringLiteral("mm/s_g/cm2-s");
const QString kMBasisKey = QStringLiteral("m/s_kg/m2-s");

// Like printf's %g with six significant digits.
QString number(double value) { return QString::asprintf("%g", value); }

// The keys a law object may hold, for rejectUnknownKeys. A member added to readRegressionLaw must
// be added here as well.
const QSet<QString>& lawKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("builtInId"), QStringLiteral("name"), QStringLiteral("coefficient"),
        QStringLiteral("exponent"), QStringLiteral("basis"), QStringLiteral("minOxidizerFluxKgM2S"),
        QStringLiteral("maxOxidizerFluxKgM2S"), QStringLiteral("source"), QStringLiteral("conditions")};
    return keys;
}

}  // namespace

QString regressionLawBasisToString(RegressionLawBasis basis)
{
    return basis == RegressionLawBasis::MSKgM2S ? kMBasisKey : kMmBasisKey;
}

// Writing to out only on a match lets readRegressionLaw pass law.basis directly and keep the
// default when the text is wrong.
bool regressionLawBasisFromString(const QString& key, RegressionLawBasis& out)
{
    if (key == kMmBasisKey) {
        out = RegressionLawBasis::MmSGCm2S;
        return true;
    }
    if (key == kMBasisKey) {
        out = RegressionLawBasis::MSKgM2S;
        return true;
    }
    return false;
}

QString regressionLawBasisLabel(RegressionLawBasis basis)
{
    return basis == RegressionLawBasis::MSKgM2S ? QStringLiteral("r in m/s for G_ox in kg/m²·s")
                                                : QStringLiteral("r in mm/s for G_ox in g/cm²·s");
}

// The flux is converted inside the power because the exponent applies to the unit factor too. With
// coefficient 0.5, exponent 0.5 and the mm/s basis, a flux of 250 kg/m²·s is 25 g/cm²·s, its root
// is 5, and the rate is 2.5 mm/s, returned as 0.0025. The flux must not be negative: pow gives NaN
// for a negative base with a fractional exponent.
double regressionRateMS(const RegressionLaw& law, double oxidizerFluxKgM2S)
{
    if (law.basis == RegressionLawBasis::MSKgM2S)
        return law.coefficient * std::pow(oxidizerFluxKgM2S, law.exponent);
    // kg/m²·s to g/cm²·s, and mm/s to m/s.
    return law.coefficient * 0.001 * std::pow(oxidizerFluxKgM2S / 10.0, law.exponent);
}

QJsonObject regressionLawJson(const RegressionLaw& law)
{
    // Whatever else the struct holds, such as a coefficient, is not saved for a built-in law. The
    // id is written as it stands, untrimmed.
    if (!law.builtInId.trimmed().isEmpty())
        return QJsonObject{{QStringLiteral("builtInId"), law.builtInId}};
    QJsonObject object{
        {QStringLiteral("name"), law.name},
        {QStringLiteral("coefficient"), law.coefficient},
        {QStringLiteral("exponent"), law.exponent},
        {QStringLiteral("basis"), regressionLawBasisToString(law.basis)},
        {QStringLiteral("minOxidizerFluxKgM2S"), law.minOxidizerFluxKgM2S},
        {QStringLiteral("maxOxidizerFluxKgM2S"), law.maxOxidizerFluxKgM2S},
        {QStringLiteral("source"), law.source},
    };
    if (!law.conditions.isEmpty())
        object.insert(QStringLiteral("conditions"), law.conditions);
    return object;
}

RegressionLaw readRegressionLaw(const QJsonValue& value, const QString& path,
                                QList<QString>& problems)
{
    // Starts from the struct's defaults, which is what a caller gets back for a value that is not
    // an object.
    RegressionLaw law;
    if (!value.isObject()) {
        problems.append(QStringLiteral("%1: must be an object").arg(path));
        return law;
    }
    const QJsonObject object = value.toObject();
    // Runs before the two forms part, so unknown keys are looked for in both.
    rejectUnknownKeys(object, path, lawKeys(), problems);
    readJsonText(object, path, QStringLiteral("builtInId"), law.builtInId, problems);
    if (!law.builtInId.trimmed().isEmpty()) {
        // The id is known to be present here, so a size of 1 means it stands alone. With a "name"
        // beside it, one problem is added and the name is not read.
        if (object.size() != 1)
            problems.append(QStringLiteral("%1: a built-in law takes builtInId only").arg(path));
        return law;
    }
    readJsonText(object, path, QStringLiteral("name"), law.name, problems);
    readJsonNumber(object, path, QStringLiteral("coefficient"), law.coefficient, problems);
    readJsonNumber(object, path, QStringLiteral("exponent"), law.exponent, problems);
    readJsonNumber(object, path, QStringLiteral("minOxidizerFluxKgM2S"), law.minOxidizerFluxKgM2S,
                   problems);
    readJsonNumber(object, path, QStringLiteral("maxOxidizerFluxKgM2S"), law.maxOxidizerFluxKgM2S,
                   problems);
    readJsonText(object, path, QStringLiteral("source"), law.source, problems);
    readJsonText(object, path, QStringLiteral("conditions"), law.conditions, problems);
    const auto basis = object.constFind(QStringLiteral("basis"));
    // The end check comes first because the iterator may not be dereferenced there. A missing
    // basis is accepted and leaves MmSGCm2S; one that is not a string or matches neither key is a
    // problem and leaves the same default.
    if (basis != object.constEnd() &&
        !(basis->isString() && regressionLawBasisFromString(basis->toString(), law.basis)))
        problems.append(QStringLiteral("%1.basis: must be \"%2\" or \"%3\"")
                            .arg(path, kMmBasisKey, kMBasisKey));
    return law;
}

// Call it only for a user's own law: a record read from a builtInId alone still has coefficient 0
// and no source, and would be reported for both.
void checkUserRegressionLaw(const RegressionLaw& law, const QString& path, QList<QString>& problems)
{
    if (!std::isfinite(law.coefficient) || !(law.coefficient > 0.0))
        problems.append(QStringLiteral("%1.coefficient: must be a finite number > 0 (got %2). Choose a "
                                       "built-in law or enter a published one with its source")
                            .arg(path, number(law.coefficient)));
    // Both ends are allowed. The isfinite test is needed for NaN, which passes the two comparisons
    // unnoticed.
    if (!std::isfinite(law.exponent) || law.exponent < 0.0 || law.exponent > 1.0)
        problems.append(QStringLiteral("%1.exponent: must be from 0 to 1 (got %2)")
                            .arg(path, number(law.exponent)));
    const double lo = law.minOxidizerFluxKgM2S;
    const double hi = law.maxOxidizerFluxKgM2S;
    // Comparing exactly with 0.0 works because an unstated range keeps the default zeros.
    const bool noneStated = lo == 0.0 && hi == 0.0;
    // The minimum must be strictly below the maximum: 0 to 300 passes, 50 to 50 is reported, and 0
    // to 0 passes only through noneStated.
    const bool ordered = std::isfinite(lo) && std::isfinite(hi) && lo >= 0.0 && lo < hi;
    if (!noneStated && !ordered)
        problems.append(QStringLiteral("%1: the tested oxidizer-flux range must have 0 <= minimum < "
                                       "maximum in kg/m²·s, or both 0 when the source states none "
                                       "(got %2 to %3)")
                            .arg(path, number(lo), number(hi)));
    // Trimmed first, so a source made only of spaces counts as missing.
    if (law.source.trimmed().isEmpty())
        problems.append(
            QStringLiteral("%1.source: a regression law of your own needs its source").arg(path));
}

}  // namespace thlm
