#include "app/selftests/engine/nozzle_expansion_selftest.h"

#include "app/selftests/selftest_report.h"
#include "engine/engine_solve.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <system_error>
#include <optional>

namespace thlm {
namespace {

constexpr double kSeaLevelPa = 101325.0;

// One case: the base engine at an ambient pressure and expansion ratio. A solve that refuses its
// input is reported on the case's check line instead of ending the test; memory that ran out ends
// it in the mode's memory failure.
struct CaseSolve {
    std::optional<EngineSolveResult> result;
    QString failure;
};

CaseSolve solveCase(const NozzleExpansionCase& c)
{
    ProjectData project = nozzleExpansionBaseProject();
    project.ambientPressurePa = c.ambientPressurePa;
    project.expansionRatio = c.expansionRatio;
    CaseSolve solve;
    try {
        solve.result = solveEngine(project, nullptr, nullptr);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out is the mode's failure, not a case's
    } catch (const std::system_error&) {
        throw;  // so is a thread that could not start (the liquid solve starts none today)
    } catch (const std::exception& e) {
        solve.failure = QStringLiteral("solve failed: ") + QString::fromUtf8(e.what());
    }
    return solve;
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString classDetail(const ExpansionDiagnostics& d)
{
    return QStringLiteral("class=%1 Pe/Pa=%2").arg(d.classification, fixed(d.peOverPa, 4));
}

// Reports a check on a solved case, or its failure when the solve threw.
template <typename Check>
void reportCase(bool& ok, const char* label, const CaseSolve& solve, Check check)
{
    if (!solve.result) {
        reportCheckWithDetail(ok, label, false, solve.failure);
        return;
    }
    QString detail;
    const bool pass = check(*solve.result, detail);
    reportCheckWithDetail(ok, label, pass, detail);
}

} // namespace

ProjectData nozzleExpansionBaseProject()
{
    ProjectData project;
    project.oxidizer = QStringLiteral("LOX");
    project.fuel = QStringLiteral("LH2");
    project.mixtureRatio = 4.8;
    project.chamberPressurePa = 7.0e6;
    project.ambientPressurePa = kSeaLevelPa;
    project.sizingMode = SizingMode::TargetThrust;
    project.targetThrustN = 100000.0;
    project.vacuumMaxExpansionRatio = 500.0;
    return project;
}

std::array<NozzleExpansionCase, 5> nozzleExpansionCases(double matchedEps)
{
    return {{{'A', kSeaLevelPa, 10.0},
             {'B', kSeaLevelPa, matchedEps},
             {'C', kSeaLevelPa, std::max(0.35 * matchedEps, 1.2)},
             {'D', kSeaLevelPa, 2.5 * matchedEps},
             {'E', 0.0, 80.0}}};
}

int runNozzleExpansionSelftestMode(const CliContext&)
{
    std::fputs("[nozzle-expansion-selftest]\n", stdout);
    std::fflush(stdout);
    bool ok = true;

    const CaseSolve a = solveCase(nozzleExpansionCases(0.0)[0]);
    double eps = 0.0;
    reportCase(ok, "final-state matched epsilon diagnostic valid", a, [&](const EngineSolveResult& r, QString& detail) {
        eps = r.expansionDiagnostics.matchedExpansionRatio;
        detail = QStringLiteral("eps=%1").arg(fixed(eps, 3));
        return eps > 1.0 && r.expansionDiagnostics.matchedExpansionAvailable;
    });
    // Without a matched ratio the later cases still run, at the smallest expansion a nozzle has.
    const auto cases = nozzleExpansionCases(eps > 1.0 ? eps : 1.0);

    const CaseSolve b = solveCase(cases[1]);
    reportCase(ok, "near-ideal classification", b, [](const EngineSolveResult& r, QString& detail) {
        const ExpansionDiagnostics& d = r.expansionDiagnostics;
        detail = classDetail(d);
        return d.classification == QLatin1String("near_ideal") && d.peOverPa >= 0.9 && d.peOverPa <= 1.1;
    });
    reportCase(ok, "geometry epsilon matches diagnostic", b, [](const EngineSolveResult& r, QString& detail) {
        const double geometry = r.geometry.expansionRatio;
        const double diagnostic = r.expansionDiagnostics.expansionRatio;
        detail = QStringLiteral("geom=%1 diag=%2").arg(fixed(geometry, 6), fixed(diagnostic, 6));
        return std::abs(geometry - diagnostic) < 1e-9;
    });

    const CaseSolve c = solveCase(cases[2]);
    reportCase(ok, "underexpanded classification", c, [](const EngineSolveResult& r, QString& detail) {
        const ExpansionDiagnostics& d = r.expansionDiagnostics;
        detail = classDetail(d);
        return d.classification == QLatin1String("underexpanded") && d.peOverPa > 1.05;
    });

    const CaseSolve dCase = solveCase(cases[3]);
    reportCase(ok, "overexpanded classification", dCase, [](const EngineSolveResult& r, QString& detail) {
        const ExpansionDiagnostics& d = r.expansionDiagnostics;
        detail = classDetail(d);
        const bool over = d.classification == QLatin1String("overexpanded") ||
                          d.classification == QLatin1String("severely_overexpanded");
        return over && d.peOverPa < 0.95;
    });

    const CaseSolve e = solveCase(cases[4]);
    reportCase(ok, "vacuum is bounded/no finite match", e, [](const EngineSolveResult& r, QString& detail) {
        const ExpansionDiagnostics& d = r.expansionDiagnostics;
        const double ratio = r.geometry.exitDiameterM / std::max(r.geometry.throatDiameterM, 1e-12);
        detail = QStringLiteral("class=%1 De/Dt=%2").arg(d.classification, fixed(ratio, 3));
        return d.classification == QLatin1String("vacuum_unbounded") &&
               r.geometry.exitDiameterM > r.geometry.throatDiameterM;
    });
    return ok ? 0 : 1;
}

} // namespace thlm
