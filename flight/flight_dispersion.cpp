#include "flight/flight_dispersion.h"

#include "flight/dispersion_draws.h"
#include "flight/dispersion_statistics.h"
#include "flight/flight_solve.h"
#include "platform/processor_count.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <system_error>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace thlm {

namespace {

using FlyFlight = std::function<void(int, const ProjectData&, EngineSolveResult&, const FlightVariation&)>;

// The first refusal that applies, or an empty text. A spread that is not a number is no spread.
QString dispersionRefusal(const FlightInputs& flight, const EngineSolveResult& baseline)
{
    const DispersionSpreads& s = flight.dispersion;
    if (!baseline.flight.solved)
        return QStringLiteral("Fly the vehicle first.");
    const bool anySpread = s.windSpeedMS > 0.0 || s.windDirectionDeg > 0.0 || s.thrustPercent > 0.0 ||
                           s.dragPercent > 0.0 || s.massPercent > 0.0 || s.railAngleDeg > 0.0;
    if (!anySpread)
        return QStringLiteral("Give at least one spread.");
    if (s.flights < 2 || s.flights > 2000)
        return QStringLiteral("The number of flights must be from 2 to 2000.");
    // fmax ignores a NaN operand.
    const double launchSpread = std::fmax(std::fmax(s.windSpeedMS, s.windDirectionDeg), s.railAngleDeg);
    if (launchSpread > 0.0 && !(flight.railLengthM > 0.0))
        return QStringLiteral("A spread in wind or rail angle needs a rail length.");
    return {};
}

double turnedBearing(double bearingDeg, double changeDeg) { return std::fmod(bearingDeg + changeDeg + 720.0, 360.0); }

// What every worker shares. The draws and the copies it flies from are read only; each worker
// writes the outcome of the flights whose index it took and nothing else.
struct DispersionRun {
    const ProjectData& project;
    const EngineSolveResult& motor;  // the baseline without its flight
    std::vector<DispersionFlight>& flights;
    const DispersionProgress& progress;
    const FlyFlight& fly;
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfMemory{false};
};

// Memory that ran out in a flight or in the progress says nothing of the flights: the run stops
// there and ends as memory, never counting a flight as not landed for it.
void stopOutOfMemory(DispersionRun& run)
{
    run.outOfMemory.store(true, std::memory_order_relaxed);
    run.stop.store(true, std::memory_order_release);
}

// One flight, its outcome written only once it is complete. Any other failure the flight throws
// leaves it not solved, and the run goes on.
void flyOne(DispersionRun& run, int index)
{
    DispersionFlight& f = run.flights[size_t(index)];
    try {
        const ProjectData project = dispersedProject(run.project, f);
        EngineSolveResult result = run.motor;
        run.fly(index, project, result, dispersedVariation(f));
        const FlightResult& flown = result.flight;
        const bool solved = flown.solved;
        const double apogee = flown.apogee_m;
        const double maxVelocity = flown.max_velocity_m_s;
        const double downrange = flown.landing_downrange_m;
        const double crossrange = flown.landing_crossrange_m;
        f.solved = solved;
        f.apogeeM = apogee;
        f.maxVelocityMS = maxVelocity;
        f.landingDownrangeM = downrange;
        f.landingCrossrangeM = crossrange;
    } catch (const std::bad_alloc&) {
        f.solved = false;
        stopOutOfMemory(run);
    } catch (const std::system_error&) {
        // A thread a flight could not start is the same want of memory.
        f.solved = false;
        stopOutOfMemory(run);
    } catch (...) {
        f.solved = false;
    }
}

// The progress after a flight; false when the run is to stop. A progress that runs out of memory
// (the window's posts a call to its thread) stops the run as memory, not as the user's Stop.
bool goOn(DispersionRun& run, int done, int total)
{
    if (!run.progress)
        return true;
    try {
        return run.progress(done, total);
    } catch (const std::bad_alloc&) {
        stopOutOfMemory(run);
    } catch (const std::system_error&) {
        stopOutOfMemory(run);
    }
    return false;
}

void flyShare(DispersionRun& run)
{
    const int n = int(run.flights.size());
    if (run.stop.load(std::memory_order_acquire))
        return;
    for (;;) {
        const int index = run.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= n)
            return;
        flyOne(run, index);
        const int done = run.finished.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (!goOn(run, done, n))
            run.stop.store(true, std::memory_order_release);
        if (run.stop.load(std::memory_order_acquire))
            return;
    }
}

// Starts up to `count` workers and joins them in the order they started. A worker that cannot be
// started leaves the flights to those that did, or to the calling thread when none did.
void flyOnWorkers(DispersionRun& run, int count, const DispersionRunOptions& options)
{
    const std::function<void()> work = [&run] { flyShare(run); };
    // A run gives the same figures on any number of threads, so a thread that could not start, or
    // its memory, only leaves its flights to the others; nothing else is thrown here.
    std::vector<std::thread> threads;
    try {
        threads.reserve(size_t(count));  // so that keeping a started thread cannot throw
    } catch (const std::bad_alloc&) {
        count = 0;
    }
    for (int t = 0; t < count; ++t) {
        try {
            std::thread thread = options.startThread ? options.startThread(work) : std::thread(work);
            if (!thread.joinable())
                break;
            threads.push_back(std::move(thread));
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    if (threads.empty())
        work();
    for (std::thread& thread : threads)
        thread.join();
}

// A flight frees its curve and tables when it ends and the next one takes the same amount again at
// once. By default the C library hands such freed memory back to the kernel after every flight and
// the next flight faults it in anew, and on several workers each return interrupts every core the
// run is on: a short flight then costs several times its arithmetic. Keeping up to 16 MiB of freed
// memory per arena (and serving blocks below that from the arenas) removes that churn.
void keepFreedMemoryForReuse()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 16 << 20);
        return true;
    }();
    (void)kept;
#endif
}

}  // namespace

int dispersionWorkerCount(int flights, int requested)
{
    const int available = requested > 0 ? requested : int(usableProcessorCount());
    const int count = std::min(flights, available);
    return count < 2 ? 1 : count;
}

ProjectData dispersedProject(const ProjectData& project, const DispersionFlight& draw)
{
    ProjectData copy = project;
    FlightInputs& in = copy.flight;
    in.windSpeedMS = std::max(0.0, in.windSpeedMS + draw.windSpeedChangeMS);
    in.windDirectionDeg = turnedBearing(in.windDirectionDeg, draw.windDirectionChangeDeg);
    for (WindAloftLayer& layer : in.windAloft) {
        layer.speedMS += draw.windSpeedChangeMS;
        if (std::isfinite(layer.directionDeg))
            layer.directionDeg = turnedBearing(layer.directionDeg, draw.windDirectionChangeDeg);
    }
    in.launchAngleDeg = std::clamp(in.launchAngleDeg + draw.railAngleChangeDeg, -30.0, 30.0);
    return copy;
}

FlightVariation dispersedVariation(const DispersionFlight& draw)
{
    FlightVariation variation;
    variation.thrustScale = draw.thrustMultiplier;
    variation.dragScale = std::max(0.0, draw.dragMultiplier);
    variation.addedMassKg = draw.massChangeKg;
    return variation;
}

FlightDispersionResult flightDispersion(const ProjectData& project, const EngineSolveResult& baseline,
                                        const DispersionProgress& progress)
{
    return flightDispersion(project, baseline, progress, DispersionRunOptions{});
}

FlightDispersionResult flightDispersion(const ProjectData& project, const EngineSolveResult& baseline,
                                        const DispersionProgress& progress, const DispersionRunOptions& options)
{
    FlightDispersionResult result;
    result.spreads = project.flight.dispersion;
    result.error = dispersionRefusal(project.flight, baseline);
    if (!result.error.isEmpty())
        return result;

    const int n = result.spreads.flights;
    result.flights = drawDispersionFlights(result.spreads, baseline.flight.liftoff_mass_kg, n);

    // Every flight replaces the flight member whole, so the copies start from one without the
    // baseline's curve rather than copying it thousands of times.
    EngineSolveResult motor = baseline;
    motor.flight = FlightResult{};
    const FlyFlight fly = options.flyFlight
                              ? options.flyFlight
                              : FlyFlight([](int, const ProjectData& p, EngineSolveResult& r,
                                             const FlightVariation& v) { solveFlight(p, r, v); });
    keepFreedMemoryForReuse();
    DispersionRun run{project, motor, result.flights, progress, fly};
    flyOnWorkers(run, dispersionWorkerCount(n, options.workers), options);

    if (run.outOfMemory.load(std::memory_order_relaxed)) {
        result.outOfMemory = true;
        result.error = QStringLiteral("The memory this process may use ran out while the flights were flown.");
        return result;
    }
    if (run.stop.load(std::memory_order_acquire)) {
        result.error = QStringLiteral("Stopped.");
        return result;
    }
    summariseDispersion(result);
    return result;
}

}  // namespace thlm
