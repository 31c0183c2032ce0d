#include "chem/chamber_start_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace thlm::chem {

namespace {

constexpr std::size_t kReactantKeys = 8;
constexpr std::size_t kProblemsPerKey = 6;

struct KeptProblem {
    double pressureBar = 0.0;
    double mixtureRatio = 0.0;
    EquilibriumState state;
};

struct KeptReactants {
    QString key;
    std::vector<KeptProblem> problems; // oldest first
};

// Most recently used first. Each thread has its own, so a thread's answers depend only on the
// problems it solved before, in its own order.
thread_local std::vector<KeptReactants> t_kept;

bool allFinite(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool usable(const EquilibriumState& s, std::size_t gasCount, std::size_t speciesCount)
{
    return s.lnMoles.size() == gasCount && s.moles.size() == speciesCount
        && s.condensedActive.size() == speciesCount - gasCount && std::isfinite(s.temperatureK)
        && s.temperatureK > 0.0 && std::isfinite(s.totalMoles) && s.totalMoles > 0.0 && allFinite(s.lnMoles)
        && allFinite(s.moles);
}

// How far apart two problems are: chamber pressures and O/F compared by their logarithms.
double distance(const KeptProblem& p, double pressureBar, double mixtureRatio)
{
    return std::fabs(std::log(p.pressureBar / pressureBar)) + std::fabs(std::log(p.mixtureRatio / mixtureRatio));
}

} // namespace

QString chamberStartKey(const RocketInput& input, const QStringList& elements)
{
    QString key = elements.join(QLatin1Char(' '));
    for (const auto* list : {&input.oxidizer, &input.fuel}) {
        key += QLatin1Char('|');
        for (const ReactantComponent& c : *list)
            key += (c.species ? c.species->name : QString()) + QLatin1Char(';');
    }
    return key;
}

std::optional<EquilibriumState> nearestChamberStart(const QString& reactantKey, double pressureBar,
                                                    double mixtureRatio, std::size_t gasCount,
                                                    std::size_t speciesCount)
{
    if (speciesCount < gasCount)
        return std::nullopt;
    const auto set = std::find_if(t_kept.begin(), t_kept.end(),
                                  [&](const KeptReactants& k) { return k.key == reactantKey; });
    if (set == t_kept.end())
        return std::nullopt;
    const KeptProblem* best = nullptr;
    double nearest = 0.0;
    // On equal distances the later problem wins.
    for (const KeptProblem& p : set->problems) {
        const double d = distance(p, pressureBar, mixtureRatio);
        if (usable(p.state, gasCount, speciesCount) && (!best || d <= nearest)) {
            best = &p;
            nearest = d;
        }
    }
    if (!best)
        return std::nullopt;
    return best->state;
}

void rememberChamberStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                          const EquilibriumState& state)
{
    if (!(pressureBar > 0.0) || !(mixtureRatio > 0.0) || !std::isfinite(pressureBar) || !std::isfinite(mixtureRatio)
        || !usable(state, state.lnMoles.size(), state.moles.size()))
        return;
    auto set = std::find_if(t_kept.begin(), t_kept.end(), [&](const KeptReactants& k) { return k.key == reactantKey; });
    if (set == t_kept.end()) {
        if (t_kept.size() == kReactantKeys)
            t_kept.pop_back();
        t_kept.insert(t_kept.begin(), KeptReactants{reactantKey, {}});
    } else {
        std::rotate(t_kept.begin(), set, set + 1);
    }
    std::vector<KeptProblem>& problems = t_kept.front().problems;
    if (problems.size() == kProblemsPerKey)
        problems.erase(problems.begin());
    KeptProblem kept{pressureBar, mixtureRatio, state};
    // Only the start matters: the derived numbers and texts are left behind.
    kept.state.message.clear();
    kept.state.transport = {};
    problems.push_back(std::move(kept));
}

} // namespace thlm::chem
