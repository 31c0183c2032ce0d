#pragma once

// The half-scale Arcas Robin wind-tunnel model as a project: the reference vehicle of the
// aerodynamic build-up tests.

#include "project/project_data.h"

namespace thlm::test {

ProjectData arcasRobinProject();

}  // namespace thlm::test
