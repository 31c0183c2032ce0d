/*
 * Checks a motor case wall, as a thick-walled cylinder, against the peak chamber pressure of a
 * burn, and words the basis of that check. checkMotorCase validates the inputs first and computes
 * stresses and margins only when all of them pass. Its checked flag is set last, and
 * motorCaseBasis returns text only for a result that carries it.
 */
#include "motors/solid/motor_case_check.h"

#include <cmath>

namespace thlm {
namespace {

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

MotorCaseResult checkMotorCase(const MotorCaseInputs& c, double grainOuterDiameterM, double peakPressurePa,
                               double peakTimeS)
{
    MotorCaseResult result;
    // A case that was not described is no error: the result comes back unchecked with an empty
    // error list.
    if (!motorCaseDescribed(c))
        return result;
    // Problems are gathered rather than returned one at a time, so the user sees them all at once.
    QList<QString> errors;
    if (!positiveFinite(c.wallThicknessM))
        errors << QStringLiteral("the case wall thickness must be above 0");
    const bool yieldGiven = positiveFinite(c.yieldStrengthPa);
    const bool ultimateGiven = positiveFinite(c.ultimateStrengthPa);
    if (!yieldGiven)
        errors << QStringLiteral("the case material's yield strength must be above 0");
    if (!ultimateGiven)
        errors << QStringLiteral("the case material's ultimate strength must be above 0");
    // Compared only when both strengths are usable, so a missing one is not reported twice.
    if (yieldGiven && ultimateGiven && c.yieldStrengthPa > c.ultimateStrengthPa)
        errors << QStringLiteral("the ultimate strength is below the yield strength");
    if (!std::isfinite(c.yieldFactor) || !(c.yieldFactor >= 1.0))
        errors << QStringLiteral("the yield design factor must be at least 1");
    if (!std::isfinite(c.ultimateFactor) || !(c.ultimateFactor >= 1.0))
        errors << QStringLiteral("the ultimate design factor must be at least 1");
    // Without an entered diameter the case is taken to fit directly around the grain. The
    // grain-size test below therefore applies only to an entered one.
    const double inner = c.innerDiameterM > 0.0 ? c.innerDiameterM : grainOuterDiameterM;
    if (!positiveFinite(inner))
        errors << QStringLiteral("the case inner diameter is not known (no grain outer diameter)");
    if (c.innerDiameterM > 0.0 && positiveFinite(grainOuterDiameterM) && grainOuterDiameterM > c.innerDiameterM)
        errors << QStringLiteral("the case inner diameter is smaller than the grain");
    if (!positiveFinite(peakPressurePa))
        errors << QStringLiteral("the burn has no peak chamber pressure");
    if (!errors.isEmpty()) {
        result.errors = errors;
        return result;
    }
    const double ri = inner / 2.0;
    const double w = c.wallThicknessM;
    const double ro = ri + w;
    // Equals ro² - ri², factored so that a thin wall does not lose digits by subtracting two
    // nearly equal squares.
    const double area = w * (2.0 * ri + w);
    const double p = peakPressurePa;
    result.innerDiameterM = inner;
    result.outerDiameterM = 2.0 * ro;
    result.peakChamberPressurePa = p;
    result.peakTimeS = peakTimeS;
    result.hoopStressPa = p * (ro * ro + ri * ri) / area;
    result.axialStressPa = p * ri * ri / area;
    // Hoop stress minus the radial stress -p at the inner wall, which reduces to 2·p·ro² / area.
    // With ri = 50 mm, w = 5 mm and p = 5 MPa, area is 525 mm², the hoop stress 52.6 MPa and the
    // equivalent stress 57.6 MPa.
    result.equivalentStressPa = p * 2.0 * ro * ro / area;
    result.yieldMargin = c.yieldStrengthPa / (c.yieldFactor * result.equivalentStressPa) - 1.0;
    result.ultimateMargin = c.ultimateStrengthPa / (c.ultimateFactor * result.equivalentStressPa) - 1.0;
    // Inverts the stress formula for the weaker of the two factored strengths. In the same
    // example, a yield of 240 MPa at factor 1.25 allows 192 MPa, so the peak may reach 192 · 525 /
    // 6050 = 16.7 MPa, provided the ultimate strength does not govern.
    result.allowedPeakPressurePa = std::min(c.yieldStrengthPa / c.yieldFactor, c.ultimateStrengthPa / c.ultimateFactor)
        * area / (2.0 * ro * ro);
    // Finite inputs can still overflow or divide by zero. The axial stress needs no test, as it is
    // smaller than the hoop stress. The figures stay in the result, but checked remains false.
    if (!std::isfinite(result.yieldMargin) || !std::isfinite(result.ultimateMargin) || !std::isfinite(result.hoopStressPa)
        || !std::isfinite(result.equivalentStressPa) || !std::isfinite(result.allowedPeakPressurePa)) {
        result.errors << QStringLiteral("the case stresses could not be worked out for this wall and diameter");
        return result;
    }
    result.checked = true;
    return result;
}

QString motorCaseBasis(const MotorCaseInputs& c, const MotorCaseResult& r)
{
    if (!r.checked)
        return {};
    QString text = QStringLiteral(
        "Case: the stresses at the inner wall of a closed thick-walled cylinder (Lamé; Budynas and Nisbett, Shigley's "
        "Mechanical Engineering Design, 8th ed., Eqs. 3-49 and 3-50), hoop p (ro^2 + ri^2)/(ro^2 - ri^2), radial -p, "
        "axial p ri^2/(ro^2 - ri^2), at the peak chamber pressure %1 MPa (t = %2 s), absolute, against vacuum outside; "
        "inner diameter %3 mm%4, wall %5 mm. Checked on the maximum-shear (Tresca) equivalent stress, hoop minus radial "
        "(Eq. 5-3), the more conservative of the ductile criteria. Margins of safety MS = allowable / (stress x factor) "
        "- 1 (NASA-STD-5001B section 3) with design factors %6 on ultimate and %7 on yield%8%9. The pressure is this "
        "burn's nominal peak, not a maximum expected operating pressure (MEOP, NASA-STD-5001B: the highest over the "
        "motor's service, with propellant temperature, burn-rate scatter and transients), which a design check needs. "
        "Only the pressure loads the wall: thrust, the vehicle's axial load, bending and torsion are not added. "
        "Closures, joints, fastener holes, the nozzle, heating of the wall and the liner are not checked.");
    const QString inputDiameter = c.innerDiameterM > 0.0 ? QString() : QStringLiteral(" (the grain's outer diameter)");
    // An exact match is enough because typed values of 1.4 and 1.25 parse to the same doubles as
    // these literals. The text goes by value alone, so a user who enters this pair also gets the
    // standard's wording.
    const QString factors = (c.ultimateFactor == 1.4 && c.yieldFactor == 1.25)
        ? QStringLiteral(" (NASA-STD-5001B Table 1, metallic structures, protoflight)")
        : QStringLiteral(" (entered by the user; NASA-STD-5001B Table 1 gives 1.4 and 1.25 for protoflight metallic "
                         "structures)");
    const QString material = c.material.isEmpty() ? QString() : QStringLiteral("; material: ") + c.material;
    // All placeholders in one pass, so a material name holding "%" stays as written.
    return text.arg(g6(r.peakChamberPressurePa / 1e6), g6(r.peakTimeS), g6(r.innerDiameterM * 1000.0), inputDiameter,
                    g6(c.wallThicknessM * 1000.0), g6(c.ultimateFactor), g6(c.yieldFactor), factors, material);
}

} // namespace thlm
