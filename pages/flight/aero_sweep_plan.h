#pragma once

// The plan of the Mach and angle sweep and what it gives the flight: its Mach and angle lists,
// the pitching rate of its damping solves, the solutions the flight must not fly, and the 3-D aero
// table written from a sweep that converged throughout.

#include "aero3d/sweep.h"
#include "project/vehicle_inputs.h"

#include <QStringList>

#include <vector>

namespace thlm {

// 0.5, then 0.7 … 3.0 until the last value reaches the highest Mach number flown (at least two).
std::vector<double> aeroSweepMachs(double highestMach);

// 2, 5 and 10 degrees.
std::vector<double> aeroSweepAngles();

// The non-dimensional pitch rate of the damping solves.
inline constexpr double kAeroSweepPitchRateHat = 0.002;

// q = q̂ · 2V / d, the pitch rate of the damping solve at a speed and reference diameter.
double aeroSweepPitchRateRadS(double qHat, double referenceDiameterM, double speedMS);

// The solutions the flight must not fly, in point order then the pitching ones: "Mach %1 at %2°"
// for a point that did not converge, "Mach %1 at %2° (no centre of pressure)" for one whose centre
// of pressure is not finite, "Mach %1 pitching" for an unconverged pitching solution.
QStringList aeroSweepUnflyable(const aero3d::SweepResult& sweep);

// The table a converged sweep writes: C_N and the centre of pressure per point, the body's pressure
// drag from a viscous sweep, the damping when every Mach number has it.
VehicleAeroTable aeroTableOfSweep(const aero3d::SweepResult& sweep, int model, double momentReferenceM, int cells,
                                  const QString& shapeKey, const QString& isoDate);

// The sweep rebuilt from a stored table, for the charts of an opened project.
aero3d::SweepResult aeroSweepOfTable(const VehicleAeroTable& table);

}  // namespace thlm
