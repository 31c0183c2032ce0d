#pragma once

// Reading the built-in equilibrium tables at any mixture ratio, chamber pressure and oxidizer
// enthalpy: linear in O/F, in the logarithm of pressure and in enthalpy, clamped at the grid's
// edges (nothing is extrapolated). An empty table, row or family gives the zero point.

#include "chem/cea_tables.h"

#include <span>

namespace thlm {

// One pressure row at O/F x.
CeaPoint interpolateCeaRow(std::span<const CeaPoint> points, double mixtureRatio);

// A table at O/F x and chamber pressure p (Pa).
CeaPoint interpolateCea(const CeaTable& table, double mixtureRatio, double chamberPressurePa);

// A family at O/F x, chamber pressure p and oxidizer enthalpy offset h (J/kg).
CeaPoint interpolateCeaAtOxidizerEnthalpy(const CeaOxidizerLevels& levels, double mixtureRatio,
                                          double chamberPressurePa, double oxidizerEnthalpyJKg);

// True when the request lies in the table's outer grid interval, or beyond it, in pressure or in
// O/F (judged on the first row): where the tabulated values are least accurate.
bool ceaRequestOnGridFringe(const CeaTable& table, double mixtureRatio, double chamberPressurePa);

// Shifting-equilibrium vacuum Isp (s) at areaRatio, from the point's two tabulated values taken
// linearly in the ideal vacuum thrust coefficient of the point's chamber gamma. Exact at the two
// reference area ratios, extrapolated the same way beyond them.
double equilibriumIspVacCeilingS(const CeaPoint& point, double areaRatio, double lowAreaRatio,
                                 double highAreaRatio);

}  // namespace thlm
