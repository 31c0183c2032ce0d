#pragma once

// The spacing machinery of the mesh generator: point distributions on [0, 1] from a node-density
// function or a geometric growth law, and the cleaned wall contour with its radius lookup.

#include <algorithm>
#include <vector>

namespace thlm {

// `count` values in [0, 1], first 0 and last 1, spaced inversely to density(u) > 0: the cumulative
// trapezoid integral of the density on max(2000, 20 * count) intervals is split into equal shares.
// The density is floored at 1e-9. `integral` is scratch space the caller may reuse between calls.
template <class Density>
void distributeByDensity(int count, const Density& density, std::vector<double>& out, std::vector<double>& integral)
{
    out.clear();
    if (count <= 1) {
        out.push_back(0.0);
        return;
    }
    if (count == 2) {
        out = {0.0, 1.0};
        return;
    }
    const int n = std::max(2000, 20 * count);
    const double dn = static_cast<double>(n);
    integral.resize(static_cast<size_t>(n) + 1);
    integral[0] = 0.0;
    double previous = std::max(density(0.0), 1e-9);
    for (int k = 0; k < n; ++k) {
        const double next = std::max(density(static_cast<double>(k + 1) / dn), 1e-9);
        integral[static_cast<size_t>(k) + 1] = integral[static_cast<size_t>(k)] + 0.5 * (previous + next) / dn;
        previous = next;
    }
    out.resize(static_cast<size_t>(count));
    out[0] = 0.0;
    out[static_cast<size_t>(count) - 1] = 1.0;
    const double total = integral[static_cast<size_t>(n)];
    // The targets rise with m, so the first index reaching each one is found by walking on.
    size_t k = 0;
    for (int m = 1; m <= count - 2; ++m) {
        const double target = total * static_cast<double>(m) / static_cast<double>(count - 1);
        while (k < static_cast<size_t>(n) && integral[k] < target)
            ++k;
        if (k == 0) {
            out[static_cast<size_t>(m)] = 0.0;
            continue;
        }
        const double below = integral[k - 1];
        const double step = integral[k] - below;
        const double fraction = step != 0.0 ? (target - below) / step : 0.0;
        out[static_cast<size_t>(m)] = (static_cast<double>(k - 1) + fraction) / dn;
    }
}

template <class Density>
std::vector<double> distributeByDensity(int count, const Density& density)
{
    std::vector<double> out;
    std::vector<double> integral;
    distributeByDensity(count, density, out, integral);
    return out;
}

// cells + 1 values in [0, 1] growing geometrically from 0: growth clamped to [1.02, 4], first
// spacing to [1e-6, 1/cells]. When that first spacing cannot grow at that rate within the unit
// length the growth is lowered by bisection; otherwise the first spacing is raised to fill it.
std::vector<double> geometricDistribution(int cells, double firstFraction, double growth);

// The sampled wall radius against x, ordered by x.
struct WallContour {
    std::vector<double> x;
    std::vector<double> r;

    // Piecewise linear, held at the end radii outside the sampled range.
    double radiusAt(double xq) const;
};

}  // namespace thlm
