// The Mach and angle sweep's table flown by the flight of the example vehicle (subsonic and
// stable, up to Mach 0.97): the flight with the 3-D CFD's normal force and centre of pressure must
// climb about as high as the build-up's, and the normal-force slope at 2° must agree with the
// build-up's below Mach 0.8. Its twenty solutions, transonic ones among them, take from minutes (a
// small mesh) to hours (the coarse preset), so these checks are kept out of the suite's run:
//   build/tests/pages/flight/test_pages_flight --gtest_also_run_disabled_tests \
//       --gtest_filter='AeroTableFlight.DISABLED_*'
// runs them. The suite runs the same sweep path on the least mesh (body3d_window_test.cpp).
#include "tests/pages/flight/flight_window.h"

#include "pages/flight/body3d_texts.h"

#include <QCheckBox>
#include <QComboBox>

#include <cmath>
#include <cstdio>

namespace thlm::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The build-up's value of a curve against Mach number, by straight lines.
double curveAt(const std::vector<double>& mach, const std::vector<double>& value, double m)
{
    std::size_t i = 0;
    while (i + 2 < mach.size() && mach[i + 1] < m)
        ++i;
    return value[i] + (value[i + 1] - value[i]) * (m - mach[i]) / (mach[i + 1] - mach[i]);
}

class AeroTableFlight : public FlightWindow {
protected:
    // Sweeps on the mesh, flies the table and returns the apogees without and with it.
    // With checkSlope, also the normal-force slope at 2° below Mach 0.8 against the build-up's.
    void sweepAndFly(const aero3d::MeshSettings& mesh, bool checkSlope, double& buildUpApogee, double& tableApogee)
    {
        window->testSolveMotorCase();
        ASSERT_TRUE(window->lastResult.flight.solved);
        ASSERT_LT(window->lastResult.flight.max_mach, 1.0) << "the example is meant to stay subsonic";
        buildUpApogee = window->lastResult.flight.apogee_m;
        pages().aeroModelCombo->setCurrentIndex(1);
        pages().sweepMeshHook = [mesh](bool) { return mesh; };
        window->flowQuestionHook = [](const QString&, const QString&) { return true; };
        window->solveBody3dSweepFromUi();
        const aero3d::SweepResult& sweep = pages().flows.aeroSweep;
        ASSERT_TRUE(sweep.ok) << window->testStatusText().toStdString();

        const VehicleMachSweep& buildUp = window->lastResult.flight.vehicle.mach_sweep;
        for (const aero3d::SweepPoint& p : sweep.points) {
            if (!checkSlope || std::fabs(p.alphaDeg - 2.0) > 1e-9 || p.mach >= 0.8)
                continue;
            const double slope = p.cn / std::sin(2.0 * kPi / 180.0);
            const double reference = curveAt(buildUp.mach, buildUp.cn_alpha_per_rad, p.mach);
            EXPECT_NEAR(slope, reference, 0.15 * reference) << "Mach " << p.mach;
        }

        pages().aeroUse3dTableCheck->setChecked(true);
        ASSERT_FALSE(window->project.flight.vehicle.aeroTable.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        window->testSolveMotorCase();
        ASSERT_TRUE(window->lastResult.flight.solved);
        tableApogee = window->lastResult.flight.apogee_m;
    }
};

TEST_F(AeroTableFlight, DISABLED_ASmallMeshSweepFlownClimbsAboutAsHighAsTheBuildUp)
{
    aero3d::MeshSettings mesh = body3dPresetMeshSettings(0.25, false);
    mesh.sting = true;
    pages().sweepIterationHook = 3000;
    double buildUp = 0.0, table = 0.0;
    // On this mesh (eight cells round the half model) C_N / sin 2° comes out about twice the
    // build-up's slope, so only the flight is checked here; the coarse preset checks the slope.
    sweepAndFly(mesh, false, buildUp, table);
    if (HasFatalFailure())
        return;
    EXPECT_NEAR(table, buildUp, 0.05 * buildUp);
    std::printf("apogee: build-up %.1f m, 3-D CFD table %.1f m\n", buildUp, table);
}

TEST_F(AeroTableFlight, DISABLED_ACoarseSweepFlownClimbsWithin5PercentOfTheBuildUp)
{
    aero3d::MeshSettings mesh = body3dPresetMeshSettings(0.5, false);
    mesh.sting = true;
    double buildUp = 0.0, table = 0.0;
    sweepAndFly(mesh, true, buildUp, table);
    if (HasFatalFailure())
        return;
    EXPECT_NEAR(table, buildUp, 0.05 * buildUp);
    std::printf("apogee: build-up %.1f m, 3-D CFD table %.1f m\n", buildUp, table);
}

}  // namespace
}  // namespace thlm::test
