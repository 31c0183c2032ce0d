#pragma once

// The "catalog." metrics: the built-in commercial motor catalogue, its motors, curve files and the
// curves read from them, catalogue search answers of the case merged into it, and its filters.

#include <QJsonObject>
#include <QString>

namespace thlm {

// The fixed time a case's search answers are merged at, standing for now.
inline constexpr char kValidationCatalogMergeTime[] = "2026-11-08T00:00:00Z";

// True when the name is recognised, with its value (NaN when its subject is missing) in actual;
// false for an unknown name. With namesOnly the name is checked and nothing is read.
bool checkCatalogMetrics(const QJsonObject& motorCatalog, const QString& metric, double& actual,
                         bool namesOnly = false);

}  // namespace thlm
