// --flowfield-grid-convergence and --flowfield-gci-selftest: the steady nozzle on three (and two)
// successively finer meshes, the mesh-trust report over them, printed or checked.
#include "app/cli/flowfield_modes.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/cli/grid_convergence_study.h"
#include "app/selftests/selftest_report.h"

#include "export/mesh_trust_json.h"
#include "flowfield/mesh/mesh_trust.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace thlm {
namespace {

// Ordered from coarse to fine, with both numbers growing by 1.5 per step: 48, 72, 108 and 16, 24,
// 36. The products are 768, 1728 and 3888, so the count grows by 2.25 each time. The self-test
// depends on this order, on there being three entries and on the constant ratio, so a change here
// means changing its checks too.
const std::vector<std::pair<int, int>> kLadder = {{48, 16}, {72, 24}, {108, 36}};

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Returns a pointer into the report's own list, valid only while that report lives and its list is
// unchanged. A missing key gives null, which callers have to test before use.
const MeshTrustQoi* findQoi(const MeshTrustReport& r, const char* key)
{
    for (const MeshTrustQoi& q : r.qois)
        if (q.key == QLatin1String(key))
            return &q;
    return nullptr;
}

}  // namespace

int runFlowfieldGridConvergenceMode(const CliContext&)
{
    const GridConvergenceStudy study = solveGridConvergenceLevel(ProjectData(), kLadder);
    const MeshTrustReport& r = study.report;
    printText(QStringLiteral("[flowfield-grid-convergence] automated GCI refinement study (Serial CPU, deterministic). "
                             "NUMERICAL discretization/repeatability check — NOT validation.\n"));
    printText(QStringLiteral("  levels (requested -> mesh -> cells | converged | nozzle-exit):\n"));
    // Requested and actual mesh sizes are printed side by side so that a mesh built at a different
    // size from the request is visible.
    for (const GridConvergenceLevelRow& row : study.levels)
        printText(QStringLiteral("    %1x%2 -> %3x%4 -> %5 cells | %6 | %7\n")
                      .arg(row.requestedAxialCells)
                      .arg(row.requestedRadialCells)
                      .arg(row.meshAxialCells)
                      .arg(row.meshRadialCells)
                      .arg(row.cells)
                      .arg(row.converged ? QStringLiteral("converged") : QStringLiteral("NOT-converged"),
                           row.nozzleExit ? QStringLiteral("nozzle-exit") : QStringLiteral("plume/none")));
    QString ratios = QStringLiteral("  refinement ratios:");
    for (double ratio : r.refinementRatios)
        ratios += QLatin1Char(' ') + defaultNumber(ratio);
    printText(ratios + QStringLiteral(" (constant=%1, mean=%2, gciEligible=%3)\n")
                           .arg(flag(r.constantRefinementRatio), defaultNumber(r.meanRefinementRatio), flag(r.gciEligible)));
    printText(QStringLiteral("  GCI note: %1\n  verdict : %2\n").arg(r.gciNote, r.verdict));
    printText(QStringLiteral("  %1\n").arg(meshTrustMissionControlLine(r)));
    printText(QStringLiteral("  CSV (%1 cols):\n").arg(meshTrustCsvHeader().size()));
    for (const std::vector<QString>& row : meshTrustCsvRows(r)) {
        QStringList cells;
        for (const QString& c : row)
            cells << c;
        printText(QStringLiteral("    %1\n").arg(cells.join(QStringLiteral(" | "))));
    }
    // A missing result is reported ahead of a missing convergence, and at most one of the two
    // warnings appears. The failure reason below follows the same order, so both name the same
    // cause.
    if (!study.allLevelsProducedResult)
        printText(QStringLiteral("  WARNING: a level failed to produce a result.\n"));
    else if (!study.allLevelsConverged)
        printText(QStringLiteral("  WARNING: a level did NOT converge — the GCI is withheld; do not trust this study until "
                                 "every level converges.\n"));
    // Both conditions are needed: a level can produce a result without having converged, and that
    // still ends as incomplete with exit code 2.
    const bool done = study.allLevelsProducedResult && study.allLevelsConverged;
    printText(done ? QStringLiteral("RESULT: DONE\n") : QStringLiteral("RESULT: INCOMPLETE\n"));
    if (!done)
        printFailureReason(!study.allLevelsProducedResult
                               ? QStringLiteral("The grid convergence study is incomplete: a level failed to produce a result.")
                               : QStringLiteral("The grid convergence study is incomplete: a level did not converge, so "
                                                "the GCI is withheld."));
    return done ? 0 : 2;
}

int runFlowfieldGciSelftestMode(const CliContext&)
{
    // Passed to each reportCheck below and read at the end for the verdict and exit code. The
    // checks run on regardless of earlier ones, so one run shows the state of them all.
    bool ok = true;
    printText(QStringLiteral("[flowfield-gci-selftest] end-to-end automated grid-convergence (GCI) driver\n"));
    const GridConvergenceStudy study = solveGridConvergenceLevel(ProjectData(), kLadder);
    const MeshTrustReport& r = study.report;
    QString levels = QStringLiteral("  levels:");
    for (const GridConvergenceLevelRow& row : study.levels)
        levels += QStringLiteral(" %1x%2(%3)").arg(row.meshAxialCells).arg(row.meshRadialCells).arg(row.cells);
    printText(levels + QLatin1Char('\n'));

    // Starting from the size test keeps an empty or short study from passing, since a loop over no
    // levels would leave a plain true untouched.
    bool allNozzle = study.levels.size() == 3;
    for (const GridConvergenceLevelRow& row : study.levels)
        allNozzle = allNozzle && row.nozzleExit;
    reportCheck(ok, QStringLiteral("driver solved 3 levels end-to-end, all converged on a nozzle-exit mesh"),
                allNozzle && study.allLevelsProducedResult && study.allLevelsConverged);
    // Compares each level with the one before it, so equal counts fail as well as falling ones.
    // This catches a ladder whose finer request ended in the same mesh.
    bool increasing = study.levels.size() == 3;
    for (size_t k = 1; k < study.levels.size(); ++k)
        increasing = increasing && study.levels[k].cells > study.levels[k - 1].cells;
    reportCheck(ok, QStringLiteral("cell counts strictly increase across the ladder (real systematic refinement)"), increasing);
    QString ratios = QStringLiteral("  ratios:");
    for (double ratio : r.refinementRatios)
        ratios += QLatin1Char(' ') + defaultNumber(ratio);
    printText(ratios + QStringLiteral("  mean=%1 constant=%2 gciEligible=%3\n")
                           .arg(defaultNumber(r.meanRefinementRatio), flag(r.constantRefinementRatio), flag(r.gciEligible)));
    // Three levels give two ratios. The ratio is per direction, not per cell count: 1728 / 768 is
    // 2.25, and its square root is 1.5 because the mesh is two-dimensional. The open range from
    // 1.4 to 1.6 leaves room for meshes that differ slightly from the request, while 2.25 itself
    // would fail.
    reportCheck(ok,
                QStringLiteral("report: 3 levels, comparison available, 2 constant LINEAR refinement ratios (~1.5 = "
                               "sqrt(2.25), 2D), GCI-eligible"),
                r.levelCount == 3 && r.comparisonAvailable && r.refinementRatios.size() == 2 && r.constantRefinementRatio
                    && r.meanRefinementRatio > 1.4 && r.meanRefinementRatio < 1.6 && r.gciEligible);
    // The empty test has to precede front(), which is undefined on an empty vector; the && chain
    // stops before reaching it. The key must also be non-empty, because levels that all lack a key
    // would otherwise compare as equal.
    bool sameKey = !r.mixedSources && !r.levels.empty() && !r.levels.front().sourceKey.isEmpty();
    for (const MeshTrustReportLevel& level : r.levels)
        sameKey = sameKey && level.sourceKey == r.levels.front().sourceKey;
    reportCheck(ok,
                QStringLiteral("report: every level carries the SAME non-empty source fingerprint (a real grid sweep, not "
                               "mixed cases or an unfingerprinted study)"),
                sameKey);
    // Vacuum thrust is preferred, with mass flow as the fallback when thrust is absent or has no
    // change between levels. The fallback may itself be null or without a change, so the print and
    // the check below both test for it.
    const MeshTrustQoi* vacuum = findQoi(r, "vacuum_thrust_n");
    const MeshTrustQoi* probe = (vacuum && vacuum->changeAvailable) ? vacuum : findQoi(r, "mass_flow_kg_s");
    if (probe)
        printText(QStringLiteral("  probe QoI '%1': changePct=%2 gciAvailable=%3 apparentOrder=%4 gciFinePct=%5 "
                                 "asymptotic=%6 note=\"%7\"\n")
                      .arg(probe->key, defaultNumber(probe->lastChangePct), flag(probe->gciAvailable),
                           defaultNumber(probe->apparentOrder), defaultNumber(probe->gciFinePct), flag(probe->asymptotic),
                           probe->note));
    // Two outcomes pass. Without a GCI the row must explain itself in a note; with one, it must be
    // asymptotic, have an order from 0.5 to 8, a finite non-negative GCI and a finite extrapolated
    // value. An order of 2 with a GCI of 0.3 passes, an order of 9 does not. The finite tests
    // matter because infinity would satisfy the lower bound on the GCI.
    bool honest = probe && probe->changeAvailable;
    if (honest && !probe->gciAvailable)
        honest = !probe->note.isEmpty();
    else if (honest)
        honest = probe->asymptotic && std::isfinite(probe->apparentOrder) && probe->apparentOrder >= 0.5
                 && probe->apparentOrder <= 8.0 && std::isfinite(probe->gciFinePct) && probe->gciFinePct >= 0.0
                 && std::isfinite(probe->extrapolatedValue);
    reportCheck(ok,
                QStringLiteral("a core verdict QoI is compared and its GCI row is self-consistent + honest (formal GCI when "
                               "asymptotic, else an explicit not-asymptotic/indeterminate note — never half-filled)"),
                honest);
    reportCheck(ok, QStringLiteral("report carries a non-empty GCI note, verdict, and status"),
                !r.gciNote.isEmpty() && !r.verdict.isEmpty() && !r.headline.isEmpty());
    const std::vector<QString> header = meshTrustCsvHeader();
    const std::vector<std::vector<QString>> rows = meshTrustCsvRows(r);
    // Rows are matched to the quantities by number and to the header by width, so a column added
    // to only one of header and rows fails here. An empty table fails too.
    bool fullWidth = !rows.empty() && rows.size() == r.qois.size() && header.size() >= 8;
    for (const auto& row : rows)
        fullWidth = fullWidth && row.size() == header.size();
    reportCheck(ok, QStringLiteral("CSV: one row per QoI at full width (single-source mesh_trust builder)"), fullWidth);
    const QString line = meshTrustMissionControlLine(r);
    reportCheck(ok, QStringLiteral("mission-control line names mesh trust and disclaims validation"),
                line.contains(QStringLiteral("Mesh trust")) && line.contains(QStringLiteral("not validation")));
    // A key missing from the JSON reads as 0 or as an empty array, so it shows up as a mismatch
    // with a filled report instead of an error.
    const QJsonObject json = meshTrustReportToJson(r);
    reportCheck(ok, QStringLiteral("JSON agrees with the report (level_count + qoi count) and disclaims validation"),
                json.value(QLatin1String("level_count")).toInt() == r.levelCount
                    && json.value(QLatin1String("qois")).toArray().size() == static_cast<qsizetype>(r.qois.size())
                    && json.value(QLatin1String("scope")).toString().contains(QStringLiteral("NOT validation")));

    // Solves the two coarser rungs again as a study of their own, to check that the report
    // withholds a GCI when there are too few levels for one.
    const GridConvergenceStudy two = solveGridConvergenceLevel(ProjectData(), {kLadder[0], kLadder[1]});
    const MeshTrustReport& t = two.report;
    const MeshTrustQoi* twoVacuum = findQoi(t, "vacuum_thrust_n");
    const MeshTrustQoi* twoMass = findQoi(t, "mass_flow_kg_s");
    // The same preference as for the probe above: thrust if it has a change, otherwise mass flow,
    // and false when neither is there.
    const bool gridDelta = (twoVacuum && twoVacuum->changeAvailable) ? true : (twoMass ? twoMass->changeAvailable : false);
    printText(QStringLiteral("  2-level: levels=%1 allConverged=%2 gciEligible=%3 gridDelta=%4 gciNote=\"%5\"\n")
                  .arg(t.levelCount)
                  .arg(flag(two.allLevelsConverged), flag(t.gciEligible), flag(gridDelta), t.gciNote));
    // Looks at the report as a whole and at each quantity, so a single row claiming a GCI fails
    // the check even if the report says it is not eligible.
    bool noGci = !t.gciEligible;
    for (const MeshTrustQoi& q : t.qois)
        noGci = noGci && !q.gciAvailable;
    // The change between the grids must still be present. A report that merely came back empty
    // would have no GCI either, and this keeps it from passing.
    reportCheck(ok,
                QStringLiteral("2-level driver run: both levels converged, a core QoI grid delta IS computed, but NO formal "
                               "GCI (honest 'two levels' note; a GCI requires >=3 levels)"),
                two.allLevelsProducedResult && t.levelCount == 2 && two.allLevelsConverged && t.comparisonAvailable
                    && gridDelta && noGci && t.gciNote.contains(QStringLiteral("Two levels")));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
