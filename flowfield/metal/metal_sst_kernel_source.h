#pragma once

// The OpenCL C text of the k-omega SST kernels (source 14 of the kernel library): sst_gradients,
// sst_blend_mu_t, sst_rhs, sst_update and sst_transient_update. It is compiled behind the viscous
// helpers.

namespace thlm {

const char* flowfieldMetalSstKernelText();

}  // namespace thlm
