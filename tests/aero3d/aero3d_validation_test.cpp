#include "aero3d/flow_result.h"
#include "aero3d/friction_study.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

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

TEST(Aero3dValidation, FlatPlateFrictionReferences)
{
    // Blasius: 0.664/√Re_x; Schlichting's turbulent local friction at Re_x = 10⁶ is 0.00375.
    EXPECT_DOUBLE_EQ(blasiusFlatPlateCf(1e6), 6.64e-4);
    EXPECT_NEAR(schlichtingFlatPlateCf(1e6), 0.003746, 2e-6);
    EXPECT_NEAR(schlichtingFlatPlateCf(1e7), 0.002579, 2e-6);
    EXPECT_EQ(blasiusFlatPlateCf(0.0), 0.0);
    // Compressibility: none at rest; over an adiabatic wall the friction falls with Mach number
    // (about 6 % at Mach 2, 20 % at Mach 5 by Eckert's reference temperature).
    EXPECT_DOUBLE_EQ(eckertLaminarFactor(0.0, 288.15), 1.0);
    EXPECT_NEAR(eckertLaminarFactor(2.0, 288.15), 0.94, 0.02);
    EXPECT_LT(eckertLaminarFactor(5.0, 288.15), eckertLaminarFactor(2.0, 288.15));
}

TEST(Aero3dValidation, FrictionStudyStationsAndAnUnsettledVerdict)
{
    // One short round only: the stations are laid out along the cylinder, each with its run length
    // along the surface from the nose tip, and the verdict says the friction has not settled,
    // whatever the numbers.
    FrictionCase c = laminarFrictionCase();
    c.mesh.bodyColumns = 24;
    c.mesh.radialCells = 16;
    c.mesh.firstCellM = 1e-3;
    c.maxIterations = 101;
    c.threads = 2;
    const FrictionCaseResult r = runFrictionCase(c);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(r.stations.size(), 9u);  // 0.3 m to 1.2 m in 0.1 m
    EXPECT_NEAR(r.stations.front().xM, 0.35, 1e-12);
    EXPECT_NEAR(r.stations.back().xM, 1.15, 1e-12);
    // The 10° cone's slant is 0.3/cos 10° long.
    const double slant = 0.3 / std::cos(10.0 * kPi / 180.0) - 0.3;
    int checked = 0;
    for (size_t k = 0; k < r.stations.size(); ++k) {
        checked += r.stations[k].checked;
        EXPECT_NEAR(r.stations[k].runLengthM, r.stations[k].xM + slant, 1e-12) << k;
        EXPECT_GT(r.stations[k].cf, 0.0) << k;  // the shear drags the body downstream
        if (k > 0)
            EXPECT_GT(r.stations[k].reynolds, r.stations[k - 1].reynolds);
    }
    EXPECT_EQ(checked, 4);
    EXPECT_EQ(r.rounds, 1);
    EXPECT_EQ(r.iterations, 101);
    EXPECT_FALSE(r.converged);
    EXPECT_FALSE(r.passed);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("The friction had not settled after 101 iterations; up to ")))
        << r.message.toStdString();
}

TEST(Aero3dValidation, FrictionStudySettlesInRoundsOnACoarseMesh)
{
    // A coarse laminar case at low pressure, whose thicker layer the few rows still resolve: the
    // study goes on round after round until the friction stops moving, and the settled friction
    // on the cylinder is the flat plate's with Eckert's reference temperature.
    FrictionCase c = laminarFrictionCase();
    c.mesh.bodyColumns = 16;
    c.mesh.radialCells = 14;
    c.mesh.firstCellM = 5e-4;
    c.pressurePa = 2500.0;
    c.roundIterations = 300;
    c.settleChange = 0.01;
    c.maxIterations = 6000;
    c.threads = 2;
    const FrictionCaseResult r = runFrictionCase(c);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.converged) << r.message.toStdString();
    EXPECT_GE(r.rounds, 3);
    EXPECT_EQ(r.iterations, 300 * r.rounds);
    EXPECT_LE(r.lastChange, 0.01);
    int checked = 0;
    for (const FrictionStation& st : r.stations)
        if (st.checked) {
            ++checked;
            EXPECT_NEAR(st.cf / st.reference, 1.0, 0.1) << st.xM;
        }
    EXPECT_GE(checked, 3);
    EXPECT_TRUE(r.passed) << r.message.toStdString();
}

// The converged friction study: minutes of solving, so not part of the regular run. Run it with
// test_aero3d --gtest_also_run_disabled_tests --gtest_filter='*FrictionStudyConverged*'.
TEST(Aero3dValidation, DISABLED_FrictionStudyConvergedAgainstTheFlatPlate)
{
    for (const FrictionCase& c : {laminarFrictionCase(), turbulentFrictionCase()}) {
        const FrictionCaseResult r = runFrictionCase(c);
        std::printf("%s: %lld cells, %d iterations in %d rounds (last change %.2f %%), %.0f s. %s\n",
                    c.name.toUtf8().constData(), r.cells, r.iterations, r.rounds, 100.0 * r.lastChange, r.seconds,
                    r.message.toUtf8().constData());
        std::printf("   x (m)      Re_x        C_f   flat plate   ratio     y+\n");
        for (const FrictionStation& st : r.stations)
            std::printf("  %6.3f  %9.3g  %9.5f  %9.5f  %6.3f  %6.1f%s\n", st.xM, st.reynolds, st.cf, st.reference,
                        st.cf / st.reference, st.yPlus, st.checked ? "  checked" : "");
        std::printf("   slope of ln C_f over ln Re_x: %.3f\n", r.slope);
        EXPECT_TRUE(r.passed) << c.name.toStdString() << ": " << r.message.toStdString();
        // The laminar layer thickens as √x, so its friction falls as Re_x^−0.5.
        if (c.model == FlowModel::Laminar)
            EXPECT_NEAR(r.slope, -0.5, 0.1);
    }
}
