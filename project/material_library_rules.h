#pragma once

// Which library entry a page's value is, and which entry a new one would clash with by name. The
// library is compared by value, so an entry chosen and then edited is no longer matched; numbers
// count as the same within the 5e-6 that a page's text keeps of them, so one that was only shown
// and read back is still matched.

#include "project/material_record.h"

#include <vector>

namespace thlm {

// The first entry whose propellant writes the same JSON object as `propellant` (numbers within
// 5e-6); -1 for none and for a propellant that names a built-in entry.
int solidPropellantLibraryMatch(const std::vector<MaterialRecord>& library, const SolidPropellant& propellant);

// The first entry for exactly this oxidizer and fuel whose law writes the same JSON object
// (numbers within 5e-6); -1 for none and for a law that names a built-in law.
int regressionLawLibraryMatch(const std::vector<MaterialRecord>& library, const QString& oxidizer,
                              const QString& fuel, const RegressionLaw& law);

// Whether two entries of one kind share a name: trimmed names equal ignoring case and, for laws,
// the same oxidizer and fuel exactly.
bool materialNamesClash(const MaterialRecord& a, const MaterialRecord& b);

// The last entry of the library whose name clashes with the record's; -1 for none.
int lastMaterialNameClash(const std::vector<MaterialRecord>& library, const MaterialRecord& record);

} // namespace thlm
