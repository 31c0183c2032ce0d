/*
 * Interpolates tabulated combustion data through nested lookups, each built on the one below: a
 * row in mixture ratio, two rows in pressure, two tables in oxidizer enthalpy. Every level
 * brackets its argument and hands both neighbours to blend. Nodes, rows and levels must be in
 * rising order, since the searches stop at the first entry not below the argument. Two further
 * functions judge how close a request is to the grid's edge and carry vacuum Isp to another area
 * ratio.
 */
#include "chem/table_interpolation.h"

#include "chem/nozzle_relations.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Every field after mixtureRatio taken from a + (b - a) * t; mixtureRatio becomes x.
CeaPoint blend(const CeaPoint& a, const CeaPoint& b, double t, double x)
{
    const auto mix = [t](double u, double v) { return u + (v - u) * t; };
    // The values are positional, so their order must match the field order of CeaPoint.
    return {x,
            mix(a.cStarMS, b.cStarMS),
            mix(a.chamberTemperatureK, b.chamberTemperatureK),
            mix(a.chamberGamma, b.chamberGamma),
            mix(a.throatFrozenGamma, b.throatFrozenGamma),
            mix(a.molecularWeightKgKmole, b.molecularWeightKgKmole),
            mix(a.chamberCpJKgK, b.chamberCpJKgK),
            mix(a.chamberViscosityPaS, b.chamberViscosityPaS),
            mix(a.chamberPrandtl, b.chamberPrandtl),
            mix(a.ispVacAtLowS, b.ispVacAtLowS),
            mix(a.ispVacAtHighS, b.ispVacAtHighS)};
}

}  // namespace

CeaPoint interpolateCeaRow(std::span<const CeaPoint> points, double x)
{
    if (points.empty())
        return {};
    // A clamped result keeps the node's own mixtureRatio instead of x.
    if (x <= points.front().mixtureRatio)
        return points.front();
    // Also where x is not a number: every comparison fails and the last node answers.
    if (!(x < points.back().mixtureRatio))
        return points.back();
    std::size_t k = 1;
    // The checks above guarantee a stop within the row and lo < x <= hi, so the divisor below is
    // positive; x on a node gives t = 1.
    while (points[k].mixtureRatio < x)
        ++k;
    const CeaPoint& lo = points[k - 1];
    const CeaPoint& hi = points[k];
    const double t = (x - lo.mixtureRatio) / (hi.mixtureRatio - lo.mixtureRatio);
    return blend(lo, hi, t, x);
}

CeaPoint interpolateCea(const CeaTable& table, double x, double p)
{
    const auto rows = table.rows;
    if (rows.empty())
        return {};
    if (rows.size() == 1 || p <= rows.front().chamberPressurePa)
        return interpolateCeaRow(rows.front().points, x);
    // A pressure that is not a number also ends here, on the last row.
    if (!(p < rows.back().chamberPressurePa))
        return interpolateCeaRow(rows.back().points, x);
    std::size_t i = 1;
    while (rows[i].chamberPressurePa < p)
        ++i;
    const CeaPressureRow& lo = rows[i - 1];
    const CeaPressureRow& hi = rows[i];
    // Between rows at 1 and 4 MPa, p = 2 MPa gives s = ln 2 / ln 4 = 0.5, where a linear weight
    // would be 0.33.
    const double s = (std::log(p) - std::log(lo.chamberPressurePa))
        / (std::log(hi.chamberPressurePa) - std::log(lo.chamberPressurePa));
    return blend(interpolateCeaRow(lo.points, x), interpolateCeaRow(hi.points, x), s, x);
}

CeaPoint interpolateCeaAtOxidizerEnthalpy(const CeaOxidizerLevels& levels, double x, double p,
                                          double h)
{
    if (levels.count <= 0 || !levels.levels)
        return {};
    const CeaOxidizerLevel* level = levels.levels;
    // A count of 1, an enthalpy at or below the first level, and one that is not a number.
    if (levels.count == 1 || !(h > level[0].oxidizerEnthalpyJKg))
        return interpolateCea(*level[0].table, x, p);
    for (int k = 1; k < levels.count; ++k) {
        if (level[k].oxidizerEnthalpyJKg == h)
            return interpolateCea(*level[k].table, x, p);
        if (level[k].oxidizerEnthalpyJKg > h) {
            // Earlier passes left level k - 1 strictly below h, so the divisor is positive. Levels
            // at 0 and 200000 J/kg with h = 50000 give u = 0.25.
            const double u = (h - level[k - 1].oxidizerEnthalpyJKg)
                / (level[k].oxidizerEnthalpyJKg - level[k - 1].oxidizerEnthalpyJKg);
            return blend(interpolateCea(*level[k - 1].table, x, p),
                         interpolateCea(*level[k].table, x, p), u, x);
        }
    }
    return interpolateCea(*level[levels.count - 1].table, x, p);
}

bool ceaRequestOnGridFringe(const CeaTable& table, double x, double p)
{
    const auto rows = table.rows;
    if (rows.empty())
        return true;
    // The size test comes first, so the indexing is valid. With exactly three rows the two bounds
    // are the same row and every ordinary pressure counts as fringe; an interior needs four.
    const bool pressureFringe = rows.size() < 3 || p <= rows[1].chamberPressurePa
        || p >= rows[rows.size() - 2].chamberPressurePa;
    const auto points = rows.front().points;
    const bool ratioFringe = points.size() < 3 || x <= points[1].mixtureRatio
        || x >= points[points.size() - 2].mixtureRatio;
    return pressureFringe || ratioFringe;
}

double equilibriumIspVacCeilingS(const CeaPoint& point, double areaRatio, double lowAreaRatio,
                                 double highAreaRatio)
{
    const double ispHigh = point.ispVacAtHighS;
    if (ispHigh <= 0.0)
        return ispHigh;
    const double gamma = point.chamberGamma;
    // The thrust coefficient is not evaluated for such a gamma; the high-ratio value is returned
    // whatever areaRatio is.
    if (gamma <= 1.0)
        return ispHigh;
    const double cfLow = thrustCoefficientVac(std::max(lowAreaRatio, 1.01), gamma);
    const double cfHigh = thrustCoefficientVac(std::max(highAreaRatio, 1.01), gamma);
    const double cf = thrustCoefficientVac(std::max(areaRatio, 1.01), gamma);
    // Nearly equal coefficients, as when both reference ratios coincide, would make the division
    // below blow up.
    if (std::abs(cfHigh - cfLow) < 1e-12)
        return ispHigh;
    // With coefficients 1.6 and 1.8 at the references and 1.7 here, Isp values of 300 and 340 s
    // give 320 s.
    return point.ispVacAtLowS + (cf - cfLow) / (cfHigh - cfLow) * (ispHigh - point.ispVacAtLowS);
}

}  // namespace thlm
