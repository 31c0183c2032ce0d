#pragma once

#include <QString>

namespace thlm {

// A catalogue number in the current locale: 0 decimals from 100 up, 1 from 10, 2 from 1, else 3;
// "—" when not finite.
QString catalogNumberText(double value);
// A mass in kg as catalogNumberText with " kg"; "—" when not finite.
QString catalogMassText(double kg);
// A tooltip that shows the text as written, whatever markup it holds, line breaks kept.
QString plainTooltip(const QString& text);

}  // namespace thlm
