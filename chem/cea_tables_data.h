#pragma once

// The generated constant data behind chem/cea_tables.h (chem/cea_tables_data.cpp, written by
// tools/generate_cea_tables.py). Everything here is constant-initialised.

#include "chem/cea_tables.h"

namespace thlm::cea_data {

inline constexpr int kTableCount = 89;
inline constexpr int kLiquidPairCount = 31;
inline constexpr int kHybridPairCount = 9;

// Liquid pairs in registry order (a nitrous-oxide pair as its six levels), then hybrid families.
extern const CeaTable tables[kTableCount];
// The oxidizer enthalpy levels of each liquid registry entry (one level for most) and of each
// hybrid registry entry, ascending; every family has a level at 0 J/kg.
extern const CeaOxidizerLevels liquidFamilies[kLiquidPairCount];
extern const CeaOxidizerLevels hybridFamilies[kHybridPairCount];

}  // namespace thlm::cea_data
