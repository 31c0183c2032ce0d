#pragma once

// Converged states of the rocket problems this thread solved last, kept to start the next problem
// of the same reactants near its answer instead of at the fresh 3800 K estimate.

#include "chem/equilibrium_solver.h"
#include "chem/rocket_performance.h"

#include <QString>

#include <optional>

namespace thlm::chem {

// What makes two rocket problems the same reactant set: the product elements in order and the
// ingredients of each list.
QString chamberStartKey(const RocketInput& input, const QStringList& elements);

// The converged states of one earlier problem. The throat and exit are kept from shifting flow
// only; otherwise their lists are empty.
struct RocketStart {
    EquilibriumState chamber;
    EquilibriumState throat;
    EquilibriumState exit;
};

// The states of the nearest earlier problem (in chamber pressure and O/F) with this reactant key
// whose lists fit a solver of gasCount gases and speciesCount species in all, when its chamber's
// numbers are all finite; a throat or exit that is not so comes back with empty lists. The states
// carry no transport properties.
std::optional<RocketStart> nearestRocketStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                                              std::size_t gasCount, std::size_t speciesCount);

// Keeps a converged chamber state for later problems of the same reactant key on this thread. The
// store is small and bounded: a few reactant keys, a few problems each, the oldest forgotten first.
void rememberChamberStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                          const EquilibriumState& state);

// Adds the converged throat and exit of shifting flow to the problem kept last with this key,
// chamber pressure and O/F.
void rememberNozzleStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                         const EquilibriumState& throat, const EquilibriumState& exit);

// Whether a kept state fits a solver of these sizes and holds finite numbers only.
bool usableStart(const EquilibriumState& state, std::size_t gasCount, std::size_t speciesCount);

} // namespace thlm::chem
