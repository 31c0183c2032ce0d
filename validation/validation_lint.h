#pragma once

// The authoring check of validation cases: each file loaded as the suite loads it and every metric
// name resolved without running an action, plus the keys that the suite would silently read as
// their defaults (a value of the wrong JSON type, or a key the format does not list in its object,
// such as "massFlowKgS" inside "gas").

#include <QString>
#include <QStringList>

namespace thlm {

struct ValidationLintResult {
    QString loadError;     // the loader's refusal; empty when the case loads
    QStringList problems;  // unknown metrics and keys read as defaults, one sentence each
};

ValidationLintResult lintValidationCase(const QString& path);

// Every "*.json" case of a folder, in name order; the texts are "file: problem".
QStringList lintValidationFolder(const QString& folder, int* caseCount = nullptr);

}  // namespace thlm
