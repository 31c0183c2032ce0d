/*
 * Turns library entries into JSON and back, and checks that an entry is fit to be kept. Reading
 * and checking are separate steps: materialRecordFromJson judges the shape of the entry (members
 * present, text where text is due, none unknown) and hands the nested object to the reader of its
 * kind, while checkMaterialRecord judges the values of a finished record. Both append to the
 * caller's problem list instead of failing, so the caller has to look at that list before using
 * the record. An entry's JSON does not state its kind, so the caller supplies it when reading.
 */
#include "project/material_record.h"

#include "chem/cea_tables.h"
#include "project/hybrid_materials.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <array>

namespace thlm {

namespace {

constexpr int kMaxBurnRateRanges = 64;

struct OriginText {
    const char* key;
    const char* label;
};

// The order must follow the MaterialOrigin values, since row number and enum value are cast into
// each other; the last row doubles as the fallback.
constexpr std::array<OriginText, 4> kOrigins{{
    {"published", "Published"},
    {"measured_by_user", "Measured by the user"},
    {"user_estimate", "User estimate"},
    {"unspecified", "Not stated"},
}};

// Values 0 to 2 pick their own row and everything else row 3, so 7 or -1 gives "unspecified" and
// never reads outside the table.
const OriginText& originText(MaterialOrigin origin)
{
    const int index = static_cast<int>(origin);
    return kOrigins[index >= 0 && index < 3 ? index : 3];
}

// Anchored on the whole text: a "$" anchor alone would also accept a trailing newline.
const QRegularExpression& materialIdPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]{1,64}")));
    return pattern;
}

// A required text member: reports it missing or not text; true when the text was taken.
bool readMaterialText(const QJsonObject& object, const QString& key, const QString& path, QString& target,
                      QList<QString>& problems)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        problems.append(QStringLiteral("%1.%2: missing").arg(path, key));
        return false;
    }
    if (!it->isString()) {
        problems.append(QStringLiteral("%1.%2: must be text").arg(path, key));
        return false;
    }
    // Empty text is accepted here; an empty id is caught by checkMaterialRecord. On the failing
    // paths above, the target keeps its value.
    target = it->toString();
    return true;
}

// A library entry states every value: each listed key the object lacks is a problem. Values are
// not looked at here, and a value that is not an object is left to the nested reader.
void requireMaterialKeys(const QJsonValue& value, const QStringList& keys, const QString& path,
                         QList<QString>& problems)
{
    if (!value.isObject()) return;
    const QJsonObject object = value.toObject();
    for (const QString& key : keys) {
        // A key holding null counts as present, so its value is for the nested reader to judge.
        if (!object.contains(key))
            problems.append(QStringLiteral("%1.%2: missing; a library entry states every value").arg(path, key));
    }
}

void requireLawKeys(const QJsonValue& law, const QString& lawPath, QList<QString>& problems)
{
    // A law that has a builtInId member is not asked for its own values; checkRegressionLawEntry
    // refuses one that names a built-in law.
    if (!law.isObject() || law.toObject().contains(QStringLiteral("builtInId"))) return;
    static const QStringList keys{QStringLiteral("name"),
                                  QStringLiteral("coefficient"),
                                  QStringLiteral("exponent"),
                                  QStringLiteral("basis"),
                                  QStringLiteral("minOxidizerFluxKgM2S"),
                                  QStringLiteral("maxOxidizerFluxKgM2S"),
                                  QStringLiteral("source")};
    requireMaterialKeys(law, keys, lawPath, problems);
}

void requirePropellantKeys(const QJsonValue& propellant, const QString& propellantPath, QList<QString>& problems)
{
    if (!propellant.isObject()) return;
    const QJsonObject object = propellant.toObject();
    if (object.contains(QStringLiteral("builtInId"))) return;

    QStringList keys{QStringLiteral("name"),  QStringLiteral("densityKgM3"), QStringLiteral("densitySource"),
                     QStringLiteral("gamma"), QStringLiteral("gammaSource"), QStringLiteral("burnRateRanges")};
    // Two sets of values are possible: a cStarMS value needs only its source, otherwise flame
    // temperature and molecular weight are both required, each with a source. An object holding
    // only a name and cStarMS is thus told about cStarSource but not about flameTemperatureK.
    if (object.contains(QStringLiteral("cStarMS"))) {
        keys << QStringLiteral("cStarSource");
    } else {
        keys << QStringLiteral("flameTemperatureK") << QStringLiteral("flameTemperatureSource")
             << QStringLiteral("molecularWeightKgKmole") << QStringLiteral("molecularWeightSource");
    }
    if (object.contains(QStringLiteral("gasViscosityPaS"))) keys << QStringLiteral("gasViscositySource");
    requireMaterialKeys(propellant, keys, propellantPath, problems);

    static const QStringList rangeKeys{QStringLiteral("minPressurePa"), QStringLiteral("maxPressurePa"),
                                       QStringLiteral("coefficient"),   QStringLiteral("coefficientBasis"),
                                       QStringLiteral("exponent"),      QStringLiteral("source")};
    // A missing or non-array value gives an empty array here, so the loop does nothing; a missing
    // one was reported just above.
    const QJsonArray ranges = object.value(QStringLiteral("burnRateRanges")).toArray();
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        requireMaterialKeys(ranges.at(i), rangeKeys,
                            QStringLiteral("%1.burnRateRanges[%2]").arg(propellantPath).arg(i), problems);
    }
}

// A propellant with more ranges than an entry may hold is refused by the entry check whatever its
// ranges say, so only the first range past the limit is read and checked: a file of a few
// megabytes can otherwise hold millions of ranges, each worth several problem texts.
QJsonValue withBoundedRanges(const QJsonValue& propellant)
{
    const QString key = QStringLiteral("burnRateRanges");
    QJsonObject object = propellant.toObject();
    const QJsonArray ranges = object.value(key).toArray();
    // toObject gives an empty object for a value of another type, so such a value is handed back
    // untouched for the nested reader. An array of exactly 65 ranges is also left as it is.
    if (!propellant.isObject() || ranges.size() <= kMaxBurnRateRanges + 1) return propellant;
    QJsonArray bounded;
    // Copies indexes 0 to 64, that is 65 ranges: of 1000 ranges 65 remain, still more than 64, so
    // checkSolidPropellantEntry can refuse the entry. Copying just 64 would let an oversized entry
    // pass with its tail cut off.
    for (qsizetype i = 0; i <= kMaxBurnRateRanges; ++i) bounded.append(ranges.at(i));
    object.insert(key, bounded);
    return object;
}

// A reference to a built-in law does not end the check: the oxidizer and fuel are still examined,
// so their problems are reported along with it.
void checkRegressionLawEntry(const MaterialRecord& record, const QString& path, QList<QString>& problems)
{
    const QString lawPath = path + QStringLiteral(".law");
    if (!record.law.builtInId.trimmed().isEmpty()) {
        problems.append(
            QStringLiteral("%1.builtInId: a library entry holds its own values; built-in laws are in every copy of the app")
                .arg(lawPath));
    } else {
        checkUserRegressionLaw(record.law, lawPath, problems);
    }

    const auto* oxidizer = findHybridOxidizer(record.oxidizer);
    const auto* fuel = findHybridFuel(record.fuel);
    if (!oxidizer)
        problems.append(QStringLiteral("%1.oxidizer: \"%2\" is not an oxidizer this build has").arg(path, record.oxidizer));
    if (!fuel) problems.append(QStringLiteral("%1.fuel: \"%2\" is not a fuel this build has").arg(path, record.fuel));
    // The table is looked up only when both ids are known, because the pointers are dereferenced;
    // an unknown one has its own problem already. Both materials can be known and the pair still
    // have no table.
    if (oxidizer && fuel && !hybridCeaTable(oxidizer->id, fuel->id)) {
        problems.append(
            QStringLiteral("%1: this build has no thermochemistry for %2 with %3, so a law for that pair cannot be used")
                .arg(path, oxidizer->id, fuel->id));
    }
}

void checkSolidPropellantEntry(const MaterialRecord& record, const QString& path, QList<QString>& problems)
{
    const QString propellantPath = path + QStringLiteral(".propellant");
    // Unlike the law check, this one stops at a built-in reference, so its remaining values add no
    // further problems.
    if (!record.propellant.builtInId.trimmed().isEmpty()) {
        problems.append(QStringLiteral("%1.builtInId: a library entry holds its own values; built-in entries are in "
                                       "every copy of the app")
                            .arg(propellantPath));
        return;
    }
    QList<QString> notes;  // advice for the pages; an entry is not refused for it
    checkSolidPropellant(record.propellant, propellantPath, problems, notes);
    // 64 ranges pass; the 65th, kept by withBoundedRanges, trips the test. The message gives the
    // limit and not a count, which would be wrong for a trimmed array.
    if (record.propellant.burnRateRanges.size() > kMaxBurnRateRanges) {
        problems.append(
            QStringLiteral("%1.burnRateRanges: more than %2 ranges").arg(propellantPath).arg(kMaxBurnRateRanges));
    }
}

} // namespace

QString materialKindToString(MaterialKind kind)
{
    return isSolidPropellantKind(kind) ? QStringLiteral("solidPropellant") : QStringLiteral("regressionLaw");
}

QString materialKindListName(MaterialKind kind)
{
    return isSolidPropellantKind(kind) ? QStringLiteral("solidPropellants") : QStringLiteral("regressionLaws");
}

QString materialOriginToString(MaterialOrigin origin) { return QString::fromLatin1(originText(origin).key); }

// The comparison is exact and case-sensitive: "published" is accepted, the label "Published" is
// not. The row number found becomes the enum value.
bool materialOriginFromString(const QString& text, MaterialOrigin& origin)
{
    for (std::size_t i = 0; i < kOrigins.size(); ++i) {
        if (text == QLatin1String(kOrigins[i].key)) {
            origin = static_cast<MaterialOrigin>(i);
            return true;
        }
    }
    return false;
}

QString materialOriginLabel(MaterialOrigin origin) { return QString::fromLatin1(originText(origin).label); }

QString materialRecordName(const MaterialRecord& record)
{
    return isSolidPropellantKind(record.kind) ? record.propellant.name : record.law.name;
}

// Hex digits and hyphens, 36 in all, fit the pattern that checkMaterialRecord applies to ids.
QString newMaterialId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

bool checkMaterialRecord(const MaterialRecord& record, const QString& path, QList<QString>& problems)
{
    // The list may already hold problems of other entries, so the result depends only on what this
    // call adds.
    const qsizetype before = problems.size();
    if (!materialIdPattern().match(record.id).hasMatch()) {
        problems.append(QStringLiteral("%1.id: must be 1 to 64 letters, digits, '.', '_' or '-' (got \"%2\")")
                            .arg(path, record.id));
    }
    if (materialRecordName(record).trimmed().isEmpty())
        problems.append(QStringLiteral("%1: the entry has no name").arg(path));
    if (isSolidPropellantKind(record.kind))
        checkSolidPropellantEntry(record, path, problems);
    else
        checkRegressionLawEntry(record, path, problems);
    return problems.size() == before;
}

QJsonObject materialRecordToJson(const MaterialRecord& record)
{
    QJsonObject object{
        {QStringLiteral("id"), record.id},
        {QStringLiteral("origin"), materialOriginToString(record.origin)},
    };
    if (isSolidPropellantKind(record.kind)) {
        object.insert(QStringLiteral("propellant"), solidPropellantToJson(record.propellant));
    } else {
        object.insert(QStringLiteral("oxidizer"), record.oxidizer);
        object.insert(QStringLiteral("fuel"), record.fuel);
        object.insert(QStringLiteral("law"), regressionLawJson(record.law));
    }
    return object;
}

MaterialRecord materialRecordFromJson(const QJsonValue& value, MaterialKind kind, const QString& path,
                                      QList<QString>& problems)
{
    MaterialRecord record;
    record.kind = kind;
    if (!value.isObject()) {
        problems.append(QStringLiteral("%1: must be an object").arg(path));
        return record;
    }
    const QJsonObject object = value.toObject();
    const bool solid = isSolidPropellantKind(kind);

    static const QStringList solidKeys{QStringLiteral("id"), QStringLiteral("origin"), QStringLiteral("propellant")};
    static const QStringList lawKeys{QStringLiteral("id"), QStringLiteral("origin"), QStringLiteral("oxidizer"),
                                     QStringLiteral("fuel"), QStringLiteral("law")};
    // The allowed set depends on the kind, so an oxidizer in a solid-propellant entry is an
    // unknown key.
    const QStringList& allowed = solid ? solidKeys : lawKeys;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key())) problems.append(QStringLiteral("%1.%2: unknown key").arg(path, it.key()));
    }

    readMaterialText(object, QStringLiteral("id"), path, record.id, problems);
    QString origin;
    // The order of the two tests matters: a missing origin gives one problem, not a second about
    // the empty text. On either failure the record stays Unspecified.
    if (readMaterialText(object, QStringLiteral("origin"), path, origin, problems) &&
        !materialOriginFromString(origin, record.origin)) {
        problems.append(QStringLiteral("%1.origin: must be \"published\", \"measured_by_user\", \"user_estimate\" or "
                                       "\"unspecified\" (got \"%2\")")
                            .arg(path, origin));
    }

    if (solid) {
        const auto propellant = object.constFind(QStringLiteral("propellant"));
        if (propellant == object.constEnd()) {
            problems.append(QStringLiteral("%1.propellant: missing").arg(path));
        } else {
            const QString propellantPath = path + QStringLiteral(".propellant");
            // Bounded first, so that both the key check and the nested reader work on at most 65
            // ranges.
            const QJsonValue bounded = withBoundedRanges(*propellant);
            requirePropellantKeys(bounded, propellantPath, problems);
            record.propellant = solidPropellantFromJson(bounded, propellantPath, problems);
        }
    } else {
        readMaterialText(object, QStringLiteral("oxidizer"), path, record.oxidizer, problems);
        readMaterialText(object, QStringLiteral("fuel"), path, record.fuel, problems);
        const auto law = object.constFind(QStringLiteral("law"));
        if (law == object.constEnd()) {
            problems.append(QStringLiteral("%1.law: missing").arg(path));
        } else {
            const QString lawPath = path + QStringLiteral(".law");
            requireLawKeys(*law, lawPath, problems);
            record.law = readRegressionLaw(*law, lawPath, problems);
        }
    }
    // Returned even when problems were added, so some of its fields may still be defaults.
    return record;
}

} // namespace thlm
