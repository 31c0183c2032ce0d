/*
 * Words the outcome of a sizing run as one paragraph, built from the proposed inputs and the
 * figures reached with them. fourSignificantText supplies the expansion ratio; the other
 * quantities go through the shared unit formatters.
 */
#include "pages/solid/solid_sizing_text.h"

#include "ui/motor_ui_texts.h"
#include "project/units.h"

#include <algorithm>
#include <cmath>

namespace thlm {

QString fourSignificantText(double v)
{
    // Zero and non-finite values must leave before the logarithm below, whose infinite or NaN
    // result could not be converted to int.
    if (!std::isfinite(v))
        return QStringLiteral("--");
    if (v == 0.0)
        return QStringLiteral("0");
    // Decimals are 3 minus the decimal exponent, held between 0 and 4. 12.3456 has exponent 1, so
    // two decimals give "12.35"; 12345 gets none and keeps all five digits; 0.0123456 is capped at
    // four and gives "0.0123".
    return QString::number(v, 'f', std::clamp(3 - int(std::floor(std::log10(std::fabs(v)))), 0, 4));
}

QString solidSizingSummary(const SolidSizingResult& r)
{
    qint64 segments = 0;
    // An entry with a count below 1 still counts as one segment.
    for (const SolidGrainSegment& s : r.inputs.segments)
        segments += std::max<qint32>(1, s.count);
    // The quoted dimensions are those of the first entry only. first() may not be called on an
    // empty list, hence the default segment and the zero dimensions.
    const SolidGrainSegment first = r.inputs.segments.isEmpty() ? SolidGrainSegment() : r.inputs.segments.first();
    const double outer = r.inputs.segments.isEmpty() ? 0.0 : first.outerDiameterM;
    const double length = r.inputs.segments.isEmpty() ? 0.0 : first.lengthM;
    const double core = r.inputs.segments.isEmpty() ? 0.0 : first.coreDiameterM;
    // Each single arg() fills the lowest marker left, and the last call fills %4 to %11 together,
    // so the arguments must stay in marker order.
    QString text = QStringLiteral("Proposed in %1 burn solves: %2 segment%3 %4 \u00d7 %5 with a %6 core, throat %7, "
                                  "expansion ratio %8. Total impulse %9, burn time %10, peak chamber pressure %11.")
                       .arg(r.burnSolves)
                       .arg(segments)
                       .arg(segments == 1 ? QString() : QStringLiteral("s"))
                       .arg(formatLengthWithUnits(outer), formatLengthWithUnits(length), formatLengthWithUnits(core),
                            formatLengthWithUnits(r.inputs.throatDiameterM), fourSignificantText(r.inputs.expansionRatio),
                            motorui::impulseText(r.totalImpulseNs), motorui::secondsText(r.burnTimeS),
                            formatPressure(r.peakChamberPressurePa));
    if (r.belowCeiling)
        text += QStringLiteral(" Designed for a %1 peak: no design worked at the %2 limit, so a supported operating point "
                               "below it was used (limit kept as entered).")
                    .arg(formatPressure(r.designPressurePa), formatPressure(r.ceilingPressurePa));
    return text;
}

} // namespace thlm
