/*
 * Turns hot-fire test data from JSON into a MeasuredTestData record, and writes a calibration
 * result back out as JSON. Tables pair each data key with a pointer to the member it fills; the
 * reader and the unknown-key check go through all of them, while the writer uses the measured
 * table to echo the input. Reading is lenient: a bad value costs only its own field, which keeps
 * its default, and adds a line to the optional problems list. Only bytes that are too large or are
 * not a JSON object are refused outright. The writer leaves out numbers that were not obtained
 * instead of writing zeros.
 */
#include "engine/calibration_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// The measured values by their data keys, in document order.
struct MeasuredKey {
    const char* key;
    // A pointer to member, so one table row serves to read the field in one record and to write it
    // from another.
    MeasuredValue MeasuredTestData::*member;
};

// A row added here is read, accepted as known and echoed under "measured" with no other change.
constexpr MeasuredKey kMeasuredKeys[] = {
    {"chamberPressurePa", &MeasuredTestData::chamberPressurePa},
    {"thrustN", &MeasuredTestData::thrustN},
    {"oxidizerMassFlowKgS", &MeasuredTestData::oxidizerMassFlowKgS},
    {"fuelMassFlowKgS", &MeasuredTestData::fuelMassFlowKgS},
    {"totalMassFlowKgS", &MeasuredTestData::totalMassFlowKgS},
    {"mixtureRatio", &MeasuredTestData::mixtureRatio},
    {"oxidizerInjectorInletPressurePa", &MeasuredTestData::oxidizerInjectorInletPressurePa},
    {"fuelInjectorInletPressurePa", &MeasuredTestData::fuelInjectorInletPressurePa},
    {"burnDurationS", &MeasuredTestData::burnDurationS},
    {"ambientPressurePa", &MeasuredTestData::ambientPressurePa},
    {"throatAreaM2", &MeasuredTestData::throatAreaM2},
    {"throatDiameterM", &MeasuredTestData::throatDiameterM},
    {"expansionRatio", &MeasuredTestData::expansionRatio},
};

// Plain numbers carry no present flag, so a key left out cannot be told from one that gives the
// default value.
struct NumberKey {
    const char* key;
    double MeasuredTestData::*member;
};

// These keys and the counts below are read but not echoed in the result's "measured" object.
constexpr NumberKey kNumberKeys[] = {
    {"oxidizerOrificeDiameterM", &MeasuredTestData::oxidizerOrificeDiameterM},
    {"oxidizerOrificeAreaM2", &MeasuredTestData::oxidizerOrificeAreaM2},
    {"fuelOrificeDiameterM", &MeasuredTestData::fuelOrificeDiameterM},
    {"fuelOrificeAreaM2", &MeasuredTestData::fuelOrificeAreaM2},
    {"oxidizerInletTempK", &MeasuredTestData::oxidizerInletTempK},
    {"fuelInletTempK", &MeasuredTestData::fuelInletTempK},
    {"oxidizerNominalCd", &MeasuredTestData::oxidizerNominalCd},
    {"fuelNominalCd", &MeasuredTestData::fuelNominalCd},
};

struct CountKey {
    const char* key;
    int MeasuredTestData::*member;
};

constexpr CountKey kCountKeys[] = {
    {"oxidizerOrificeCount", &MeasuredTestData::oxidizerOrificeCount},
    {"fuelOrificeCount", &MeasuredTestData::fuelOrificeCount},
};

// A null list is allowed and drops the message. Entries take the form "fuel: must be a string; the
// default is used".
void note(QList<QString>* problems, const QString& key, const char* text)
{
    if (problems)
        problems->append(key + QStringLiteral(": ") + QString::fromUtf8(text));
}

// The four keys named here are read by their own code and stand in no table. Another key handled
// that way must be added here too, or it would be read and still be reported as ignored.
bool isKnownKey(const QString& key)
{
    if (key == QLatin1String("oxidizer") || key == QLatin1String("fuel") ||
        key == QLatin1String("thermoModelSelection") || key == QLatin1String("nozzleFlowMode"))
        return true;
    for (const auto& k : kMeasuredKeys)
        if (key == QLatin1String(k.key))
            return true;
    for (const auto& k : kNumberKeys)
        if (key == QLatin1String(k.key))
            return true;
    for (const auto& k : kCountKeys)
        if (key == QLatin1String(k.key))
            return true;
    return false;
}

// Writes out only on success, so an absent, mistyped or overlong name leaves the caller's default
// in place. The length is counted in UTF-16 units, and a name exactly at the limit is kept.
void readName(const QJsonObject& object, const char* key, QString& out, QList<QString>* problems)
{
    const QString k = QString::fromLatin1(key);
    if (!object.contains(k))
        return;
    const QJsonValue v = object.value(k);
    if (!v.isString()) {
        note(problems, k, "must be a string; the default is used");
        return;
    }
    const QString text = v.toString();
    if (text.size() > kMaxPropellantNameLength) {
        note(problems, k, "is longer than 256 characters; the default is used");
        return;
    }
    out = text;
}

// The number of a count field when it is integral and fits an int.
bool integralCount(const QJsonValue& v, int& out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // JSON numbers arrive as doubles: 4.0 passes and 4.5 does not. The range must be checked
    // before the cast, because converting a double that does not fit an int is undefined. Negative
    // whole numbers pass.
    if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

QJsonArray textArray(const std::vector<QString>& texts)
{
    QJsonArray array;
    for (const QString& t : texts)
        array.append(t);
    return array;
}

// The common start of each reduction's object; callers add their values to it. The missing list is
// written even when it is empty.
QJsonObject statusObject(const ReductionStatus& status)
{
    QJsonObject o;
    o.insert("available", status.available);
    o.insert("missing", textArray(status.missing));
    return o;
}

// Zero, negative and non-finite values leave the key out, so a reader takes an absent key as not
// obtained and never meets a 0 standing for it.
void insertPositive(QJsonObject& o, const char* key, double value)
{
    if (value > 0.0 && std::isfinite(value))
        o.insert(QString::fromLatin1(key), value);
}

// The pressure drop, density, area and flow are written even when the coefficient is unavailable,
// so the output shows how far the reduction got.
QJsonObject injectorObject(const InjectorCdReduction& cd)
{
    QJsonObject o = statusObject(cd.status);
    if (cd.status.available) {
        o.insert("cdEffective", cd.cdEffective);
        // The ratio to nominal has a meaning only when a nominal coefficient was given.
        if (cd.cdNominal > 0.0) {
            o.insert("cdNominal", cd.cdNominal);
            o.insert("cdRatio", cd.cdRatio);
        }
    }
    // Not done with insertPositive, because a negative pressure drop is to be shown as well; only
    // 0 and non-finite values are left out.
    if (cd.deltaPPa != 0.0 && std::isfinite(cd.deltaPPa))
        o.insert("deltaPPa", cd.deltaPPa);
    insertPositive(o, "densityKgM3", cd.densityKgM3);
    insertPositive(o, "orificeAreaM2", cd.orificeAreaM2);
    insertPositive(o, "massFlowKgS", cd.massFlowKgS);
    if (!cd.densitySource.isEmpty())
        o.insert("densitySource", cd.densitySource);
    return o;
}

// Gives "available", or text such as "unavailable: missing [a, b]" built from the status's list.
QString availabilityText(const ReductionStatus& status)
{
    if (status.available)
        return QStringLiteral("available");
    QStringList missing;
    for (const QString& m : status.missing)
        missing.append(m);
    return QStringLiteral("unavailable: missing [%1]").arg(missing.join(QStringLiteral(", ")));
}

}  // namespace

// Starts from a default record and overwrites only what reads correctly, so it always returns a
// usable record and never reports failure. Callers that need to know about rejected values must
// pass a problems list.
MeasuredTestData measuredTestDataFromJson(const QJsonObject& object, QList<QString>* problems)
{
    MeasuredTestData data;
    readName(object, "oxidizer", data.oxidizer, problems);
    readName(object, "fuel", data.fuel, problems);

    // A value that is not a string reads as empty text and ends in the note, like an unknown word.
    // "auto" matches the last test and leaves the default without a note. Two of the names share
    // selection 3.
    if (object.contains(QLatin1String("thermoModelSelection"))) {
        const QString key = object.value(QLatin1String("thermoModelSelection")).toString();
        if (key == QLatin1String("tabulated_cea"))
            data.thermoModelSelection = 1;
        else if (key == QLatin1String("enhanced_fallback"))
            data.thermoModelSelection = 2;
        else if (key == QLatin1String("chemical_equilibrium") || key == QLatin1String("rocketcea_external"))
            data.thermoModelSelection = 3;
        else if (key != QLatin1String("auto"))
            note(problems, "thermoModelSelection", "is not a known selection; auto is used");
    }
    // Same pattern as above: "frozen" leaves the default as it is, and anything unknown is noted.
    if (object.contains(QLatin1String("nozzleFlowMode"))) {
        const QString key = object.value(QLatin1String("nozzleFlowMode")).toString();
        if (key == QLatin1String("equilibrium_estimate"))
            data.nozzleFlowMode = 1;
        else if (key != QLatin1String("frozen"))
            note(problems, "nozzleFlowMode", "is not a known flow mode; frozen is used");
    }

    for (const auto& k : kMeasuredKeys) {
        const QString key = QString::fromLatin1(k.key);
        if (!object.contains(key))
            continue;
        const QJsonValue v = object.value(key);
        // A measured 0 counts as present, which is why the flag exists. Text such as "12" is not
        // converted; it is noted and the field stays not measured.
        if (v.isDouble() && std::isfinite(v.toDouble()))
            data.*k.member = MeasuredValue{true, v.toDouble()};
        else
            note(problems, key, "must be a number; the value is treated as not measured");
    }
    for (const auto& k : kNumberKeys) {
        const QString key = QString::fromLatin1(k.key);
        if (!object.contains(key))
            continue;
        const QJsonValue v = object.value(key);
        if (v.isDouble() && std::isfinite(v.toDouble()))
            data.*k.member = v.toDouble();
        else
            note(problems, key, "must be a number; the default is used");
    }
    for (const auto& k : kCountKeys) {
        const QString key = QString::fromLatin1(k.key);
        if (!object.contains(key))
            continue;
        // Read into a local first, so a rejected count does not touch the record.
        int count = 0;
        if (integralCount(object.value(key), count))
            data.*k.member = count;
        else
            note(problems, key, "must be a whole number; 0 is used");
    }
    // Catches misspelt keys, which would otherwise be dropped without a word. These notes come
    // after those on the values.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!isKnownKey(it.key()))
            note(problems, it.key(), "is not a hot-fire data key; ignored");
    return data;
}

// On false, data and problems are untouched and error holds the reason. On true, error is not
// cleared, so callers should go by the return value.
bool measuredTestDataFromJsonBytes(const QByteArray& bytes, MeasuredTestData& data, QString& error,
                                   QList<QString>* problems)
{
    // Checked before parsing, so an oversized document costs no parse; one exactly at the limit is
    // accepted.
    if (bytes.size() > kMaxHotFireDocumentBytes) {
        error = QStringLiteral("Hot-fire test data is larger than the %1-byte limit.")
                    .arg(kMaxHotFireDocumentBytes);
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    // Valid JSON whose top level is an array is refused here too, since the fields are looked up
    // by key.
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("Invalid JSON input");
        return false;
    }
    data = measuredTestDataFromJson(document.object(), problems);
    return true;
}

// Builds the whole document from the result; data supplies only the propellant names, the measured
// echo and the burn duration. Both outcomes carry "ok", "schema", "propellants", "measured" and
// "warnings".
QJsonObject calibrationResultToJson(const MeasuredTestData& data, const CalibrationResult& result)
{
    QJsonObject root;
    root.insert("ok", result.ok);
    root.insert("schema", QString::fromLatin1(kCalibrationSchema));
    if (!result.error.isEmpty())
        root.insert("error", result.error);

    QJsonObject propellants;
    propellants.insert("oxidizer", data.oxidizer);
    propellants.insert("fuel", data.fuel);
    root.insert("propellants", propellants);

    QJsonObject measured;
    for (const auto& k : kMeasuredKeys) {
        const MeasuredValue& m = data.*k.member;
        // The finite test matters for records not filled by the reader above, since JSON has no
        // way to write NaN or infinity.
        if (m.present && std::isfinite(m.value))
            measured.insert(QString::fromLatin1(k.key), m.value);
    }
    root.insert("measured", measured);
    // A refused reduction computed nothing: no theory, reductions or availability are written
    // beside its error, so that no number stands for a value that was not reduced.
    if (!result.ok) {
        root.insert("warnings", textArray(result.warnings));
        return root;
    }

    QJsonObject thermo;
    thermo.insert("valid", result.thermoValid);
    if (result.thermoValid) {
        thermo.insert("source", result.thermoSource);
        thermo.insert("cStarIdealMS", result.cStarIdealMS);
        // The ideal thrust coefficient can be lacking while the ideal c* is known, so it and the
        // specific impulse have their own condition.
        if (result.cfIdealAvailable) {
            thermo.insert("cfIdeal", result.cfIdeal);
            thermo.insert("cfBasis", result.cfBasis);
            thermo.insert("ispIdealS", result.ispIdealS);
            thermo.insert("ispBasis", result.ispBasis);
        }
    } else if (!result.unavailableReason.isEmpty()) {
        thermo.insert("unavailableReason", result.unavailableReason);
    }
    root.insert("thermo", thermo);

    // The reductions below share a pattern: status first, then whatever positive values were
    // obtained, then efficiency and residuals only when the reduction is available.
    QJsonObject flow = statusObject(result.flow);
    insertPositive(flow, "totalMassFlowKgS", result.totalMassFlowKgS);
    insertPositive(flow, "oxidizerMassFlowKgS", result.oxidizerMassFlowKgS);
    insertPositive(flow, "fuelMassFlowKgS", result.fuelMassFlowKgS);
    insertPositive(flow, "mixtureRatio", result.mixtureRatio);

    QJsonObject cstar = statusObject(result.cstar);
    insertPositive(cstar, "cStarEffectiveMS", result.cStarEffectiveMS);
    // Written even when the measured side is unavailable, so the ideal value can still be read
    // here.
    if (result.thermoValid)
        cstar.insert("cStarIdealMS", result.cStarIdealMS);
    if (result.cstar.available) {
        // Inserted directly, because a residual may rightly be zero or negative and insertPositive
        // would drop it.
        cstar.insert("etaCstar", result.etaCstar);
        cstar.insert("cStarResidualMS", result.cStarResidualMS);
        cstar.insert("cStarResidualPct", result.cStarResidualPct);
    }

    QJsonObject cf = statusObject(result.cf);
    insertPositive(cf, "cfEffective", result.cfEffective);
    if (result.cfIdealAvailable) {
        cf.insert("cfIdeal", result.cfIdeal);
        cf.insert("cfBasis", result.cfBasis);
    }
    if (result.cf.available) {
        cf.insert("etaCf", result.etaCf);
        cf.insert("cfResidual", result.cfResidual);
        cf.insert("cfResidualPct", result.cfResidualPct);
    }

    QJsonObject isp = statusObject(result.isp);
    insertPositive(isp, "ispMeasuredS", result.ispMeasuredS);
    if (result.ispIdealS > 0.0) {
        isp.insert("ispIdealS", result.ispIdealS);
        isp.insert("ispBasis", result.ispBasis);
    }
    if (result.isp.available) {
        isp.insert("etaIsp", result.etaIsp);
        isp.insert("ispResidualS", result.ispResidualS);
        isp.insert("ispResidualPct", result.ispResidualPct);
    }
    // Stands outside the availability test, so the product can appear even when the specific
    // impulse itself was not reduced.
    insertPositive(isp, "etaCstarTimesCf", result.etaCstarTimesCf);

    QJsonObject impulse = statusObject(result.impulse);
    insertPositive(impulse, "totalImpulseNs", result.totalImpulseNs);
    // Comes from the test data and not from the result, and a duration of 0 is written too if it
    // was measured.
    if (data.burnDurationS.present && std::isfinite(data.burnDurationS.value))
        impulse.insert("burnDurationS", data.burnDurationS.value);

    QJsonObject cd;
    cd.insert("oxidizer", injectorObject(result.cdOxidizer));
    cd.insert("fuel", injectorObject(result.cdFuel));

    // QJsonObject has value semantics: insert stores the object as it is now, so each part must be
    // complete before this point.
    QJsonObject reductions;
    reductions.insert("flow", flow);
    reductions.insert("cstar", cstar);
    reductions.insert("cf", cf);
    reductions.insert("isp", isp);
    reductions.insert("impulse", impulse);
    reductions.insert("cd", cd);
    root.insert("reductions", reductions);

    // The same statuses again as one line of text each. The keys are flat here, cd_oxidizer and
    // cd_fuel, while "reductions" nests both under "cd"; a new reduction has to be added in both
    // places.
    QJsonObject available;
    available.insert("cstar", availabilityText(result.cstar));
    available.insert("cf", availabilityText(result.cf));
    available.insert("isp", availabilityText(result.isp));
    available.insert("impulse", availabilityText(result.impulse));
    available.insert("flow", availabilityText(result.flow));
    available.insert("cd_oxidizer", availabilityText(result.cdOxidizer.status));
    available.insert("cd_fuel", availabilityText(result.cdFuel.status));
    root.insert("availableReductions", available);

    root.insert("warnings", textArray(result.warnings));
    return root;
}

}  // namespace thlm
