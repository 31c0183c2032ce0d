#pragma once

// Motor quantities as the solid and hybrid reports print them, in the unit system current at the
// call. A value that is not finite prints "--" in place of its number.

#include <QString>

namespace thlm {

// "1234.6 N·s", or "277.5 lbf·s" in US customary units.
QString formatImpulse(double impulseNs);
// Four decimals, " kg" or " lb".
QString formatReportMass(double massKg);
// "mm/s" with three decimals, or "in/s" with four.
QString formatBurnRate(double rateMS);
// "+" for a margin of zero or more, then two decimals: +0.25, -0.10, +0.00.
QString formatSignedMargin(double margin);
// The value against its sizing target (limitMode false) or its limit (true):
//   target: "%1 (target %2, %3%4 %)" with the signed deviation in percent of the target;
//   limit:  "%1 (limit %2)" at or below the limit, else "%1, %2 % ABOVE the %3 limit".
// A target that is not above zero or not finite gives no deviation: the value text alone.
QString formatAgainstTarget(const QString& valueText, const QString& targetText, bool limitMode, double value,
                            double target);
// An oxidizer mass flux: "kg/(m²·s)" with one decimal, or "lb/(in²·s)" with four.
QString formatOxidizerFlux(double fluxKgM2S);

// The same formatters under the names the hybrid report uses.
inline QString formatReportImpulse(double impulseNs) { return formatImpulse(impulseNs); }
inline QString formatRegressionRate(double rateMS) { return formatBurnRate(rateMS); }

}  // namespace thlm
