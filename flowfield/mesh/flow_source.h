#pragma once

// The one operating point a nozzle flowfield starts from: a solved liquid engine, or a solid or
// hybrid motor at the burn instant recorded on its result. The source carries the stagnation and
// station gas states, the contour dimensions, the throat area and mass flow, and whether the solve
// behind it converged; the gate says in one sentence why a source cannot carry a flowfield.

#include "engine/engine_profile.h"
#include "project/engine_station_state.h"

#include <QString>

namespace thlm {

struct ProjectData;
struct EngineSolveResult;

struct FlowSource {
    // "Liquid operating point", "Solid motor at t = %1 s" or "Hybrid motor at t = %1 s".
    QString label;
    NozzleContourSpec contour{.contourKind = 1};
    EngineStationState chamber;  // the stagnation reference: P0, T0, gamma and R of the gas model
    EngineStationState throat;
    EngineStationState exit;
    double throatAreaM2 = 0.0;
    double massFlowKgS = 0.0;
    bool converged = false;  // the source solve converged or ran in fixed mode
    QString terminationReason;
    QString thermoBackend;  // the backend that produced the gas states
};

struct FlowfieldInputCheck {
    bool ok = false;
    QString message;  // empty when ok
};

// Never fails: an unsolved result gives a source that the gate refuses.
FlowSource flowSourceFromSolve(const ProjectData& project, const EngineSolveResult& result);

// The first failed check, in a fixed order, or ok. The profile is the one built from the same
// solve.
FlowfieldInputCheck validateFlowfieldInputs(const FlowSource& source, const EngineProfile& profile);
// The same verdict from the result's chamber state, throat area and convergence alone.
FlowfieldInputCheck validateFlowfieldInputs(const EngineSolveResult& result, const EngineProfile& profile);

}  // namespace thlm
