#include "chem/equilibrium_solver.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace thlm::chem {

namespace {

constexpr int kMaxTransportSpecies = 40;

// The working arrays of one evaluation. Each thread keeps its own and reuses their memory from
// call to call; every array is sized and cleared where it is used, so no call sees another's values.
struct TransportScratch {
    std::vector<double> gasValues;
    std::vector<double> reducedAtoms;
    std::vector<int> component;
    std::vector<std::pair<double, int>> byAbundance;
    std::vector<int> chosen;
    std::vector<int> candidates;
    std::vector<char> marked;
    std::vector<int> columns;
    std::vector<int> gasSlots;
    std::vector<double> speciesValues;
    std::vector<int> reactionInts;
    std::vector<double> reactions;
    std::vector<double> dropped;
    std::vector<double> systems;
    std::vector<std::pair<int, double>> entries;
};

TransportScratch& transportScratch()
{
    thread_local TransportScratch scratch;
    return scratch;
}

} // namespace

TransportProperties EquilibriumSolver::transportAt(const EquilibriumState& state, bool withReactions) const
{
    const ProductSet& ps = products();
    const int e = static_cast<int>(ps.elements.size());
    const int gases = static_cast<int>(ps.gases.size());
    const double n = state.totalMoles;
    if (e == 0 || gases == 0 || !(n > 0.0) || state.moles.size() < ps.gases.size()
        || state.lnMoles.size() < ps.gases.size())
        return {};
    const double t = state.temperatureK;
    const double lnT = std::log(t);
    const double lnN = std::log(n);
    TransportScratch& scratch = transportScratch();

    // Per gas: its amount x.
    std::vector<double>& gasValues = scratch.gasValues;
    gasValues.resize(static_cast<std::size_t>(gases));
    double* const x = gasValues.data();
    for (int g = 0; g < gases; ++g) {
        const double m = state.moles[static_cast<std::size_t>(g)];
        const double ln = state.lnMoles[static_cast<std::size_t>(g)];
        x[g] = !(m > 0.0) && ln - lnN + 25.328436 > 0.0 ? std::exp(ln) : m;
    }
    // a(i, g): the solver's atom counts, or a copy reduced to the coefficients of each element's
    // component below.
    std::vector<double>& reducedAtoms = scratch.reducedAtoms;
    const double* atomTable = m_gasAtomsByElement;
    auto a = [&](int i, int g) { return atomTable[static_cast<std::size_t>(i) * gases + g]; };

    const int* const firstCandidate = m_firstComponentGas;

    // Components: the most abundant gases that are independent in their elements. The gases
    // present are visited by falling amount, the lower index first among equal amounts, from a
    // heap: the search seldom looks past the first few.
    std::vector<int>& component = scratch.component;
    component.assign(static_cast<std::size_t>(e), -1);
    {
        std::vector<std::pair<double, int>>& heap = scratch.byAbundance;
        heap.clear();
        for (int g = 0; g < gases; ++g) {
            if (x[g] > 0.0)
                heap.emplace_back(x[g], g);
        }
        const auto later = [](const std::pair<double, int>& p, const std::pair<double, int>& q) {
            return p.first < q.first || (p.first == q.first && p.second > q.second);
        };
        std::make_heap(heap.begin(), heap.end(), later);
        int assigned = 0;
        while (assigned < e && !heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const int best = heap.back().second;
            heap.pop_back();
            for (int i = 0; i < e; ++i) {
                if (a(i, best) <= 1e-10 || component[i] >= 0)
                    continue;
                bool sameAsAssigned = false;
                for (int k = 0; k < e && !sameAsAssigned; ++k) {
                    const int c = component[k];
                    if (c < 0)
                        continue;
                    bool same = true;
                    for (int r = 0; r < e && same; ++r)
                        same = a(r, c) == a(r, best);
                    sameAsAssigned = same;
                }
                if (sameAsAssigned)
                    continue;
                bool dependent = false;
                for (int k = 0; k < e && !dependent; ++k) {
                    const int c = firstCandidate[k];
                    if (k == i || c < 0)
                        continue;
                    dependent = std::fabs(a(i, best) * a(k, c) - a(k, best) * a(i, c)) <= 1e-10;
                }
                if (dependent)
                    continue;
                component[i] = best;
                ++assigned;
                break;
            }
        }
        for (int i = 0; i < e; ++i) {
            if (component[i] < 0)
                component[i] = firstCandidate[i];
        }
    }

    // The transport species are the components and the gases taken by falling abundance
    // thresholds, which fall by tenths to below 1e-11 n: a gas under the last one is never taken,
    // so the passes below look only at the gases that reach it.
    std::array<double, 16> thresholds{};
    int passCount = 0;
    {
        double threshold = n / gases;
        for (int pass = 0; pass < gases && passCount < static_cast<int>(thresholds.size()); ++pass) {
            threshold /= 10.0;
            thresholds[static_cast<std::size_t>(passCount++)] = threshold;
            if (threshold < 1e-11 * n)
                break;
        }
    }
    const double lowestThreshold = passCount > 0 ? thresholds[static_cast<std::size_t>(passCount - 1)] : 0.0;
    const auto reachesThresholds = [&](int g) { return passCount > 0 && x[g] >= lowestThreshold; };

    if (!std::equal(component.begin(), component.end(), firstCandidate)) {
        reducedAtoms.assign(atomTable, atomTable + static_cast<std::size_t>(e) * gases);
        atomTable = reducedAtoms.data();
        auto at = [&](int i, int g) -> double& { return reducedAtoms[static_cast<std::size_t>(i) * gases + g]; };
        // Each column reduces on its own, and only the columns of gases that can become transport
        // species or components are read below: only those are reduced.
        std::vector<char>& marked = scratch.marked;
        marked.assign(static_cast<std::size_t>(gases), 0);
        for (int g = 0; g < gases; ++g)
            marked[static_cast<std::size_t>(g)] = reachesThresholds(g) ? 1 : 0;
        for (int i = 0; i < e; ++i) {
            for (const int g : {component[i], firstCandidate[i]}) {
                if (g >= 0)
                    marked[static_cast<std::size_t>(g)] = 1;
            }
        }
        std::vector<int>& columns = scratch.columns;
        columns.clear();
        for (int g = 0; g < gases; ++g) {
            if (marked[static_cast<std::size_t>(g)])
                columns.push_back(g);
        }
        for (int i = 0; i < e; ++i) {
            int c = component[i];
            if (c >= 0 && a(i, c) == 0.0) {
                c = firstCandidate[i];
                component[i] = c;
            }
            if (c < 0 || a(i, c) == 0.0)
                continue;
            const double pivot = a(i, c);
            if (pivot != 1.0) {
                for (const int g : columns)
                    at(i, g) /= pivot;
            }
            for (int k = 0; k < e; ++k) {
                const double f = a(k, c);
                if (k == i || f == 0.0)
                    continue;
                for (const int g : columns) {
                    at(k, g) -= f * a(i, g);
                    if (std::fabs(a(k, g)) < 1e-5)
                        at(k, g) = 0.0;
                }
            }
        }
    }

    // The transport species: components first, then the gases by falling abundance thresholds.
    std::vector<int>& chosen = scratch.chosen;
    chosen.clear();
    // Per gas: taken into the transport list, and its slot there (-1 for none).
    std::vector<int>& gasSlots = scratch.gasSlots;
    gasSlots.assign(2 * static_cast<std::size_t>(gases), 0);
    int* const taken = gasSlots.data();
    int* const slotOfGas = taken + gases;
    double covered = 0.0;
    for (int i = 0; i < e && static_cast<int>(chosen.size()) < kMaxTransportSpecies; ++i) {
        const int c = component[i];
        if (c < 0 || taken[c])
            continue;
        taken[c] = 1;
        chosen.push_back(c);
        covered += x[c];
    }
    const double limit = 0.999999999 * n * 0.999999;
    std::vector<int>& candidates = scratch.candidates;
    candidates.clear();
    for (int g = 0; g < gases; ++g) {
        if (!taken[g] && reachesThresholds(g))
            candidates.push_back(g);
    }
    for (int pass = 0; pass < passCount && covered < limit && static_cast<int>(chosen.size()) < kMaxTransportSpecies; ++pass) {
        const double threshold = thresholds[static_cast<std::size_t>(pass)];
        for (const int g : candidates) {
            if (static_cast<int>(chosen.size()) >= kMaxTransportSpecies)
                break;
            if (!taken[g] && x[g] >= threshold) {
                taken[g] = 1;
                chosen.push_back(g);
                covered += x[g];
            }
        }
    }
    if (chosen.empty() || !(covered > 0.0))
        return {};

    const int ns = static_cast<int>(chosen.size());
    // Per transport species ten values, and four tables of pairs, in one block. Each value is
    // written before it is read, except the viscosities, conductivities and pair viscosities,
    // which start at 0 for "no record".
    const std::size_t n1 = static_cast<std::size_t>(ns);
    const std::size_t n2 = n1 * n1;
    std::vector<double>& speciesValues = scratch.speciesValues;
    speciesValues.resize(10 * n1 + 4 * n2);
    double* const X = speciesValues.data();
    double* const M = X + n1;
    double* const cp = M + n1;
    double* const hrt = cp + n1;
    double* const eta = hrt + n1;
    double* const lambda = eta + n1;
    double* const rootEta = lambda + n1;
    double* const inverseRootEta = rootEta + n1;
    double* const quarterM = inverseRootEta + n1;
    double* const inverseQuarterM = quarterM + n1;
    double* const etaPair = inverseQuarterM + n1;
    double* const inversePairSum = etaPair + n2;    // 1 / (eta_st (M_s + M_t)), symmetric
    double* const inverseSumSquared = inversePairSum + n2; // 1 / (M_s + M_t)^2, symmetric
    double* const cst = inverseSumSquared + n2;
    std::fill(eta, eta + 2 * n1, 0.0); // eta and lambda
    std::fill(etaPair, etaPair + n2, 0.0);
    auto pairAt = [&](int s, int u) -> double& { return etaPair[static_cast<std::size_t>(s * ns + u)]; };
    std::fill(slotOfGas, slotOfGas + gases, -1);
    for (int s = 0; s < ns; ++s) {
        const int g = chosen[s];
        slotOfGas[g] = s;
        const Species& sp = *ps.gases[g];
        X[s] = x[g] / covered;
        M[s] = sp.molecularWeight;
        const ThermoFit& f = sp.fitFor(t);
        cp[s] = f.cpR(t);
        hrt[s] = f.hR(t, lnT) / t;
    }

    QStringList notes;
    for (int s = 0; s < ns; ++s) {
        const TransportRecord* r = ps.gasTransport[static_cast<std::size_t>(chosen[s])];
        if (!r)
            continue;
        if (X[s] >= 0.01 && !r->viscosity.empty()) {
            const QString& name = ps.gases[chosen[s]]->name;
            if (t < r->viscosity.front().tLowK)
                notes << QStringLiteral("%1 (fit from %2 K)").arg(name).arg(r->viscosity.front().tLowK, 0, 'f', 0);
            else if (r->viscosity.back().tHighK > 0.0 && t > r->viscosity.back().tHighK)
                notes << QStringLiteral("%1 (fit to %2 K)").arg(name).arg(r->viscosity.back().tHighK, 0, 'f', 0);
        }
        if (!r->viscosity.empty())
            eta[s] = std::exp(r->lnViscosity(t, lnT));
        if (!r->conductivity.empty())
            lambda[s] = std::exp(r->lnConductivity(t, lnT));
    }
    for (const TransportPairLink& link : ps.pairTransport) {
        const int s = slotOfGas[static_cast<std::size_t>(link.first)];
        const int u = slotOfGas[static_cast<std::size_t>(link.second)];
        if (s < 0 || u < 0 || link.record->viscosity.empty())
            continue;
        pairAt(s, u) = pairAt(u, s) = std::exp(link.record->lnViscosity(t, lnT));
    }

    // Estimates where the data have no record.
    const double kinetic = 0.3125 * std::sqrt(138065.8 / (std::numbers::pi * 6.0221367));
    double temperaturePower = 0.0; // T^1.4, taken once when a species needs it
    for (int s = 0; s < ns; ++s) {
        if (std::fabs(eta[s]) < 1e-8) {
            if (temperaturePower == 0.0)
                temperaturePower = std::pow(t, 1.4);
            eta[s] = kinetic * std::sqrt(t * M[s]) / std::max(1.0, std::log(50.0 * std::pow(M[s], 4.6) / temperaturePower));
        }
        if (std::fabs(lambda[s]) < 1e-8)
            lambda[s] = eta[s] * kGasConstant * (0.00375 + 0.00132 * (cp[s] - 2.5)) / M[s];
    }
    // The pair loops below are quadratic in the species: their divisions are shared between the
    // two orders of a pair, and reciprocals of per-species values are taken once.
    for (int s = 0; s < ns; ++s) {
        rootEta[s] = std::sqrt(eta[s]);
        inverseRootEta[s] = 1.0 / rootEta[s];
        quarterM[s] = std::sqrt(std::sqrt(M[s]));
        inverseQuarterM[s] = 1.0 / quarterM[s];
    }
    for (int s = 0; s < ns; ++s) {
        for (int u = s + 1; u < ns; ++u) {
            const double sum = M[s] + M[u];
            const double inverseSum = 1.0 / sum;
            if (std::fabs(pairAt(s, u)) < 1e-8) {
                const double ratio = 1.0 + rootEta[s] * inverseRootEta[u] * (quarterM[u] * inverseQuarterM[s]);
                pairAt(s, u) = pairAt(u, s) = 5.656854 * eta[s] * std::sqrt(M[u] * inverseSum) / (ratio * ratio);
            }
            const std::size_t su = static_cast<std::size_t>(s * ns + u);
            const std::size_t us = static_cast<std::size_t>(u * ns + s);
            inversePairSum[su] = inversePairSum[us] = inverseSum / pairAt(s, u);
            inverseSumSquared[su] = inverseSumSquared[us] = inverseSum * inverseSum;
        }
    }

    double etaMix = 0.0, lambdaFrozen = 0.0, cpMolar = 0.0, meanWeight = 0.0;
    for (int s = 0; s < ns; ++s) {
        double phiSum = 0.0, psiSum = 0.0;
        for (int u = 0; u < ns; ++u) {
            if (u == s) {
                phiSum += X[u];
                psiSum += X[u];
                continue;
            }
            const std::size_t su = static_cast<std::size_t>(s * ns + u);
            const double phi = 2.0 * eta[s] * M[u] * inversePairSum[su];
            const double psi = phi * (1.0 + 2.41 * (M[s] - M[u]) * (M[s] - 0.142 * M[u]) * inverseSumSquared[su]);
            phiSum += X[u] * phi;
            psiSum += X[u] * psi;
        }
        etaMix += X[s] * eta[s] / phiSum;
        lambdaFrozen += X[s] * lambda[s] / psiSum;
        cpMolar += X[s] * cp[s];
        meanWeight += X[s] * M[s];
    }
    cpMolar *= kGasConstant * 0.001;

    double cpReaction = 0.0;
    double lambdaReaction = 0.0;
    if (withReactions) {
        // Components among the transport species, then one formation reaction per other species.
        // Per element its component's slot; per transport species whether it is a component,
        // the live species in order, and where each one's reaction coefficients begin.
        std::vector<int>& reactionInts = scratch.reactionInts;
        reactionInts.assign(static_cast<std::size_t>(e) + 3 * n1 + 1, 0);
        int* const componentSlot = reactionInts.data();
        int* const isComponent = componentSlot + e;
        int* const live = isComponent + ns;
        int* const start = live + ns;
        std::fill(componentSlot, componentSlot + e, -1);
        int found = 0;
        for (int i = 0; i < e; ++i) {
            for (int s = 0; s < ns; ++s) {
                if (chosen[s] == component[i] && !isComponent[s]) {
                    componentSlot[i] = s;
                    isComponent[s] = 1;
                    ++found;
                    break;
                }
            }
        }
        // reactions: row r holds the coefficient of every transport species in reaction r.
        std::vector<double>& reactions = scratch.reactions;
        reactions.clear();
        int nr = 0;
        if (found > 0 && ns > found) {
            reactions.assign(static_cast<std::size_t>(ns - found) * ns, 0.0);
            for (int s = 0; s < ns; ++s) {
                if (isComponent[s])
                    continue;
                double* row = reactions.data() + static_cast<std::size_t>(nr) * ns;
                row[s] = -1.0;
                for (int i = 0; i < e; ++i) {
                    if (componentSlot[i] >= 0)
                        row[componentSlot[i]] = a(i, chosen[s]);
                }
                ++nr;
            }
        }
        auto rowOf = [&](int r) { return reactions.data() + static_cast<std::size_t>(r) * ns; };
        // Species too scarce to carry a flux are eliminated from the reactions.
        std::vector<double>& dropped = scratch.dropped;
        dropped.assign(n1, 0.0);
        for (int s = 0; s < ns && nr > 0; ++s) {
            if (X[s] >= 1e-10)
                continue;
            int pivot = -1;
            for (int r = 0; r < nr && pivot < 0; ++r) {
                if (std::fabs(rowOf(r)[s]) > 1e-5)
                    pivot = r;
            }
            if (pivot < 0)
                continue;
            const double scale = rowOf(pivot)[s];
            for (int k = 0; k < ns; ++k)
                dropped[k] = rowOf(pivot)[k] / scale;
            for (int r = pivot + 1; r < nr; ++r) {
                double* row = rowOf(r);
                const double c = row[s];
                if (std::fabs(c) > 1e-5) {
                    for (int k = 0; k < ns; ++k)
                        row[k] = row[k] / c - dropped[k];
                }
            }
            reactions.erase(reactions.begin() + static_cast<std::ptrdiff_t>(pivot) * ns,
                            reactions.begin() + static_cast<std::ptrdiff_t>(pivot + 1) * ns);
            --nr;
        }
        if (nr > 0 && ns >= 2) {
            // Augmented systems A y = dH and B z = dH, right-hand side in the last column.
            const int w = nr + 1;
            const std::size_t cells = static_cast<std::size_t>(nr) * w;
            std::vector<double>& systems = scratch.systems;
            systems.assign(2 * cells + 3 * static_cast<std::size_t>(nr), 0.0);
            double* const A = systems.data();
            double* const B = A + cells;
            double* const sumNu = B + cells;
            double* const weighted = sumNu + nr; // sum_{t != s} c_st nu_t
            double* const rhs = weighted + nr;   // dH, the right-hand side of both systems
            for (int r = 0; r < nr; ++r) {
                double dH = 0.0;
                double* row = rowOf(r);
                for (int s = 0; s < ns; ++s)
                    dH += row[s] * hrt[s];
                for (int s = 0; s < ns; ++s) {
                    if (std::fabs(row[s]) < 1e-6)
                        row[s] = 0.0;
                }
                A[static_cast<std::size_t>(r) * w + nr] = dH;
                B[static_cast<std::size_t>(r) * w + nr] = dH;
                rhs[r] = dH;
            }
            // The pair sums over s < t of d d^T / (Xs Xt), with d_r = Xt nu_rs - Xs nu_rt, expand into
            // per-species terms and one cross term, which keeps the cost linear in the pairs:
            //   sum_s nu_s nu_s^T (sum_{t!=s} k_st Xt) / Xs  -  sum_{s!=t} k_st nu_s nu_t^T,
            // with k = 1 for the matrix A and k = c_st for B.
            int liveCount = 0;
            for (int s = 0; s < ns; ++s) {
                if (X[s] >= 1e-10)
                    live[liveCount++] = s;
            }
            const std::span<const int> lives(live, static_cast<std::size_t>(liveCount));
            // The non-zero coefficients of each live species, species by species.
            std::vector<std::pair<int, double>>& entries = scratch.entries;
            entries.clear();
            for (int s = 0; s < ns; ++s) {
                start[s] = static_cast<int>(entries.size());
                if (X[s] >= 1e-10) {
                    for (int r = 0; r < nr; ++r) {
                        if (rowOf(r)[s] != 0.0)
                            entries.push_back({r, rowOf(r)[s]});
                    }
                }
            }
            start[ns] = static_cast<int>(entries.size());
            for (const int s : lives) {
                for (const int u : lives) {
                    if (u != s)
                        cst[static_cast<std::size_t>(s) * ns + u] = M[s] * M[u] * inversePairSum[static_cast<std::size_t>(s * ns + u)] * (1.0 / 1.1);
                }
            }
            double liveTotal = 0.0;
            for (const int s : lives)
                liveTotal += X[s];
            for (const int s : lives) {
                double weightB = 0.0;
                for (const int u : lives) {
                    if (u != s)
                        weightB += cst[static_cast<std::size_t>(s) * ns + u] * X[u];
                }
                const double wa = (liveTotal - X[s]) / X[s];
                const double wb = weightB / X[s];
                std::fill(weighted, weighted + nr, 0.0);
                for (const int u : lives) {
                    if (u == s)
                        continue;
                    const double k = cst[static_cast<std::size_t>(s) * ns + u];
                    for (int j = start[u]; j < start[u + 1]; ++j)
                        weighted[static_cast<std::size_t>(entries[j].first)] += k * entries[j].second;
                }
                for (int j = start[s]; j < start[s + 1]; ++j) {
                    const auto [r, vr] = entries[j];
                    sumNu[r] += vr;
                    double* rowA = A + static_cast<std::size_t>(r) * w;
                    double* rowB = B + static_cast<std::size_t>(r) * w;
                    for (int l = start[s]; l < start[s + 1]; ++l) {
                        const auto [q, vq] = entries[l];
                        rowA[q] += wa * vr * vq + vr * vq;
                        rowB[q] += wb * vr * vq;
                    }
                    for (int q = 0; q < nr; ++q)
                        rowB[q] -= vr * weighted[q];
                }
            }
            for (int r = 0; r < nr; ++r) {
                for (int q = 0; q < nr; ++q)
                    A[static_cast<std::size_t>(r) * w + q] -= sumNu[r] * sumNu[q];
            }
            auto contribution = [&](double* system) {
                if (gaussSolve(system, nr) != 0)
                    return 0.0;
                double sum = 0.0;
                for (int r = 0; r < nr; ++r)
                    sum += rhs[r] * system[static_cast<std::size_t>(r) * w + nr];
                return sum;
            };
            cpReaction = 8.31451 * contribution(A);
            lambdaReaction = 0.6 * 8.31451 * contribution(B);
        }
    }

    TransportProperties out;
    out.valid = true;
    out.viscosityPaS = etaMix * 1e-7;
    out.conductivityFrozenWMK = lambdaFrozen * 1e-4;
    out.conductivityEquilibriumWMK = (lambdaFrozen + lambdaReaction) * 1e-4;
    out.cpFrozenJKgK = 1000.0 * cpMolar / meanWeight;
    out.cpEquilibriumJKgK = 1000.0 * (cpMolar + cpReaction) / meanWeight;
    out.prandtlFrozen = (cpMolar / meanWeight) * etaMix / lambdaFrozen;
    out.prandtlEquilibrium = ((cpMolar + cpReaction) / meanWeight) * etaMix / (lambdaFrozen + lambdaReaction);
    out.note = notes.join(QStringLiteral(", "));
    return out;
}

} // namespace thlm::chem
