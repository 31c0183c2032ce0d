#pragma once

// Converged states of the rocket problems this thread solved last, kept to start the next problem
// of the same reactants near its answer instead of at the fresh 3800 K estimate.

#include "chem/equilibrium_solver.h"
#include "chem/rocket_performance.h"

#include <QString>

#include <vector>

namespace thlm::chem {

// What makes two rocket problems the same reactant set: the product elements in order and the
// ingredients of each list.
QString chamberStartKey(const RocketInput& input, const QStringList& elements);

// The converged states of one earlier problem: its chamber, and from shifting flow the converged
// trials of its throat and exit iterations in order (the last of each its answer); otherwise
// those lists are empty.
struct RocketStart {
    EquilibriumState chamber;
    std::vector<EquilibriumState> throat;
    std::vector<EquilibriumState> exit;
};

// The states of the nearest earlier problem (in chamber pressure and O/F) with this reactant key
// whose lists fit a solver of gasCount gases and speciesCount species in all, or null. Only states
// of finite numbers are kept, and kept nozzle states fit wherever their chamber does; the states
// carry no transport properties. The answer stays valid until the next remember call on this
// thread.
const RocketStart* nearestRocketStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                                      std::size_t gasCount, std::size_t speciesCount);

// Keeps the converged states of a problem for later problems of the same reactant key on this
// thread: the chamber, and of the throat and exit trials given the last few that are usable and
// fit it. A chamber that is not usable is not kept. The store is small and bounded: a few
// reactant keys, a few problems each, the oldest forgotten first.
void rememberRocketStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                         EquilibriumState chamber, std::vector<EquilibriumState> throat,
                         std::vector<EquilibriumState> exit);

// The same for a chamber alone.
void rememberChamberStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                          const EquilibriumState& state);

// Whether a kept state fits a solver of these sizes and holds finite numbers only.
bool usableStart(const EquilibriumState& state, std::size_t gasCount, std::size_t speciesCount);

} // namespace thlm::chem
