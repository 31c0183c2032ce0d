#pragma once

// The coupled steady-state liquid solve: the hardware of a first pass (throat area and the total
// oxidizer and fuel orifice areas) is kept, and chamber pressure and mixture ratio settle where
// the injector flow equals the throat flow. Under-relaxed iteration with the thermochemistry
// re-evaluated at each new operating point; at convergence the first pass is re-run at the
// converged point with the throat fixed. Every way the iteration ends is a termination code of
// the result, never an exception of its own.

#include "project/custom_propellant.h"
#include "project/solve_result.h"

#include <functional>
#include <vector>

namespace thlm {

struct ProjectData;

// One iteration as reported to the hook; the same record makes up the convergence history.
using CoupledProgress = SolveIteration;

// The hook's answer. Any other value continues as well.
enum class CoupledControl : int {
    Continue = 0,
    CancelKeepPrevious = 1,  // stop with "canceled_to_previous"; the caller keeps what it showed before
    CancelUseFirstPass = 2,  // stop with "canceled_use_first_pass"
};

struct CoupledHooks {
    // Called once per completed iteration on the solving thread; empty for a silent solve.
    std::function<CoupledControl(const CoupledProgress&)> progress;
};

struct CoupledSolver {
    // The custom propellants and the hooks may be null. A std::runtime_error of the first pass,
    // the final solve or the injector design passes through unchanged.
    EngineSolveResult solve(const ProjectData& project, const std::vector<CustomPropellant>* customPropellants,
                            const CoupledHooks* hooks) const;
};

// The thermochemistry report's backend-used and summary texts from the requested fidelity and
// what happened; equilibriumFailed tells that the equilibrium stopped working during the call.
void summarizeCoupledThermo(CoupledThermoReport& report, bool equilibriumFailed);

// Relabels the report by the fidelity of the result actually returned.
void reconcileCoupledThermoSource(CoupledThermoReport& report, ResultFidelity returnedFidelity);

}  // namespace thlm
