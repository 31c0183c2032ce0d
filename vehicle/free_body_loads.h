#pragma once

// The loads along a vehicle at one flight state. The vehicle is a free body: the air pushes on its
// nose, body and fins at right angles to its axis, and every mass resists with its inertia under
// the resulting translation and pitch acceleration. Integrated from the nose tip, shear and bending
// must close at the tail.

#include "project/vehicle_loads.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"

#include <QList>
#include <QString>

namespace thlm {

// The air loads of the build-up (scaled to the 3-D CFD table where it has a point), the fin-root
// loads and the inertial loads of massState, integrated at `stations` evenly spaced stations.
VehicleLoads vehicleLoadsAt(const VehicleGeometry& geometry, const VehicleMassState& massState, double mach,
                            double angleOfAttackRad, double dynamicPressurePa, int stations);

// Integrates loads.air and loads.masses as they stand over [0, lengthM]: the totals, the
// accelerations, the station lists, the maxima and the closure residuals. False, with valid false,
// when there is no mass or no length.
bool freeBodyLoads(VehicleLoads& loads, double lengthM, int stations);

// A moment in the engineering unit system: N·m, or lbf·ft in US customary units.
QString formatMoment(double momentNm);

struct VehicleLoadsRow {
    QString label;
    QString value;
};

// The rows the flight pages and reports show; none when the loads are not valid.
QList<VehicleLoadsRow> vehicleLoadsRows(const VehicleLoads& loads, const VehicleGeometry& geometry,
                                        double tubeWallThicknessM);

}  // namespace thlm
