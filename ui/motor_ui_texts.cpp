/*
 * Turns motor figures, held in SI units, into the short texts shown to the user. Each quantity is
 * converted just before it is formatted, according to the unit system in force at that call, so a
 * text made earlier keeps its old units until it is made again. The motor description collects
 * only the parts whose inputs are usable and joins them into one sentence. The target line leaves
 * formatting of its values to the caller's function.
 */
#include "ui/motor_ui_texts.h"

#include "project/solid_inputs.h"
#include "project/units.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace thlm::motorui {

namespace {

constexpr double kLbfSecondsPerNewtonSecond = 0.2248089430997105;

QString fourDigits(double v)
{
    return significantDigitText(v);
}

} // namespace

QString impulseText(double ns)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    return QStringLiteral("%1 %2\u00b7s")
        .arg(fourDigits(si ? ns : ns * kLbfSecondsPerNewtonSecond), si ? QStringLiteral("N") : QStringLiteral("lbf"));
}

QString secondsText(double seconds) { return fourDigits(seconds) + QStringLiteral(" s"); }

QString motorDescription(const SolidMotorInputs& inputs, bool hybrid, double caseInnerDiameterM, double caseWallM)
{
    QStringList parts;
    int n = 0;
    double dMax = 0.0;
    double lTotal = 0.0;
    for (const SolidGrainSegment& segment : inputs.segments) {
        // Written as a negated "greater than" so that NaN sizes are skipped along with zero and
        // negative ones.
        if (!(segment.outerDiameterM > 0.0 && segment.lengthM > 0.0))
            continue;
        // A count below 1 is taken as one segment. Two entries of 0.1 m with counts 3 and 0 give n
        // = 4 and a total length of 0.4 m.
        const int count = std::max(1, int(segment.count));
        n += count;
        dMax = std::max(dMax, segment.outerDiameterM);
        lTotal += count * segment.lengthM;
    }
    if (n > 0) {
        // The port is the core diameter of the first listed segment, while the outer diameter is
        // the largest and the length the sum over the usable ones.
        if (hybrid)
            parts << QStringLiteral("Fuel grain %1 \u00d7 %2, port %3")
                         .arg(formatLengthWithUnits(dMax), formatLengthWithUnits(lTotal),
                              formatLengthWithUnits(inputs.segments.first().coreDiameterM));
        else
            parts << QStringLiteral("Grain %1 \u00d7 %2 in %3 segment%4")
                         .arg(formatLengthWithUnits(dMax), formatLengthWithUnits(lTotal))
                         .arg(n)
                         .arg(n == 1 ? QString() : QStringLiteral("s"));
    }
    if (inputs.throatDiameterM > 0.0) {
        parts << QStringLiteral("throat %1").arg(formatLengthWithUnits(inputs.throatDiameterM));
        // Area grows with the square of the diameter, so the exit is the throat times the root of
        // the ratio: a 20 mm throat at ratio 4 gives 40 mm. A ratio below 1 leaves the exit out.
        if (inputs.expansionRatio >= 1.0)
            parts << QStringLiteral("exit %1 (area ratio %2)")
                         .arg(formatLengthWithUnits(inputs.throatDiameterM * std::sqrt(inputs.expansionRatio)),
                              fourDigits(inputs.expansionRatio));
    }
    if (!hybrid && caseWallM > 0.0) {
        // With no case bore given, the case is taken to fit the widest grain. The wall counts on
        // both sides: a 50 mm bore and a 3 mm wall make 56 mm outside.
        const double bore = caseInnerDiameterM > 0.0 ? caseInnerDiameterM : dMax;
        if (bore > 0.0)
            parts << QStringLiteral("case %1 outside, wall %2")
                         .arg(formatLengthWithUnits(bore + 2.0 * caseWallM), formatLengthWithUnits(caseWallM));
    }
    if (parts.isEmpty())
        return QStringLiteral("Define the grain and nozzle to draw the motor.");
    return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace thlm::motorui

namespace thlm {

namespace {

QString rateNumber(double v)
{
    return significantDigitText(v);
}

bool siUnits() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

} // namespace

QString massFluxText(double kgPerM2S)
{
    // kg/(m²·s) to lb/(in²·s): 2.2046226218487757 lb/kg times 0.0254² m²/in².
    return siUnits() ? rateNumber(kgPerM2S) + QStringLiteral(" kg/(m\u00b2\u00b7s)")
                     : rateNumber(kgPerM2S * 2.2046226218487757 * 0.00064516) + QStringLiteral(" lb/(in\u00b2\u00b7s)");
}

QString regressionRateText(double mPerS)
{
    // Metres per second in: 0.0254 reads as 25.4 mm/s or 1 in/s.
    return siUnits() ? rateNumber(mPerS * 1000.0) + QStringLiteral(" mm/s") : rateNumber(mPerS / 0.0254) + QStringLiteral(" in/s");
}

QString targetCheckLine(const QString& label, const std::function<QString(double)>& format, bool isLimit, double actual,
                        double target)
{
    // The deviation is relative to the target, which must not be zero: 110 against 100 gives 10.0.
    const double d = (actual - target) * 100.0 / target;
    if (isLimit) {
        // Compares the unrounded values, so an excess too small for one decimal still reads "0.0 %
        // ABOVE".
        if (actual <= target)
            return QStringLiteral("%1 %2 (limit %3)").arg(label, format(actual), format(target));
        return QStringLiteral("%1 %2, %3 % ABOVE the %4 limit")
            .arg(label, format(actual), QString::number(d, 'f', 1), format(target));
    }
    // Only the plus sign is added by hand, as a negative number brings its own: 95 against 100
    // reads "-5.0 %".
    return QStringLiteral("%1 %2 (target %3, %4%5 %)")
        .arg(label, format(actual), format(target), d >= 0.0 ? QStringLiteral("+") : QString(), QString::number(d, 'f', 1));
}

} // namespace thlm
