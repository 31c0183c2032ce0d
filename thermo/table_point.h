#pragma once

// How a project reads its pair's embedded table: a nitrous-oxide family between its oxidizer
// enthalpy levels at the feed's saturated-liquid enthalpy, any other table directly.

#include "chem/cea_tables.h"

namespace thlm {

// The enthalpy per kilogram by which saturated liquid nitrous oxide at temperatureK lies below
// the gas at 298.15 K that the N2O card and the tables are built on; not a number outside the
// saturation table.
double nitrousOxideFeedOffsetJKg(double temperatureK);

// The table point at (mixtureRatio, chamberPressurePa), with the feed offset (0 when unavailable)
// for a table that heads a family of more than one level.
CeaPoint projectTablePoint(const CeaTable& table, double mixtureRatio, double chamberPressurePa,
                           double oxidizerInletTempK);

}  // namespace thlm
