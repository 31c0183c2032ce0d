#pragma once

// The example projects compiled into the program, as the vehicle tests' fixtures.

#include "project/project_data.h"

namespace thlm::test {

// ":/examples/<fileName>" read with the project reader; the default project when it is missing.
ProjectData exampleProject(const char* fileName);

}  // namespace thlm::test
