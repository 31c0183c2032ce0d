#pragma once

#include "project/solid_inputs.h"

#include <QString>

namespace thlm {

struct ProjectData;

// A proposed BATES motor for the project's sizing targets.
struct SolidSizingResult {
    bool ok = false;
    QString message;         // the reason on failure, the summary of the design on success
    SolidMotorInputs inputs; // the proposal, or the project's inputs unchanged on failure
    qint32 burnSolves = 0;
    double totalImpulseNs = 0.0;
    double burnTimeS = 0.0;
    double peakChamberPressurePa = 0.0;
    double ceilingPressurePa = 0.0;
    double designPressurePa = 0.0;
    bool belowCeiling = false;
    qint32 belowCeilingSearches = 0;
    // A solve of the search ran out of memory: the message says so, and no other design was tried
    // after it, as none needs less.
    bool outOfMemory = false;
};

// Sizes one row of BATES segments, a throat and an expansion ratio, judging every candidate by a
// full solid solve; searches supported operating points below the pressure limit when no design
// works at it. Never changes the project; memory that runs out in its own steps is thrown as
// std::bad_alloc, in a solve it is the result's `outOfMemory`.
SolidSizingResult sizeSolidMotor(const ProjectData& project);
// The target checks and one design search at the project's own pressure limit.
SolidSizingResult sizeSolidMotorSearch(const ProjectData& project);

} // namespace thlm
