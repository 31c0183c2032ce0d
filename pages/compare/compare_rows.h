#pragma once

// Two kept results side by side: their outcome rows paired by key and differenced, the input fields
// in which they differ, and what a reader must know before trusting the differences. Arguments are
// always (baseline, candidate); a difference is the candidate less the baseline and nothing is
// marked better or worse.

#include "project/kept_result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <limits>

namespace thlm {

struct CompareRow {
    QString key;
    QString group;
    QString label;
    QString quantity;  // "text" for a row whose two sides are texts
    bool inBaseline = false;
    bool inCandidate = false;
    bool hasBaseline = false;
    bool hasCandidate = false;
    double baseline = std::numeric_limits<double>::quiet_NaN();
    double candidate = std::numeric_limits<double>::quiet_NaN();
    QString baselineText;
    QString candidateText;
    bool hasDifference = false;
    double difference = std::numeric_limits<double>::quiet_NaN();
    int percentState = 2;  // 0 computed, 1 baseline is zero, 2 no percentage
    double percent = std::numeric_limits<double>::quiet_NaN();
    QString note;  // shown in place of a difference
};

struct InputDifference {
    QString path;  // "flight.vehicle.fins[0].spanM"
    QString baseline;
    QString candidate;
    QString kind;  // "changed", "array", "removed" or "added"
};

struct CompareCaveat {
    QString text;
    QString detail;  // lines separated by "\n"; usually empty
};

// One row per distinct key: the baseline's keys in order, then the keys only the candidate has.
QList<CompareRow> compareRows(const QList<KeptRow>& baseline, const QList<KeptRow>& candidate);

// The leaves that differ, "projectName", "customer" and "notes" at the top level left out.
QList<InputDifference> inputDifferences(const QJsonObject& baseline, const QJsonObject& candidate);

QList<CompareCaveat> compareCaveats(const KeptResult& baseline, const KeptResult& candidate);

// Appends the leaves of a value: objects by member, arrays that are not number lists by element;
// everything else, a number list included, is one leaf.
void jsonLeaves(const QJsonValue& value, const QString& prefix, QList<QPair<QString, QJsonValue>>& leaves);
QString inputValueText(const QJsonValue& value);
// An array whose every element is a number or null; the empty array included.
bool isNumberList(const QJsonValue& value);
QString recordKindText(const KeptResult& record);

}  // namespace thlm
