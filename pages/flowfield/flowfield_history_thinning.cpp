/*
 * Picks evenly spread sample positions and cuts the residual history down to them. One index list
 * serves the whole history, so samples of one iteration stay together across the series. Thinning
 * edits the history in place and expects it unthinned.
 */
#include "pages/flowfield/flowfield_history_thinning.h"

#include "flowfield/euler/euler_solver_result.h"

#include <algorithm>
#include <cmath>

namespace thlm {

std::vector<int> flowfieldHistoryKeptIndices(int n, int retention)
{
    std::vector<int> kept;
    if (n <= 0)
        return kept;
    if (retention <= 0 || retention >= n) {
        kept.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            kept[static_cast<std::size_t>(i)] = i;
        return kept;
    }
    // Handled apart because the spacing below divides by retention - 1.
    if (retention == 1)
        return {n - 1};
    for (int j = 0; j < retention; ++j) {
        // For n = 10 and retention 3 the positions are 0, 4.5 and 9; the half rounds up, giving 0,
        // 5, 9.
        const int index = static_cast<int>(std::llround(static_cast<double>(n - 1) * j / (retention - 1)));
        if (kept.empty() || kept.back() != index)
            kept.push_back(index);
    }
    if (kept.back() != n - 1)
        kept.push_back(n - 1);
    return kept;
}

namespace {

template <typename T>
void keepOnly(std::vector<T>& series, const std::vector<int>& kept)
{
    // A series that was not recorded stays empty, and a short one loses just the indices past its
    // end.
    if (series.empty())
        return;
    std::vector<T> out;
    out.reserve(kept.size());
    for (const int i : kept)
        if (i < static_cast<int>(series.size()))
            out.push_back(series[static_cast<std::size_t>(i)]);
    series.swap(out);
}

}  // namespace

bool thinFlowfieldResidualHistory(EulerResidualHistory& h, int retention)
{
    std::vector<std::vector<double>*> series = {
        &h.densityResidualHistory, &h.momentumResidualHistory, &h.energyResidualHistory, &h.nuTildeResidualHistory,
        &h.kResidualHistory,       &h.omegaResidualHistory,    &h.totalResidualHistory,  &h.smoothedDensityHistory,
        &h.updateDensityHistory,   &h.updateMomentumHistory,   &h.updateEnergyHistory,   &h.updateNormHistory,
        &h.cflHistory,
    };
    std::size_t n = 0;
    for (const std::vector<double>* s : series)
        n = std::max(n, s->size());
    if (n == 0)
        return false;
    // Numbering precedes thinning: 5 samples kept at 0, 2, 4 carry iterations 1, 3, 5. A second
    // pass would renumber those as 1, 2, 3.
    h.iterationHistory.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        h.iterationHistory[i] = static_cast<int>(i + 1);
    if (retention <= 0 || retention >= static_cast<int>(n))
        return false;
    const std::vector<int> kept = flowfieldHistoryKeptIndices(static_cast<int>(n), retention);
    for (std::vector<double>* s : series)
        keepOnly(*s, kept);
    keepOnly(h.iterationHistory, kept);
    return true;
}

}  // namespace thlm
