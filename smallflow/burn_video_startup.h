#pragma once

// The nozzle's start from still air before the burn video's first burn instant: a time-accurate
// march on the video's mesh with the chamber held at that instant's state from t = 0.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QString>

#include <functional>
#include <vector>

namespace thlm {

struct BurnVideoStartUp {
    bool ok = false;
    bool stopped = false;
    QString error;  // "The start-up solve did not complete: ..." when not ok and not stopped
    bool outOfMemory = false;  // the march that did not complete ran out of memory
    std::vector<std::vector<EulerCellState>> cells;
    std::vector<double> times;
    double gamma = 0.0;
    QString model;    // turbulence model name, "laminar" or "inviscid"
    QString backend;  // the transient run's backend name
};

// `report` (time in s, step) is asked every 5000 steps; false stops the run.
BurnVideoStartUp solveBurnVideoStartUp(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                       const EulerSolverSettings& steady, int frames, double durationS,
                                       const std::function<bool(double, long long)>& report);

}  // namespace thlm
