#include "aero3d/flow_result.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Mean pressure coefficient of the body's wall samples with x0 <= x < x1.
double wallCp(const FlowResult& r, double x0, double x1)
{
    double sum = 0.0, area = 0.0;
    for (const WallSample& w : r.wallSamples)
        if (w.part == 0 && w.centre.x >= x0 && w.centre.x < x1) {
            sum += (w.pressurePa - r.pressurePa) / r.dynamicPressurePa * w.areaM2;
            area += w.areaM2;
        }
    return area > 0.0 ? sum / area : std::nan("");
}

}  // namespace

TEST(Aero3dValidation, ConeSurfacePressureIsTheTaylorMaccollValue)
{
    // Sharp cones at zero angle: behind the attached conical shock the surface pressure is constant
    // along the cone, with the Taylor-Maccoll values below. The mesh's cone is a 16-sided pyramid
    // whose faces lean at atan(tan θ·cos(π/16)), 0.98 θ at their centre lines, so the pressure lies
    // between that of the cone and up to 4 % under it.
    const struct {
        double halfAngleDeg;
        double mach;
        double cp;
    } cases[] = {{10.0, 2.0, 0.1045}, {15.0, 2.0, 0.2022}, {10.0, 3.0, 0.0875}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.halfAngleDeg << " deg, Mach " << c.mach);
        MeshSettings s = leastSettings();
        s.bodyColumns = 30;
        s.aheadColumns = 6;
        s.wakeColumns = 4;
        s.radialCells = 20;
        s.sting = true;
        s.farRadiusLengths = 0.6;
        s.wakeLengths = 0.2;
        s.aheadLengths = 0.2;
        const double coneLength = 0.3;
        const Mesh mesh = buildMesh(coneCylinder(c.halfAngleDeg * kPi / 180.0, coneLength, 0.3), {}, s);
        ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
        FlowSettings f;
        f.mach = c.mach;
        f.maxIterations = 400;
        f.threads = 2;
        const FlowResult r = solveFlow(mesh, f);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.converged);
        const double middle = wallCp(r, coneLength / 3.0, 2.0 * coneLength / 3.0);
        EXPECT_LE(middle, c.cp * 1.005) << middle;
        EXPECT_GE(middle, c.cp * 0.96) << middle;
        // Conical: the front and back of the middle agree, away from the tip and the shoulder.
        EXPECT_NEAR(wallCp(r, 0.15 * coneLength, 0.35 * coneLength) / wallCp(r, 0.55 * coneLength, 0.75 * coneLength), 1.0,
                    0.01);
    }
}
