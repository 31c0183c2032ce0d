#pragma once

// Reading the hybrid Propellants page into the project's hybrid inputs: the pair, the fuel density
// and the regression law.

#include "project/hybrid_inputs.h"

namespace thlm {

struct HybridPages;

// The law typed in the law form, as a user's own law (no built-in id). The four numbers read
// leniently: text that does not read is not-a-number.
RegressionLaw hybridLawFromForm(const HybridPages& pages);

// The pair from the combos, the density (the user's own only while the box is ticked) and the law:
// a built-in law chosen in the picker becomes a reference to it; a built-in id this build lacks
// stays; otherwise the law is read from the form.
void readHybridPropellantPage(const HybridPages& pages, HybridMotorInputs& inputs);

} // namespace thlm
