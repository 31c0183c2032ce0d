/*
 * Builds the point lists of x against field value for the profile plot, one from the quasi-1D
 * stations and one from the solved cells beside the axis. Both use NaN for a value that does not
 * exist and drop points that are not finite, so an unsupported field ends as an empty list. The
 * cell profile first passes the usability test, which makes one index valid for both the mesh
 * cells and the states.
 */
#include "pages/flowfield/flowfield_inspector_profiles.h"

#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_state.h"

#include <cmath>
#include <limits>

namespace thlm {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double stationValue(const FlowfieldStation& s, FlowfieldField field)
{
    switch (field) {
    case FlowfieldField::Mach:
        return s.mach;
    case FlowfieldField::StaticPressure:
        return s.pressurePa;
    case FlowfieldField::StaticTemperature:
        return s.temperatureK;
    case FlowfieldField::Density:
        return s.densityKgM3;
    case FlowfieldField::Velocity:
        return s.velocityMS;
    case FlowfieldField::AreaRatio:
        return s.areaRatio;
    // Stations carry no value for these fields, so the NaN removes their points from the reference
    // profile.
    case FlowfieldField::DensityGradient:
    case FlowfieldField::EddyViscosity:
    case FlowfieldField::TurbViscosityRatio:
    case FlowfieldField::EffectiveViscosity:
    case FlowfieldField::Vorticity:
    case FlowfieldField::RadialVelocity:
    case FlowfieldField::ExhaustFraction:
    case FlowfieldField::TurbulentKineticEnergy:
    case FlowfieldField::SpecificDissipationRate:
    case FlowfieldField::PressureCoefficient:
        return kNaN;
    }
    return 0.0;
}

double fieldAt(const std::vector<double>& values, std::size_t cell)
{
    // An array that was not filled, or is shorter than the mesh, gives NaN rather than a read past
    // its end.
    return cell < values.size() ? values[cell] : kNaN;
}

}  // namespace

bool flowfieldUsableSteadyField(const FlowfieldMesh& mesh, const EulerSolverResult& result)
{
    // Equal sizes let a cell index address both arrays. Gamma must exceed 1 because the ideal-gas
    // energy relation divides by gamma - 1; a NaN gamma fails the comparison too.
    return mesh.valid && result.valid && result.marched && result.cellStates.size() == mesh.cells.size() &&
           result.gamma > 1.0 && result.gasConstantJKgK > 0.0;
}

std::vector<QPointF> flowfieldReferenceProfile(const FlowfieldSolution& solution, FlowfieldField field)
{
    std::vector<QPointF> points;
    if (!solution.valid)
        return points;
    points.reserve(solution.stations.size());
    for (const FlowfieldStation& s : solution.stations) {
        const double y = stationValue(s, field);
        if (std::isfinite(s.xM) && std::isfinite(y))
            points.emplace_back(s.xM, y);
    }
    return points;
}

std::vector<QPointF> flowfieldCenterlineProfile(const FlowfieldMesh& mesh, const EulerSolverResult& result,
                                                FlowfieldField field)
{
    std::vector<QPointF> points;
    // The cell index used below assumes a single structured block with a known radial count. Area
    // ratio and pressure coefficient have no per-cell value here, so they leave before any work is
    // done.
    if (field == FlowfieldField::AreaRatio || field == FlowfieldField::PressureCoefficient || !mesh.singleBlock ||
        mesh.radialCells <= 0 || !flowfieldUsableSteadyField(mesh, result))
        return points;
    // These two fields are computed for the whole mesh at once, so they are built ahead of the
    // loop and then just looked up per column.
    std::vector<double> perCell;
    if (field == FlowfieldField::DensityGradient)
        perCell = eulerDensityGradientMagnitude(mesh, result);
    else if (field == FlowfieldField::Vorticity)
        perCell = eulerVorticityMagnitude(mesh, result);
    const double g = result.gamma;
    const double gasR = result.gasConstantJKgK;
    points.reserve(static_cast<std::size_t>(mesh.axialCells));
    for (int i = 0; i < mesh.axialCells; ++i) {
        // Cells are stored column after column, with the cell at the axis first in each. With 40
        // radial cells, axial column 3 starts at cell 120.
        const std::size_t cell = static_cast<std::size_t>(i) * static_cast<std::size_t>(mesh.radialCells);
        if (cell >= result.cellStates.size())
            continue;
        const EulerPrimitiveState w = conservedToPrimitive(result.cellStates[cell], g);
        // Tested before sound speed or temperature is derived from the state, so a bad cell leaves
        // a gap in the curve.
        if (!eulerStatePhysical(w))
            continue;
        double value = kNaN;
        switch (field) {
        case FlowfieldField::Mach: {
            const double a = eulerSoundSpeed(w, g);
            // The speed includes the radial part: ux = 300, ur = 400 and a sound speed of 250 give
            // 500 / 250 = Mach 2.
            value = a > 0.0 ? std::hypot(w.ux, w.ur) / a : 0.0;
            break;
        }
        case FlowfieldField::StaticPressure:
            value = w.p;
            break;
        case FlowfieldField::StaticTemperature:
            value = eulerTemperature(w, gasR);
            break;
        case FlowfieldField::Density:
            value = w.rho;
            break;
        case FlowfieldField::Velocity:
            value = std::hypot(w.ux, w.ur);
            break;
        case FlowfieldField::RadialVelocity:
            // Keeps its sign, unlike the velocity magnitude above.
            value = w.ur;
            break;
        case FlowfieldField::DensityGradient:
        case FlowfieldField::Vorticity:
            value = fieldAt(perCell, cell);
            break;
        case FlowfieldField::EddyViscosity:
            // The viscosity arrays are read only when the result says its turbulence data is
            // available; otherwise the point is dropped.
            value = result.turbulencePreviewAvailable ? fieldAt(result.eddyViscosityField, cell) : kNaN;
            break;
        case FlowfieldField::TurbViscosityRatio:
            value = result.turbulencePreviewAvailable ? fieldAt(result.viscosityRatioField, cell) : kNaN;
            break;
        case FlowfieldField::EffectiveViscosity:
            value = result.turbulencePreviewAvailable ? fieldAt(result.effectiveViscosityField, cell) : kNaN;
            break;
        case FlowfieldField::TurbulentKineticEnergy:
            // The k and omega arrays depend on their own flag, separate from the one for the
            // viscosities.
            value = result.sstRan ? fieldAt(result.kField, cell) : kNaN;
            break;
        case FlowfieldField::SpecificDissipationRate:
            value = result.sstRan ? fieldAt(result.omegaField, cell) : kNaN;
            break;
        // The value stays NaN here, so the exhaust fraction, which passes the early test, still
        // yields an empty profile.
        case FlowfieldField::ExhaustFraction:
        case FlowfieldField::AreaRatio:
        case FlowfieldField::PressureCoefficient:
            break;
        }
        const double x = mesh.cells[cell].x;
        if (std::isfinite(x) && std::isfinite(value))
            points.emplace_back(x, value);
    }
    return points;
}

}  // namespace thlm
