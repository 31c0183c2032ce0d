// The field-range table: the smallest and largest value of nine displayable fields over the field
// the page shows. The Euler cells are walked once for all six primitive fields.
#include "pages/flowfield_status/diagnostics_workspace.h"

#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_field.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace thlm {
namespace {

struct Range {
    double min = std::numeric_limits<double>::max();
    double max = -std::numeric_limits<double>::max();
    long long count = 0;
    void add(double v)
    {
        if (std::isfinite(v))
            addFinite(v);
    }
    void addFinite(double v)
    {
        min = v < min ? v : min;
        max = v > max ? v : max;
        ++count;
    }
};

constexpr std::array<FlowfieldField, 9> kFields = {
    FlowfieldField::Mach,           FlowfieldField::StaticPressure,  FlowfieldField::StaticTemperature,
    FlowfieldField::Density,        FlowfieldField::Velocity,        FlowfieldField::RadialVelocity,
    FlowfieldField::DensityGradient, FlowfieldField::Vorticity,      FlowfieldField::AreaRatio,
};

// Mach, pressure, temperature, density, speed and radial velocity of every physical cell. The
// conversions of the solver's state functions are written out here with one reciprocal of the
// density per cell, so the million-cell walk stays free of calls and most divisions; the values
// agree with the state functions to rounding.
std::array<Range, 6> eulerCellRanges(const EulerSolverResult& r)
{
    std::array<Range, 6> ranges;
    const double gamma = r.gamma;
    const double gas = r.gasConstantJKgK;
    const double inverseGas = gas > 0.0 ? 1.0 / gas : 0.0;  // an invalid gas constant gives 0 K, as the state function
    for (const EulerConservedState& u : r.cellStates) {
        const double rho = u.rho;
        if (!(std::isfinite(rho) && rho > 0.0))
            continue;
        const double inverseRho = 1.0 / rho;
        const double ux = u.rhoUx * inverseRho;
        const double ur = u.rhoUr * inverseRho;
        const double speed2 = ux * ux + ur * ur;
        const double p = (gamma - 1.0) * (u.rhoE - 0.5 * rho * speed2);
        if (!(std::isfinite(p) && p > 0.0 && std::isfinite(ux) && std::isfinite(ur)))
            continue;
        // A physical state has finite, positive density and pressure and finite velocities, so
        // only the products and quotients below can leave the finite range.
        const double pOverRho = p * inverseRho;
        const double a2 = gamma * pOverRho;
        if (a2 > 0.0)
            ranges[0].add(std::sqrt(speed2 / a2));
        ranges[1].addFinite(p);
        ranges[2].add(pOverRho * inverseGas);
        ranges[3].addFinite(rho);
        ranges[4].add(std::sqrt(speed2));
        ranges[5].addFinite(ur);
    }
    return ranges;
}

Range listRange(const std::vector<double>& values)
{
    Range range;
    for (double v : values)
        range.add(v);
    return range;
}

Range stationRange(const FlowfieldSolution& s, FlowfieldField field)
{
    Range range;
    for (const FlowfieldStation& station : s.stations)
        range.add(flowfieldStationValue(station, field));
    return range;
}

}  // namespace

QList<QStringList> flowfieldFieldRangeRows(const FlowfieldDiagnosticsInputs& in, const FlowfieldDiagnosticsFlags& f)
{
    std::array<Range, 6> cells;
    Range gradient;
    Range vorticity;
    if (f.eulerViewActive) {
        cells = eulerCellRanges(*in.result);
        const std::size_t cellCount = in.result->cellStates.size();
        gradient = in.densityGradient && in.densityGradient->size() == cellCount
                       ? listRange(*in.densityGradient)
                       : listRange(eulerDensityGradientMagnitude(*in.mesh, *in.result));
        vorticity = in.vorticity && in.vorticity->size() == cellCount ? listRange(*in.vorticity)
                                                                       : listRange(eulerVorticityMagnitude(*in.mesh, *in.result));
    }
    QList<QStringList> rows;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const FlowfieldField field = kFields[i];
        const QString label = flowfieldFieldLabel(field);
        if (field == FlowfieldField::AreaRatio && f.eulerProfilesShown) {
            rows.append(QStringList{label, QStringLiteral("Unavailable in Euler field"), QStringLiteral("geometry-only")});
            continue;
        }
        Range range;
        if (f.eulerViewActive && field == FlowfieldField::DensityGradient)
            range = gradient;
        else if (f.eulerViewActive && field == FlowfieldField::Vorticity)
            range = vorticity;
        else if (f.eulerViewActive && field != FlowfieldField::AreaRatio)
            range = cells[i];
        else if (f.quasi1DAvailable)
            range = stationRange(*in.solution, field);
        if (range.count > 0)
            rows.append(QStringList{label, formatFlowfieldFieldValue(field, range.min), formatFlowfieldFieldValue(field, range.max)});
        else
            rows.append(QStringList{label, QStringLiteral("--"), QStringLiteral("--")});
    }
    return rows;
}

}  // namespace thlm
