// Refreshing the Flight results page from a stored flight of 3,000 curve points with an analysed
// vehicle: the tiles, both tables, the eight charts, the loads and the (kept) sensitivity.
#include "app/window/main_window.h"
#include "bench/pages/flight/bench_application.h"
#include "bench/pages/flight/quick_flight_project.h"
#include "pages/flight/flight_results_page.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A flight of n samples, the ascent to 25 s then the descent, with stability columns and a sweep.
void fillFlight(thlm::FlightResult& f, int n)
{
    f.attempted = true;
    f.solved = true;
    f.apogee_time_s = 25.0;
    f.apogee_m = 1500.0;
    f.max_mach = 0.6;
    f.rail_exit_time_s = 0.2;
    thlm::FlightCurve& c = f.curve;
    for (int i = 0; i < n; ++i) {
        const double t = 100.0 * i / (n - 1);
        c.time_s.push_back(t);
        c.altitude_m.push_back(1500.0 * std::sin(M_PI * std::min(t, 50.0) / 50.0));
        c.downrange_m.push_back(2.0 * t);
        c.crossrange_m.push_back(0.7 * t);
        c.airspeed_m_s.push_back(200.0 * std::exp(-t / 10.0));
        c.acceleration_m_s2.push_back(-9.80665);
        c.cg_station_m.push_back(0.6);
        c.cp_station_m.push_back(0.8);
        c.stability_margin_cal.push_back(2.0);
        f.flutter_speed_curve_m_s.push_back(400.0);
    }
    thlm::VehicleResult& v = f.vehicle;
    v.valid = true;
    v.reference_diameter_m = 0.1;
    for (int i = 0; i <= 40; ++i) {
        v.mach_sweep.mach.push_back(0.05 * i);
        v.mach_sweep.cp_station_m.push_back(0.8);
        for (std::vector<double>* col : {&v.mach_sweep.cd_power_off, &v.mach_sweep.cd_power_on, &v.mach_sweep.cd_friction,
                                         &v.mach_sweep.cd_base, &v.mach_sweep.cd_fin_pressure, &v.mach_sweep.cd_body_pressure})
            col->push_back(0.4);
    }
}

void updateFlightResults(benchmark::State& state)
{
    thlm::bench::application();
    QTemporaryDir folder;
    thlm::MainWindow window(folder.filePath(QStringLiteral("bench.sqlite3")));
    window.project = thlm::bench::quickFlightProject();
    window.solveVehicleFlightCase();  // flies the sensitivity once, which the loop keeps
    fillFlight(window.lastResult.flight, 3000);
    window.updateFlightResultsUi();
    for (auto _ : state)
        window.updateFlightResultsUi();
    window.projectModified = false;
}
BENCHMARK(updateFlightResults)->Unit(benchmark::kMillisecond);

}  // namespace
