#include "motors/files/burn_curve_csv.h"

#include <QRegularExpression>

#include <cmath>

namespace thlm {
namespace {

QString real(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', 12) : QString();
}

template <typename T>
T valueAt(const std::vector<T>& column, size_t i)
{
    return i < column.size() ? column[i] : T(0);
}

}  // namespace

QString burnCurveCsv(const EngineSolveResult& result, const QStringList& notes)
{
    const BurnCurve& c = result.burn.curve;
    const SolidGrainBurnCurve& s = result.solid.grainBurn.curve;
    const size_t n = c.timeS.size();
    const bool solid = s.webM.size() == n && s.burningAreaM2.size() == n && s.kn.size() == n &&
                       s.burnRateMS.size() == n && s.burnRateRangeIndex.size() == n && s.portMassFluxKgM2S.size() == n;

    QString text;
    for (const QString& note : notes) {
        // Each line of a note is its own comment line, so a line break cannot start a data row.
        for (const QString& line : note.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            text += QStringLiteral("# ") + line + QLatin1Char('\n');
    }
    text += QStringLiteral("time_s,thrust_vac_n,thrust_ambient_n,chamber_pressure_pa,mass_flow_kg_s,"
                           "propellant_remaining_kg");
    if (solid)
        text += QStringLiteral(",web_m,burning_area_m2,kn,burn_rate_m_s,burn_rate_range_index,port_mass_flux_kg_m2_s");
    text += QLatin1Char('\n');
    for (size_t i = 0; i < n; ++i) {
        QStringList row = {real(c.timeS[i]),
                           real(valueAt(c.thrustVacN, i)),
                           real(valueAt(c.thrustAmbientN, i)),
                           real(valueAt(c.chamberPressurePa, i)),
                           real(valueAt(c.massFlowKgS, i)),
                           real(valueAt(c.propellantMassKg, i))};
        if (solid)
            row << real(s.webM[i]) << real(s.burningAreaM2[i]) << real(s.kn[i]) << real(s.burnRateMS[i])
                << QString::number(s.burnRateRangeIndex[i]) << real(s.portMassFluxKgM2S[i]);
        text += row.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

}  // namespace thlm
