/*
 * Converts a kept result to JSON and back, checking the structure strictly on the way in. Reading
 * first tests every key and type against one table, then the presence of the required keys, and
 * only then copies the values, so the later conversions can rely on the types. Rows and curves
 * have their own readers, and the first fault ends the whole read with its message in error.
 * Numbers that are not finite travel as null and come back as NaN.
 */
#include "project/kept_result.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace thlm {

namespace {

// The JSON types a top-level member may have. Numbers occur only inside rows and curves, which
// check them themselves.
enum class Kind { Text, Array, Object, Flag };

struct Member {
    const char* key;
    Kind kind;
};

// Every top-level key that is accepted, with its type. A key that the writer emits must also stand
// here, or the reader refuses the program's own output.
const Member kMembers[] = {
    {"id", Kind::Text},          {"name", Kind::Text},           {"keptAtUtc", Kind::Text},
    {"appVersion", Kind::Text},  {"buildCommit", Kind::Text},    {"sourceDigest", Kind::Text},
    {"sourceNote", Kind::Text},  {"engineType", Kind::Text},     {"thrustBasis", Kind::Text},
    {"motorsFlown", Kind::Array}, {"designedMotor", Kind::Text}, {"aeroBasis", Kind::Text},
    {"flightBasis", Kind::Text}, {"flightSolved", Kind::Flag},   {"flightTermination", Kind::Text},
    {"warnings", Kind::Array},   {"inputs", Kind::Object},       {"solveKey", Kind::Text},
    {"rows", Kind::Array},       {"curves", Kind::Object},
};

// Members whose absence is a fault. The others may be missing and then read as empty text, an
// empty list or no curves.
const char* const kRequired[] = {"id", "name", "keptAtUtc", "engineType", "inputs", "solveKey", "rows",
                                 "flightSolved"};

// The curve lists in the order they are read and written.
struct Curve {
    // The key is paired with a pointer to the list member, so reader and writer loop over the same
    // table and cannot disagree about which list belongs to which key.
    const char* key;
    QList<double> KeptResult::*list;
};

const Curve kCurves[] = {
    {"thrustTimeS", &KeptResult::thrustTimeS},   {"thrustN", &KeptResult::thrustN},
    {"chamberPressurePa", &KeptResult::chamberPressurePa}, {"flightTimeS", &KeptResult::flightTimeS},
    {"altitudeM", &KeptResult::altitudeM},
};

bool hasKind(const QJsonValue& value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return value.isString();
    case Kind::Array:
        return value.isArray();
    case Kind::Object:
        return value.isObject();
    case Kind::Flag:
        return value.isBool();
    }
    // Reached only by a value outside the four enumerators.
    return false;
}

// JSON has no NaN or infinity, so both are written as null. An infinite value therefore comes back
// as NaN.
QJsonValue finiteOrNull(double value) { return std::isfinite(value) ? QJsonValue(value) : QJsonValue(); }

QJsonArray textArray(const QList<QString>& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

bool readTextList(const QJsonObject& object, const char* key, QList<QString>& out, QString& error)
{
    // An absent key gives an empty array here, so the list stays empty and the read succeeds.
    const QJsonArray array = object.value(QLatin1String(key)).toArray();
    for (const QJsonValue& entry : array) {
        if (!entry.isString()) {
            error = QLatin1String(key) + QStringLiteral(": every entry must be text");
            return false;
        }
        out.append(entry.toString());
    }
    return true;
}

// Reads one row, with index used only to name it in messages, as in "rows[2].value". On failure
// row may be partly filled; the caller drops it.
bool readRow(const QJsonValue& value, qsizetype index, KeptRow& row, QString& error)
{
    const QString prefix = QStringLiteral("rows[%1]").arg(index);
    if (!value.isObject()) {
        error = prefix + QStringLiteral(": must be an object");
        return false;
    }
    const QJsonObject object = value.toObject();
    static const QSet<QString> rowKeys{QStringLiteral("key"), QStringLiteral("group"),
                                       QStringLiteral("label"), QStringLiteral("quantity"),
                                       QStringLiteral("value")};
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!rowKeys.contains(it.key())) {
            error = QStringLiteral("%1.%2: unknown key").arg(prefix, it.key());
            return false;
        }
    }
    // The two arrays run in parallel: entry i of textKeys is stored through entry i of texts, so
    // their order must match.
    QString* const texts[] = {&row.key, &row.group, &row.label, &row.quantity};
    const char* const textKeys[] = {"key", "group", "label", "quantity"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue text = object.value(QLatin1String(textKeys[i]));
        if (!text.isString()) {
            error = QStringLiteral("%1.%2: missing or not text").arg(prefix, QLatin1String(textKeys[i]));
            return false;
        }
        *texts[i] = text.toString();
    }
    const QJsonValue v = object.value(QStringLiteral("value"));
    // A missing key yields an undefined value, which is neither a number nor null. That is how an
    // omitted value is refused while an explicit null is accepted as "not available".
    if (!v.isDouble() && !v.isNull()) {
        error = prefix + QStringLiteral(".value: missing, or neither a number nor null");
        return false;
    }
    if (!keptQuantityKnown(row.quantity)) {
        error = QStringLiteral("%1.quantity: \"%2\" is not a known quantity").arg(prefix, row.quantity);
        return false;
    }
    // Both fields are derived from the same test, so available is true exactly when value is
    // finite: 12.5 gives true and 12.5, null gives false and NaN.
    row.available = v.isDouble() && std::isfinite(v.toDouble());
    row.value = row.available ? v.toDouble() : std::numeric_limits<double>::quiet_NaN();
    return true;
}

bool readCurves(const QJsonObject& curves, KeptResult& out, QString& error)
{
    // Checks all keys before any list is filled. The loop below looks up known keys only, so
    // without this a misspelt curve would silently read as empty.
    for (auto it = curves.constBegin(); it != curves.constEnd(); ++it) {
        bool known = false;
        for (const auto& curve : kCurves)
            known = known || it.key() == QLatin1String(curve.key);
        if (!known || !it->isArray()) {
            error = QStringLiteral("curves.%1: unknown key or not an array").arg(it.key());
            return false;
        }
    }
    for (const auto& curve : kCurves) {
        QList<double>& list = out.*curve.list;
        // A curve that is absent becomes an empty list; whether that is acceptable is decided by
        // the length check at the end.
        const QJsonArray array = curves.value(QLatin1String(curve.key)).toArray();
        list.reserve(array.size());
        for (const QJsonValue& point : array) {
            if (!point.isDouble() && !point.isNull()) {
                error = QStringLiteral("curves: every entry must be a number or null");
                return false;
            }
            // A null point keeps its place as NaN instead of being skipped, since the time and
            // value lists are matched by index.
            list.append(point.isDouble() ? point.toDouble() : std::numeric_limits<double>::quiet_NaN());
        }
    }
    // Chamber pressure may be left out altogether, but if present it needs one point per thrust
    // time. Three times, three thrusts and no pressures pass; three, three and two fail. Empty
    // lists on both sides also pass.
    const bool thrustMatches = out.thrustTimeS.size() == out.thrustN.size() &&
                               (out.chamberPressurePa.isEmpty() ||
                                out.chamberPressurePa.size() == out.thrustTimeS.size());
    if (!thrustMatches || out.flightTimeS.size() != out.altitudeM.size()) {
        error = QStringLiteral("curves: the time and value lists are not of one length");
        return false;
    }
    return true;
}

}  // namespace

bool KeptResult::flownOnMotorFile() const
{
    return QStringList(motorsFlown).join(QLatin1Char(' ')).contains(QStringLiteral("(motor file)"));
}

bool keptQuantityKnown(const QString& quantity)
{
    // Built once, on the first call. The row reader refuses a quantity that is not in this set, so
    // a new one must be added here before a row using it can be read back.
    static const QSet<QString> known{
        QStringLiteral("force"),       QStringLiteral("impulse"),  QStringLiteral("pressure"),
        QStringLiteral("time"),        QStringLiteral("mass"),     QStringLiteral("height"),
        QStringLiteral("length"),      QStringLiteral("speed"),    QStringLiteral("acceleration"),
        QStringLiteral("ratio"),       QStringLiteral("calibres"), QStringLiteral("specific_impulse_s"),
        QStringLiteral("mass_flux"),   QStringLiteral("regression_rate")};
    return known.contains(quantity);
}

QJsonObject keptResultToJson(const KeptResult& r)
{
    QJsonArray rows;
    for (const KeptRow& row : r.rows) {
        // An unavailable row is written as null even if value holds a finite number, so it reads
        // back as unavailable.
        rows.append(QJsonObject{{QStringLiteral("key"), row.key},
                                {QStringLiteral("group"), row.group},
                                {QStringLiteral("label"), row.label},
                                {QStringLiteral("quantity"), row.quantity},
                                {QStringLiteral("value"),
                                 row.available ? finiteOrNull(row.value) : QJsonValue()}});
    }
    QJsonObject curves;
    // Each curve is written even when empty, as an empty array, which the reader accepts.
    for (const auto& curve : kCurves) {
        QJsonArray points;
        for (double point : r.*curve.list)
            points.append(finiteOrNull(point));
        curves.insert(QLatin1String(curve.key), points);
    }
    return QJsonObject{
        {QStringLiteral("id"), r.id},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("keptAtUtc"), r.keptAtUtc},
        {QStringLiteral("appVersion"), r.appVersion},
        {QStringLiteral("buildCommit"), r.buildCommit},
        {QStringLiteral("sourceDigest"), r.sourceDigest},
        {QStringLiteral("sourceNote"), r.sourceNote},
        {QStringLiteral("engineType"), r.engineType},
        {QStringLiteral("thrustBasis"), r.thrustBasis},
        {QStringLiteral("motorsFlown"), textArray(r.motorsFlown)},
        {QStringLiteral("designedMotor"), r.designedMotor},
        {QStringLiteral("aeroBasis"), r.aeroBasis},
        {QStringLiteral("flightBasis"), r.flightBasis},
        {QStringLiteral("flightSolved"), r.flightSolved},
        {QStringLiteral("flightTermination"), r.flightTermination},
        {QStringLiteral("warnings"), textArray(r.warnings)},
        {QStringLiteral("inputs"), r.inputs},
        {QStringLiteral("solveKey"), r.solveKey},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("curves"), curves},
    };
}

bool keptResultFromJson(const QJsonValue& value, KeptResult& out, QString& error)
{
    // The reset matters because the lists are appended to below; a reused record would otherwise
    // keep its old entries. After a failure out holds whatever was read up to the fault. On
    // success error is left as it was.
    out = KeptResult();
    if (!value.isObject()) {
        error = QStringLiteral("must be an object");
        return false;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool fits = false;
        // A key fits only if name and type match the same table entry, so "rows" given as text is
        // refused with the same message as an unknown key.
        for (const auto& member : kMembers)
            fits = fits || (it.key() == QLatin1String(member.key) && hasKind(*it, member.kind));
        if (!fits) {
            error = QStringLiteral("%1: unknown key or wrong type").arg(it.key());
            return false;
        }
    }
    // Only presence is left to test, as the types of all present members were checked above.
    for (const char* key : kRequired) {
        if (!object.contains(QLatin1String(key))) {
            error = QLatin1String(key) + QStringLiteral(": missing");
            return false;
        }
    }
    // An absent optional member gives an empty string. A wrong type cannot be hidden by this,
    // because it has already been refused.
    const auto text = [&object](const char* key) { return object.value(QLatin1String(key)).toString(); };
    out.id = text("id");
    out.name = text("name");
    out.keptAtUtc = text("keptAtUtc");
    out.appVersion = text("appVersion");
    out.buildCommit = text("buildCommit");
    out.sourceDigest = text("sourceDigest");
    out.sourceNote = text("sourceNote");
    out.engineType = text("engineType");
    // An empty id is refused although the key is present; name and solveKey may be empty.
    if (out.id.isEmpty()) {
        error = QStringLiteral("id: empty");
        return false;
    }
    if (out.engineType != QLatin1String("solid") && out.engineType != QLatin1String("hybrid") &&
        out.engineType != QLatin1String("vehicle_flight")) {
        error = QStringLiteral("engineType: \"%1\" is not solid, hybrid or vehicle_flight")
                    .arg(out.engineType);
        return false;
    }
    // The lists are read in this order and the second is skipped if the first fails, so error
    // describes the first bad entry.
    if (!readTextList(object, "motorsFlown", out.motorsFlown, error) ||
        !readTextList(object, "warnings", out.warnings, error))
        return false;
    out.designedMotor = text("designedMotor");
    out.thrustBasis = text("thrustBasis");
    out.aeroBasis = text("aeroBasis");
    out.flightBasis = text("flightBasis");
    out.flightSolved = object.value(QStringLiteral("flightSolved")).toBool();
    out.flightTermination = text("flightTermination");
    out.inputs = object.value(QStringLiteral("inputs")).toObject();
    out.solveKey = text("solveKey");
    const QJsonArray rows = object.value(QStringLiteral("rows")).toArray();
    out.rows.reserve(rows.size());
    // One bad row fails the whole result instead of being left out. Rows keep their order in the
    // array.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        KeptRow row;
        if (!readRow(rows.at(i), i, row, error))
            return false;
        out.rows.append(row);
    }
    // Without this member all five lists stay empty from the reset.
    if (object.contains(QStringLiteral("curves")) &&
        !readCurves(object.value(QStringLiteral("curves")).toObject(), out, error))
        return false;
    return true;
}

}  // namespace thlm
