#pragma once

// Small scenes for the viewer's tests: the least mesh (2,432 cells with a wake core) or with fins,
// and synthetic flows written cell by cell, so that a pixel or a pick id shows a fault.

#include "aero3d/scene.h"

#include "aero3d_fixtures.h"

#include <cmath>
#include <functional>
#include <memory>

namespace thlm::aero3d::testing {

inline constexpr double kFreeStreamPressure = 101325.0;
inline constexpr double kFreeStreamTemperature = 288.15;

inline double freeStreamDensity() { return kFreeStreamPressure / (kAirGasConstant * kFreeStreamTemperature); }
inline double freeStreamSpeed(double mach) { return mach * std::sqrt(kAirGamma * kAirGasConstant * kFreeStreamTemperature); }

inline std::shared_ptr<const Mesh> leastMesh(bool sting = false, std::vector<VehicleFinPlaced> fins = {},
                                             bool finInPitchPlane = true)
{
    MeshSettings s = leastSettings();
    s.sting = sting;
    s.finInPitchPlane = finInPitchPlane;
    if (!fins.empty()) {
        s.bodyColumns = 24;
        s.radialCells = 16;
        s.azimuthalCells = 12;
    }
    return std::make_shared<const Mesh>(buildMesh(coneCylinder(0.2, 0.3, 0.9), fins, s));
}

inline std::shared_ptr<const Mesh> finnedMesh(int fins, bool finInPitchPlane)
{
    const double rb = 0.3 * std::tan(0.2);
    return leastMesh(false, {trapezoidFins(fins, 1.0, 0.12, 0.12, 0.05, 0.0, rb)}, finInPitchPlane);
}

// The free stream at Mach 2 and 101325 Pa in every cell, then changed cell by cell when asked.
inline FlowResult syntheticFlow(const Mesh& mesh, double mach = 2.0,
                                std::function<void(int cell, const Mesh::Cell&, CellState&)> change = {})
{
    FlowResult r;
    r.ok = true;
    r.mach = mach;
    r.pressurePa = kFreeStreamPressure;
    r.referencePressurePa = kFreeStreamPressure;
    r.temperatureK = kFreeStreamTemperature;
    r.speedMS = freeStreamSpeed(mach);
    r.dynamicPressurePa = 0.5 * freeStreamDensity() * r.speedMS * r.speedMS;
    r.gamma = kAirGamma;
    r.gasConstant = kAirGasConstant;
    r.cellStates.assign(mesh.cells.size(), CellState{freeStreamDensity(), r.speedMS, 0.0, 0.0, kFreeStreamPressure});
    if (change)
        for (size_t c = 0; c < mesh.cells.size(); ++c)
            change(static_cast<int>(c), mesh.cells[c], r.cellStates[c]);
    return r;
}

}  // namespace thlm::aero3d::testing
