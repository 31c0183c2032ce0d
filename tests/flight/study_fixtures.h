#pragma once

// The drag-free quick vehicle the flight studies are checked on (fixture Q), its baseline flight
// and the same motor for the point-mass reference.

#include "point_mass_reference.h"
#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm::test {

// fixtures/quick_drag_free_dispersion.json read with the project reader.
ProjectData quickDragFreeProject();

// The solve result of a project with its flight flown (the motor solved, or a motor file).
EngineSolveResult flownBaseline(const ProjectData& project);

// The motor file of fixture Q as the reference integrator takes it, and the lift-off mass:
// vehicle 0.6 kg plus the loaded motor 0.2 kg.
PointMassMotor quickDragFreeMotor();
inline constexpr double kQuickLiftoffKg = 0.8;

}  // namespace thlm::test
