/*
 * Turns a solve result into CSV text, with the burn curve's time column setting the number of
 * rows. The common columns are printed for every result and tolerate short data, while the solid,
 * hybrid and tank groups are printed whole or left out. The three flags that decide this are
 * worked out once and steer both the header and the rows, so names and values must be added in
 * pairs and in the same order.
 */
#include "motors/files/burn_curve_csv.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Twelve significant digits, with a point as the decimal mark whatever the locale, so a number
// cannot split into two fields. Infinity and NaN become an empty field.
QString real(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', 12) : QString();
}

// A column shorter than the time column has no value there: an empty field, not a made-up 0.
double valueAt(const std::vector<double>& column, size_t i)
{
    return i < column.size() ? column[i] : std::numeric_limits<double>::quiet_NaN();
}

// True when each column holds exactly n values. The row loop relies on this to index the optional
// columns without a bounds check.
template <typename... Columns>
bool allOfSize(size_t n, const Columns&... columns)
{
    return ((columns.size() == n) && ...);
}

}  // namespace

QString burnCurveCsv(const EngineSolveResult& result, const QStringList& notes)
{
    const BurnCurve& c = result.burn.curve;
    const SolidGrainBurnCurve& s = result.solid.grainBurn.curve;
    const HybridCurve& h = result.hybrid.curve;
    const HybridFeedCurve& tank = result.hybrid.feed.curve;
    const size_t n = c.timeS.size();
    const bool solid = allOfSize(n, s.webM, s.burningAreaM2, s.kn, s.burnRateMS, s.burnRateRangeIndex,
                                 s.portMassFluxKgM2S);
    // With n = 0 the empty hybrid columns would match too and put their names in the header of an
    // empty curve, hence the test on n.
    const bool hybrid = n > 0 && allOfSize(n, h.portDiameterM, h.oxidizerFluxKgM2S, h.regressionRateMS, h.mixtureRatio,
                                           h.oxidizerMassFlowKgS, h.fuelMassFlowKgS, h.cstarMs, h.chamberTemperatureK,
                                           h.gamma, h.molecularWeightKgKmol, h.ispVacS, h.lawInTestedRange);
    // Tank columns appear only beside hybrid ones, even if their sizes match.
    const bool withTank = hybrid && allOfSize(n, tank.tankPressurePa, tank.tankTemperatureK, tank.tankLiquidMassKg);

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
    if (hybrid)
        text += QStringLiteral(",port_diameter_m,oxidizer_mass_flux_kg_m2_s,regression_rate_m_s,mixture_ratio,"
                               "oxidizer_mass_flow_kg_s,fuel_mass_flow_kg_s,cstar_m_s,flame_temperature_k,gamma,"
                               "molecular_mass_kg_kmol,isp_vac_s,law_in_tested_range");
    if (withTank)
        text += QStringLiteral(",tank_pressure_pa,tank_temperature_k,tank_liquid_mass_kg");
    text += QLatin1Char('\n');
    for (size_t i = 0; i < n; ++i) {
        QStringList row = {real(c.timeS[i]),
                           real(valueAt(c.thrustVacN, i)),
                           real(valueAt(c.thrustAmbientN, i)),
                           real(valueAt(c.chamberPressurePa, i)),
                           real(valueAt(c.massFlowKgS, i)),
                           real(valueAt(c.propellantMassKg, i))};
        // Same order as the header's names. The range index is printed as it is, not through real.
        if (solid)
            row << real(s.webM[i]) << real(s.burningAreaM2[i]) << real(s.kn[i]) << real(s.burnRateMS[i])
                << QString::number(s.burnRateRangeIndex[i]) << real(s.portMassFluxKgM2S[i]);
        if (hybrid)
            row << real(h.portDiameterM[i]) << real(h.oxidizerFluxKgM2S[i]) << real(h.regressionRateMS[i])
                << real(h.mixtureRatio[i]) << real(h.oxidizerMassFlowKgS[i]) << real(h.fuelMassFlowKgS[i])
                << real(h.cstarMs[i]) << real(h.chamberTemperatureK[i]) << real(h.gamma[i])
                << real(h.molecularWeightKgKmol[i]) << real(h.ispVacS[i]) << QString::number(h.lawInTestedRange[i]);
        if (withTank)
            row << real(tank.tankPressurePa[i]) << real(tank.tankTemperatureK[i]) << real(tank.tankLiquidMassKg[i]);
        text += row.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

}  // namespace thlm
