// The per-cell form of the HLL flux that the time-accurate right-hand side uses must give the same
// bits as the face-by-face flux, for supersonic, subsonic and non-physical states alike: the march
// is required to be bit-for-bit reproducible.
#include "flowfield/transient/transient_hll_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace thlm {
namespace {

bool sameBits(const EulerFlux& a, const EulerFlux& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

TEST(TransientHllCells, FluxIsBitIdenticalToTheFaceFlux)
{
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> rho(1e-3, 30.0), p(1e2, 1e7), u(-3000.0, 3000.0), angle(0.0, 6.283185307179586);
    const double gamma = 1.22965;
    int upwindLeft = 0, upwindRight = 0, mixed = 0;
    for (int k = 0; k < 20000; ++k) {
        EulerPrimitiveState l{rho(random), u(random), u(random), p(random)};
        EulerPrimitiveState r{rho(random), u(random), u(random), p(random)};
        if (k % 97 == 0)
            l.rho = 0.0;  // no sound speed on one side
        if (k % 89 == 0)
            r.p = -r.p;
        const double a = angle(random);
        const double nx = std::cos(a), nr = std::sin(a);
        const TransientHllCell L = transientHllCell(l, gamma);
        const TransientHllCell R = transientHllCell(r, gamma);
        const EulerFlux fast = transientHllFlux(L, R, L.ux * nx + L.ur * nr, R.ux * nx + R.ur * nr, nx, nr);
        const EulerFlux face = eulerHllFlux(l, r, nx, nr, gamma);
        ASSERT_TRUE(sameBits(fast, face)) << "case " << k;
        const double unL = l.ux * nx + l.ur * nr, unR = r.ux * nx + r.ur * nr;
        if (std::min(unL - L.c, unR - R.c) >= 0.0)
            ++upwindLeft;
        else if (std::max(unL + L.c, unR + R.c) <= 0.0)
            ++upwindRight;
        else
            ++mixed;
    }
    // All three branches of the flux were exercised.
    EXPECT_GT(upwindLeft, 100);
    EXPECT_GT(upwindRight, 100);
    EXPECT_GT(mixed, 100);
}

TEST(TransientHllCells, CellValuesAreTheConservedStateAndSoundSpeed)
{
    const EulerPrimitiveState w{1.2, 300.0, -40.0, 101325.0};
    const TransientHllCell c = transientHllCell(w, 1.4);
    EXPECT_DOUBLE_EQ(c.c, std::sqrt(1.4 * 101325.0 / 1.2));
    EXPECT_DOUBLE_EQ(c.mx, 360.0);
    EXPECT_DOUBLE_EQ(c.mr, -48.0);
    EXPECT_DOUBLE_EQ(c.e, 101325.0 / 0.4 + 0.5 * 1.2 * (300.0 * 300.0 + 40.0 * 40.0));
    EXPECT_EQ(transientHllCell({0.0, 1.0, 0.0, 1.0}, 1.4).c, 0.0);
    EXPECT_EQ(transientHllCell({1.0, 1.0, 0.0, -1.0}, 1.4).c, 0.0);
}

}  // namespace
}  // namespace thlm
