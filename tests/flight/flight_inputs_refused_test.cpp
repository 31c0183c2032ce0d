// A flight refuses what it cannot fly: each bad input gives its sentence and the flight's code,
// and nothing is flown.
#include "flight/flight_solve.h"
#include "flight_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace thlm;
using namespace thlm::test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rises to 250 N within 0.05 s and burns out at 1.5 s, for an impulse of about 279 N·s. With the
// 0.8 kg vehicle of goodProject and the 0.25 kg loaded motor, the peak thrust is some 24 times the
// weight, so a refusal in these tests does not come from a motor too weak to lift.
const MotorFileData kMotor = motorFileOf({0.0, 0.05, 0.5, 1.2, 1.5}, {0.0, 250.0, 220.0, 180.0, 0.0}, 0.12, 0.25);

// The baseline that the refusal tests spoil one input at a time. It has to pass each check itself,
// or the sentence of the spoiled input would not stand alone. The rail is there so that a row
// adding wind or an angle does not also meet the rule that these need a rail, and the main
// parachute so that its drag coefficient and deploy height have something to apply to.
ProjectData goodProject()
{
    ProjectData project = quickProject(kMotor, 0.8, 0.041, 0.45);
    project.flight.railLengthM = 1.5;
    project.flight.parachuteDiameterM = 0.6;
    project.flight.parachuteDragCoefficient = 1.5;
    return project;
}

// Solves the motor if the project needs it, then flies. A refusal comes back in the returned
// record as a termination reason and a list of errors, so callers read the outcome there.
FlightResult fly(const ProjectData& project)
{
    EngineSolveResult result = motorSolveOf(project);
    solveFlight(project, result);
    return result.flight;
}

}  // namespace

// A project without flight inputs is not an error. The solver leaves attempted false and the
// reason empty, which sets this state apart from a refused flight, where attempted is true and the
// reason is invalid_input. The record is still cleared, so numbers of an earlier flight cannot be
// taken for current ones.
TEST(FlightInputsRefused, NoFlightAtAllIsNotAttempted)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    EngineSolveResult result;
    result.flight.apogee_m = 123.0;  // left from an earlier flight: reset
    solveFlight(project, result);
    EXPECT_FALSE(result.flight.attempted);
    EXPECT_EQ(result.flight.apogee_m, 0.0);
    EXPECT_TRUE(result.flight.termination_reason.isEmpty());
}

TEST(FlightInputsRefused, EachBadInputGivesItsSentence)
{
    // One row of the table: change spoils a fresh set of good inputs, and message is the complete
    // sentence expected as the first error, including the offending value as the flight prints it.
    struct Case {
        const char* name;
        std::function<void(FlightInputs&)> change;
        QString message;
    };
    // Limits are mostly probed just past their edge: 36 against 35 m, 31 against 30 m/s, 361
    // against 360 degrees, 10001 against 10000 m. A wind layer's lower bound is the altitude of
    // the layer below it, with the ground as 0 for the first, so 400 after 500 is refused with 500
    // in the sentence. Rules that join two inputs, such as wind without a rail, set both fields in
    // one lambda through the comma operator.
    const Case cases[] = {
        {"vehicle mass NaN", [](FlightInputs& f) { f.vehicleMassKg = kNaN; },
         "flight.vehicleMassKg: must be a finite number >= 0 kg (got nan)"},
        {"vehicle mass negative", [](FlightInputs& f) { f.vehicleMassKg = -1; },
         "flight.vehicleMassKg: must be a finite number >= 0 kg (got -1)"},
        {"body diameter 0", [](FlightInputs& f) { f.bodyDiameterM = 0; },
         "flight.bodyDiameterM: must be a finite number > 0 m (got 0)"},
        {"body diameter infinite", [](FlightInputs& f) { f.bodyDiameterM = kInf; },
         "flight.bodyDiameterM: must be a finite number > 0 m (got inf)"},
        {"body diameter 1e17 m", [](FlightInputs& f) { f.bodyDiameterM = 1e17; },
         "flight.bodyDiameterM: must be at most 35 m (got 1e+17): a larger size is taken for a mistake in the "
         "input"},
        {"body diameter 36 m", [](FlightInputs& f) { f.bodyDiameterM = 36; },
         "flight.bodyDiameterM: must be at most 35 m (got 36): a larger size is taken for a mistake in the "
         "input"},
        {"drag coefficient negative", [](FlightInputs& f) { f.dragCoefficient = -0.1; },
         "flight.dragCoefficient: must be a finite number >= 0 (got -0.1)"},
        {"wind too strong", [](FlightInputs& f) { f.windSpeedMS = 31; },
         "flight.windSpeedMS: must be from 0 to 30 m/s (got 31)"},
        {"wind NaN", [](FlightInputs& f) { f.windSpeedMS = kNaN; },
         "flight.windSpeedMS: must be from 0 to 30 m/s (got nan)"},
        {"first layer on the ground", [](FlightInputs& f) { f.windAloft = {{0, 5, 90}}; },
         "flight.windAloft[0].altitudeM: must be above 0 m (the layer below) and at most 30000 m (got 0)"},
        {"layers out of order", [](FlightInputs& f) { f.windAloft = {{500, 5, 90}, {400, 5, 90}}; },
         "flight.windAloft[1].altitudeM: must be above 500 m (the layer below) and at most 30000 m (got 400)"},
        {"layer too high", [](FlightInputs& f) { f.windAloft = {{30001, 5, 90}}; },
         "flight.windAloft[0].altitudeM: must be above 0 m (the layer below) and at most 30000 m (got 30001)"},
        {"layer speed", [](FlightInputs& f) { f.windAloft = {{100, -81, 90}}; },
         "flight.windAloft[0].speedMS: must be from -80 to 80 m/s (got -81)"},
        {"layer bearing", [](FlightInputs& f) { f.windAloft = {{100, 5, 361}}; },
         "flight.windAloft[0].directionDeg: must be a bearing from 0 to 360 degrees (got 361)"},
        {"layer bearing infinite", [](FlightInputs& f) { f.windAloft = {{100, 5, -kInf}}; },
         "flight.windAloft[0].directionDeg: must be a bearing from 0 to 360 degrees (got -inf)"},
        {"wind bearing", [](FlightInputs& f) { f.windDirectionDeg = -1; },
         "flight.windDirectionDeg: must be a bearing from 0 to 360 degrees (got -1)"},
        {"rail bearing", [](FlightInputs& f) { f.launchAzimuthDeg = kNaN; },
         "flight.launchAzimuthDeg: must be a bearing from 0 to 360 degrees (got nan)"},
        {"site too high", [](FlightInputs& f) { f.launchAltitudeM = 10001; },
         "flight.launchAltitudeM: must be from -500 m to 10000 m above mean sea level (got 10001)"},
        {"rail too tilted", [](FlightInputs& f) { f.launchAngleDeg = -30.5; },
         "flight.launchAngleDeg: must be from -30 to 30 degrees from the vertical (got -30.5)"},
        {"rail negative", [](FlightInputs& f) { f.railLengthM = -2; },
         "flight.railLengthM: must be a finite number >= 0 m (got -2)"},
        {"no rail in a wind", [](FlightInputs& f) { f.railLengthM = 0, f.windSpeedMS = 5; },
         "flight.railLengthM: a rail length is needed with wind or a launch angle"},
        {"no rail with a wind aloft", [](FlightInputs& f) { f.railLengthM = 0, f.windAloft = {{300, 9, kNaN}}; },
         "flight.railLengthM: a rail length is needed with wind or a launch angle"},
        {"no rail at an angle", [](FlightInputs& f) { f.railLengthM = 0, f.launchAngleDeg = 2; },
         "flight.railLengthM: a rail length is needed with wind or a launch angle"},
        {"parachute diameter", [](FlightInputs& f) { f.parachuteDiameterM = -0.5; },
         "flight.parachuteDiameterM: must be a finite number >= 0 m (got -0.5)"},
        {"parachute without drag", [](FlightInputs& f) { f.parachuteDragCoefficient = 0; },
         "flight.parachuteDragCoefficient: a parachute needs a drag coefficient > 0 (got 0)"},
        {"drogue diameter", [](FlightInputs& f) { f.drogueDiameterM = kInf; },
         "flight.drogueDiameterM: must be a finite number >= 0 m (got inf)"},
        {"drogue without drag", [](FlightInputs& f) { f.drogueDiameterM = 0.2, f.drogueDragCoefficient = kNaN; },
         "flight.drogueDragCoefficient: a drogue needs a drag coefficient > 0 (got nan)"},
        {"deploy height negative", [](FlightInputs& f) { f.mainDeployAltitudeM = -1; },
         "flight.mainDeployAltitudeM: must be a finite number >= 0 m (got -1)"},
        {"deploy height without a main", [](FlightInputs& f) { f.parachuteDiameterM = 0, f.mainDeployAltitudeM = 150; },
         "flight.mainDeployAltitudeM: a deploy height is given but no main parachute"},
        {"quick numbers beside a built vehicle",
         [](FlightInputs& f) { f.vehicle = exampleProject("solid_rocket_knsb.json").flight.vehicle; },
         "flight: vehicleMassKg, bodyDiameterM and dragCoefficient must be 0 (or left out) with a built vehicle "
         "(flight.vehicle), which supplies them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so that one row's bad value cannot leak into the next.
        ProjectData project = goodProject();
        c.change(project.flight);
        const FlightResult r = fly(project);
        // A refused flight still counts as attempted: the inputs asked for one, but it could not
        // be flown.
        EXPECT_TRUE(r.attempted);
        EXPECT_FALSE(r.solved);
        EXPECT_EQ(r.termination_reason, QStringLiteral("invalid_input"));
        // Has to be an ASSERT, because first() on an empty list is not allowed. A failure here
        // leaves the whole test, so later rows do not run.
        ASSERT_FALSE(r.errors.isEmpty());
        // Only the first sentence is compared, so a row may raise further ones; the full list is
        // printed when the comparison fails.
        EXPECT_EQ(r.errors.first(), c.message) << r.errors.join(QLatin1Char('\n')).toStdString();
        // No sample at all shows that the inputs were refused before the integration recorded
        // anything.
        EXPECT_TRUE(r.curve.time_s.empty());
    }
    // -0 is not negative, and a layer without a direction passes.
    ProjectData project = goodProject();
    // Negative zero compares equal to 0, so it passes a check for >= 0, while a check of the sign
    // bit would refuse it. The loaded motor still gives the flight 0.25 kg to carry.
    project.flight.vehicleMassKg = -0.0;
    // NaN is accepted as the direction of a layer aloft, unlike windDirectionDeg and
    // launchAzimuthDeg, where it is refused.
    project.flight.windAloft = {{300, 9, kNaN}};
    EXPECT_TRUE(fly(project).solved);
}

TEST(FlightInputsRefused, ReadingProblemsComeFirstAndEveryCheckRuns)
{
    ProjectData project = goodProject();
    // Sentences collected while the project was read. They are passed on unchanged and are enough
    // to refuse the flight, even if the values themselves could be flown.
    project.flight.problems = {QStringLiteral("flight.x: unknown key")};
    project.flight.windSpeedMS = 40;
    project.flight.launchAltitudeM = -600;
    const FlightResult r = fly(project);
    EXPECT_EQ(r.termination_reason, QStringLiteral("invalid_input"));
    // Comparing the whole list fixes both count and order: the reading problem, then wind, then
    // altitude. If checking stopped at the first bad value, the altitude sentence would be
    // missing.
    EXPECT_EQ(r.errors, (QList<QString>{QStringLiteral("flight.x: unknown key"),
                                        QStringLiteral("flight.windSpeedMS: must be from 0 to 30 m/s (got 40)"),
                                        QStringLiteral("flight.launchAltitudeM: must be from -500 m to 10000 m above "
                                                       "mean sea level (got -600)")}));
}

TEST(FlightInputsRefused, MotorsThatCannotBeFlown)
{
    struct Case {
        const char* name;
        MotorFileData file;
        QString message;
    };
    // The single point lies at time 0, so no point follows it and there is no curve to fly. In the
    // unsorted file the points count from 0: point 2 at 0.3 s comes after point 1 at 0.5 s, and
    // the sentence names the point that steps back.
    const Case cases[] = {
        {"no motor file", MotorFileData{}, "flight.motorFile: no motor file imported"},
        {"one point", motorFileOf({0.0}, {10.0}, 0.1, 0.2),
         "flight.motorFile: the thrust curve needs at least two points after time 0"},
        {"unsorted times", motorFileOf({0.0, 0.5, 0.3, 1.0}, {0.0, 10.0, 10.0, 0.0}, 0.1, 0.2),
         "flight.motorFile: times must increase (point 2 at 0.3 s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData project = goodProject();
        project.flight.motorFile = c.file;
        // Added to each row to show that reading problems also come before the motor file's own
        // error, and that neither hides the other.
        project.flight.problems = {QStringLiteral("flight.y: unknown key")};
        const FlightResult r = fly(project);
        EXPECT_EQ(r.termination_reason, QStringLiteral("invalid_input"));
        EXPECT_EQ(r.errors, (QList<QString>{QStringLiteral("flight.y: unknown key"), c.message}));
    }

    // The project's motor: a liquid result, an unconverged solid, a regulated oxygen supply.
    ProjectData project = goodProject();
    // From here on the curve is taken from the solve result passed to solveFlight. The motor file
    // that goodProject supplied is still in the project but no longer counts, so the empty result
    // below leaves nothing to fly.
    project.flight.motorSource = FlightMotorSource::Project;
    EngineSolveResult result;
    solveFlight(project, result);
    EXPECT_EQ(result.flight.termination_reason, QStringLiteral("no_motor_curve"));
    EXPECT_EQ(result.flight.errors,
              QList<QString>{QStringLiteral("The flight needs a solved solid or hybrid motor: there is no burn curve to "
                                            "fly.")});

    // A hand-made hybrid result with just enough to pass as a solved motor: converged, a valid
    // burn, and curve columns of two points each. The columns must stay equally long, since they
    // describe the same two instants.
    EngineSolveResult hybrid;
    hybrid.summary.engineType = EngineType::Hybrid;
    hybrid.summary.convergence.converged = true;
    hybrid.burn.valid = true;
    hybrid.burn.curve.timeS = {0.0, 1.0};
    hybrid.burn.curve.thrustVacN = {100.0, 0.0};
    hybrid.burn.curve.thrustAmbientN = {100.0, 0.0};
    hybrid.burn.curve.chamberPressurePa = {1e6, 0.0};
    hybrid.burn.curve.massFlowKgS = {0.1, 0.0};
    hybrid.burn.curve.propellantMassKg = {0.1, 0.0};
    // The feed mode is what the two runs below differ in, so the refusal here and the warning
    // there can be put down to it.
    hybrid.hybrid.feed.mode = HybridFeedMode::RegulatedGas;
    // The flight is written into the record it is given, so each run works on a copy and the
    // hybrid template stays as it was.
    result = hybrid;
    solveFlight(project, result);
    EXPECT_EQ(result.flight.termination_reason, QStringLiteral("no_oxidizer_mass"));
    // Guards the first() below and also shows that the feed is the sole complaint.
    ASSERT_EQ(result.flight.errors.size(), 1);
    EXPECT_TRUE(result.flight.errors.first().startsWith(QStringLiteral("The regulated oxygen supply's bottle")));

    // The same motor with a pressurized liquid feed has the oxidizer mass it needs, so it gets
    // past the refusal and draws a warning about the pressurant instead.
    hybrid.hybrid.feed.mode = HybridFeedMode::PressurizedLiquid;
    result = hybrid;
    solveFlight(project, result);
    ASSERT_FALSE(result.flight.warnings.isEmpty());
    EXPECT_TRUE(result.flight.warnings.first().startsWith(QStringLiteral("PRESSURANT NOT CARRIED — ")));
}

TEST(FlightInputsRefused, HugeMotorFileIsNotRefusedForItsLength)
{
    // A curve of 5000 points is flown as 160 000, with a sample at every one of them after lift-off;
    // the coast after them keeps its own curve-length limit and lands.
    std::vector<double> t(5000), f(5000);
    // Spreads the points evenly from 0 to 2 s, about 0.0004 s apart. Dividing by size - 1 puts the
    // last one at exactly 2.0 s, which the burnout check below compares without a tolerance.
    // Thrust stays at 40 N and drops to 0 only at the last point, which closes the curve.
    for (size_t i = 0; i < t.size(); ++i) {
        t[i] = 2.0 * double(i) / double(t.size() - 1);
        f[i] = i + 1 == t.size() ? 0.0 : 40.0;
    }
    ProjectData project = quickProject(motorFileOf(t, f, 0.05, 0.15), 0.5, 0.03, 0.4);
    FlightResult r = fly(project);
    // Landing is the outcome that matters: had the burn's samples used up the curve-length limit,
    // the flight would have ended before the ground.
    EXPECT_EQ(r.termination_reason, QStringLiteral("landed")) << r.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(r.burnout_time_s, 2.0);
    // 40 N lifts the 0.7 kg vehicle at once: every curve point but the first is a sample.
    EXPECT_GT(r.curve.time_s.size(), 32u * 4999u);
}

TEST(FlightInputsRefused, EndlessDescentEndsAtTheTimeLimit)
{
    // Up to some 12 km on 2000 N·s, then down at little more than 1 m/s under a 3.9 m canopy: the
    // descent would outlast the two-hour limit.
    ProjectData project = quickProject(motorFileOf({0.0, 0.05, 2.0, 2.05}, {0.0, 1000.0, 1000.0, 0.0}, 1.0, 1.5),
                                       1.0, 0.1, 0.0);
    // After burnout 1.5 kg hangs from a canopy of about 11.9 m² with a coefficient of 1.5. At sea
    // level that settles at sqrt(2 * 14.7 / (1.225 * 17.9)), about 1.16 m/s, and 7200 s at this
    // rate cover only some 8.3 km. Thinner air makes the upper part faster, so a much smaller
    // canopy or a lower apogee would let the flight land in time and the test would lose its
    // point.
    project.flight.parachuteDiameterM = 3.9;
    project.flight.parachuteDragCoefficient = 1.5;
    const FlightResult r = fly(project);
    // A reason of its own, apart from invalid_input: the inputs were good and the flight was
    // flown, but it did not reach the ground.
    EXPECT_EQ(r.termination_reason, QStringLiteral("flight_time_limit"));
    EXPECT_EQ(r.errors, QList<QString>{QStringLiteral("The descent was not finished within 7200 s of flight or 60000 "
                                                      "curve points.")});
    EXPECT_FALSE(r.solved);
    // The samples flown so far are kept although the flight is unsolved, and the last one lies
    // past the limit, not on it.
    EXPECT_GT(r.curve.time_s.back(), 7200.0);
}

TEST(FlightInputsRefused, EveryNumberRefusesNaNInfinitiesAndItsRange)
{
    // Each number of the single-stage inputs set to NaN, both infinities and a value just outside
    // its range, one at a time: one sentence each, naming the input and the value.
    struct Input {
        const char* name;
        std::function<void(FlightInputs&, double)> set;
        QString message;  // %1: the value as the flight writes it
        std::vector<double> outOfRange;
        // True only for the direction of a wind layer, where NaN is a legal value and must not be
        // expected to fail.
        bool nanAllowed = false;
    };
    // Each row must trigger one sentence and no other, so it relies on the rest of goodProject
    // being good. A layer row writes a whole layer with sound neighbours around the tested number,
    // and the drogue coefficient row also sets a 0.2 m drogue, because goodProject does not set
    // one. A lower limit that is itself excluded is probed with the limit, as 0 for the body
    // diameter.
    const Input inputs[] = {
        {"vehicleMassKg", [](FlightInputs& f, double v) { f.vehicleMassKg = v; },
         "flight.vehicleMassKg: must be a finite number >= 0 kg (got %1)", {-1e-9}},
        {"bodyDiameterM", [](FlightInputs& f, double v) { f.bodyDiameterM = v; },
         "flight.bodyDiameterM: must be a finite number > 0 m (got %1)", {0.0, -0.05}},
        {"dragCoefficient", [](FlightInputs& f, double v) { f.dragCoefficient = v; },
         "flight.dragCoefficient: must be a finite number >= 0 (got %1)", {-0.01}},
        {"windSpeedMS", [](FlightInputs& f, double v) { f.windSpeedMS = v; },
         "flight.windSpeedMS: must be from 0 to 30 m/s (got %1)", {-0.5, 30.5}},
        {"windAloft[0].altitudeM", [](FlightInputs& f, double v) { f.windAloft = {{v, 5.0, 90.0}}; },
         "flight.windAloft[0].altitudeM: must be above 0 m (the layer below) and at most 30000 m (got %1)",
         {-10.0, 30000.5}},
        {"windAloft[0].speedMS", [](FlightInputs& f, double v) { f.windAloft = {{300.0, v, 90.0}}; },
         "flight.windAloft[0].speedMS: must be from -80 to 80 m/s (got %1)", {-80.5, 80.5}},
        {"windAloft[0].directionDeg", [](FlightInputs& f, double v) { f.windAloft = {{300.0, 5.0, v}}; },
         "flight.windAloft[0].directionDeg: must be a bearing from 0 to 360 degrees (got %1)", {-0.5, 360.5}, true},
        {"windDirectionDeg", [](FlightInputs& f, double v) { f.windDirectionDeg = v; },
         "flight.windDirectionDeg: must be a bearing from 0 to 360 degrees (got %1)", {-0.5, 360.5}},
        {"launchAzimuthDeg", [](FlightInputs& f, double v) { f.launchAzimuthDeg = v; },
         "flight.launchAzimuthDeg: must be a bearing from 0 to 360 degrees (got %1)", {-0.5, 360.5}},
        {"launchAltitudeM", [](FlightInputs& f, double v) { f.launchAltitudeM = v; },
         "flight.launchAltitudeM: must be from -500 m to 10000 m above mean sea level (got %1)", {-500.5, 10000.5}},
        {"launchAngleDeg", [](FlightInputs& f, double v) { f.launchAngleDeg = v; },
         "flight.launchAngleDeg: must be from -30 to 30 degrees from the vertical (got %1)", {-30.5, 30.5}},
        {"railLengthM", [](FlightInputs& f, double v) { f.railLengthM = v; },
         "flight.railLengthM: must be a finite number >= 0 m (got %1)", {-0.1}},
        {"parachuteDiameterM", [](FlightInputs& f, double v) { f.parachuteDiameterM = v; },
         "flight.parachuteDiameterM: must be a finite number >= 0 m (got %1)", {-0.1}},
        {"parachuteDragCoefficient", [](FlightInputs& f, double v) { f.parachuteDragCoefficient = v; },
         "flight.parachuteDragCoefficient: a parachute needs a drag coefficient > 0 (got %1)", {0.0, -1.5}},
        {"drogueDiameterM", [](FlightInputs& f, double v) { f.drogueDiameterM = v; },
         "flight.drogueDiameterM: must be a finite number >= 0 m (got %1)", {-0.1}},
        {"drogueDragCoefficient",
         [](FlightInputs& f, double v) { f.drogueDiameterM = 0.2, f.drogueDragCoefficient = v; },
         "flight.drogueDragCoefficient: a drogue needs a drag coefficient > 0 (got %1)", {0.0, -1.5}},
        {"mainDeployAltitudeM", [](FlightInputs& f, double v) { f.mainDeployAltitudeM = v; },
         "flight.mainDeployAltitudeM: must be a finite number >= 0 m (got %1)", {-1.0}},
    };
    for (const Input& input : inputs) {
        std::vector<double> values = input.outOfRange;
        // A row with two finite values, such as windSpeedMS, is thus flown five times: -0.5, 30.5,
        // both infinities and NaN. The layer direction gets four.
        values.insert(values.end(), {kInf, -kInf});
        if (!input.nanAllowed)
            values.push_back(kNaN);
        for (double value : values) {
            // Must match the way the flight prints numbers, six significant digits in the shortest
            // form. That is enough for 30000.5 to appear in full, while -1e-9 becomes -1e-09.
            const QString got = QString::number(value, 'g', 6);
            SCOPED_TRACE(std::string(input.name) + " = " + got.toStdString());
            ProjectData project = goodProject();
            input.set(project.flight, value);
            const FlightResult r = fly(project);
            EXPECT_FALSE(r.solved);
            EXPECT_EQ(r.termination_reason, QStringLiteral("invalid_input"));
            // The whole list is compared, so a second sentence about the same value, or about an
            // input that depends on it, fails the test as well.
            EXPECT_EQ(r.errors, QList<QString>{input.message.arg(got)});
        }
    }
}
