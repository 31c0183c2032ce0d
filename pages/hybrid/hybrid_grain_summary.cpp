#include "pages/hybrid/hybrid_grain_summary.h"

#include "ui/motor_ui_texts.h"
#include "ui/page_building.h"
#include "project/units.h"

#include <QStringList>

#include <cmath>

namespace thlm {

QString hybridGrainSummaryText(const HybridGrainSummaryValues& v)
{
    const double D = v.grainOuterDiameterM;
    const double d = v.portDiameterM;
    const double L = v.grainLengthM;
    // Written so that not-a-number fails every test, like an empty field.
    if (!(D > 0.0 && d > 0.0 && D > d && L > 0.0))
        return QStringLiteral("Enter the grain outer diameter, a smaller port diameter and the length.");
    const double quarterPi = M_PI / 4.0;
    QStringList parts;
    parts << QStringLiteral("Wall thickness %1").arg(formatLengthWithUnits((D - d) / 2.0));
    if (v.fuelDensityKgM3 > 0.0)
        parts << QStringLiteral("fuel mass %1").arg(massText(v.fuelDensityKgM3 * L * quarterPi * (D * D - d * d)));
    if (v.oxidizerMassFlowKgS > 0.0)
        parts << QStringLiteral("oxidizer mass flux at ignition %1")
                     .arg(massFluxText(v.oxidizerMassFlowKgS / (quarterPi * d * d)));
    if (v.throatDiameterM > 0.0)
        parts << QStringLiteral("port area over throat area %1")
                     .arg(QString::number(d * d / (v.throatDiameterM * v.throatDiameterM), 'f', 2));
    return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace thlm
