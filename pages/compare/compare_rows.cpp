/*
 * Compares two kept results in three independent ways: their outcome rows, their input fields and
 * the caveats that go with them. Outcome rows are paired by key into one list, and the differences
 * are worked out only after both sides have been read. Inputs are flattened into path and value
 * leaves, so nested JSON can be matched by path whatever its depth. Nothing here keeps state
 * between calls, and the results are plain lists holding numbers or ready-made texts.
 */
#include "pages/compare/compare_rows.h"

#include <QHash>
#include <QJsonArray>
#include <QStringList>

#include <cmath>

namespace thlm {

namespace {

// Being present and having a value are recorded separately: a row marked unavailable, or holding
// an infinite value, still sets inBaseline or inCandidate, but its has flag stays false and its
// number becomes NaN. If a key occurs twice on one side, the later row overwrites the earlier
// value.
void takeSide(CompareRow& row, const KeptRow& kept, bool baselineSide)
{
    const bool known = kept.available && std::isfinite(kept.value);
    const double value = known ? kept.value : std::numeric_limits<double>::quiet_NaN();
    if (baselineSide) {
        row.inBaseline = true;
        row.hasBaseline = known;
        row.baseline = value;
    } else {
        row.inCandidate = true;
        row.hasCandidate = known;
        row.candidate = value;
    }
}

// Copies only what describes the row. Whichever side meets a key first supplies its label, group
// and quantity, so the baseline's wording wins where both have the key.
CompareRow newRow(const KeptRow& kept)
{
    CompareRow row;
    row.key = kept.key;
    row.group = kept.group;
    row.label = kept.label;
    row.quantity = kept.quantity;
    return row;
}

QString joinedOr(const QList<QString>& texts, const QString& separator, const QString& empty)
{
    return texts.isEmpty() ? empty : QStringList(texts).join(separator);
}

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

// The sentence carries only the count; the warnings themselves go into the detail, one per line.
CompareCaveat warningsCaveat(const QString& side, const QList<QString>& warnings)
{
    return {QStringLiteral("%1 was solved with %2 warning%3.")
                .arg(side, QString::number(warnings.size()), plural(warnings.size())),
            QStringList(warnings).join(QLatin1Char('\n'))};
}

}  // namespace

// Works in passes: baseline rows, then candidate rows, then the differences. Baseline keys A, B
// and candidate keys B, C give rows A, B, C, with B holding both sides.
QList<CompareRow> compareRows(const QList<KeptRow>& baseline, const QList<KeptRow>& candidate)
{
    QList<CompareRow> rows;
    // The two sizes added together are the most rows there can be, so appending never has to move
    // the list.
    rows.reserve(baseline.size() + candidate.size());
    QHash<QString, qsizetype> index;
    index.reserve(baseline.size() + candidate.size());
    // Finds the row for a key or appends one. The index stores positions, not pointers. The
    // returned reference points into the list, so use it before the next call, as both loops do.
    const auto rowFor = [&](const KeptRow& kept) -> CompareRow& {
        auto it = index.constFind(kept.key);
        if (it != index.constEnd())
            return rows[*it];
        // The size is taken before the append, which makes it the position the new row is about to
        // get.
        index.insert(kept.key, rows.size());
        rows.append(newRow(kept));
        return rows.last();
    };
    for (const KeptRow& kept : baseline)
        takeSide(rowFor(kept), kept, true);
    for (const KeptRow& kept : candidate) {
        CompareRow& row = rowFor(kept);
        takeSide(row, kept, false);
        // A row just created from the candidate has the candidate's own quantity, so only a row
        // the baseline supplied can disagree. The note then keeps the loop below from subtracting
        // values of unlike quantities.
        if (row.inBaseline && row.quantity != kept.quantity)
            row.note = QStringLiteral("the two records state this outcome in different quantities");
    }
    for (CompareRow& row : rows) {
        if (row.note.isEmpty() && row.hasBaseline && row.hasCandidate) {
            row.hasDifference = true;
            row.difference = row.candidate - row.baseline;
            if (row.baseline != 0.0) {
                row.percentState = 0;
                // Dividing by the magnitude keeps the sign of the percentage equal to that of the
                // difference: from -10 to -8 the difference is 2 and the percentage is +20, not
                // -20.
                row.percent = row.difference * 100.0 / std::fabs(row.baseline);
            } else {
                // A zero baseline still has a valid difference; only the percentage is undefined,
                // and state 1 lets the table say so.
                row.percentState = 1;
                row.percent = std::numeric_limits<double>::quiet_NaN();
            }
        } else {
            row.hasDifference = false;
            row.difference = std::numeric_limits<double>::quiet_NaN();
            row.percentState = 2;
        }
    }
    return rows;
}

bool isNumberList(const QJsonValue& value)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    // One string, boolean, object or nested array is enough to refuse the whole array, which
    // jsonLeaves then splits by element.
    for (const QJsonValue& element : array)
        if (!element.isDouble() && !element.isNull())
            return false;
    return true;
}

// Recurses depth first and builds the path on the way down. {"a": {"b": [1, 2], "c": [{"d": 3}]}}
// gives the leaves a.b, holding the whole list, and a.c[0].d, holding 3. The list passed in is
// appended to, not cleared.
void jsonLeaves(const QJsonValue& value, const QString& prefix, QList<QPair<QString, QJsonValue>>& leaves)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            jsonLeaves(it.value(), prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key(), leaves);
        return;
    }
    if (value.isArray() && !isNumberList(value)) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            jsonLeaves(array.at(i), QStringLiteral("%1[%2]").arg(prefix, QString::number(i)), leaves);
        return;
    }
    leaves.append({prefix, value});
}

// Gives a short text for display, not one that identifies the value: a list shows only its length,
// and numbers are cut to ten significant digits. Equality must therefore be tested on the values,
// as inputDifferences does.
QString inputValueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 10);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::String:
        // The quotes keep the string "5" distinguishable from the number 5.
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QJsonValue::Array: {
        const qsizetype n = value.toArray().size();
        if (n == 0)
            return QStringLiteral("empty list");
        return QStringLiteral("%1 value%2").arg(QString::number(n), plural(n));
    }
    case QJsonValue::Object:
        return value.toObject().isEmpty() ? QStringLiteral("empty") : QStringLiteral("object");
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

// Flattens both inputs, then walks the baseline leaves for removed and changed paths and the
// candidate leaves for added ones. Added entries therefore come last in the output.
QList<InputDifference> inputDifferences(const QJsonObject& baseline, const QJsonObject& candidate)
{
    // The names are removed from copies, so the caller's objects stay as they are. Only top-level
    // members go; a nested "notes" is still compared.
    QJsonObject a = baseline;
    QJsonObject b = candidate;
    for (const char* name : {"projectName", "customer", "notes"}) {
        a.remove(QLatin1String(name));
        b.remove(QLatin1String(name));
    }
    QList<QPair<QString, QJsonValue>> leavesA;
    QList<QPair<QString, QJsonValue>> leavesB;
    jsonLeaves(a, QString(), leavesA);
    jsonLeaves(b, QString(), leavesB);
    // Path to position in the matching leaf list, so each lookup avoids a scan of the other side.
    QHash<QString, qsizetype> inA;
    QHash<QString, qsizetype> inB;
    inA.reserve(leavesA.size());
    inB.reserve(leavesB.size());
    for (qsizetype i = 0; i < leavesA.size(); ++i)
        inA.insert(leavesA[i].first, i);
    for (qsizetype i = 0; i < leavesB.size(); ++i)
        inB.insert(leavesB[i].first, i);

    const QString absent = QStringLiteral("(not in this record)");
    QList<InputDifference> out;
    for (const auto& [path, value] : leavesA) {
        const auto it = inB.constFind(path);
        if (it == inB.constEnd()) {
            out.append({path, inputValueText(value), absent, QStringLiteral("removed")});
            continue;
        }
        const QJsonValue& other = leavesB[*it].second;
        // Compares type as well as content, so 5 and "5" count as different.
        if (value == other)
            continue;
        // One side being a number list is enough. The kind matters because the texts may agree:
        // [1, 2] against [1, 3] reads "2 values" on both sides.
        const bool array = isNumberList(value) || isNumberList(other);
        InputDifference d{path, inputValueText(value), inputValueText(other),
                          array ? QStringLiteral("array") : QStringLiteral("changed")};
        // Ten digits can read two different numbers alike; the full precision tells them apart.
        if (!array && d.baseline == d.candidate && value.isDouble() && other.isDouble()) {
            // Seventeen significant digits are enough to separate any two distinct doubles. At
            // ten, 1 and 1.00000000001 both read 1.
            d.baseline = QString::number(value.toDouble(), 'g', 17);
            d.candidate = QString::number(other.toDouble(), 'g', 17);
        }
        out.append(d);
    }
    for (const auto& [path, value] : leavesB)
        if (!inA.contains(path))
            out.append({path, absent, inputValueText(value), QStringLiteral("added")});
    return out;
}

QString recordKindText(const KeptResult& record)
{
    if (record.engineType == QLatin1String("vehicle_flight"))
        return QStringLiteral("a vehicle flown on a motor file, with no designed motor");
    return QStringLiteral("a designed %1 motor").arg(record.engineType);
}

// Each check stands alone, so several caveats can appear together, in the order of the code. An
// empty list means that none applied.
QList<CompareCaveat> compareCaveats(const KeptResult& baseline, const KeptResult& candidate)
{
    QList<CompareCaveat> caveats;
    if (baseline.engineType != candidate.engineType)
        caveats.append({QStringLiteral("Different kinds of record: the baseline is %1, the candidate %2. Only the "
                                       "outcomes both have are differenced.")
                            .arg(recordKindText(baseline), recordKindText(candidate)),
                        {}});
    // The lists are compared in order, so the same motors flown in another sequence also raise
    // this caveat.
    if (baseline.motorsFlown != candidate.motorsFlown) {
        const QString none = QStringLiteral("no flight");
        caveats.append({QStringLiteral("Different motors flown. Baseline: %1. Candidate: %2.")
                            .arg(joinedOr(baseline.motorsFlown, QStringLiteral("; "), none),
                                 joinedOr(candidate.motorsFlown, QStringLiteral("; "), none)),
                        {}});
    }
    // A vehicle flight record has no designed motor, so it is excluded even though it flies a
    // motor file.
    const auto designedButFile = [](const KeptResult& r) {
        return r.flownOnMotorFile() && r.engineType != QLatin1String("vehicle_flight");
    };
    if (designedButFile(baseline) || designedButFile(candidate))
        caveats.append({QStringLiteral("The motor rows are the project's designed motor; where a motor file was "
                                       "flown, the flight rows are of the file's motor."),
                        {}});
    // The aerodynamic basis is compared only when both flights are solved; otherwise the missing
    // flight is reported instead.
    if (baseline.flightSolved && candidate.flightSolved) {
        if (baseline.aeroBasis != candidate.aeroBasis)
            caveats.append({QStringLiteral("Different aerodynamic basis. Baseline: %1 Candidate: %2")
                                .arg(baseline.aeroBasis, candidate.aeroBasis),
                            {}});
    } else {
        // At least one flight is unsolved here, so a solved baseline means the candidate is the
        // one lacking it, and the reverse.
        const QString where = baseline.flightSolved    ? QStringLiteral("the candidate")
                              : candidate.flightSolved ? QStringLiteral("the baseline")
                                                       : QStringLiteral("either record");
        caveats.append({QStringLiteral("The flight is not solved in %1: only the motor rows compare.").arg(where), {}});
    }
    // The digest decides whether the builds differ; the commit is only shown. The two commits in
    // the text can therefore be equal, or both "unknown".
    if (baseline.sourceDigest != candidate.sourceDigest) {
        const auto commit = [](const KeptResult& r) {
            return r.buildCommit.isEmpty() ? QStringLiteral("unknown") : r.buildCommit;
        };
        caveats.append({QStringLiteral("Made by different builds (baseline %1, candidate %2): a difference may come "
                                       "from a change in the app, not only in the design.")
                            .arg(commit(baseline), commit(candidate)),
                        {}});
    }
    if (!baseline.warnings.isEmpty())
        caveats.append(warningsCaveat(QStringLiteral("Baseline"), baseline.warnings));
    if (!candidate.warnings.isEmpty())
        caveats.append(warningsCaveat(QStringLiteral("Candidate"), candidate.warnings));
    return caveats;
}

}  // namespace thlm
