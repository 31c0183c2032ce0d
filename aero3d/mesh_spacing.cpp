/*
 * Places nodes along an interval and shares cells among intervals. The stretched form finds one
 * parameter by bisection and maps even steps through tanh or tan; the fitted form calls it
 * repeatedly with corrected requests. The grown form bisects for a growth ratio instead. The node
 * functions need b above a and positive spacings, and with n of zero or less they return the
 * single node a.
 */
#include "aero3d/mesh_spacing.h"

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

namespace {

// More halvings than a double can resolve; the fixed count means the loop needs no tolerance to
// end.
constexpr int kBisections = 200;

// The y with sinh(y)/y = b (b > 1).
double sinhRoot(double b)
{
    double high = 1.0;
    // sinh(y)/y rises without bound from 1, so doubling always finds an upper end.
    while (std::sinh(high) / high < b)
        high *= 2.0;
    double low = 1e-9;
    for (int i = 0; i < kBisections; ++i) {
        const double mid = 0.5 * (low + high);
        if (std::sinh(mid) / mid < b)
            low = mid;
        else
            high = mid;
    }
    return 0.5 * (low + high);
}

// The y with sin(y)/y = b (b < 1); sin(y)/y falls from 1 to 0 on (0, π).
double sinRoot(double b)
{
    double low = 1e-9;
    double high = 3.141592652589793;
    for (int i = 0; i < kBisections; ++i) {
        const double mid = 0.5 * (low + high);
        if (std::sin(mid) / mid > b)
            low = mid;
        else
            high = mid;
    }
    return 0.5 * (low + high);
}

}  // namespace

std::vector<double> stretchedNodes(int n, double a, double b, double spacingA, double spacingB)
{
    std::vector<double> nodes(static_cast<size_t>(std::max(n, 0)) + 1, a);
    if (n <= 0)
        return nodes;
    const double d = b - a;
    const double sa = std::clamp(spacingA / d, 1e-12, 1.0);
    const double sb = std::clamp(spacingB / d, 1e-12, 1.0);
    const double big = std::sqrt(sb / sa);
    // Compares even spacing with the spacings asked for. On a unit length with n = 10, ends of
    // 0.01 give 10 and crowd the ends through tanh, 0.1 gives 1 and stays even, and 0.2 gives 0.5
    // and widens the ends through tan.
    const double bb = 1.0 / (n * std::sqrt(sa * sb));
    double y = 0.0;
    int form = 0;
    // Near 1 the root y goes to 0 and both quotients below become 0/0, so a narrow band keeps the
    // even nodes.
    if (bb > 1.000000001) {
        y = sinhRoot(bb);
        form = 1;
    } else if (bb < 0.999999999) {
        y = sinRoot(bb);
        form = 2;
    }
    for (int i = 1; i < n; ++i) {
        const double xi = double(i) / n;
        double u = xi;
        if (form == 1)
            u = 0.5 * (1.0 + std::tanh((xi - 0.5) * y) / std::tanh(0.5 * y));
        else if (form == 2)
            u = 0.5 * (1.0 + std::tan((xi - 0.5) * y) / std::tan(0.5 * y));
        // Shifts nodes towards the finer end while 0 and 1 stay put: with sb four times sa, big is
        // 2 and u = 0.5 moves to 1/3.
        nodes[static_cast<size_t>(i)] = a + d * u / (big + (1.0 - big) * u);
    }
    nodes.back() = b;
    return nodes;
}

std::vector<double> grownNodes(int n, double a, double b, double firstSpacing)
{
    std::vector<double> nodes(static_cast<size_t>(std::max(n, 0)) + 1, a);
    if (n <= 0)
        return nodes;
    const double d = b - a;
    double q = 1.0;
    // When n steps of firstSpacing already reach b, no growth is needed and even steps of d / n
    // replace the first spacing.
    if (n * firstSpacing < d) {
        // The length of n growing steps; low starts just above 1 because r = 1 is 0/0. Three steps
        // from 1 over a length of 7 give r = 2, with nodes at 0, 1, 3 and 7.
        auto sum = [&](double r) { return firstSpacing * (std::pow(r, n) - 1.0) / (r - 1.0); };
        double high = 2.0;
        while (sum(high) < d)
            high *= 2.0;
        double low = 1.000000000001;
        for (int i = 0; i < kBisections; ++i) {
            const double mid = 0.5 * (low + high);
            if (sum(mid) < d)
                low = mid;
            else
                high = mid;
        }
        q = 0.5 * (low + high);
    }
    double step = q > 1.0 ? firstSpacing : d / n;
    double x = a;
    for (int i = 1; i < n; ++i) {
        x += step;
        nodes[static_cast<size_t>(i)] = x;
        step *= q;
    }
    nodes.back() = b;
    return nodes;
}

std::vector<double> fittedNodes(int n, double a, double b, double spacingA, double spacingB)
{
    std::vector<double> nodes = stretchedNodes(n, a, b, spacingA, spacingB);
    if (n < 2)
        return nodes;
    const double d = b - a;
    double askA = spacingA;
    double askB = spacingB;
    // Scales each request by wanted over obtained: asking 0.01 and getting 0.0125 makes the next
    // request 0.008. If 60 passes do not meet the tolerance, the last nodes are returned.
    for (int pass = 0; pass < 60; ++pass) {
        const double first = nodes[1] - nodes[0];
        const double last = nodes[static_cast<size_t>(n)] - nodes[static_cast<size_t>(n) - 1];
        if (std::abs(first - spacingA) <= 1e-12 * spacingA && std::abs(last - spacingB) <= 1e-12 * spacingB)
            break;
        askA = std::clamp(askA * spacingA / first, 1e-12 * d, d);
        askB = std::clamp(askB * spacingB / last, 1e-12 * d, d);
        nodes = stretchedNodes(n, a, b, askA, askB);
    }
    return nodes;
}

std::vector<int> divideCells(int cells, const std::vector<double>& lengths, int least)
{
    const int count = static_cast<int>(lengths.size());
    std::vector<int> shares(lengths.size(), 0);
    double whole = 0.0;
    for (double length : lengths)
        whole += length;
    int left = cells;
    for (int k = 0; k < count; ++k) {
        if (k == count - 1) {
            shares[static_cast<size_t>(k)] = left;
            break;
        }
        const double share = whole > 0.0 ? lengths[static_cast<size_t>(k)] * cells / whole : 0.0;
        const int wanted = std::max(least, static_cast<int>(std::lround(share)));
        // Holds back least cells for each later interval. Ten cells over lengths 8, 1, 1 with
        // least 2 give 6, 2, 2: the first wants 8 but may take only 10 - 4.
        const int c = std::min(left - least * (count - 1 - k), wanted);
        shares[static_cast<size_t>(k)] = c;
        left -= c;
    }
    return shares;
}

}  // namespace thlm::aero3d
