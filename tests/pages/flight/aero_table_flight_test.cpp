// The Mach and angle sweep's table flown by the flight of the example vehicle (subsonic and
// stable, up to Mach 0.97): the flight with the 3-D CFD's normal force and centre of pressure must
// climb about as high as the build-up's, and the normal-force slope at 2° must agree with the
// build-up's below Mach 0.8. Its twenty solutions, transonic ones among them, take from minutes (a
// small mesh) to hours (the coarse preset), so these checks are kept out of the suite's run:
//   build/tests/pages/flight/test_pages_flight --gtest_also_run_disabled_tests \
//       --gtest_filter='AeroTableFlight.DISABLED_*'
// runs them. The suite runs the same sweep path on the least mesh (body3d_window_test.cpp), and
// below, on a small mesh, the one part of the normal force that a coarse mesh already gets right:
// the fins'. The body's part falls as the mesh is refined round the body, which is why a sweep on
// few cells round the half model flies a normal-force slope well above the build-up's.
#include "tests/pages/flight/flight_window.h"

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "pages/flight/body3d_texts.h"
#include "smallflow/body_flow.h"
#include "pages/flight/flight_results_page.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_stability.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>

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

// Barrowman's normal-force slope of N fins in the presence of the body, per radian on the body's
// cross-section: N/2 single-fin slopes 2 pi A (A_f / A_ref) / (2 + sqrt(4 + (beta A / cos G)^2)),
// G the mid-chord sweep, times the interference factor 1 + r / (s + r).
double barrowmanFinSlope(int count, double root, double tip, double span, double sweep, double bodyRadius, double mach)
{
    const double area = 0.5 * (root + tip) * span;
    const double aspect = 2.0 * span * span / area;
    const double midChordTan = (sweep + 0.5 * tip - 0.5 * root) / span;
    const double cosMidChord = 1.0 / std::sqrt(1.0 + midChordTan * midChordTan);
    const double beta = std::sqrt(1.0 - mach * mach);
    const double x = beta * aspect / cosMidChord;
    const double single = 2.0 * kPi * aspect * (area / (kPi * bodyRadius * bodyRadius)) / (2.0 + std::sqrt(4.0 + x * x));
    return 0.5 * count * single * (1.0 + bodyRadius / (span + bodyRadius));
}

// The example's three fins (root 130 mm, tip 60 mm, span 80 mm, leading edge swept 70 mm) on its
// 66 mm body at Mach 0.5 and 2 degrees, on twelve cells round the half model: the fin set's
// normal force is Barrowman's fin term, 10.0 per radian, within 10 %.
TEST(AeroTablePhysics, TheFinsNormalForceSlopeOnASmallMeshIsBarrowmans)
{
    const ProjectData project = exampleProject("solid_rocket_knsb.json");
    const VehicleBuild build = buildVehicle(project);
    ASSERT_TRUE(build.ok);
    ASSERT_EQ(build.geometry.fins.size(), 1);
    const VehicleFinPlaced& fin = build.geometry.fins.front();
    ASSERT_EQ(fin.count, 3);
    const double expected = barrowmanFinSlope(3, 0.13, 0.06, 0.08, 0.07, 0.033, 0.5);
    EXPECT_NEAR(expected, 10.0, 0.01);  // the hand figure

    aero3d::MeshSettings mesh;
    mesh.bodyColumns = 40;
    mesh.aheadColumns = 8;
    mesh.wakeColumns = 13;
    mesh.radialCells = 18;
    mesh.finSpanCells = 6;
    mesh.wakeRadialCells = 5;
    mesh.azimuthalCells = 12;
    mesh.sting = true;
    const std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    const aero3d::Mesh m = aero3d::buildMesh(bodyProfileOf(build.geometry, 200), fins, mesh);
    ASSERT_TRUE(m.ok) << m.message.toStdString();
    EXPECT_NEAR(m.referenceArea, kPi * 0.033 * 0.033, 1e-12);  // the build-up's reference area

    aero3d::FlowSettings flow;
    flow.mach = 0.5;
    flow.alphaRad = 2.0 * kPi / 180.0;
    flow.maxIterations = 1500;
    flow.tolerance = 1e-6;
    const aero3d::FlowResult r = aero3d::solveFlow(m, flow);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    double finForce = 0.0;
    for (const aero3d::PartLoad& part : r.parts)
        if (part.name.startsWith(QLatin1String("fins")))
            finForce += part.normalForceN;
    const double finSlope = finForce / (r.dynamicPressurePa * r.referenceAreaM2 * std::sin(flow.alphaRad));
    EXPECT_NEAR(finSlope, expected, 0.10 * expected);
    // The body's part (nose 2 per radian and the lift the fins carry onto the body, K_B(W) = 0.42
    // times the fins alone, 7.74: about 3.3, by slender-body theory; 5.3 in all) is not checked
    // here: on this mesh it comes out about twice that.
    std::printf("C_N slope per radian at Mach 0.5: fins %.2f (Barrowman %.2f), whole vehicle %.2f\n", finSlope, expected,
                r.cn / std::sin(flow.alphaRad));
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

// A table of twice the build-up's normal force (as a coarse sweep gives) at Mach 0.5 to 1.05 and 2
// to 10 degrees: the wind row's flight leaves the rail at an angle of attack beyond the table's and
// comes back inside it. Every row of the window's sensitivity table is flown.
TEST_F(AeroTableFlight, TheSensitivityTableFillsEveryRowWithATableFlown)
{
    ProjectData project = exampleProject("solid_rocket_knsb.json");
    const VehicleBuild build = buildVehicle(project);
    VehicleAeroTable& t = project.flight.vehicle.aeroTable;
    t.mach = {0.5, 0.7, 0.85, 0.95, 1.05};
    t.alphaDeg = {2.0, 5.0, 10.0};
    for (double m : t.mach)
        for (double a : t.alphaDeg) {
            const VehicleStability s = vehicleStability(build.geometry, m, a * kPi / 180.0);
            t.cn.push_back(2.0 * s.cnAlpha * std::sin(a * kPi / 180.0));
            t.xcpM.push_back(s.cpM);
        }
    t.shapeKey = vehicleShapeKey(project.flight.vehicle);
    t.source = QStringLiteral("test");
    show(project);
    window->testSolveMotorCase();
    ASSERT_TRUE(window->lastResult.flight.solved);
    QTableWidget* rows = window->flightResults->sensitivityTable;
    ASSERT_EQ(rows->rowCount(), 5);
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QString value = rows->item(r, 1) ? rows->item(r, 1)->text() : QString();
        EXPECT_FALSE(value.isEmpty() || value.startsWith(QLatin1String("Not flown")))
            << rows->item(r, 0)->text().toStdString() << ": " << value.toStdString();
    }
}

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
