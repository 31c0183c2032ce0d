#pragma once

// The texts of compared values: a kept row's SI number and quantity name shown in the unit system
// in force, and the signed text of a difference. The hybrid rate texts (massFluxText,
// regressionRateText) live with the other motor texts in ui/motor_ui_texts.h.

#include <QString>

namespace thlm {

// "not available" for a value that is not finite; otherwise the quantity's unit-aware text.
QString compareValueText(const QString& quantity, double value);
// The value text of the difference with "+" before a positive one; "not available" when not finite.
QString compareDifferenceText(const QString& quantity, double difference);

}  // namespace thlm
