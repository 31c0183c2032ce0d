// A flight's work is bounded whatever its inputs: an input no vehicle has that the checks let pass
// (a parachute of kilometres, a millimetre value typed into a metre field) ends as not converged
// with a sentence once the flight has spent its evaluations, instead of halving its steps for
// minutes; a length far beyond its bound (a body 1e17 m long) is refused before any work.
// The budget is checked by counting the work, never by a clock.
#include "flight/flight_solve.h"
#include "flight_fixtures.h"

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::test;

namespace {

// The budget of a one-stage flight: the base, and a few steps for each interval of its burn curve.
long long budgetOf(const ProjectData& project)
{
    const EngineSolveResult solved = motorSolveOf(project);
    const size_t points = project.flight.motorSource == FlightMotorSource::File
                              ? 32 * (project.flight.motorFile.timeS.size() - 1) + 1
                              : solved.burn.curve.timeS.size();
    return kFlightEvaluationBudget + kFlightEvaluationsPerCurveInterval * static_cast<long long>(points - 1);
}

bool mentionsTheBudget(const FlightResult& r, long long budget)
{
    for (const QString& error : r.errors)
        if (error.startsWith(QStringLiteral("The flight was stopped after %1 evaluations of its equations").arg(budget)))
            return true;
    return false;
}

}  // namespace

TEST(FlightWorkBudget, AbsurdSizesEndAsNotConvergedWithinTheBudget)
{
    struct Case {
        const char* name;
        void (*change)(ProjectData&);
    };
    const Case cases[] = {
        {"a 12 km parachute (millimetres in a metre field)",
         [](ProjectData& p) { p.flight.parachuteDiameterM = 12000.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData project = exampleProject("hybrid_rocket_nitrous.json");
        ASSERT_FALSE(project.flight.vehicle.body.isEmpty());
        c.change(project);
        const CountedFlight flown = flyCounted(project);
        const FlightResult& r = flown.flight;
        EXPECT_FALSE(r.solved);
        // The work stayed within the budget (a refused step still costs the evaluation at its start).
        const long long budget = budgetOf(project);
        EXPECT_EQ(flown.stats.evaluationBudget, budget);
        EXPECT_LE(flown.stats.evaluations, budget + 1000);
        EXPECT_TRUE(flown.stats.budgetSpent);
        EXPECT_EQ(r.termination_reason, QStringLiteral("integration_not_converged"));
        EXPECT_TRUE(mentionsTheBudget(r, budget)) << r.errors.join(QLatin1Char('|')).toStdString();
    }
}

// A body 1e17 m long once spent the whole budget of a one-stage flight and of a two-stage stack
// near lift-off; as a length beyond its bound it is refused before a single evaluation.
TEST(FlightWorkBudget, ABodyBeyondAnyVehicleCostsNoFlightWork)
{
    for (const char* example : {"hybrid_rocket_nitrous.json", "two_stage_rocket.json"}) {
        SCOPED_TRACE(example);
        ProjectData project = exampleProject(example);
        project.flight.vehicle.body[0].lengthM = 1e17;
        const CountedFlight flown = flyCounted(project);
        EXPECT_FALSE(flown.flight.solved);
        EXPECT_FALSE(flown.stats.budgetSpent);
        EXPECT_EQ(flown.stats.evaluations, 0);
        EXPECT_TRUE(flown.flight.errors.contains(
            QStringLiteral("flight.vehicle.body[0].lengthM: must be at most 75000 m (got 1e+17): a larger size is "
                           "taken for a mistake in the input")))
            << flown.flight.errors.join(QLatin1Char('|')).toStdString();
    }
}

// A motor file is not refused for its size: a thrust no motor has (1e17 N on a 1 kg vehicle) is
// flown, and the flight ends, not solved and with its sentence, within its own budget.
TEST(FlightWorkBudget, AnAbsurdThrustEndsWithinTheBudget)
{
    for (double peakN : {1e11, 1e17}) {
        SCOPED_TRACE(peakN);
        const MotorFileData motor = motorFileOf({0.0, 0.05, 0.5, 1.5}, {0.0, peakN, peakN, 0.0}, 0.12, 0.25);
        ASSERT_TRUE(motorFileProblems(motor).isEmpty());
        const ProjectData project = quickProject(motor, 0.8, 0.041, 0.45);
        const CountedFlight flown = flyCounted(project);
        EXPECT_FALSE(flown.flight.solved);
        EXPECT_FALSE(flown.flight.errors.isEmpty());
        EXPECT_LE(flown.stats.evaluations, budgetOf(project) + 1000);
    }
}

// Sound vehicles are nowhere near it: the budget never cuts a real flight short.
TEST(FlightWorkBudget, TheExampleFlightsTakeAFractionOfIt)
{
    for (const char* example : {"solid_rocket_knsb.json", "hybrid_rocket_nitrous.json", "two_stage_rocket.json"}) {
        SCOPED_TRACE(example);
        const ProjectData project = exampleProject(example);
        EngineSolveResult result = motorSolveOf(project);
        FlightIntegrationStats stats;
        solveFlight(project, result, FlightVariation{}, stats);
        EXPECT_TRUE(result.flight.solved) << result.flight.errors.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(stats.budgetSpent);
        EXPECT_LT(stats.evaluations, kFlightEvaluationBudget / 4);
    }
}

