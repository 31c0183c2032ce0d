// --flowfield-ambient-sweep-selftest: the standard atmosphere, the exit-plane integrals of a real
// solve and the off-design study over ambient pressure built on them.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/mesh/ambient_study.h"
#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/standard_atmosphere.h"

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Accepts an absolute error of 1e-6 plus 1e-9 of the scale. For a 1000 N thrust that is 2e-6 N;
// near zero the absolute part keeps the test usable. A NaN on either side fails.
bool nearly(double value, double expected, double scale)
{
    return std::fabs(value - expected) <= 1e-6 + 1e-9 * std::fabs(scale);
}

// Round inputs whose outcomes can be worked out by hand. Exit pressure and minimum wall pressure
// are both 5000 Pa, so the regime tests turn around 5000 Pa and the separation tests around 5000 /
// 0.583, about 8576 Pa.
AmbientStudyInputs syntheticInputs()
{
    AmbientStudyInputs in;
    in.vacuumThrustN = 1000.0;
    in.exitAreaM2 = 0.01;
    in.massFlowKgS = 1.0;
    in.exitStaticPressurePa = 5000.0;
    in.chamberPressurePa = 1e6;
    in.throatAreaM2 = 0.001;
    in.minDownstreamWallPressurePa = 5000.0;
    in.isNozzleExit = true;
    in.valid = true;
    return in;
}

}  // namespace

// Works upwards in layers: the atmosphere on its own, then a sweep over a real solve, then
// synthetic inputs for the thresholds and the unavailable cases. An atmosphere failure therefore
// explains later ones, since the sweep takes its pressures from it. Returns 0 on pass and 1 on
// fail.
int runFlowfieldAmbientSweepSelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-ambient-sweep-selftest]\n"));
    check("atmosphere: sea level == 101325 Pa", std::fabs(standardAtmospherePressurePa(0.0) - 101325.0) < 1e-6);
    // Exact equality is intended: a clamped altitude has to give the sea-level constant itself.
    check("atmosphere: below sea level clamps to SL", standardAtmospherePressurePa(-500.0) == 101325.0);
    // The allowed error grows with height: 2% of the expected value at 5 and 11 km, 3% at 20 km
    // and 4% at 30 km.
    check("atmosphere: ~5 km ~ 54000 Pa", std::fabs(standardAtmospherePressurePa(5000.0) - 54020.0) <= 1080.4);
    check("atmosphere: ~11 km ~ 22632 Pa", std::fabs(standardAtmospherePressurePa(11000.0) - 22632.0) <= 452.64);
    check("atmosphere: ~20 km ~ 5475 Pa", std::fabs(standardAtmospherePressurePa(20000.0) - 5474.9) <= 164.247);
    check("atmosphere: ~30 km ~ 1172 Pa", std::fabs(standardAtmospherePressurePa(30000.0) - 1171.9) <= 46.876);
    bool monotone = true;
    // Each height is compared with the one 1 km below it, so the first comparison is 1 km against
    // sea level and the last 80 km against 79 km.
    for (int h = 1000; h <= 80000; h += 1000) {
        const double p = standardAtmospherePressurePa(h);
        monotone = monotone && p > 0.0 && p < standardAtmospherePressurePa(h - 1000.0);
    }
    check("atmosphere: strictly monotone-decreasing + positive 0..80 km", monotone);
    bool inverse = true;
    for (double h : {1000.0, 5000.0, 12000.0, 25000.0, 40000.0}) {
        const double back = standardAtmosphereAltitudeForPressureM(standardAtmospherePressurePa(h));
        // The inverse can return NaN, as the next atmosphere check shows, so finiteness is asked
        // for explicitly before the 50 m comparison.
        inverse = inverse && std::isfinite(back) && std::fabs(back - h) < 50.0;
    }
    check("atmosphere: altitude<->pressure inverse round-trips (<50 m)", inverse);
    check("atmosphere: inverse of >= SL pressure is NaN", !std::isfinite(standardAtmosphereAltitudeForPressureM(1.2e5)));

    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 60, 16));
    EulerSolverSettings s = flowfieldStudyEulerSettings(study, 8000);
    s.tolerance = 1e-4;
    const EulerSolverResult r = unlessOutOfMemory(solveEuler(mesh, study.reference, s));
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    check("solve produced exit-plane integrals on a nozzle exit",
          r.valid && e.available && e.isNozzleExit && e.vacuumThrustN > 0.0 && e.areaM2 > 0.0);
    const AmbientStudyInputs solved = eulerAmbientStudyInputs(r);
    check("solve recorded a divergent-section min wall pressure", solved.minDownstreamWallPressurePa > 0.0);
    // Pressures and altitudes are parallel lists, so whatever is appended to one must be appended
    // to the other.
    std::vector<double> altitudes = defaultAltitudeLadderM();
    std::vector<double> pressures;
    for (double h : altitudes)
        pressures.push_back(standardAtmospherePressurePa(h));
    // Vacuum goes last because the checks below read it through rows.back(). Its altitude is NaN,
    // as no finite height stands for zero pressure.
    pressures.push_back(0.0);
    altitudes.push_back(std::numeric_limits<double>::quiet_NaN());
    const std::vector<AmbientStudyRow> rows = nozzleAmbientStudy(solved, pressures, altitudes);
    check("sweep produced one row per ambient sample", rows.size() == pressures.size());
    const double fVac = solved.vacuumThrustN;
    const bool haveRows = !rows.empty();
    check("vacuum row: ambient thrust == vacuum thrust",
          haveRows && rows.back().ambientPa == 0.0 && nearly(rows.back().ambientThrustN, fVac, fVac));
    check("vacuum row: never flagged separated, underexpanded",
          haveRows && !rows.back().separationFlagged && rows.back().regime == ExpansionRegime::Underexpanded);
    check("ambient thrust at SL <= vacuum thrust", haveRows && rows.front().ambientThrustN <= rows.back().ambientThrustN);
    bool thrust = haveRows;
    bool coefficients = haveRows;
    for (const AmbientStudyRow& row : rows) {
        // Recomputes each row from the inputs instead of trusting the study: thrust falls by
        // ambient pressure times exit area.
        const double f = fVac - row.ambientPa * solved.exitAreaM2;
        thrust = thrust && nearly(row.ambientThrustN, f, f);
        // A missing mass flow, chamber pressure or throat area makes the expected value 0, which
        // also avoids a division by zero.
        const double isp = solved.massFlowKgS > 0.0 ? row.ambientThrustN / (solved.massFlowKgS * 9.80665) : 0.0;
        const double cf = (solved.chamberPressurePa > 0.0 && solved.throatAreaM2 > 0.0)
                              ? row.ambientThrustN / (solved.chamberPressurePa * solved.throatAreaM2)
                              : 0.0;
        coefficients = coefficients && nearly(row.equivalentIspS, isp, isp) && nearly(row.cfAmbient, cf, cf);
    }
    check("each row: F_amb == F_vac - pa*Ae", thrust);
    check("each row: Isp = F/(mdot*g0), Cf = F/(Pc*At)", coefficients);
    const AmbientStudyInputs syn = syntheticInputs();
    // 5000 / 0.583 = 8576.329331 Pa. The tolerance is 1e-6 plus 1e-9 of that value, the same rule
    // as nearly().
    check("separation onset pa = minWallP/0.583",
          std::fabs(separationOnsetAmbientPressurePa(syn) - 8576.329331) <= 9.576329e-6);
    // 8000 and 9000 Pa bracket the onset at about 8576 Pa, so the flag has to change between the
    // second and third row. The altitude list may be left empty.
    const std::vector<AmbientStudyRow> sep = nozzleAmbientStudy(syn, {1000.0, 8000.0, 9000.0, 101325.0}, {});
    check("separation: not flagged below onset, flagged above (rises with ambient)",
          sep.size() == 4 && !sep[0].separationFlagged && !sep[1].separationFlagged && sep[2].separationFlagged
              && sep[3].separationFlagged);
    check("separation: flagged rows mark the full-flowing thrust estimate invalid",
          sep.size() == 4 && !sep[3].fullFlowingThrustValid && sep[0].fullFlowingThrustValid);
    // With an exit pressure of 5000 Pa the ratios are 1.25, 1.0 and about 0.83, one for each
    // regime.
    const std::vector<AmbientStudyRow> regimes = nozzleAmbientStudy(syn, {4000.0, 5000.0, 6000.0}, {});
    check("regime: Pe/Pa>1.10 underexpanded", regimes.size() == 3 && regimes[0].regime == ExpansionRegime::Underexpanded);
    check("regime: Pe/Pa in [0.90,1.10] near-optimal", regimes.size() == 3 && regimes[1].regime == ExpansionRegime::NearOptimal);
    check("regime: Pe/Pa<0.90 overexpanded", regimes.size() == 3 && regimes[2].regime == ExpansionRegime::Overexpanded);
    check("availability: Cf/Isp available when Pc/At/mdot supplied",
          !regimes.empty() && regimes[0].cfAvailable && regimes[0].ispAvailable);
    // Removes only what the thrust coefficient needs. Mass flow stays, so specific impulse must
    // remain available.
    AmbientStudyInputs noChamber = syn;
    noChamber.chamberPressurePa = 0.0;
    noChamber.throatAreaM2 = 0.0;
    const std::vector<AmbientStudyRow> partial = nozzleAmbientStudy(noChamber, {5000.0}, {});
    check("availability: Cf unavailable (not 0) when Pc/At missing, Isp still available",
          partial.size() == 1 && !partial[0].cfAvailable && partial[0].ispAvailable);
    check("invalid inputs produce no rows", nozzleAmbientStudy(AmbientStudyInputs{}, {101325.0}, {}).empty());
    // Here 0 means that there is no onset pressure, not an onset in vacuum.
    check("separation onset unavailable without a divergent wall pressure",
          separationOnsetAmbientPressurePa(AmbientStudyInputs{}) == 0.0);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
