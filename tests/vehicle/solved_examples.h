#pragma once

// The example projects with their motors solved and their vehicles built, once per test binary.

#include "project/solve_result.h"
#include "vehicle/vehicle_build.h"

namespace thlm::test {

struct SolvedExample {
    ProjectData project;
    EngineSolveResult motor;
    VehicleBuild build;
};

const SolvedExample& solvedKnsb();
const SolvedExample& solvedNitrous();

}  // namespace thlm::test
