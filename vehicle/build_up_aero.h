#pragma once

// The drag and stability build-up of a project's vehicle at one Mach number, in one call.

#include "project/project_data.h"

namespace thlm {

struct BuildUpAeroPoint {
    bool ok = false;  // the vehicle built; every number 0 otherwise
    double cpPercentLength = 0.0;
    double cnAlpha = 0.0;
    double totalCd = 0.0;
    double cdWithoutBase = 0.0;
    double baseCd = 0.0;
    double frictionCd = 0.0;
    double bodyPressureCd = 0.0;
    double finPressureCd = 0.0;
};

// At zero angle of attack, with the motor off; the Reynolds number is reynoldsPerMetre times the
// vehicle's length.
BuildUpAeroPoint buildUpAeroAt(const ProjectData& project, double mach, double reynoldsPerMetre);

}  // namespace thlm
