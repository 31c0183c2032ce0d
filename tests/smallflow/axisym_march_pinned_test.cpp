// The marcher's arithmetic pinned bit for bit: a short march over a cone at Mach 2 on a coarse body
// mesh and over an injecting bore with an outlet, hashed over every state component and every
// reported update measure. Reordering the arithmetic of the march (to make it faster) must leave
// these hashes unchanged; a change that means to alter the results must say why here.

#include "smallflow/axisym.h"
#include "smallflow/body_flow.h"
#include "tests/smallflow/axisym_test_meshes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace thlm::axisym {
namespace {

using Label = FlowfieldBoundaryLabel;

// FNV-1a over the bit patterns of the values.
struct BitHash {
    std::uint64_t value = 14695981039346656037ull;
    void add(double d)
    {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
        for (int b = 0; b < 8; ++b, bits >>= 8) {
            value ^= bits & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

std::uint64_t hashOfMarch(const Geometry& g, const Conditions& c, std::vector<State> state, int iterations)
{
    BitHash h;
    MarchSettings s;
    s.maxIterations = iterations;
    s.tolerance = 0.0;
    s.progress = [&](int, double update) {
        h.add(update);
        return true;
    };
    const MarchResult r = march(g, c, s, state, {});
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.iterations, iterations);
    h.add(r.update);
    h.add(r.outletMassFlow);
    for (const State& u : state)
        for (double v : u)
            h.add(v);
    return h.value;
}

TEST(AxisymMarchPinned, ConeAtMachTwoAndAnInjectingBoreMarchTheSameBits)
{
    {
        BodyProfile p;
        const double nose = 0.3, radius = nose * std::tan(10.0 * M_PI / 180.0);
        for (int j = 0; j <= 40; ++j) {
            p.x.push_back(nose * j / 40.0);
            p.radius.push_back(p.x.back() * radius / nose);
        }
        for (int j = 1; j <= 20; ++j) {
            p.x.push_back(nose + 0.3 * j / 20.0);
            p.radius.push_back(radius);
        }
        p.length = 0.6;
        p.referenceArea = M_PI * radius * radius;
        p.joints = {nose};
        BodyMeshSettings ms;
        ms.bodyCells = 40;
        ms.upstreamCells = 8;
        ms.downstreamCells = 10;
        ms.radialCells = 20;
        const Geometry g = buildGeometry(bodyMesh(p, ms), [](Label label, const Face&) {
            if (label == Label::Axis)
                return Boundary::Axis;
            if (label == Label::Farfield)
                return Boundary::Farfield;
            return Boundary::Wall;
        });
        ASSERT_TRUE(g.valid);
        Conditions c;
        const double speed = 2.0 * std::sqrt(1.4 * 287.05307204706463 * 288.15);
        c.gasConstant = 287.05307204706463;
        c.farfield = {101325.0 / (287.05307204706463 * 288.15), speed, 0.0, 101325.0};
        const std::vector<State> start(g.cellArea.size(), toConserved(c.farfield, 1.4));
        EXPECT_EQ(hashOfMarch(g, c, start, 151), 14241999484661874744ull);
    }
    {
        test::RectangleSides sides;
        sides.bottom = Label::Axis;
        sides.top = Label::Wall;
        sides.left = Label::Inlet;
        sides.right = Label::Outlet;
        const Geometry g = buildGeometry(test::rectangleMesh(0.0, 0.4, 0.0, 0.02, 40, 8, sides), [](Label label, const Face&) {
            if (label == Label::Axis)
                return Boundary::Axis;
            if (label == Label::Outlet)
                return Boundary::Outlet;
            if (label == Label::Wall)
                return Boundary::Injection;
            return Boundary::Wall;
        });
        ASSERT_TRUE(g.valid);
        Conditions c;
        c.gamma = 1.2;
        c.gasConstant = 300.0;
        c.injectionMassFlux = 20.0;
        c.injectionTemperature = 2000.0;
        const std::vector<State> start(g.cellArea.size(), toConserved({5.0, 30.0, 0.0, 3.0e6}, 1.2));
        EXPECT_EQ(hashOfMarch(g, c, start, 151), 2597463065709696181ull);
    }
}

} // namespace
} // namespace thlm::axisym
