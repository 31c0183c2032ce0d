#pragma once

// Converged chamber states of the rocket problems this thread solved last, kept to start the next
// chamber of the same reactants near its answer instead of at the fresh 3800 K estimate.

#include "chem/equilibrium_solver.h"
#include "chem/rocket_performance.h"

#include <QString>

#include <optional>

namespace thlm::chem {

// What makes two rocket problems the same reactant set: the product elements in order and the
// ingredients of each list.
QString chamberStartKey(const RocketInput& input, const QStringList& elements);

// The converged chamber state of the nearest earlier problem (in chamber pressure and O/F) with
// this reactant key, when one is kept whose lists fit a solver of gasCount gases and speciesCount
// species in all, and whose numbers are all finite. The state carries no transport properties.
std::optional<EquilibriumState> nearestChamberStart(const QString& reactantKey, double pressureBar,
                                                    double mixtureRatio, std::size_t gasCount,
                                                    std::size_t speciesCount);

// Keeps a converged chamber state for later problems of the same reactant key on this thread. The
// store is small and bounded: a few reactant keys, a few problems each, the oldest forgotten first.
void rememberChamberStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                          const EquilibriumState& state);

} // namespace thlm::chem
