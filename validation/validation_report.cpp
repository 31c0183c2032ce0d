/*
 * Judges one computed value against its expected value and turns the outcome into report text. The
 * evaluation yields both errors and the pass flag, and the line function combines them with the
 * verdict, which on a failure also quotes the tolerances. The functions keep no state, so they can
 * be called in any order.
 */
#include "validation/validation_report.h"

#include <QDir>
#include <QStringList>

#include <cmath>

namespace thlm {

// A check with expected 200, absolute tolerance 2 and relative tolerance 0.001 fails for an actual
// value of 201: the absolute error 1 is within 2, but the relative error 1 / 200 = 0.005 is above
// 0.001.
ValidationCheckOutcome evaluateValidationCheck(const ValidationCheck& check, double actual)
{
    ValidationCheckOutcome outcome;
    const double e = check.expected;
    outcome.absoluteError = std::abs(actual - e);
    // Dividing by an expected value at or near 0 would blow the error up, so up to 1e-12 the
    // absolute error stands in.
    outcome.relativeError = std::abs(e) > 1e-12 ? outcome.absoluteError / std::abs(e) : outcome.absoluteError;
    // The test asks for error <= tolerance rather than rejecting error > tolerance, because
    // comparisons with NaN are false and a NaN must not pass.
    const bool absolutePasses = check.absoluteTolerance <= 0.0 || outcome.absoluteError <= check.absoluteTolerance;
    const bool relativePasses = check.relativeTolerance <= 0.0 || outcome.relativeError <= check.relativeTolerance;
    outcome.passed = absolutePasses && relativePasses;
    return outcome;
}

QString validationPercentText(double fraction)
{
    return QString::number(fraction * 100.0, 'f', 2) + QLatin1Char('%');
}

QString validationToleranceText(const ValidationCheck& check)
{
    QString text;
    if (check.absoluteTolerance > 0.0)
        text = QStringLiteral("abs<= ") + QString::number(check.absoluteTolerance, 'g', 6);
    if (check.relativeTolerance > 0.0) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QStringLiteral("rel<= ") + validationPercentText(check.relativeTolerance);
    }
    return text;
}

QString validationVerdictText(const ValidationCheck& check, bool passed)
{
    const bool modelBasis = check.category == QLatin1String("model_basis");
    if (passed)
        return modelBasis ? QStringLiteral("PASS · model-basis (documented band)") : QStringLiteral("PASS");
    return (modelBasis ? QStringLiteral("FAIL · exceeds documented model-basis band; ") : QStringLiteral("FAIL; ")) +
           validationToleranceText(check);
}

QString validationCheckLine(const ValidationCheck& check, double actual, const ValidationCheckOutcome& outcome)
{
    // All texts go into one arg call, which replaces the markers in a single pass. Chained calls
    // could mistake a percent sign in an inserted text for a marker.
    return QStringLiteral("  %1  expected=%2  actual=%3  absErr=%4  relErr=%5  [%6]")
        .arg(check.metric, QString::number(check.expected, 'g', 8), QString::number(actual, 'g', 8),
             QString::number(outcome.absoluteError, 'g', 6), validationPercentText(outcome.relativeError),
             validationVerdictText(check, outcome.passed));
}

QStringList validationReportHeader(const QString& casesDir)
{
    return {QStringLiteral("KVR Thrustloom Validation Suite"),
            QStringLiteral("Cases directory: ") + QDir::toNativeSeparators(casesDir),
            QStringLiteral("Check categories: [physics] code/physics correctness (any miss = real failure)  ·  "
                           "[model-basis] documented basis band (constant-γ ideal-nozzle Cf vs equilibrium reference)."),
            QString()};
}

}  // namespace thlm
