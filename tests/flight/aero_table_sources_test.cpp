// Where a 3-D CFD aero table answers and where the build-up does: below the table's Mach numbers
// (its first row for the normal force and centre of pressure, the build-up for the drag), inside
// it, above it and beyond its last angle. Checked in the drag and loads the vehicle analysis and
// the studio read and in the flight's equations at one state each.
#include "flight/flight_equations.h"
#include "flight_fixtures.h"
#include "motors/solid/solid_motor_solve.h"
#include "vehicle/aero_table.h"
#include "vehicle/atmosphere.h"
#include "vehicle/free_body_loads.h"
#include "vehicle/vehicle_analysis.h"
#include "vehicle/vehicle_drag.h"
#include "vehicle/vehicle_mass_state.h"
#include "vehicle/vehicle_stability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;
using namespace thlm::test;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// A viscous table whose values are bilinear in Mach number and angle, so that its interpolation
// is exact and the expected values are these closed forms.
double tableCn(double mach, double alphaDeg) { return 0.02 * alphaDeg * (1.0 + 0.2 * mach); }
double tableXcp(double mach, double alphaDeg) { return 0.55 + 0.004 * alphaDeg + 0.02 * mach; }
double tableCaBody(double mach) { return 0.05 + 0.1 * mach; }  // 0.10 to 0.14 over the rows

VehicleAeroTable viscousTable(const ProjectData& project)
{
    VehicleAeroTable t;
    t.mach = {0.5, 0.7, 0.9};
    t.alphaDeg = {2.0, 5.0, 10.0};
    for (double m : t.mach)
        for (double a : t.alphaDeg) {
            t.cn.push_back(tableCn(m, a));
            t.xcpM.push_back(tableXcp(m, a));
            t.caBody.push_back(tableCaBody(m));
        }
    t.viscous = true;
    t.shapeKey = vehicleShapeKey(project.flight.vehicle);
    t.source = QStringLiteral("test");
    return t;
}

struct SourceCase {
    const char* where;
    double mach;
    double alphaDeg;
    bool forceFromTable;  // normal force and centre of pressure
    double tableMach;     // the Mach number of the row the table gives
    bool dragFromTable;
};

const SourceCase kCases[] = {
    {"below the table's Mach numbers", 0.3, 4.0, true, 0.5, false},
    {"inside the table", 0.7, 4.0, true, 0.7, true},
    {"inside, between rows and angles", 0.8, 7.5, true, 0.8, true},
    {"above the table's Mach numbers", 1.2, 4.0, false, 0.0, false},
    {"beyond the table's last angle", 0.7, 14.0, false, 0.0, false},
};

struct Vehicles {
    ProjectData project = exampleProject("solid_rocket_knsb.json");
    ProjectData withTable = project;
    EngineSolveResult motor = solveSolidMotor(project);
    VehicleBuild buildUp;
    VehicleBuild table;
    Vehicles()
    {
        withTable.flight.vehicle.aeroTable = viscousTable(project);
        buildUp = buildVehicle(project);
        table = buildVehicle(withTable);
    }
};

double bodyPlanformArea(const VehicleGeometry& g)
{
    double area = 0.0;
    for (const VehicleSection& s : g.sections)
        area += s.planformAreaM2;
    return area;
}

double bodyPlanformCentroid(const VehicleGeometry& g)
{
    double area = 0.0, moment = 0.0;
    for (const VehicleSection& s : g.sections) {
        area += s.planformAreaM2;
        moment += s.planformAreaM2 * s.planformCentroidM;
    }
    return moment / area;
}

}  // namespace

TEST(AeroTableSources, TheVehicleAnalysisTakesTheTableOnlyWhereItAnswers)
{
    Vehicles v;
    ASSERT_TRUE(v.table.ok) << v.table.errors.join(' ').toStdString();
    ASSERT_FALSE(v.table.geometry.aeroTable.isEmpty());
    const VehicleGeometry& g = v.table.geometry;
    const double reynolds = 3e6;
    for (const SourceCase& c : kCases) {
        SCOPED_TRACE(c.where);
        const double alpha = c.alphaDeg * kDeg;
        const DragBuildUp drag = vehicleDrag(g, c.mach, reynolds, 0.0, alpha);
        const DragBuildUp buildUp = vehicleDrag(v.buildUp.geometry, c.mach, reynolds, 0.0, alpha);
        EXPECT_NEAR(drag.bodyPressureCd, c.dragFromTable ? tableCaBody(c.mach) : buildUp.bodyPressureCd, 1e-12);
        EXPECT_NEAR(drag.totalCd - drag.bodyPressureCd, buildUp.totalCd - buildUp.bodyPressureCd, 1e-12);
        // The loads match the table's normal force where it answers.
        const VehicleMassState mass = vehicleMassAt(v.table, v.motor, 0.0);
        const double q = 20000.0;
        const VehicleLoads loads = vehicleLoadsAt(g, mass, c.mach, alpha, q, 41);
        EXPECT_EQ(loads.from_cfd_table, c.forceFromTable);
        if (c.forceFromTable && loads.valid)
            EXPECT_NEAR(loads.normal_force_n, q * g.referenceAreaM2 * tableCn(c.tableMach, c.alphaDeg),
                        1e-9 * std::fabs(loads.normal_force_n));
    }
    // The sweep at zero angle: the table's axial force from its first Mach number to its last,
    // the build-up below and above.
    VehicleResult analysed;
    analyseVehicle(v.table, v.motor, 0.0, analysed);
    VehicleResult plain;
    analyseVehicle(v.buildUp, v.motor, 0.0, plain);
    const VehicleMachSweep& sweep = analysed.mach_sweep;
    ASSERT_EQ(sweep.mach.size(), 150u);
    int fromTable = 0;
    for (size_t k = 0; k < sweep.mach.size(); ++k) {
        const double m = sweep.mach[k];
        const bool inside = m >= 0.5 - 1e-12 && m <= 0.9 + 1e-12;
        fromTable += inside;
        EXPECT_NEAR(sweep.cd_body_pressure[k], inside ? tableCaBody(m) : plain.mach_sweep.cd_body_pressure[k], 1e-12)
            << "Mach " << m;
        EXPECT_EQ(sweep.cp_station_m[k], plain.mach_sweep.cp_station_m[k]);
    }
    EXPECT_EQ(fromTable, 21);  // Mach 0.50 to 0.90 in steps of 0.02
    EXPECT_EQ(analysed.cd_body_pressure_label,
              QStringLiteral("Body and fins' pressure (3-D CFD, Mach 0.50 to 0.90; outside it nose, transitions)"));
}

TEST(AeroTableSources, TheFlightsEquationsTakeTheTableOnlyWhereItAnswers)
{
    Vehicles v;
    ASSERT_TRUE(v.table.ok);
    const VehicleGeometry& g = v.table.geometry;
    FlightInputs still;
    FlightModel model;
    model.geometry = &g;
    model.build = &v.table;
    model.solveResult = &v.motor;
    model.referenceAreaM2 = g.referenceAreaM2;
    model.liftoffMassKg = 2.5;
    model.pitchDynamics = true;
    model.inputs = &still;
    model.bodyPlanformAreaM2 = bodyPlanformArea(g);
    model.bodyPlanformCentroidM = bodyPlanformCentroid(g);
    const double timeS = 3.0;
    const VehicleMassState mass = vehicleMassAt(v.table, v.motor, timeS);
    const AtmosphereState air = standardAtmosphere(0.0);
    const double area = g.referenceAreaM2;

    for (const SourceCase& c : kCases) {
        SCOPED_TRACE(c.where);
        const double alpha = c.alphaDeg * kDeg;
        const double speed = c.mach * air.speedOfSoundMS;
        // Pointing up, the air met from above and the east: α in the east-up plane, no turning rate.
        FlightState s{};
        setAxis(s, Vec3{0.0, 0.0, 1.0});
        setVelocity(s, Vec3{speed * std::sin(alpha), 0.0, speed * std::cos(alpha)});
        FlightSample sample;
        flightStateAt(model, s, BurnPoint{}, false, false, timeS, 0.0, sample);
        ASSERT_NEAR(sample.angleOfAttackRad, alpha, 1e-12);
        const double q = sample.dynamicPressurePa;

        // Drag: the build-up's friction, fins and base with the table's body drag or the build-up's.
        const double reynolds = air.densityKgM3 * speed * g.lengthM / air.viscosityPaS;
        const DragBuildUp buildUpDrag = vehicleDrag(v.buildUp.geometry, c.mach, reynolds, 0.0, alpha);
        const double expectedCd = buildUpDrag.totalCd - buildUpDrag.bodyPressureCd +
                                  (c.dragFromTable ? tableCaBody(c.mach) : buildUpDrag.bodyPressureCd);
        EXPECT_NEAR(sample.dragCoefficient, expectedCd, 1e-12);

        // From the accelerations: the normal force N along the crossflow and the moment about the
        // centre of gravity, whose ratio places the centre of pressure.
        const double sinAlpha = std::sin(alpha);
        const double normal = -sample.accelerationMS2.e * sample.massKg / sinAlpha - sample.dragN;
        const double moment = sample.angularAccelerationRadS2.n * mass.pitchInertiaKgM2 / sinAlpha;
        const double cp = mass.cgM + moment / normal;
        double expectedNormal = 0.0;
        double expectedCp = 0.0;
        if (c.forceFromTable) {
            expectedNormal = q * area * tableCn(c.tableMach, c.alphaDeg) / sinAlpha;
            expectedCp = tableXcp(c.tableMach, c.alphaDeg);
        } else {
            const VehicleStability st = vehicleStability(v.buildUp.geometry, c.mach, 0.0);
            const double bodyLift = 1.1 * q * model.bodyPlanformAreaM2 * sinAlpha;
            expectedNormal = q * area * st.cnAlpha + bodyLift;
            expectedCp = (q * area * st.cnAlpha * st.cpM + bodyLift * model.bodyPlanformCentroidM) / expectedNormal;
        }
        EXPECT_NEAR(normal, expectedNormal, 1e-9 * expectedNormal);
        EXPECT_NEAR(cp, expectedCp, 1e-9);

        // The sources the integrator holds over a step are those the state calls for.
        const FlightAeroSources sources = flightAeroSourcesAt(model, s, false, 0.0);
        EXPECT_EQ(sources.normalFromTable, c.forceFromTable);
        EXPECT_EQ(sources.bodyDrag == BodyDragSource::AeroTable, c.dragFromTable);
        // Held, they give the same rates as the state's own choice.
        const FlightState natural = flightRatesAt(model, s, BurnPoint{}, false, false, timeS, 0.0);
        const FlightState held = flightRatesAt(model, s, BurnPoint{}, false, false, timeS, 0.0, &sources);
        for (size_t i = 0; i < natural.size(); ++i)
            EXPECT_NEAR(held[i], natural[i], 1e-12 * (1.0 + std::fabs(natural[i]))) << "rate " << i;
    }
}
