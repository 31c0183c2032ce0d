#pragma once

// Sizing one trapezoidal fin set for a static margin at lift-off: the set keeps its proportions
// (root, tip, span and sweep share one scale, the mass follows the area), is rounded up to 0.1 mm
// and the changed vehicle comes back with a summary, or a refusal that says why nothing was sized.

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>

namespace thlm {

struct FinSizingResult {
    bool ok = false;
    VehicleInputs vehicle;  // the whole vehicle with the sized set
    double marginCal = 0.0;
    QString summary;  // the success sentence or the refusal
};

struct FinScaleSearch {
    bool found = false;
    double scale = 0.0;  // the smallest scale reaching the margin, after bisection
    double bestMarginCal = -1e9;
    double bestScale = 0.0;
};

// The margin at lift-off, (centre of pressure at Mach 0 − centre of gravity at time 0) / calibre,
// of the project with `candidate` as its vehicle; false, margin untouched, when it does not build.
bool marginAtLiftOff(const ProjectData& project, const EngineSolveResult& motor, const VehicleInputs& candidate,
                     double& marginCal);

// Grows fin set `finSet` from startScale by 5 % steps up to largestScale until the margin is
// reached, then bisects 50 times between the last two scales.
FinScaleSearch searchFinScale(const ProjectData& project, const EngineSolveResult& motor, const VehicleInputs& vehicle,
                              int finSet, double marginWantedCal, double startScale, double largestScale);

// Root, tip, span and sweep times `factor`, the mass times its square.
VehicleInputs scaleFinSet(const VehicleInputs& vehicle, int finSet, double factor);

// The four lengths rounded up to 0.1 mm, the mass following the area to 0.1 g.
VehicleInputs roundFinSetUp(const VehicleInputs& vehicle, int finSet);

// Neither argument is changed; the caller applies `vehicle` when ok.
FinSizingResult sizeFinsForMargin(const ProjectData& project, const EngineSolveResult& motor, double marginWantedCal,
                                  int finSet);

}  // namespace thlm
