#include "chem/chamber_start_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace thlm::chem {

namespace {

constexpr std::size_t kReactantKeys = 4;
constexpr std::size_t kProblemsPerKey = 4;
constexpr std::size_t kTrialsPerStation = 6;

struct KeptProblem {
    double pressureBar = 0.0;
    double mixtureRatio = 0.0;
    RocketStart states;
};

struct KeptReactants {
    QString key;
    std::vector<KeptProblem> problems; // oldest first
};

// Most recently used first. Each thread has its own, so a thread's answers depend only on the
// problems it solved before, in its own order.
thread_local std::vector<KeptReactants> t_kept;

// v * 0 is 0 for a finite v and NaN for an infinite or NaN one, so the sum is finite exactly
// when every value is; the loop has no early exit and vectorises.
bool allFinite(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double v : values)
        sum += v * 0.0;
    return sum == 0.0;
}

// How far apart two problems are: chamber pressures and O/F compared by their logarithms.
double distance(const KeptProblem& p, double pressureBar, double mixtureRatio)
{
    return std::fabs(std::log(p.pressureBar / pressureBar)) + std::fabs(std::log(p.mixtureRatio / mixtureRatio));
}

// Only the start matters: the derived texts and transport are left behind.
EquilibriumState kept(EquilibriumState state)
{
    state.message.clear();
    state.transport = {};
    return state;
}

// Whether a kept state has the lists of a solver of these sizes (its numbers were checked when it
// was kept).
bool fits(const EquilibriumState& s, std::size_t gasCount, std::size_t speciesCount)
{
    return speciesCount >= gasCount && s.lnMoles.size() == gasCount && s.moles.size() == speciesCount
        && s.condensedActive.size() == speciesCount - gasCount;
}

KeptReactants* findKey(const QString& key)
{
    const auto it = std::find_if(t_kept.begin(), t_kept.end(), [&](const KeptReactants& k) { return k.key == key; });
    return it == t_kept.end() ? nullptr : &*it;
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

bool usableStart(const EquilibriumState& s, std::size_t gasCount, std::size_t speciesCount)
{
    return speciesCount >= gasCount && s.lnMoles.size() == gasCount && s.moles.size() == speciesCount
        && s.condensedActive.size() == speciesCount - gasCount && std::isfinite(s.temperatureK)
        && s.temperatureK > 0.0 && std::isfinite(s.totalMoles) && s.totalMoles > 0.0 && std::isfinite(s.pressureBar)
        && s.pressureBar > 0.0 && allFinite(s.lnMoles) && allFinite(s.moles);
}

const RocketStart* nearestRocketStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                                      std::size_t gasCount, std::size_t speciesCount)
{
    const KeptReactants* set = findKey(reactantKey);
    if (!set)
        return nullptr;
    const KeptProblem* best = nullptr;
    double nearest = 0.0;
    // On equal distances the later problem wins.
    for (const KeptProblem& p : set->problems) {
        const double d = distance(p, pressureBar, mixtureRatio);
        if (fits(p.states.chamber, gasCount, speciesCount) && (!best || d <= nearest)) {
            best = &p;
            nearest = d;
        }
    }
    return best ? &best->states : nullptr;
}

void rememberRocketStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                         EquilibriumState chamber, std::vector<EquilibriumState> throat,
                         std::vector<EquilibriumState> exit)
{
    const std::size_t gases = chamber.lnMoles.size();
    const std::size_t species = chamber.moles.size();
    if (!(pressureBar > 0.0) || !(mixtureRatio > 0.0) || !std::isfinite(pressureBar) || !std::isfinite(mixtureRatio)
        || !usableStart(chamber, gases, species))
        return;
    // The last trials of each station, usable ones only, without their derived texts.
    auto keepTrials = [&](std::vector<EquilibriumState>& trials) {
        if (trials.size() > kTrialsPerStation)
            trials.erase(trials.begin(), trials.end() - static_cast<std::ptrdiff_t>(kTrialsPerStation));
        trials.erase(std::remove_if(trials.begin(), trials.end(),
                                    [&](const EquilibriumState& s) { return !usableStart(s, gases, species); }),
                     trials.end());
        for (EquilibriumState& s : trials)
            s = kept(std::move(s));
    };
    keepTrials(throat);
    keepTrials(exit);
    KeptReactants* set = findKey(reactantKey);
    if (!set) {
        if (t_kept.size() == kReactantKeys)
            t_kept.pop_back();
        t_kept.insert(t_kept.begin(), KeptReactants{reactantKey, {}});
    } else {
        const auto at = t_kept.begin() + (set - t_kept.data());
        std::rotate(t_kept.begin(), at, at + 1);
    }
    std::vector<KeptProblem>& problems = t_kept.front().problems;
    if (problems.size() == kProblemsPerKey)
        problems.erase(problems.begin());
    problems.push_back({pressureBar, mixtureRatio, {kept(std::move(chamber)), std::move(throat), std::move(exit)}});
}

void rememberChamberStart(const QString& reactantKey, double pressureBar, double mixtureRatio,
                          const EquilibriumState& state)
{
    rememberRocketStart(reactantKey, pressureBar, mixtureRatio, state, {}, {});
}

} // namespace thlm::chem
