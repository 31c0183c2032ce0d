#pragma once

// The OpenCL C API at version 1.2, the level the GPU layer is written against. Included only by
// sources that talk to the ICD loader, and only when the build found it.

#include "flowfield/opencl_build_config.h"

#if THLM_HAVE_OPENCL
#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>
#endif
