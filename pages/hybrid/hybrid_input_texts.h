#pragma once

// The hybrid motor's input messages as the pages show them. The model names an input by its path
// in the project file, in SI and as a fraction ("hybrid.feed.tankLiquidFraction: ... above 0 and
// below 1 (got 1.5)"); Review names the field as the Motor page labels it, in the page's units
// and scale ("Liquid fill: must be above 0 % and below 100 % of the tank volume (got 150 %)").

#include <QString>

namespace thlm {

QString hybridMessageForPage(const QString& message);

} // namespace thlm
