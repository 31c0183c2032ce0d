// The quick vehicle against numbers worked out apart from the flight code: a vertical point mass
// integrated here with a fixed step, the energy of a drag-free coast, and the terminal speed
// under a canopy.
#include "flight/flight_solve.h"
#include "flight_fixtures.h"
#include "motors/solid/solid_motor_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using namespace thlm;
using namespace thlm::test;

namespace {

constexpr double kG0 = 9.80665;
constexpr double kEarthRadiusM = 6356766.0;

double gravity(double altitudeM)
{
    const double ratio = kEarthRadiusM / (kEarthRadiusM + altitudeM);
    return kG0 * ratio * ratio;
}

// The 1976 troposphere (every flight here stays below 11 km): pressure and density.
void troposphere(double altitudeM, double& pressure, double& density)
{
    constexpr double kR = 8.31432 / 0.0289644;
    const double h = altitudeM * kEarthRadiusM / (kEarthRadiusM + altitudeM);
    const double t = 288.15 - 0.0065 * h;
    pressure = 101325.0 * std::pow(t / 288.15, kG0 / (0.0065 * kR));
    density = pressure / (kR * t);
}

// A motor as the reference sees it: thrust (vacuum) and propellant consumed at a time.
struct ReferenceMotor {
    std::function<double(double)> thrust;
    std::function<double(double)> consumed;
    double burnTimeS = 0.0;
};

double linear(const std::vector<double>& x, const std::vector<double>& y, double at)
{
    if (at <= x.front())
        return y.front();
    if (at >= x.back())
        return y.back();
    const size_t i = size_t(std::upper_bound(x.begin(), x.end(), at) - x.begin());
    const double f = (at - x[i - 1]) / (x[i] - x[i - 1]);
    return y[i - 1] + f * (y[i] - y[i - 1]);
}

// A motor file's curve, its propellant burnt in proportion to the impulse delivered.
ReferenceMotor referenceOf(const MotorFileData& file)
{
    ReferenceMotor m;
    const std::vector<double> t = file.timeS;
    const std::vector<double> f = file.thrustN;
    std::vector<double> impulse(t.size(), 0.0);
    for (size_t i = 1; i < t.size(); ++i)
        impulse[i] = impulse[i - 1] + 0.5 * (f[i] + f[i - 1]) * (t[i] - t[i - 1]);
    const double total = impulse.back();
    const double propellant = file.propellantMassKg;
    m.thrust = [t, f](double at) { return at >= t.back() ? 0.0 : linear(t, f, at); };
    m.consumed = [t, f, impulse, total, propellant](double at) {
        if (at >= t.back())
            return propellant;
        const size_t i = size_t(std::upper_bound(t.begin(), t.end(), at) - t.begin());
        const double dt = at - t[i - 1];
        const double slope = (f[i] - f[i - 1]) / (t[i] - t[i - 1]);
        const double part = impulse[i - 1] + f[i - 1] * dt + 0.5 * slope * dt * dt;
        return propellant * part / total;
    };
    m.burnTimeS = t.back();
    return m;
}

struct ReferenceFlight {
    double launchAltitudeM = 0.0;
    double liftoffMassKg = 0.0;
    double dragArea = 0.0;   // C_D A
    double exitAreaM2 = 0.0;  // with the nozzle efficiency below, the ambient-pressure correction
    double nozzleEfficiency = 1.0;
};

// Straight up from rest: held on the pad until the thrust exceeds the weight, then
// m dv/dt = T - D - m g by classical fourth-order steps of 0.1 ms under power, 1 ms after.
double referenceApogee(const ReferenceMotor& motor, const ReferenceFlight& flight)
{
    auto thrustAt = [&](double t, double z) {
        double p = 0.0, rho = 0.0;
        troposphere(flight.launchAltitudeM + z, p, rho);
        return std::max(0.0, motor.thrust(t) - flight.exitAreaM2 * p * flight.nozzleEfficiency);
    };
    auto acceleration = [&](double t, double z, double v) {
        double p = 0.0, rho = 0.0;
        troposphere(flight.launchAltitudeM + z, p, rho);
        const double mass = flight.liftoffMassKg - motor.consumed(t);
        const double drag = 0.5 * rho * v * std::fabs(v) * flight.dragArea;
        return (thrustAt(t, z) - drag) / mass - gravity(flight.launchAltitudeM + z);
    };
    double t = 0.0;
    while (acceleration(t, 0.0, 0.0) <= 0.0)
        t += 1e-6;
    double z = 0.0, v = 0.0;
    for (;;) {
        const double h = t < motor.burnTimeS ? 1e-4 : 1e-3;
        const double k1z = v, k1v = acceleration(t, z, v);
        const double k2z = v + h / 2 * k1v, k2v = acceleration(t + h / 2, z + h / 2 * k1z, v + h / 2 * k1v);
        const double k3z = v + h / 2 * k2v, k3v = acceleration(t + h / 2, z + h / 2 * k2z, v + h / 2 * k2v);
        const double k4z = v + h * k3v, k4v = acceleration(t + h, z + h * k3z, v + h * k3v);
        const double zNext = z + h / 6 * (k1z + 2 * k2z + 2 * k3z + k4z);
        const double vNext = v + h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
        if (vNext < 0.0 && t > motor.burnTimeS)
            return z + v * v / (2.0 * -k1v);  // the rest of the rise at this deceleration
        z = zNext;
        v = vNext;
        t += h;
    }
}

const MotorFileData kMotor = motorFileOf({0.0, 0.05, 0.5, 1.2, 1.5}, {0.0, 250.0, 220.0, 180.0, 0.0}, 0.12, 0.25);

FlightResult fly(const ProjectData& project, const FlightVariation& variation = {})
{
    EngineSolveResult result = motorSolveOf(project);
    solveFlight(project, result, variation);
    return result.flight;
}

}  // namespace

TEST(QuickFlightPhysics, ApogeeOfAPointMassOnAMotorFile)
{
    struct Case {
        const char* name;
        double dragCoefficient;
        double tolerance;
        double scale;  // of the thrust, every mass and the drag area: the same equations of motion
    };
    const Case cases[] = {
        {"no drag", 0.0, 1e-3, 1.0},
        {"C_D 0.45 in the 1976 atmosphere", 0.45, 2e-3, 1.0},
        // 55,800 N·s, past the O class that ends at 40,960 N·s: a research motor flies as any other.
        {"the motor and vehicle 200 times over", 0.45, 2e-3, 200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotorFileData motor = kMotor;
        for (double& thrust : motor.thrustN)
            thrust *= c.scale;
        motor.propellantMassKg *= c.scale;
        motor.loadedMassKg *= c.scale;
        const double diameter = 0.041 * std::sqrt(c.scale);
        const ProjectData project = quickProject(motor, 0.8 * c.scale, diameter, c.dragCoefficient);
        const FlightResult r = fly(project);
        ASSERT_TRUE(r.solved) << r.termination_reason.toStdString() << r.errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.termination_reason, QStringLiteral("landed"));
        ReferenceFlight flight;
        flight.liftoffMassKg = (0.8 + 0.25) * c.scale;
        flight.dragArea = c.dragCoefficient * std::numbers::pi / 4.0 * diameter * diameter;
        EXPECT_NEAR(r.liftoff_mass_kg, flight.liftoffMassKg, 1e-12 * flight.liftoffMassKg);
        const double expected = referenceApogee(referenceOf(motor), flight);
        EXPECT_NEAR(r.apogee_m, expected, c.tolerance * expected);
        EXPECT_EQ(r.apogee_downrange_m, 0.0);
        EXPECT_EQ(r.apogee_crossrange_m, 0.0);
    }
}

TEST(QuickFlightPhysics, ApogeeOfASolidMotorWithTheAmbientPressureCorrection)
{
    // The example's KNSB motor on a quick vehicle from a site 300 m up: thrust is the vacuum
    // curve less nozzle efficiency × ambient pressure × exit area.
    ProjectData project = exampleProject("solid_rocket_knsb.json");
    project.flight = FlightInputs{};
    project.flight.launchAltitudeM = 300.0;
    project.flight.vehicleMassKg = 1.2;
    project.flight.bodyDiameterM = 0.066;
    project.flight.dragCoefficient = 0.45;
    project.solid.nozzleEfficiency = 0.92;
    const EngineSolveResult motor = solveSolidMotor(project);
    ASSERT_TRUE(motor.summary.convergence.converged);
    ASSERT_GT(motor.geometry.exitAreaM2, 0.0);
    EngineSolveResult result = motor;
    solveFlight(project, result);
    const FlightResult& r = result.flight;
    ASSERT_TRUE(r.solved) << r.termination_reason.toStdString();

    const BurnCurve& c = motor.burn.curve;
    ReferenceMotor reference;
    reference.thrust = [c](double t) { return t >= c.timeS.back() ? 0.0 : linear(c.timeS, c.thrustVacN, t); };
    reference.consumed = [c](double t) { return c.propellantMassKg.front() - linear(c.timeS, c.propellantMassKg, t); };
    reference.burnTimeS = c.timeS.back();
    ReferenceFlight flight;
    flight.launchAltitudeM = 300.0;
    flight.liftoffMassKg = 1.2 + project.solid.hardwareMassKg + motor.burn.propellantMassKg;
    flight.dragArea = 0.45 * std::numbers::pi / 4.0 * 0.066 * 0.066;
    flight.exitAreaM2 = motor.geometry.exitAreaM2;
    flight.nozzleEfficiency = 0.92;
    EXPECT_NEAR(r.liftoff_mass_kg, flight.liftoffMassKg, 1e-12);
    const double expected = referenceApogee(reference, flight);
    EXPECT_NEAR(r.apogee_m, expected, 2e-3 * expected);
    // Without the correction the flight would go measurably higher: the test sees it.
    flight.exitAreaM2 = 0.0;
    EXPECT_GT(referenceApogee(reference, flight), expected * 1.002);
}

TEST(QuickFlightPhysics, DragFreeCoastConservesEnergy)
{
    const FlightResult r = fly(quickProject(kMotor, 0.8, 0.041, 0.0));
    ASSERT_TRUE(r.solved);
    const FlightCurve& c = r.curve;
    double reference = std::nan("");
    int coastSamples = 0;
    for (size_t k = 0; k < c.time_s.size() && c.time_s[k] <= r.apogee_time_s; ++k) {
        if (c.time_s[k] <= r.burnout_time_s)
            continue;
        const double v = c.velocity_m_s[k];
        const double energy = 0.5 * v * v - kG0 * kEarthRadiusM * kEarthRadiusM / (kEarthRadiusM + c.altitude_m[k]);
        if (std::isnan(reference))
            reference = energy;
        EXPECT_NEAR(energy, reference, 1e-9 * std::fabs(reference)) << "t = " << c.time_s[k];
        ++coastSamples;
    }
    EXPECT_GT(coastSamples, 100);
}

TEST(QuickFlightPhysics, LandsAtTheTerminalSpeedUnderItsCanopy)
{
    ProjectData project = quickProject(kMotor, 0.8, 0.041, 0.45);
    project.flight.parachuteDiameterM = 0.6;
    project.flight.parachuteDragCoefficient = 1.5;
    const FlightResult r = fly(project);
    ASSERT_TRUE(r.solved);
    const double mass = r.curve.mass_kg.back();
    EXPECT_DOUBLE_EQ(mass, 0.8 + 0.25 - 0.12);
    const double canopy = 1.5 * std::numbers::pi / 4.0 * 0.6 * 0.6;
    const double body = 0.45 * std::numbers::pi / 4.0 * 0.041 * 0.041;
    const double terminal = std::sqrt(2.0 * mass * kG0 / (1.225 * (canopy + body)));
    EXPECT_NEAR(r.landing_velocity_m_s, terminal, 5e-3 * terminal);
    // The located landing is the last state above the ground.
    EXPECT_GT(r.curve.altitude_m.back(), 0.0);
    EXPECT_LT(r.curve.altitude_m.back(), 1e-9);
}
