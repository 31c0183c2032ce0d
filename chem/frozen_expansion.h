#pragma once

// The chamber composition carried unchanged through the nozzle: at each pressure only the
// temperature follows, from the chamber entropy.

#include "chem/equilibrium_solver.h"

#include <QString>

#include <utility>
#include <vector>

namespace thlm::chem {

class FrozenFlow {
public:
    // Keeps references to both: they must outlive this.
    FrozenFlow(const EquilibriumSolver& solver, const EquilibriumState& chamber);

    // The chamber composition at pressure p (bar) and entropy sc (S/R), into out. The temperature
    // iteration starts from out's temperature when that is a positive finite number (the previous
    // pressure's answer), else from the chamber's. Gives the frozen gamma, or false with a message.
    bool expand(EquilibriumState& out, double sc, double p, double& gamma, QString& message) const;

private:
    const EquilibriumSolver& m_solver;
    const EquilibriumState& m_chamber;
    // The gases present and the logarithms of their amounts, which stay fixed while the
    // temperature moves; the condensed species active in the chamber.
    std::vector<std::pair<std::size_t, double>> m_present;
    std::vector<std::size_t> m_condensed; // species indices
    double m_lowestLimitK = 0.0;          // 0.8 of the lowest first-fit temperature of the gases
    mutable EquilibriumSolver::Work m_work; // species properties at one temperature
};

} // namespace thlm::chem
