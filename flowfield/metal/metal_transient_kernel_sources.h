#pragma once

// The OpenCL C of the physical-time turbulence updates, appended to the Spalart-Allmaras source
// (after its helpers and constants) by the kernel library.

namespace thlm {

// `sa_transient_update`: ρν̃ of the start density plus dt·rhs/V, over the new density, with the
// floor and ceiling clamps counted.
const char* flowfieldMetalSaTransientKernelText();

}  // namespace thlm
