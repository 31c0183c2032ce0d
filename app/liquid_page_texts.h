#pragma once

#include <QString>

namespace thlm {

// Display texts of the liquid choices, used by the Home page's current-case lines.
QString sizingModeLabel(int sizingMode);
// The thermochemistry source of a result by its backend key; "Not solved yet" for none.
QString thermoSourceLabel(const QString& key);
QString thermoSelectionLabel(int selection);

} // namespace thlm
