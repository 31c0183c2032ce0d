/*
 * Checks the dispersion run, which flies a project many times with drawn changes and gathers the
 * apogees and landings into statistics. Two studies, each a project with its own flown baseline,
 * are built once and shared read-only, so a test that needs other inputs copies the project first.
 * Hooks in the run options replace the flight or the thread start, which lets a test inject
 * failures or record which thread flew. Many checks rest on exact repetition: a run on one worker
 * is the reference for other worker counts, and a run with failures is held against an undisturbed
 * one.
 */
#include "flight/flight_dispersion.h"
#include "flight/flight_solve.h"
#include "platform/processor_count.h"
#include "study_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

namespace thlm {
namespace {

using test::flownBaseline;
using test::quickDragFreeProject;

// The baseline must be solved from this same project, since a run takes both and the tests compare
// dispersed flights with the baseline's apogee.
struct Study {
    ProjectData project;
    EngineSolveResult baseline;
};

const Study& quickStudy()
{
    // A function-local static is built at the first call and reused by later tests, so the
    // baseline is flown once per process. Returning it const keeps one test from changing the
    // inputs of another.
    static const Study study = [] {
        Study s{quickDragFreeProject(), {}};
        s.baseline = flownBaseline(s.project);
        return s;
    }();
    return study;
}

// Fixture Q on a rail in a wind, with every spread, so the landings scatter in both directions.
const Study& windyStudy()
{
    static const Study study = [] {
        Study s{quickDragFreeProject(), {}};
        // A reference into the study's own project, so the inputs below must be set before the
        // baseline is flown from that project.
        FlightInputs& f = s.project.flight;
        f.railLengthM = 1.0;
        f.windSpeedMS = 4.0;
        f.windDirectionDeg = 250.0;
        // The second layer gives no direction of its own: NaN there means the surface direction is
        // used, so both kinds of layer are flown.
        f.windAloft = {{300.0, 8.0, 290.0}, {900.0, 12.0, std::numeric_limits<double>::quiet_NaN()}};
        // The order of the values matters: wind speed comes first, wind direction second, drag
        // fourth, rail angle sixth and the number of flights last, here 24. The rail length set
        // above is what allows the wind and rail angle spreads.
        f.dispersion = {1.0, 15.0, 5.0, 5.0, 2.0, 2.0, 24};
        s.baseline = flownBaseline(s.project);
        return s;
    }();
    return study;
}

// The worker count is passed through the options; an empty progress means that nothing is reported
// and nothing can stop the run.
FlightDispersionResult runWith(const Study& s, int workers, const DispersionProgress& progress = {})
{
    DispersionRunOptions options;
    options.workers = workers;
    return flightDispersion(s.project, s.baseline, progress, options);
}

// Compares with exact equality, not a tolerance, because a run has to repeat to the last bit
// whichever worker flew which flight.
void expectIdentical(const FlightDispersionResult& a, const FlightDispersionResult& b)
{
    // A fatal check, as the loop at the end indexes both lists by the size of the first. It leaves
    // only this helper, not the test that called it.
    ASSERT_EQ(a.flights.size(), b.flights.size());
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.solvedCount, b.solvedCount);
    // Pointers to members let one loop compare all these figures. A NaN in either result would
    // fail here, as NaN is not equal to itself.
    for (auto member : {&FlightDispersionResult::apogeeMeanM, &FlightDispersionResult::apogeeStdM,
                        &FlightDispersionResult::apogeeMinM, &FlightDispersionResult::apogeeMaxM,
                        &FlightDispersionResult::landingMeanEastM, &FlightDispersionResult::landingMeanNorthM,
                        &FlightDispersionResult::landingVarianceEastM2, &FlightDispersionResult::landingCovarianceM2,
                        &FlightDispersionResult::landingVarianceNorthM2, &FlightDispersionResult::ellipseMajorM,
                        &FlightDispersionResult::ellipseMinorM, &FlightDispersionResult::ellipseMajorBearingDeg,
                        &FlightDispersionResult::farthestLandingM})
        EXPECT_EQ(a.*member, b.*member);
    for (size_t i = 0; i < a.flights.size(); ++i) {
        EXPECT_EQ(a.flights[i].solved, b.flights[i].solved) << i;
        EXPECT_EQ(a.flights[i].apogeeM, b.flights[i].apogeeM) << i;
        EXPECT_EQ(a.flights[i].landingDownrangeM, b.flights[i].landingDownrangeM) << i;
        EXPECT_EQ(a.flights[i].landingCrossrangeM, b.flights[i].landingCrossrangeM) << i;
    }
}

// Counts the solved marks on the flights themselves, because a run that was stopped leaves
// solvedCount at 0 even where some flights were flown.
int flown(const FlightDispersionResult& r)
{
    int count = 0;
    for (const DispersionFlight& f : r.flights)
        count += f.solved;
    return count;
}

// The refusals are ranked: baseline not flown, no spread, number of flights, then the missing
// rail. Cases with two faults at once pin that order.
TEST(FlightDispersion, RefusalsInTheirOrder)
{
    const Study& q = quickStudy();
    ASSERT_TRUE(q.baseline.flight.solved);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString unflown = QStringLiteral("Fly the vehicle first.");
    const QString noSpread = QStringLiteral("Give at least one spread.");
    const QString count = QStringLiteral("The number of flights must be from 2 to 2000.");
    const QString rail = QStringLiteral("A spread in wind or rail angle needs a rail length.");
    struct Case {
        const char* name;
        DispersionSpreads spreads;
        bool solvedBaseline;
        QString error;
    };
    // For example, {1, 0, 0, 0, 0, 0, 2001} has both a bad count and a wind spread without a rail,
    // and the count is what gets reported. A spread that is NaN or negative counts as not given,
    // so a NaN wind speed beside a direction spread of 10 still leads to the rail refusal.
    const Case cases[] = {
        {"baseline not flown", {0, 0, 5, 0, 0, 0, 100}, false, unflown},
        {"not flown comes before no spread", {0, 0, 0, 0, 0, 0, 100}, false, unflown},
        {"no spread", {0, 0, 0, 0, 0, 0, 100}, true, noSpread},
        {"spreads not numbers", {nan, nan, nan, nan, nan, nan, 100}, true, noSpread},
        {"negative spreads", {-1, -1, -1, -1, -1, -1, 100}, true, noSpread},
        {"no spread comes before the count", {0, 0, 0, 0, 0, 0, 1}, true, noSpread},
        {"one flight", {0, 0, 5, 0, 0, 0, 1}, true, count},
        {"2001 flights", {0, 0, 5, 0, 0, 0, 2001}, true, count},
        {"the count comes before the rail", {1, 0, 0, 0, 0, 0, 2001}, true, count},
        {"wind speed without a rail", {1, 0, 0, 0, 0, 0, 100}, true, rail},
        {"wind direction without a rail", {nan, 10, 5, 0, 0, 0, 100}, true, rail},
        {"rail angle without a rail", {0, 0, 0, 0, 0, 1, 100}, true, rail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData project = q.project;
        project.flight.dispersion = c.spreads;
        // A default-constructed solve result stands for a vehicle that has not been flown.
        const FlightDispersionResult r =
            flightDispersion(project, c.solvedBaseline ? q.baseline : EngineSolveResult{}, {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.flights.empty());
        EXPECT_EQ(r.spreads.flights, c.spreads.flights);  // the spreads are kept on a refusal
    }
}

TEST(FlightDispersion, TwoAndTwoThousandFlightsAreAccepted)
{
    const Study& q = quickStudy();
    // A stand-in flight: what is checked here is the count, not the flying.
    DispersionRunOptions options;
    // The flight's index serves as its apogee, so the expected statistics are known in closed form
    // without any flying.
    options.flyFlight = [](int index, const ProjectData&, EngineSolveResult& r, const FlightVariation&) {
        r.flight.solved = true;
        r.flight.apogee_m = double(index);
    };
    for (int flights : {2, 2000}) {
        ProjectData project = q.project;
        project.flight.dispersion.flights = flights;
        const FlightDispersionResult r = flightDispersion(project, q.baseline, {}, options);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.solvedCount, flights);
        // Indexes 0 to 1999 sum to 1999000, and over 2000 flights that is 999.5; two flights give
        // 0.5. A double holds both exactly, so no tolerance is needed.
        EXPECT_EQ(r.apogeeMeanM, (flights - 1) / 2.0);
        EXPECT_EQ(r.apogeeMaxM, flights - 1.0);
    }
}

TEST(FlightDispersion, EachApogeeIsThePointMassFlightOfItsDrawnThrust)
{
    const Study& q = quickStudy();
    const FlightDispersionResult r = flightDispersion(q.project, q.baseline, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.flights.size(), 100u);
    EXPECT_EQ(r.solvedCount, 100);
    const test::PointMassMotor motor = test::quickDragFreeMotor();
    for (size_t i = 0; i < r.flights.size(); ++i) {
        const DispersionFlight& f = r.flights[i];
        // The reference is worked out afresh from each flight's own thrust multiplier, so this
        // checks that the draw reported is the draw flown. The tolerance is relative, 0.1 %: 0.3 m
        // on an apogee of 300 m.
        const double reference = test::dragFreeApogeeM(motor, test::kQuickLiftoffKg, f.thrustMultiplier);
        EXPECT_NEAR(f.apogeeM, reference, 1e-3 * reference) << "flight " << i << " thrust x" << f.thrustMultiplier;
    }
    // Straight up in still air, every landing is on the pad.
    EXPECT_NEAR(r.farthestLandingM, 0.0, 1e-6);
    EXPECT_NEAR(r.ellipseMajorM, 0.0, 1e-6);
    // The baseline must lie strictly between the extremes, which shows that the draws fall on both
    // sides of the nominal thrust.
    EXPECT_LT(r.apogeeMinM, q.baseline.flight.apogee_m);
    EXPECT_GT(r.apogeeMaxM, q.baseline.flight.apogee_m);
}

TEST(FlightDispersion, StatisticsRepeatExactlyOnAnyNumberOfWorkers)
{
    const Study& w = windyStudy();
    ASSERT_TRUE(w.baseline.flight.solved) << w.baseline.flight.termination_reason.toStdString();
    const FlightDispersionResult one = runWith(w, 1);
    ASSERT_TRUE(one.ok) << one.error.toStdString();
    // A real scatter in both directions is required first; otherwise the comparisons below could
    // agree merely because the figures were zero.
    EXPECT_GT(one.ellipseMinorM, 0.0);
    EXPECT_GT(std::fabs(one.landingCovarianceM2), 0.0);
    // Eight is run twice on purpose: the threads may share out the flights differently each time,
    // and the result must still be the same.
    for (int workers : {2, 3, 8, 8}) {
        SCOPED_TRACE(workers);
        expectIdentical(runWith(w, workers), one);
    }
    // With no options given, the run chooses its own number of workers, and that must not show in
    // the result either.
    expectIdentical(flightDispersion(w.project, w.baseline, {}), one);
}

TEST(FlightDispersion, ProgressCountsEveryFlightOnceFromTheWorkers)
{
    const Study& q = quickStudy();
    ProjectData project = q.project;
    project.flight.dispersion.flights = 16;
    std::mutex mutex;
    // A multiset keeps repeats, so a count reported twice shows up as 2 below, where a plain set
    // would hide it.
    std::multiset<int> done;
    std::set<int> totals;
    std::atomic<bool> onCaller{false};
    const std::thread::id caller = std::this_thread::get_id();
    const DispersionProgress progress = [&](int finished, int flights) {
        // The progress is called from several worker threads, and the containers are not safe to
        // change at the same time.
        std::lock_guard lock(mutex);
        done.insert(finished);
        totals.insert(flights);
        // Once set it stays set, so a single call from the calling thread is enough to fail the
        // check at the end.
        onCaller = onCaller || std::this_thread::get_id() == caller;
        return true;
    };
    DispersionRunOptions options;
    options.workers = 4;
    const FlightDispersionResult r = flightDispersion(project, q.baseline, progress, options);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(done.size(), 16u);
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(done.count(k), 1u) << k;
    EXPECT_EQ(totals, std::set<int>{16});
    EXPECT_FALSE(onCaller);
}

// A worker asks the progress after a flight, so each may finish the flight it has in hand before
// it learns of the stop. With three workers, between one and three flights are therefore flown.
TEST(FlightDispersion, ACancelStopsAfterAtMostOneFlightPerWorker)
{
    const Study& q = quickStudy();
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        const FlightDispersionResult r = runWith(q, workers, [](int, int) { return false; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("Stopped."));
        EXPECT_GE(flown(r), 1);
        EXPECT_LE(flown(r), workers);
        EXPECT_EQ(r.flights.size(), 100u);  // the draws stay
        EXPECT_EQ(r.solvedCount, 0);        // nothing else is computed
        EXPECT_EQ(r.apogeeMeanM, 0.0);
    }
    // Refused only at its first call: one worker stops after that one flight.
    std::atomic<int> calls{0};
    // The first call compares 0 > 0 and refuses; later calls would agree. The single call counted
    // below shows that a refusal is final and is not asked for again.
    const FlightDispersionResult first = runWith(q, 1, [&calls](int, int) { return calls++ > 0; });
    EXPECT_EQ(first.error, QStringLiteral("Stopped."));
    EXPECT_EQ(flown(first), 1);
    EXPECT_EQ(calls.load(), 1);
}

TEST(FlightDispersion, WorkersThatCannotStartLeaveTheirFlightsToTheOthers)
{
    const Study& w = windyStudy();
    const FlightDispersionResult normal = runWith(w, 3);
    ASSERT_TRUE(normal.ok);
    struct Case {
        const char* name;
        int starts;  // threads that start before the rest fail
    };
    // Some, half and none of the four starts succeed; the last case leaves no thread but the
    // caller's to do the work.
    for (const Case& c : {Case{"one of four starts", 1}, Case{"two of four start", 2}, Case{"none starts", 0}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> started{0};
        std::atomic<bool> onCaller{false};
        const std::thread::id caller = std::this_thread::get_id();
        DispersionRunOptions options;
        options.workers = 4;
        options.startThread = [&](std::function<void()> work) {
            // fetch_add returns the value before the increase, so with two starts allowed the
            // attempts numbered 0 and 1 succeed and attempt 2 throws.
            if (started.fetch_add(1) >= c.starts)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::thread(std::move(work));
        };
        // Flies the real flight and only notes the thread it ran on, so the results can still be
        // compared exactly with an ordinary run.
        options.flyFlight = [&](int, const ProjectData& p, EngineSolveResult& r, const FlightVariation& v) {
            onCaller = onCaller || std::this_thread::get_id() == caller;
            solveFlight(p, r, v);
        };
        expectIdentical(flightDispersion(w.project, w.baseline, {}, options), normal);
        // The calling thread flies only when no worker could be started; a single worker is enough
        // to keep it out.
        EXPECT_EQ(onCaller.load(), c.starts == 0);
    }
}

TEST(FlightDispersion, AFlightThatThrowsIsLeftOutAndTheRunGoesOn)
{
    const Study& w = windyStudy();
    const FlightDispersionResult normal = runWith(w, 3);
    DispersionRunOptions options;
    options.workers = 3;
    // One flight throws a standard exception and another an int, which a handler for
    // std::exception alone would not catch. The failures hang on the flight's index, so they
    // strike the same flights whichever worker takes them.
    options.flyFlight = [](int index, const ProjectData& p, EngineSolveResult& r, const FlightVariation& v) {
        if (index == 5)
            throw std::runtime_error("a failure of the flight's own");
        if (index == 9)
            throw 42;  // not even an exception type
        solveFlight(p, r, v);
    };
    const FlightDispersionResult r = flightDispersion(w.project, w.baseline, {}, options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.outOfMemory);
    // Exactly two fewer, which also requires that flights 5 and 9 are solved in the undisturbed
    // run.
    EXPECT_EQ(r.solvedCount, normal.solvedCount - 2);
    for (size_t i = 0; i < r.flights.size(); ++i) {
        if (i == 5 || i == 9) {
            EXPECT_FALSE(r.flights[i].solved);
            EXPECT_EQ(r.flights[i].apogeeM, 0.0);
        } else {
            // The other flights keep their own draws and results: a failure must not shift or
            // disturb its neighbours.
            EXPECT_EQ(r.flights[i].apogeeM, normal.flights[i].apogeeM) << i;
        }
    }
}

// Memory that runs out in a flight, or a thread a flight could not start, is no flight that did
// not land, and memory that runs out in the progress is no Stop: the run stops there and says that
// the memory ran out, with no statistics of the flights flown before.
TEST(FlightDispersion, MemoryThatRunsOutInAFlightOrTheProgressEndsTheRunAsMemory)
{
    const Study& w = windyStudy();
    const QString memory = QStringLiteral("The memory this process may use ran out while the flights were flown.");
    // The real flight, shared by the cases so that everything but the injected failure runs as
    // usual.
    const auto solved = [](int, const ProjectData& p, EngineSolveResult& r, const FlightVariation& v) {
        solveFlight(p, r, v);
    };
    struct Case {
        const char* name;
        DispersionRunOptions::FlyFlight fly;
        DispersionProgress progress;
    };
    const Case cases[] = {
        {"a flight's allocation",
         [&](int index, const ProjectData& p, EngineSolveResult& r, const FlightVariation& v) {
             if (index == 5)
                 throw std::bad_alloc();
             solved(index, p, r, v);
         },
         {}},
        {"a flight's thread",
         [&](int index, const ProjectData& p, EngineSolveResult& r, const FlightVariation& v) {
             // The same error code as a worker that cannot start, but raised inside a flight.
             // There the run goes on with the other threads; here it must end the whole run as out
             // of memory.
             if (index == 5)
                 throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
             solved(index, p, r, v);
         },
         {}},
        {"the progress's allocation", solved,
         [](int done, int) {
             // Thrown at the third finished flight, so some flights are already solved when the
             // memory runs out, and the statistics must still stay empty.
             if (done == 3)
                 throw std::bad_alloc();
             return true;
         }},
    };
    for (const Case& c : cases) {
        for (int workers : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(workers) + " workers");
            DispersionRunOptions options;
            options.workers = workers;
            options.flyFlight = c.fly;
            const FlightDispersionResult r = flightDispersion(w.project, w.baseline, c.progress, options);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.outOfMemory);
            EXPECT_EQ(r.error, memory);
            EXPECT_EQ(r.solvedCount, 0);
            EXPECT_EQ(r.apogeeMeanM, 0.0);
            // Each worker stops after the flight it was flying.
            EXPECT_LT(flown(r), int(r.flights.size()));
        }
    }
}

// Applies one hand-made draw directly, without a run, to show which drawn values are limited or
// wrapped when they become flight inputs.
TEST(FlightDispersion, DrawnChangesAreClampedWhereTheyAreFlown)
{
    ProjectData project;
    FlightInputs& f = project.flight;
    f.windSpeedMS = 2.0;
    f.windDirectionDeg = 350.0;
    f.launchAngleDeg = 25.0;
    f.windAloft = {{300.0, 3.0, 10.0}, {900.0, 1.0, std::numeric_limits<double>::quiet_NaN()}};
    DispersionFlight draw;
    draw.windSpeedChangeMS = -5.0;
    draw.windDirectionChangeDeg = 20.0;
    draw.railAngleChangeDeg = 10.0;
    draw.dragMultiplier = -0.4;
    draw.thrustMultiplier = 1.03;
    draw.massChangeKg = -0.01;
    const ProjectData d = dispersedProject(project, draw);
    // 2 - 5 gives -3 m/s, which becomes 0 at the surface, while the layer at 300 m keeps its 3 - 5
    // = -2. The rail angle of 25 + 10 = 35 degrees is held at 30.
    EXPECT_EQ(d.flight.windSpeedMS, 0.0);       // raised to calm
    EXPECT_EQ(d.flight.windDirectionDeg, 10.0);  // 370 wraps
    EXPECT_EQ(d.flight.launchAngleDeg, 30.0);
    EXPECT_EQ(d.flight.windAloft[0].speedMS, -2.0);  // layer speeds are not clamped
    EXPECT_EQ(d.flight.windAloft[0].directionDeg, 30.0);
    EXPECT_TRUE(std::isnan(d.flight.windAloft[1].directionDeg));  // still the surface direction

    // The other way round: the layer's direction 10 - 20 = -10 wraps to 350, and the rail angle 25
    // - 60 = -35 is held at -30.
    draw.windDirectionChangeDeg = -20.0;
    draw.railAngleChangeDeg = -60.0;
    const ProjectData back = dispersedProject(project, draw);
    EXPECT_EQ(back.flight.windAloft[0].directionDeg, 350.0);
    EXPECT_EQ(back.flight.launchAngleDeg, -30.0);

    // Drag, thrust and mass travel in the variation, not in the project. The drag multiplier of
    // -0.4 is raised to 0, while thrust and mass pass unchanged.
    const FlightVariation v = dispersedVariation(draw);
    EXPECT_EQ(v.dragScale, 0.0);
    EXPECT_EQ(v.thrustScale, 1.03);
    EXPECT_EQ(v.addedMassKg, -0.01);
    EXPECT_EQ(v.separationTimeS, -1.0);
    EXPECT_FALSE(v.startFromState);
}

TEST(FlightDispersion, ANegativeDragDrawIsFlownAsNoDragAndKeptAsDrawn)
{
    const Study& q = quickStudy();
    ProjectData project = q.project;
    // The drag spread is wide enough that some of the 40 draws fall below zero, which the count of
    // negative multipliers below confirms before the clamp is judged.
    project.flight.dispersion = {0, 0, 0, 150.0, 0, 0, 40};
    std::mutex mutex;
    std::vector<double> scales;
    DispersionRunOptions options;
    options.flyFlight = [&](int, const ProjectData& p, EngineSolveResult& r, const FlightVariation& v) {
        {
            std::lock_guard lock(mutex);
            // Scales arrive in the order the workers reach them, not by flight index, so only
            // their number and their smallest value are checked.
            scales.push_back(v.dragScale);
        }
        solveFlight(p, r, v);
    };
    const FlightDispersionResult r = flightDispersion(project, q.baseline, {}, options);
    ASSERT_TRUE(r.ok);
    int negative = 0;
    // The result keeps the multiplier as drawn, negative or not; only the scale handed to the
    // flight is limited.
    for (const DispersionFlight& f : r.flights)
        negative += f.dragMultiplier < 0.0;
    EXPECT_GT(negative, 0);
    ASSERT_EQ(scales.size(), 40u);
    EXPECT_GE(*std::min_element(scales.begin(), scales.end()), 0.0);
    // Without drag the scale changes nothing: every flight is the baseline's.
    EXPECT_EQ(r.apogeeMinM, q.baseline.flight.apogee_m);
    EXPECT_EQ(r.apogeeMaxM, q.baseline.flight.apogee_m);
}

TEST(FlightDispersion, WorkersNeverOutnumberTheFlights)
{
    struct Case {
        int flights, requested, workers;
    };
    // The smaller of the two numbers wins: 2 flights with 8 workers requested give 2, and 5
    // flights with 3 requested give 3.
    for (const Case& c : {Case{2, 8, 2}, Case{100, 8, 8}, Case{100, 1, 1}, Case{5, 3, 3}}) {
        EXPECT_EQ(dispersionWorkerCount(c.flights, c.requested), c.workers);
    }
    const int hardware = int(usableProcessorCount());
    // A request of 0 leaves the choice to the number of usable processors, with at least one
    // worker even if that number is reported as 0.
    EXPECT_EQ(dispersionWorkerCount(2000, 0), std::max(1, hardware < 2 ? 1 : hardware));
    EXPECT_EQ(dispersionWorkerCount(1, 0), 1);
}

}  // namespace
}  // namespace thlm
