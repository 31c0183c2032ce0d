/*
 * Converts the hybrid motor record to its JSON object and back. Tables pairing a JSON key with a
 * pointer to member drive the work: the writer, the reader and the sets of accepted keys loop over
 * the same rows, so the three agree on the plain numbers. Members with special rules, such as the
 * feed mode or the fuel density, are handled by name. Reading does not stop at the first bad
 * member; each finding goes to the record's problems list, which the shared pressure check can
 * extend once the record is in its project.
 */
#include "project/hybrid_inputs.h"

#include "project/json_member_readers.h"
#include "project/project_data.h"

#include <QSet>

namespace thlm {

namespace {

// A number member of the "hybrid" object, in the order of the record.
struct NumberMember {
    const char* key;
    double HybridMotorInputs::*member;
};

// These numbers are written even when zero. Some of their defaults are not zero (cStarEfficiency
// 1.0, nozzleHalfAngleDeg 15.0), so a zero left out would come back as the default. A new row here
// extends the key set, the writer and the reader together.
const NumberMember kAfterSizing[] = {
    {"oxidizerMassFlowKgS", &HybridMotorInputs::oxidizerMassFlowKgS},
    {"burnTimeS", &HybridMotorInputs::burnTimeS},
    {"grainOuterDiameterM", &HybridMotorInputs::grainOuterDiameterM},
    {"portDiameterM", &HybridMotorInputs::portDiameterM},
    {"grainLengthM", &HybridMotorInputs::grainLengthM},
    {"throatDiameterM", &HybridMotorInputs::throatDiameterM},
    {"expansionRatio", &HybridMotorInputs::expansionRatio},
    {"cStarEfficiency", &HybridMotorInputs::cStarEfficiency},
    {"nozzleEfficiency", &HybridMotorInputs::nozzleEfficiency},
    {"nozzleHalfAngleDeg", &HybridMotorInputs::nozzleHalfAngleDeg},
    {"convergingAngleDeg", &HybridMotorInputs::convergingAngleDeg},
};

struct FeedNumber {
    const char* key;
    double HybridFeedInputs::*member;
};

// The orifice count is missing from this table because it is a qint32 and the rows point to double
// members; it needs its own code in feedKeys, feedWritten, the writer and readFeed.
const FeedNumber kFeedNumbers[] = {
    {"tankVolumeM3", &HybridFeedInputs::tankVolumeM3},
    {"tankLiquidFraction", &HybridFeedInputs::tankLiquidFraction},
    {"tankTemperatureK", &HybridFeedInputs::tankTemperatureK},
    {"injectorDischargeCoefficient", &HybridFeedInputs::injectorDischargeCoefficient},
    {"injectorOrificeDiameterM", &HybridFeedInputs::injectorOrificeDiameterM},
    {"supplyPressurePa", &HybridFeedInputs::supplyPressurePa},
    {"supplyTemperatureK", &HybridFeedInputs::supplyTemperatureK},
};

struct SizingNumber {
    const char* key;
    double HybridSizingTargets::*member;
};

// burnTimeS and grainOuterDiameterM are also keys in kAfterSizing. They do not clash, since these
// rows live in the nested "sizing" object and point into HybridSizingTargets.
const SizingNumber kSizingNumbers[] = {
    {"thrustN", &HybridSizingTargets::thrustN},
    {"burnTimeS", &HybridSizingTargets::burnTimeS},
    {"chamberPressurePa", &HybridSizingTargets::chamberPressurePa},
    {"mixtureRatio", &HybridSizingTargets::mixtureRatio},
    {"grainOuterDiameterM", &HybridSizingTargets::grainOuterDiameterM},
};

// The keys accepted directly under "hybrid". A member handled by name has to be listed here by
// hand; if it is written but not listed, the reader passes it to rejectUnknownKeys as a key
// outside the set.
const QSet<QString>& hybridKeys()
{
    // Built once, on the first call, and shared afterwards; initialisation of a local static is
    // thread-safe in C++11 and later.
    static const QSet<QString> keys = [] {
        QSet<QString> set{QStringLiteral("oxidizer"), QStringLiteral("fuel"),
                          QStringLiteral("fuelDensityKgM3"), QStringLiteral("fuelDensitySource"),
                          QStringLiteral("regressionLaw"), QStringLiteral("feed"),
                          QStringLiteral("sizing"), QStringLiteral("hardwareMassKg"),
                          QStringLiteral("ignitionAndTailoff"),
                          QStringLiteral("prePostChamberVolumeM3")};
        for (const auto& n : kAfterSizing)
            set.insert(QLatin1String(n.key));
        return set;
    }();
    return keys;
}

const QSet<QString>& feedKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set{QStringLiteral("mode"), QStringLiteral("injectorOrificeCount")};
        for (const auto& n : kFeedNumbers)
            set.insert(QLatin1String(n.key));
        return set;
    }();
    return keys;
}

const QSet<QString>& sizingKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const auto& n : kSizingNumbers)
            set.insert(QLatin1String(n.key));
        return set;
    }();
    return keys;
}

// True when the feed differs from a default HybridFeedInputs, whose mode is PrescribedFlow and
// whose numbers are all zero. A feed left out of the JSON therefore reads back equal. A prescribed
// flow with only tankVolumeM3 set to 0.002 still counts as written, so the value is not lost.
bool feedWritten(const HybridFeedInputs& feed)
{
    if (feed.mode != HybridFeedMode::PrescribedFlow || feed.injectorOrificeCount != 0)
        return true;
    for (const auto& n : kFeedNumbers) {
        if (feed.*n.member != 0.0)
            return true;
    }
    return false;
}

// Reads the nested feed object member by member. A bad mode or orifice count adds a problem and
// leaves that member at its default, while the other members are still read.
HybridFeedInputs readFeed(const QJsonValue& value, QList<QString>& problems)
{
    HybridFeedInputs feed;  // a present "feed" starts from zeros
    if (!value.isObject()) {
        problems.append(QStringLiteral("hybrid.feed: must be an object"));
        return feed;
    }
    const QJsonObject object = value.toObject();
    const QString path = QStringLiteral("hybrid.feed");
    rejectUnknownKeys(object, path, feedKeys(), problems);
    const auto mode = object.constFind(QStringLiteral("mode"));
    // An absent mode is accepted and stays PrescribedFlow. The isString test comes first, so a
    // number or null is refused without a lookup, and an unknown string leaves feed.mode
    // unchanged.
    if (mode != object.constEnd() &&
        !(mode->isString() && hybridFeedModeFromString(mode->toString(), feed.mode)))
        problems.append(QStringLiteral("hybrid.feed.mode: must be \"prescribed_flow\", "
                                       "\"nitrous_blowdown\", \"regulated_gas\" or "
                                       "\"pressurized_liquid\""));
    for (const auto& n : kFeedNumbers)
        readJsonNumber(object, path, QLatin1String(n.key), feed.*n.member, problems);
    const auto count = object.constFind(QStringLiteral("injectorOrificeCount"));
    if (count != object.constEnd()) {
        // The value lands in a local first, so a count outside the range never reaches the feed:
        // 2000000 adds the problem and the count stays 0.
        qint32 whole = 0;
        if (jsonWholeInt32(*count, whole) && whole >= 0 && whole <= 1000000)
            feed.injectorOrificeCount = whole;
        else
            problems.append(QStringLiteral(
                "hybrid.feed.injectorOrificeCount: must be a whole number from 0 to 1000000"));
    }
    return feed;
}

}  // namespace

QString hybridFeedModeToString(HybridFeedMode mode)
{
    // The switch has no default label, which lets compiler warnings point out an enumerator that
    // was added without a key.
    switch (mode) {
    case HybridFeedMode::NitrousBlowdown:
        return QStringLiteral("nitrous_blowdown");
    case HybridFeedMode::RegulatedGas:
        return QStringLiteral("regulated_gas");
    case HybridFeedMode::PressurizedLiquid:
        return QStringLiteral("pressurized_liquid");
    case HybridFeedMode::PrescribedFlow:
        break;
    }
    return QStringLiteral("prescribed_flow");
}

bool hybridFeedModeFromString(const QString& key, HybridFeedMode& out)
{
    // Matching goes through hybridFeedModeToString, so each key is spelled in one place. A new
    // mode must also join this list, or it would be written but refused on reading.
    for (auto mode : {HybridFeedMode::PrescribedFlow, HybridFeedMode::NitrousBlowdown,
                      HybridFeedMode::RegulatedGas, HybridFeedMode::PressurizedLiquid}) {
        if (key == hybridFeedModeToString(mode)) {
            out = mode;
            return true;
        }
    }
    return false;
}

QJsonObject hybridMotorInputsToJson(const HybridMotorInputs& in)
{
    QJsonObject object{
        {QStringLiteral("oxidizer"), in.oxidizer},
        {QStringLiteral("fuel"), in.fuel},
        {QStringLiteral("regressionLaw"), regressionLawJson(in.regressionLaw)},
    };
    // Density and source travel together. At density 0 the built-in fuel's value applies, so a
    // source text without a density of its own is not written.
    if (in.fuelDensityKgM3 != 0.0) {
        object.insert(QStringLiteral("fuelDensityKgM3"), in.fuelDensityKgM3);
        object.insert(QStringLiteral("fuelDensitySource"), in.fuelDensitySource);
    }
    if (feedWritten(in.feed)) {
        QJsonObject feed{{QStringLiteral("mode"), hybridFeedModeToString(in.feed.mode)},
                         {QStringLiteral("injectorOrificeCount"), in.feed.injectorOrificeCount}};
        // All the feed numbers go in first, zeros included, and the two supply values are taken
        // out again when zero. A written feed thus always shows its tank and injector members.
        for (const auto& n : kFeedNumbers)
            feed.insert(QLatin1String(n.key), in.feed.*n.member);
        // The supply is written only when given.
        if (in.feed.supplyPressurePa == 0.0)
            feed.remove(QStringLiteral("supplyPressurePa"));
        if (in.feed.supplyTemperatureK == 0.0)
            feed.remove(QStringLiteral("supplyTemperatureK"));
        object.insert(QStringLiteral("feed"), feed);
    }
    for (const auto& n : kAfterSizing)
        object.insert(QLatin1String(n.key), in.*n.member);
    // This member and the two after it appear only when they differ from their defaults of 0 and
    // false, so leaving them out loses nothing on reading.
    if (in.hardwareMassKg != 0.0)
        object.insert(QStringLiteral("hardwareMassKg"), in.hardwareMassKg);
    if (in.ignitionAndTailoff)
        object.insert(QStringLiteral("ignitionAndTailoff"), true);
    if (in.prePostChamberVolumeM3 != 0.0)
        object.insert(QStringLiteral("prePostChamberVolumeM3"), in.prePostChamberVolumeM3);
    // The targets are written as a set: with only thrustN at 250 the object holds all five keys,
    // four of them 0. With all five at zero there is no "sizing" object.
    bool anyTarget = false;
    QJsonObject sizing;
    for (const auto& n : kSizingNumbers) {
        sizing.insert(QLatin1String(n.key), in.sizing.*n.member);
        anyTarget = anyTarget || in.sizing.*n.member != 0.0;
    }
    if (anyTarget)
        object.insert(QStringLiteral("sizing"), sizing);
    return object;
}

HybridMotorInputs hybridMotorInputsFromJson(const QJsonValue& value)
{
    HybridMotorInputs in;
    // An alias for the list inside the returned record, so whatever the helpers append travels
    // back with the inputs.
    QList<QString>& problems = in.problems;
    if (!value.isObject()) {
        problems.append(QStringLiteral("hybrid: must be an object"));
        return in;
    }
    const QJsonObject object = value.toObject();
    const QString path = QStringLiteral("hybrid");
    rejectUnknownKeys(object, path, hybridKeys(), problems);
    readJsonText(object, path, QStringLiteral("oxidizer"), in.oxidizer, problems);
    readJsonText(object, path, QStringLiteral("fuel"), in.fuel, problems);
    readJsonNumber(object, path, QStringLiteral("fuelDensityKgM3"), in.fuelDensityKgM3, problems);
    readJsonText(object, path, QStringLiteral("fuelDensitySource"), in.fuelDensitySource, problems);
    // The contains test keeps the default law when the key is absent; calling readRegressionLaw
    // regardless would hand it an undefined value. "feed" and "sizing" are guarded in the same
    // way.
    if (object.contains(QStringLiteral("regressionLaw")))
        in.regressionLaw = readRegressionLaw(object.value(QStringLiteral("regressionLaw")),
                                             QStringLiteral("hybrid.regressionLaw"), problems);
    if (object.contains(QStringLiteral("feed")))
        in.feed = readFeed(object.value(QStringLiteral("feed")), problems);
    if (object.contains(QStringLiteral("sizing"))) {
        const QJsonValue sizing = object.value(QStringLiteral("sizing"));
        if (!sizing.isObject()) {
            problems.append(QStringLiteral("hybrid.sizing: must be an object"));
        } else {
            const QJsonObject s = sizing.toObject();
            const QString sizingPath = QStringLiteral("hybrid.sizing");
            rejectUnknownKeys(s, sizingPath, sizingKeys(), problems);
            for (const auto& n : kSizingNumbers)
                readJsonNumber(s, sizingPath, QLatin1String(n.key), in.sizing.*n.member, problems);
        }
    }
    for (const auto& n : kAfterSizing)
        readJsonNumber(object, path, QLatin1String(n.key), in.*n.member, problems);
    readJsonNumber(object, path, QStringLiteral("hardwareMassKg"), in.hardwareMassKg, problems);
    readJsonBool(object, path, QStringLiteral("ignitionAndTailoff"), in.ignitionAndTailoff, problems);
    readJsonNumber(object, path, QStringLiteral("prePostChamberVolumeM3"), in.prePostChamberVolumeM3,
                   problems);
    return in;
}

// Appends to the problems of the record already in the project, so it has to run after
// project.hybrid is assigned from the reader; a later assignment would replace the list and drop
// the entry.
void checkHybridSharedInputs(ProjectData& project, const QJsonObject& body)
{
    if (project.engineType != EngineType::Hybrid)
        return;
    const auto it = body.constFind(QStringLiteral("ambientPressurePa"));
    // An absent key is accepted, but a present null or a string such as "101325" is not, because
    // isDouble holds for JSON numbers only.
    if (it != body.constEnd() && !it->isDouble())
        project.hybrid.problems.append(QStringLiteral("ambientPressurePa: must be a number"));
}

HybridMotorInputs exampleHybridMotorInputs()
{
    HybridMotorInputs in;
    in.oxidizer = QStringLiteral("N2O");
    in.fuel = QStringLiteral("HTPB");
    // Only the id is set here, not the coefficients. It must match the built-in law's id exactly,
    // including case, for findBuiltInRegressionLaw to find it.
    in.regressionLaw.builtInId = QStringLiteral("HTPB-N2O-REZAEI");
    // With the 0.037 m port this gives 0.096 / (π/4 · 0.037²) ≈ 89 kg/m²·s. Even a port opened to
    // the 0.06 m outer diameter leaves about 34, so the flux stays within the named law's range of
    // 32.4 to 120.2. Check this again when changing the flow or either diameter.
    in.oxidizerMassFlowKgS = 0.096;
    in.burnTimeS = 6.5;
    in.grainOuterDiameterM = 0.06;
    in.portDiameterM = 0.037;
    in.grainLengthM = 0.25;
    in.throatDiameterM = 0.0089;
    in.expansionRatio = 4.0;
    in.cStarEfficiency = 0.95;
    in.nozzleEfficiency = 0.95;
    in.nozzleHalfAngleDeg = 15.0;
    in.convergingAngleDeg = 45.0;
    in.ignitionAndTailoff = true;
    in.sizing.thrustN = 250.0;
    in.sizing.burnTimeS = 6.5;
    in.sizing.chamberPressurePa = 3.0e6;
    in.sizing.mixtureRatio = 0.0;
    in.sizing.grainOuterDiameterM = 0.06;
    return in;
}

}  // namespace thlm
