#pragma once

// Design for an apogee: the one number changed is the motor's total impulse. For each impulse
// tried the motor is sized from the project's other sizing targets, a vehicle is laid out around
// it with the payload asked for, and the vehicle is flown; the impulse is bracketed by factors of
// 1.6 and then bisected on its logarithm until the apogee is within 0.2 % of the one wanted. Runs
// on the calling thread; the project passed in is not changed. Memory that runs out in a trial (its
// sizing, a solve) ends the design with std::bad_alloc, never as a motor that did not size or
// solve.

#include "project/project_data.h"

#include <QString>

namespace thlm {

struct ApogeeDesignResult {
    bool ok = false;
    ProjectData project;  // the designed project when ok; otherwise the default project
    double apogeeM = 0.0;
    double impulseNs = 0.0;
    int motorsTried = 0;
    QString message;  // the summary sentence, or why nothing was designed
};

// One impulse tried: the motor sized and solved, the vehicle laid out and flown.
struct ApogeeTrial {
    bool ok = false;
    ProjectData project;
    double apogeeM = 0.0;
    QString message;  // why the trial failed; empty when ok
};

// What every trial of one design reads, and the count of trials made.
struct ApogeeDesignState {
    const ProjectData& project;
    double payloadKg = 0.0;
    int trials = 0;
};

ApogeeTrial apogeeTrialAt(ApogeeDesignState& state, double impulseNs);

// apogeeM above the launch site, payloadKg in kilograms.
ApogeeDesignResult designForApogee(const ProjectData& project, double apogeeM, double payloadKg);

}  // namespace thlm
