/*
 * Writes the one-paragraph summary of a motor proposed by the sizing. hybridSizingSummary takes
 * the dimensions from the inputs inside the result and inserts feedSentence, which describes the
 * hardware for the chosen feed mode. Values are formatted in the unit system in force at the call,
 * so the text does not follow a later change of units.
 */
#include "pages/hybrid/hybrid_sizing_text.h"

#include "pages/hybrid/hybrid_units.h"
#include "project/units.h"

namespace thlm {

namespace {

// Each sentence starts with its own space, because the summary puts it directly after a full stop.
// A mode without tank or supply returns nothing and leaves no double space.
QString feedSentence(const HybridMotorInputs& p)
{
    const HybridFeedInputs& f = p.feed;
    const QString injector = QStringLiteral("%1 \u00d7 %2, discharge coefficient %3")
                                 .arg(f.injectorOrificeCount)
                                 .arg(formatLengthWithUnits(f.injectorOrificeDiameterM),
                                      significantDigitText(f.injectorDischargeCoefficient));
    switch (f.mode) {
    case HybridFeedMode::NitrousBlowdown:
    case HybridFeedMode::PressurizedLiquid: {
        // Only the pressurized tank has a set pressure to report; for blowdown this part stays
        // empty.
        const QString held = f.mode == HybridFeedMode::PressurizedLiquid
                                 ? QStringLiteral(" held at ") + formatPressure(f.supplyPressurePa)
                                 : QString();
        return QStringLiteral(" Tank %1 %2, %3 % liquid at %4 %5%6; injector %7.")
            .arg(significantDigitText(hybridVolumeDisplay(f.tankVolumeM3)), hybridVolumeUnit(),
                 significantDigitText(f.tankLiquidFraction * 100.0),
                 significantDigitText(hybridTemperatureDisplay(f.tankTemperatureK)), hybridTemperatureUnit(), held,
                 injector);
    }
    case HybridFeedMode::RegulatedGas:
        return QStringLiteral(" Oxygen at %1 and %2 %3; orifice %4.")
            .arg(formatPressure(f.supplyPressurePa), significantDigitText(hybridTemperatureDisplay(f.supplyTemperatureK)),
                 hybridTemperatureUnit(), injector);
    default:
        return QString();
    }
}

} // namespace

QString hybridSizingSummary(const HybridSizingResult& r)
{
    const HybridMotorInputs& p = r.inputs;
    // The first arg call fills %1 to %9 and the second %10 and %11. Text inserted by the first is
    // scanned again by the second, so the feed sentence must not contain a percent sign directly
    // followed by a digit; "85 % liquid" is harmless because of the space.
    return QStringLiteral("Proposed in %1 burn solves: fuel grain %2 \u00d7 %3 with a %4 port, throat %5, expansion "
                          "ratio %6, oxidizer %7 on average.%8 Average thrust %9, ignition pressure %10, average O/F "
                          "%11.")
        .arg(QString::number(r.burnSolves), formatLengthWithUnits(p.grainOuterDiameterM),
             formatLengthWithUnits(p.grainLengthM), formatLengthWithUnits(p.portDiameterM),
             formatLengthWithUnits(p.throatDiameterM), significantDigitText(p.expansionRatio),
             formatMassFlow(p.oxidizerMassFlowKgS), feedSentence(p), formatForce(r.averageThrustN))
        .arg(formatPressure(r.ignitionPressurePa), significantDigitText(r.averageMixtureRatio));
}

} // namespace thlm
