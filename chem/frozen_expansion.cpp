/*
 * Finds the temperature at which the unchanged chamber composition has a given entropy at a given
 * pressure. The constructor picks out the species that count and a lower temperature limit; each
 * expand call then iterates on temperature, checks the result against the species data and fills
 * the state. The sums work through the shared m_work, so expand calls on one object must not
 * overlap.
 */
#include "chem/frozen_expansion.h"

#include <algorithm>
#include <cmath>

namespace thlm::chem {

FrozenFlow::FrozenFlow(const EquilibriumSolver& solver, const EquilibriumState& chamber)
    : m_solver(solver)
    , m_chamber(chamber)
{
    const ProductSet& ps = solver.products();
    const std::size_t g = ps.gases.size();
    m_present.reserve(g);
    double lowest = 1.0e9;
    for (std::size_t j = 0; j < g; ++j) {
        const double nj = chamber.moles[j];
        if (nj > 0.0)
            m_present.emplace_back(j, std::log(nj));
        // A gas without fits pulls the limit to 0, so the check in expand then never rejects.
        if (std::fabs(nj) > 1e-12)
            lowest = std::min(lowest, ps.gases[j]->fits.empty() ? 0.0 : ps.gases[j]->fits.front().tLowK);
    }
    m_lowestLimitK = 0.8 * lowest;
    for (std::size_t c = 0; c < ps.condensed.size(); ++c) {
        // Condensed species follow the gases in moles: with 100 gases, condensed 3 is index 103.
        if (chamber.condensedActive[c])
            m_condensed.push_back(g + c);
    }
}

bool FrozenFlow::expand(EquilibriumState& out, double sc, double p, double& gamma, QString& message) const
{
    const ProductSet& ps = m_solver.products();
    const std::size_t g = ps.gases.size();
    const double start = out.temperatureK;
    // This overwrites the starting temperature, so it is read first. A failed call leaves the
    // chamber's temperature here with the new pressure.
    out = m_chamber;
    out.pressureBar = p;
    const double n = m_chamber.totalMoles;
    const double lnPn = std::log(p / n);
    double t = std::isfinite(start) && start > 0.0 ? start : m_chamber.temperatureK;
    double cp = 0.0;
    double s = 0.0;
    auto sums = [&](double temperature) {
        m_solver.thermo(m_work, temperature);
        cp = 0.0;
        s = 0.0;
        for (const auto& [j, lnNj] : m_present) {
            const double nj = m_chamber.moles[j];
            cp += nj * m_work.cpOverR[j];
            // lnNj + lnPn is the logarithm of the partial pressure: 2 of 40 moles at 10 bar give
            // 0.5 bar.
            s += nj * (m_work.sOverR[j] - lnNj - lnPn);
        }
        for (const std::size_t j : m_condensed) {
            const double nj = m_chamber.moles[j];
            cp += nj * m_work.cpOverR[j];
            s += nj * m_work.sOverR[j];
        }
    };
    const QString noConvergence = QStringLiteral("the frozen-composition temperature did not converge");
    bool done = false;
    for (int update = 0; update < 30 && !done; ++update) {
        sums(t);
        // Newton step in ln T, since dS/d(ln T) = cp at fixed pressure. An entropy short by 0.5
        // with cp 50 gives 0.01, taking 3000 K to about 3030 K.
        const double delta = (sc - s) / cp;
        t *= std::exp(delta);
        if (!std::isfinite(t) || !(t > 0.0)) {
            message = noConvergence;
            return false;
        }
        if (std::fabs(delta) < 5e-5) {
            // Brings cp and m_work to the final temperature; gamma and the enthalpy below read
            // them.
            sums(t);
            done = true;
        }
    }
    if (!done) {
        message = noConvergence;
        return false;
    }

    if (t < m_lowestLimitK) {
        message = QStringLiteral("the frozen flow cools to %1 K, below 0.8 of the lowest temperature of the species data (%2 K)")
                      .arg(t, 0, 'f', 1)
                      .arg(m_lowestLimitK, 0, 'f', 1);
        return false;
    }
    for (const std::size_t j : m_condensed) {
        if (!(m_chamber.moles[j] > 0.0))
            continue;
        const Species& sp = *ps.condensed[j - g];
        if (sp.fits.empty() || t < sp.fits.front().tLowK - 50.0 || t > sp.fits.back().tHighK + 50.0) {
            message = QStringLiteral("at %1 K the frozen flow is more than 50 K outside the range of %2")
                          .arg(t, 0, 'f', 1)
                          .arg(sp.name);
            return false;
        }
    }
    out.temperatureK = t;
    // For an ideal gas cv/R is cp - n: cp 5 with n 1 gives 1.25.
    gamma = cp / (cp - n);
    out.gammaS = gamma;
    out.cpEquilibriumOverR = cp;
    out.cpFrozenOverR = cp;
    out.dLnVdLnT = 1.0;
    out.dLnVdLnP = -1.0;
    // H/R from the species properties at the final temperature, which the last sums evaluated.
    double h = 0.0;
    for (std::size_t j = 0; j < out.moles.size(); ++j) {
        if (out.moles[j] != 0.0)
            h += out.moles[j] * m_work.hOverRT[j];
    }
    out.enthalpyOverR = t * h;
    out.entropyOverR = sc;
    out.transport = {};
    return true;
}

} // namespace thlm::chem
