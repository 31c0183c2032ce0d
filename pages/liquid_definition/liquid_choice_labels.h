#pragma once

#include <QString>

namespace thlm {

// Display labels of the liquid choices, for the Home page, the Engine page and the Review page.
// They read nothing but their argument.

// A sizing basis value: 1 "Known total mass flow" ... 4 "Known feed or tank pressure"; any other
// value "Target vacuum thrust".
QString sizingModeLabel(int sizingMode);
// A thermochemistry selection value; any value but 1 to 3 is "Auto".
QString thermoSelectionLabel(int selection);
// A result's thermochemistry source key; keys compare exactly, any other text comes back as it is.
QString thermoSourceLabel(const QString& key);

} // namespace thlm
