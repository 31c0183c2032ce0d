#pragma once

#include <QString>

#include <functional>

namespace thlm {

struct SolidMotorInputs;

namespace motorui {

// An impulse with four significant digits, "N·s" in SI or "lbf·s" in US customary; "--" when not
// finite, "0" for zero.
QString impulseText(double newtonSeconds);
// A time with " s": four significant digits from 0.1 s to 9999 s, at most four decimals below,
// whole seconds above; "0 s" for zero and "-- s" when not finite.
QString secondsText(double seconds);

// The one-line description of a motor drawn on the Home card: grain, nozzle and, for a solid
// motor with a case wall, the case. `caseInnerDiameterM` and `caseWallM` come from the project.
QString motorDescription(const SolidMotorInputs& inputs, bool hybrid, double caseInnerDiameterM, double caseWallM);

} // namespace motorui

// A mass flux given in kg/(m²·s), shown in kg/(m²·s) or lb/(in²·s) with four significant digits
// (no decimals from 10,000 up), "0" for zero, "--" when not finite, followed by the unit.
QString massFluxText(double kgPerM2S);
// A regression or burn rate given in m/s, shown in mm/s or in/s by the same number rule.
QString regressionRateText(double mPerS);

// One comparison of a solved value with a sizing target ("%1 %2 (target %3, +%5 %)") or with a
// limit ("%1 %2 (limit %3)", or "%1 %2, %3 % ABOVE the %4 limit" when the value exceeds it).
// `format` writes a value with its unit; the target is positive.
QString targetCheckLine(const QString& label, const std::function<QString(double)>& format, bool isLimit,
                        double actual, double target);

} // namespace thlm
