/*
 * Converts a propellant entry to and from JSON and checks the values of an entry that is not built
 * in. Reading and checking are separate passes: the reader reports wrong JSON types and members
 * that do not belong, while missing or out-of-range values pass through it and are reported by the
 * check. An entry with a builtInId is a mere reference, so the writer emits the id alone and the
 * reader reports whatever stands beside it. Reader, writer and key set share one table of sourced
 * values; the check lists the same members itself. Problems are appended to the caller's list,
 * which is not cleared.
 */
#include "project/solid_propellant.h"

#include "project/json_member_readers.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <limits>

namespace thlm {

namespace {

// Marks a range number that was not read. 0 cannot do this job, because 0 is a valid minimum
// pressure and a valid exponent.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Ten significant digits keep the gamma limit 1.000001 visible in messages; the default of six
// would print it as 1.
QString number(double value) { return QString::number(value, 'g', 10); }

// The checks treat blank text as absent, so a source made of spaces does not count as a source.
bool emptyAfterTrim(const QString& text) { return text.trimmed().isEmpty(); }

// The entry's texts follow the "must be a string" wording of propellant entries.
void readText(const QJsonObject& object, const QString& path, const QString& key, QString& out,
              QList<QString>& problems)
{
    // An absent key leaves the default in out and is no problem here; whether a text is required
    // is decided by checkSolidPropellant. A wrong type also leaves out unchanged, but is reported.
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return;
    if (it->isString())
        out = it->toString();
    else
        problems.append(QStringLiteral("%1.%2: must be a string").arg(path, key));
}

// Inverse of burnRateCoefficientBasisKey, found by trying the key of each unit, so the spellings
// live in one place. A new unit must join this list too, or its key reads as NotGiven. Unknown
// text also gives NotGiven, without a problem here; the check reports it.
BurnRateCoefficientBasis basisFromKey(const QString& key)
{
    for (auto basis : {BurnRateCoefficientBasis::MSPa, BurnRateCoefficientBasis::MmSMpa,
                       BurnRateCoefficientBasis::InSPsi}) {
        if (key == burnRateCoefficientBasisKey(basis))
            return basis;
    }
    return BurnRateCoefficientBasis::NotGiven;
}

// A value and the member that names its source, in the order of the record.
struct SourcedValue {
    const char* key;
    const char* sourceKey;
    // Pointers to members: propellant.*v.value is the field itself, so the same row serves for
    // reading into an entry and for writing from it.
    double SolidPropellant::*value;
    QString SolidPropellant::*source;
};

// A row added here is at once written, read and accepted as a key. checkSolidPropellant does not
// use the table, so a new value needs its test added there.
const SourcedValue kSourcedValues[] = {
    {"densityKgM3", "densitySource", &SolidPropellant::densityKgM3, &SolidPropellant::densitySource},
    {"gamma", "gammaSource", &SolidPropellant::gamma, &SolidPropellant::gammaSource},
    {"cStarMS", "cStarSource", &SolidPropellant::cStarMS, &SolidPropellant::cStarSource},
    {"flameTemperatureK", "flameTemperatureSource", &SolidPropellant::flameTemperatureK,
     &SolidPropellant::flameTemperatureSource},
    {"molecularWeightKgKmole", "molecularWeightSource", &SolidPropellant::molecularWeightKgKmole,
     &SolidPropellant::molecularWeightSource},
    {"gasViscosityPaS", "gasViscositySource", &SolidPropellant::gasViscosityPaS,
     &SolidPropellant::gasViscositySource},
};

// Four fixed members plus two keys for each of the six table rows, 16 in all. builtInId belongs to
// the set because an entry with a blank id is read as a full entry, where that member must not
// count as unknown.
const QSet<QString>& entryKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set{QStringLiteral("builtInId"), QStringLiteral("name"),
                          QStringLiteral("notes"), QStringLiteral("burnRateRanges")};
        for (const auto& v : kSourcedValues) {
            set.insert(QLatin1String(v.key));
            set.insert(QLatin1String(v.sourceKey));
        }
        return set;
    }();
    return keys;
}

// Has to match the members that readRange reads and solidPropellantToJson writes; otherwise a
// saved range would be reported when read back.
const QSet<QString>& rangeKeys()
{
    static const QSet<QString> keys{QStringLiteral("minPressurePa"), QStringLiteral("maxPressurePa"),
                                    QStringLiteral("coefficient"), QStringLiteral("coefficientBasis"),
                                    QStringLiteral("exponent"), QStringLiteral("source")};
    return keys;
}

// Returns a range even for broken input, so the list keeps one element for each element of the
// JSON array and the indexes in later messages point to the right one.
BurnRateRange readRange(const QJsonValue& value, const QString& path, QList<QString>& problems)
{
    BurnRateRange range;
    if (!value.isObject()) {
        problems.append(QStringLiteral("%1: must be an object").arg(path));
        return range;
    }
    const QJsonObject object = value.toObject();
    rejectUnknownKeys(object, path, rangeKeys(), problems);
    // A missing number reads as NaN, so the check reports it as missing.
    range.minPressurePa = kNaN;
    range.maxPressurePa = kNaN;
    range.coefficient = kNaN;
    range.exponent = kNaN;
    readJsonNumber(object, path, QStringLiteral("minPressurePa"), range.minPressurePa, problems);
    readJsonNumber(object, path, QStringLiteral("maxPressurePa"), range.maxPressurePa, problems);
    readJsonNumber(object, path, QStringLiteral("coefficient"), range.coefficient, problems);
    readJsonNumber(object, path, QStringLiteral("exponent"), range.exponent, problems);
    QString basisKey;
    readText(object, path, QStringLiteral("coefficientBasis"), basisKey, problems);
    // An absent or mistyped member leaves basisKey empty, which matches no unit and gives
    // NotGiven.
    range.coefficientBasis = basisFromKey(basisKey);
    readText(object, path, QStringLiteral("source"), range.source, problems);
    return range;
}

}  // namespace

// A value outside the enumerators falls through the switch to the empty text as well;
// checkSolidPropellant relies on this to catch it.
QString burnRateCoefficientBasisKey(BurnRateCoefficientBasis basis)
{
    switch (basis) {
    case BurnRateCoefficientBasis::MSPa:
        return QStringLiteral("m_s_pa");
    case BurnRateCoefficientBasis::MmSMpa:
        return QStringLiteral("mm_s_mpa");
    case BurnRateCoefficientBasis::InSPsi:
        return QStringLiteral("in_s_psi");
    case BurnRateCoefficientBasis::NotGiven:
        break;
    }
    return QString();
}

QJsonObject solidPropellantToJson(const SolidPropellant& propellant)
{
    QJsonObject object;
    // Values held beside the id are not written, so a full copy of a built-in entry is saved as a
    // reference and reads back with its id only. The id is written as held;
    // findBuiltInSolidPropellant trims it at lookup.
    if (!emptyAfterTrim(propellant.builtInId)) {
        object.insert(QStringLiteral("builtInId"), propellant.builtInId);
        return object;
    }
    if (!propellant.name.isEmpty())
        object.insert(QStringLiteral("name"), propellant.name);
    if (!propellant.notes.isEmpty())
        object.insert(QStringLiteral("notes"), propellant.notes);
    for (const auto& v : kSourcedValues) {
        // Leaving out a 0 loses nothing, since the reader starts from 0. The source has its own
        // test, so a source text without a value survives saving.
        if (propellant.*v.value != 0.0)
            object.insert(QLatin1String(v.key), propellant.*v.value);
        if (!(propellant.*v.source).isEmpty())
            object.insert(QLatin1String(v.sourceKey), propellant.*v.source);
    }
    if (!propellant.burnRateRanges.isEmpty()) {
        QJsonArray ranges;
        for (const auto& range : propellant.burnRateRanges) {
            // Ranges are written in full, zeros included: an omitted number would read back as NaN
            // and fail the check, although an exponent or minimum pressure of 0 is valid.
            ranges.append(QJsonObject{
                {QStringLiteral("minPressurePa"), range.minPressurePa},
                {QStringLiteral("maxPressurePa"), range.maxPressurePa},
                {QStringLiteral("coefficient"), range.coefficient},
                {QStringLiteral("coefficientBasis"), burnRateCoefficientBasisKey(range.coefficientBasis)},
                {QStringLiteral("exponent"), range.exponent},
                {QStringLiteral("source"), range.source},
            });
        }
        object.insert(QStringLiteral("burnRateRanges"), ranges);
    }
    return object;
}

SolidPropellant solidPropellantFromJson(const QJsonValue& value, const QString& path,
                                        QList<QString>& problems)
{
    SolidPropellant propellant;
    if (!value.isObject()) {
        problems.append(QStringLiteral("%1: must be an object").arg(path));
        return propellant;
    }
    const QJsonObject object = value.toObject();
    readText(object, path, QStringLiteral("builtInId"), propellant.builtInId, problems);
    // With an id present nothing else is read, and each other member is reported, known or not.
    // For example, {"builtInId": "KNDX-NAKKA", "gamma": 1.2} gives one problem and gamma stays 0.
    if (!emptyAfterTrim(propellant.builtInId)) {
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.key() != QLatin1String("builtInId"))
                problems.append(QStringLiteral("%1.%2: not allowed next to builtInId; a built-in "
                                               "entry is selected by its id alone")
                                    .arg(path, it.key()));
        }
        return propellant;
    }
    // Reached when the id is absent, blank or not a string; the entry is then read as a full user
    // entry.
    rejectUnknownKeys(object, path, entryKeys(), problems);
    readText(object, path, QStringLiteral("name"), propellant.name, problems);
    readText(object, path, QStringLiteral("notes"), propellant.notes, problems);
    for (const auto& v : kSourcedValues) {
        // An absent number keeps its 0, not NaN as in a range, because 0 is how the optional
        // values say that they are not given.
        readJsonNumber(object, path, QLatin1String(v.key), propellant.*v.value, problems);
        readText(object, path, QLatin1String(v.sourceKey), propellant.*v.source, problems);
    }
    // An absent array is no problem here; the check reports an empty list, whether the member was
    // missing or held no elements.
    const auto ranges = object.constFind(QStringLiteral("burnRateRanges"));
    if (ranges != object.constEnd()) {
        if (!ranges->isArray()) {
            problems.append(QStringLiteral("%1.burnRateRanges: must be an array").arg(path));
        } else {
            const QJsonArray array = ranges->toArray();
            const QString arrayPath = path + QStringLiteral(".burnRateRanges");
            for (qsizetype i = 0; i < array.size(); ++i)
                propellant.burnRateRanges.append(
                    readRange(array.at(i), jsonElementPath(arrayPath, i), problems));
        }
    }
    return propellant;
}

bool checkSolidPropellant(const SolidPropellant& p, const QString& path, QList<QString>& problems,
                          QList<QString>& notes)
{
    // The list may already hold problems, for example from the reader. Comparing sizes makes the
    // result speak for this call alone.
    const qsizetype before = problems.size();
    if (emptyAfterTrim(p.name))
        problems.append(QStringLiteral("%1.name: missing; every propellant entry needs a name").arg(path));
    // Density is required, so an omitted one fails here with its 0. The source test below skips 0,
    // which gives one message for a missing density, not two.
    if (!std::isfinite(p.densityKgM3) || !(p.densityKgM3 > 0.0))
        problems.append(QStringLiteral("%1.densityKgM3: must be a finite number > 0 kg/m³ (got %2)")
                            .arg(path, number(p.densityKgM3)));
    if (p.densityKgM3 != 0.0 && emptyAfterTrim(p.densitySource))
        problems.append(QStringLiteral("%1.densitySource: density is given without a source").arg(path));
    // Both limits are themselves allowed. 5/3 is compared at full precision, so a rounded 1.6667
    // is refused while 1.6666 passes.
    if (!std::isfinite(p.gamma) || p.gamma < 1.000001 || p.gamma > 5.0 / 3.0)
        problems.append(
            QStringLiteral("%1.gamma: must be at least %2 (closer to 1 the constant-gamma relations "
                           "lose precision; a numerical limit, not a physical one) and not above 5/3, "
                           "the monatomic ideal-gas limit (got %3)")
                .arg(path, number(1.000001), number(p.gamma)));
    if (p.gamma != 0.0 && emptyAfterTrim(p.gammaSource))
        problems.append(QStringLiteral("%1.gammaSource: gamma is given without a source").arg(path));

    struct Optional {
        double value;
        // Refers into p instead of copying, so these rows must not outlive the call.
        const QString& source;
        const char* key;
        const char* sourceKey;
        // Unit and label are decoded as UTF-8 below, since the dot in "Pa·s" is not ASCII and
        // would be garbled as Latin-1. The keys are plain ASCII.
        const char* unit;
        const char* label;
    };
    const Optional optionals[] = {
        {p.cStarMS, p.cStarSource, "cStarMS", "cStarSource", "m/s", "c*"},
        {p.flameTemperatureK, p.flameTemperatureSource, "flameTemperatureK",
         "flameTemperatureSource", "K", "flame temperature"},
        {p.molecularWeightKgKmole, p.molecularWeightSource, "molecularWeightKgKmole",
         "molecularWeightSource", "kg/kmol", "molecular mass"},
        {p.gasViscosityPaS, p.gasViscositySource, "gasViscosityPaS", "gasViscositySource", "Pa·s",
         "gas viscosity"},
    };
    for (const auto& o : optionals) {
        // Skips the source test too, so a source without a value is accepted. A negative number or
        // NaN is not equal to 0 and goes on to the tests.
        if (o.value == 0.0)
            continue;
        if (!std::isfinite(o.value) || !(o.value > 0.0))
            problems.append(QStringLiteral("%1.%2: must be a finite number > 0 %3, or %4 (got %5)")
                                .arg(path, QLatin1String(o.key), QString::fromUtf8(o.unit),
                                     QStringLiteral("0 for not given"), number(o.value)));
        if (emptyAfterTrim(o.source))
            problems.append(QStringLiteral("%1.%2: %3 is given without a source")
                                .arg(path, QLatin1String(o.sourceKey), QString::fromUtf8(o.label)));
    }
    // Compares with 0 only, so a faulty flame temperature such as -5 is not reported a second time
    // here. With c* 0, 1600 K and no molecular mass the entry fails; with c* 912 both others may
    // be missing.
    if (p.cStarMS == 0.0 && (p.flameTemperatureK == 0.0 || p.molecularWeightKgKmole == 0.0))
        problems.append(QStringLiteral("%1.cStarMS: not given, and it cannot be derived without both "
                                       "flameTemperatureK and molecularWeightKgKmole")
                            .arg(path));
    if (p.burnRateRanges.isEmpty())
        problems.append(QStringLiteral("%1.burnRateRanges: no burn-rate law given; at least one range "
                                       "is required")
                            .arg(path));

    // Taken after the entry's own tests, so a bad density does not suppress the order test further
    // down; only a faulty range does.
    const qsizetype beforeRanges = problems.size();
    for (qsizetype i = 0; i < p.burnRateRanges.size(); ++i) {
        const BurnRateRange& r = p.burnRateRanges.at(i);
        const QString rp = jsonElementPath(path + QStringLiteral(".burnRateRanges"), i);
        if (r.coefficientBasis == BurnRateCoefficientBasis::NotGiven ||
            burnRateCoefficientBasisKey(r.coefficientBasis).isEmpty())
            problems.append(QStringLiteral("%1.coefficientBasis: missing or not one of m_s_pa, "
                                           "mm_s_mpa, in_s_psi")
                                .arg(rp));
        if (!std::isfinite(r.coefficient) || !(r.coefficient > 0.0))
            problems.append(QStringLiteral("%1.coefficient: missing, or not a finite number > 0 (got %2)")
                                .arg(rp, number(r.coefficient)));
        // Zero and negative exponents are accepted, as plateau and mesa propellants have them.
        if (!std::isfinite(r.exponent))
            problems.append(QStringLiteral("%1.exponent: missing or not a finite number (got %2)")
                                .arg(rp, number(r.exponent)));
        if (!std::isfinite(r.minPressurePa) || r.minPressurePa < 0.0)
            problems.append(QStringLiteral("%1.minPressurePa: missing, or not a finite number >= 0 Pa "
                                           "(got %2)")
                                .arg(rp, number(r.minPressurePa)));
        // The maximum is compared only with a finite minimum; otherwise a missing minimum would be
        // blamed on the maximum as well. Equal bounds are refused, since the range would have no
        // width.
        if (!std::isfinite(r.maxPressurePa) ||
            (std::isfinite(r.minPressurePa) && !(r.maxPressurePa > r.minPressurePa)))
            problems.append(QStringLiteral("%1.maxPressurePa: missing, or not a finite number above "
                                           "minPressurePa (got %2)")
                                .arg(rp, number(r.maxPressurePa)));
        if (emptyAfterTrim(r.source))
            problems.append(
                QStringLiteral("%1.source: the burn-rate law is given without a source").arg(rp));
        // Only a note, so it does not change the return value. Nozzle outflow grows in proportion
        // to pressure and gas generation with pⁿ, so above n = 1 a small pressure rise feeds
        // itself.
        if (std::isfinite(r.exponent) && r.exponent >= 1.0)
            notes.append(QStringLiteral("SOLID PROPELLANT DATA — %1 has exponent n = %2 >= 1: no "
                                        "stable steady chamber pressure exists in that range.")
                             .arg(rp, number(r.exponent)));
    }
    // The order test means something only when every range is itself sound.
    if (problems.size() == beforeRanges) {
        // Comparing neighbours is enough, because each range was found to have its maximum above
        // its minimum. Shared bounds pass, such as 779000 Pa ending one range and starting the
        // next, and so do gaps.
        for (qsizetype i = 1; i < p.burnRateRanges.size(); ++i) {
            const double minimum = p.burnRateRanges.at(i).minPressurePa;
            const double previousMaximum = p.burnRateRanges.at(i - 1).maxPressurePa;
            if (minimum < previousMaximum) {
                problems.append(
                    QStringLiteral("%1.burnRateRanges[%2].minPressurePa: ranges must be in ascending "
                                   "pressure order and must not overlap (%3 Pa is below the previous "
                                   "range's maximum %4 Pa)")
                        .arg(path, QString::number(i), number(minimum), number(previousMaximum)));
                // Stops at the first misplaced range, so one mistake does not set off a series of
                // messages.
                break;
            }
        }
    }
    return problems.size() == before;
}

}  // namespace thlm
