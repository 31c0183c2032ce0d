/*
 * Builds the geometric point distribution and looks up the wall radius by interpolation.
 * geometricDistribution first settles a compatible pair of first spacing and rate, using
 * seriesLength, and then accumulates the positions and normalises them.
 */
#include "flowfield/mesh/mesh_spacing.h"

#include <cmath>

namespace thlm {
namespace {

// The span of `cells` spacings growing from `first` at rate q.
double seriesLength(double first, double q, int cells)
{
    // The closed form is 0 / 0 at q = 1, where the sum is plainly first * cells.
    if (std::fabs(q - 1.0) < 1e-12)
        return first * cells;
    return first * (std::pow(q, cells) - 1.0) / (q - 1.0);
}

}  // namespace

std::vector<double> geometricDistribution(int cells, double firstFraction, double growth)
{
    if (cells <= 1)
        return {0.0, 1.0};
    const double q = std::clamp(growth, 1.02, 4.0);
    double first = std::clamp(firstFraction, 1e-6, 1.0 / cells);
    double rate = q;
    // Four cells at growth 2 span 15 first spacings. A first spacing of 0.2 would reach 3, so the
    // rate drops to about 1.15; one of 0.05 reaches 0.75, so it rises to 1/15.
    if (seriesLength(first, q, cells) >= 1.0) {
        double lo = 1.000000001;
        double hi = q;
        for (int halving = 0; halving < 200; ++halving) {
            const double mid = 0.5 * (lo + hi);
            if (seriesLength(first, mid, cells) > 1.0)
                hi = mid;
            else
                lo = mid;
        }
        rate = 0.5 * (lo + hi);
    } else {
        first = (q - 1.0) / (std::pow(q, cells) - 1.0);
    }
    std::vector<double> positions(static_cast<size_t>(cells) + 1);
    positions[0] = 0.0;
    double spacing = first;
    for (int k = 1; k <= cells; ++k) {
        positions[static_cast<size_t>(k)] = positions[static_cast<size_t>(k) - 1] + spacing;
        spacing *= rate;
    }
    // Dividing by the sum removes rounding drift, and the end is set to exactly 1.
    const double total = positions[static_cast<size_t>(cells)];
    for (int k = 1; k < cells; ++k)
        positions[static_cast<size_t>(k)] /= total;
    positions[static_cast<size_t>(cells)] = 1.0;
    return positions;
}

double WallContour::radiusAt(double xq) const
{
    if (x.empty())
        return 0.0;
    if (xq <= x.front())
        return r.front();
    if (xq >= x.back())
        return r.back();
    // The end tests above guarantee k >= 1, so k - 1 is a valid index.
    const size_t k = static_cast<size_t>(std::lower_bound(x.begin(), x.end(), xq) - x.begin());
    const double x0 = x[k - 1];
    const double x1 = x[k];
    const double fraction = x1 != x0 ? (xq - x0) / (x1 - x0) : 0.0;
    return r[k - 1] + (r[k] - r[k - 1]) * fraction;
}

}  // namespace thlm
