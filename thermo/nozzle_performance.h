#pragma once

// The constant-gamma nozzle shared by the table and screening paths of the thermo backend, and
// the corrections every path applies to its thrust coefficients.

#include "chem/thermo_state.h"

#include <QString>

namespace thlm {

struct ProjectData;

inline constexpr double kStandardGravity = 9.80665;
inline constexpr double kSeaLevelPressurePa = 101325.0;

// The area ratio every path evaluates: the project's, raised to 1.01.
double backendAreaRatio(const ProjectData& project);

// Delivered thrust coefficients (ideal times the nozzle efficiency), the three specific impulses,
// the exit velocity of the exit station and the effective exhaust velocity.
void applyDeliveredPerformance(ThermoState& state, const ProjectData& project);

// "underexpanded", "separated_likely", "overexpanded" or "near_optimum".
QString expansionClassFor(double exitPressurePa, double ambientPressurePa);

// Exit Mach and pressure, the three stations and the expansion class of a constant-gamma nozzle
// on the state's gamma, chamber temperature and gas constant. The chamber station's gas constant,
// molecular weight, cp and transport are the caller's.
void classifyExpansion(ThermoState& state, const ProjectData& project);

// The severe over-expansion and separation warnings; the screening correlation words the first
// one on its own.
void addNozzleWarnings(ThermoState& state, bool screeningWording);

// The pair's tabulated shifting-equilibrium vacuum Isp at the project's area ratio; not a number
// without a table.
double projectIspVacCeilingS(const ProjectData& project);

// For an equilibrium-estimate nozzle: brings the ideal vacuum Isp onto the table's equilibrium
// value, or raises Cf by a small heuristic without a table. Copies the nozzle flow mode first.
void equilibriumExpansionEstimate(ThermoState& state, const ProjectData& project);

// Caps a constant-gamma vacuum Isp that exceeds the tabulated equilibrium ceiling by more than
// 0.05 %, at area ratios from the table's smaller reference ratio up.
void clampToIspVacCeiling(ThermoState& state, const ProjectData& project);

}  // namespace thlm
