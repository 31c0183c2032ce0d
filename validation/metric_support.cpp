/*
 * Interpolates and integrates sampled curves given as two parallel columns. Where the columns
 * differ in length, only the samples present in both are used. Both lookups need xs in ascending
 * order, because they find the interval by binary search; they differ in what they do beyond the
 * ends.
 */
#include "validation/metric_support.h"

#include <algorithm>

namespace thlm::validation {

double interpolateHeld(const std::vector<double>& xs, const std::vector<double>& ys, double x)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    // NaN must leave here: it fails both end tests below and would reach the search.
    if (n == 0 || std::isnan(x))
        return kNaN;
    if (x <= xs.front())
        return ys.front();
    if (x >= xs[n - 1])
        return ys[n - 1];
    // x now lies strictly between the end samples, so lo and hi are both valid. With xs 0, 1, 3
    // and ys 10, 20, 40, x = 2 gives hi = 2 and 20 + 20 * 1 / 2 = 30.
    const auto upper = std::upper_bound(xs.begin(), xs.begin() + static_cast<long>(n), x);
    const std::size_t hi = static_cast<std::size_t>(upper - xs.begin());
    const std::size_t lo = hi - 1;
    const double span = xs[hi] - xs[lo];
    if (!(span > 0.0))
        return ys[hi];
    return ys[lo] + (ys[hi] - ys[lo]) * (x - xs[lo]) / span;
}

bool interpolateInside(const std::vector<double>& xs, const std::vector<double>& ys, double x, double& value)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    // The comparisons are negated so that a NaN x is refused too.
    if (n < 2 || !(x >= xs.front()) || !(x <= xs[n - 1]))
        return false;
    // The first sample above x ends the interval; x equal to the last sample takes the last one.
    auto upper = std::upper_bound(xs.begin(), xs.begin() + static_cast<long>(n), x);
    std::size_t hi = static_cast<std::size_t>(upper - xs.begin());
    if (hi >= n)
        hi = n - 1;
    if (hi == 0)
        hi = 1;
    const std::size_t lo = hi - 1;
    const double span = xs[hi] - xs[lo];
    value = span > 0.0 ? ys[lo] + (ys[hi] - ys[lo]) * (x - xs[lo]) / span : ys[hi];
    return true;
}

double trapezoid(const std::vector<double>& xs, const std::vector<double>& ys)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    double sum = 0.0;
    for (std::size_t i = 1; i < n; ++i)
        sum += 0.5 * (ys[i] + ys[i - 1]) * (xs[i] - xs[i - 1]);
    return sum;
}

}  // namespace thlm::validation
