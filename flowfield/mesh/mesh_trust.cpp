/*
 * Compares captured solutions from coarse to fine and reports how far their quantities still move
 * with the grid. makeMeshTrustLevel packs one solution into a level; buildMeshTrustReport sorts
 * the levels, derives flags and refinement ratios for the whole set, and then gathers and
 * classifies one row per quantity of the finest level. The row step reads the flags, so they must
 * be complete before it. The worst row sets the class, headline and verdict, after which stale,
 * unconverged, mixed or unkeyed levels can demote the result to indeterminate.
 */
#include "flowfield/mesh/mesh_trust.h"

#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/mesh/grid_convergence.h"
#include "flowfield/mesh/mesh_trust_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Stands for a value a level does not have and for a refinement ratio that cannot be formed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns a pointer into the level's own list, or null when the key is absent. It is valid only
// while that list stays unchanged.
const MeshTrustQuantity* findQuantity(const MeshTrustLevel& level, const QString& key)
{
    for (const MeshTrustQuantity& q : level.quantities)
        if (q.key == key)
            return &q;
    return nullptr;
}

// Uses the size of the change, with each limit belonging to the class above it: -3.0 % is Caution,
// not MildSensitivity. NaN would fall through to GridSensitive, so the caller tests for finite
// values first.
MeshTrustClass classOfChange(double changePct)
{
    const double magnitude = std::fabs(changePct);
    if (magnitude < 1.0)
        return MeshTrustClass::GridStable;
    if (magnitude < 3.0)
        return MeshTrustClass::MildSensitivity;
    if (magnitude < 5.0)
        return MeshTrustClass::Caution;
    return MeshTrustClass::GridSensitive;
}

// Copies the description of a level but not its quantities, which appear in the report as rows
// instead.
MeshTrustReportLevel reportLevel(const MeshTrustLevel& level)
{
    MeshTrustReportLevel out;
    out.label = level.label;
    out.totalCells = level.cellCount;
    out.axialCells = level.axialCells;
    out.radialCells = level.radialCells;
    out.converged = level.converged;
    out.stale = level.stale;
    out.nozzleExit = level.nozzleExit;
    out.sourceKey = level.sourceKey;
    out.separationAvailable = level.separationAvailable;
    out.separationFlagged = level.separationFlagged;
    return out;
}

// The row of one quantity with its values across the levels, coarse to fine.
MeshTrustQoi gatherRow(const MeshTrustQuantity& finest, const std::vector<MeshTrustLevel>& levels)
{
    MeshTrustQoi row;
    row.key = finest.key;
    row.label = finest.label;
    row.unit = finest.unit;
    row.inVerdict = finest.inVerdict;
    row.nozzleOnly = finest.nozzleOnly;
    for (const MeshTrustLevel& level : levels) {
        // Matched by key rather than by position, so levels may list their quantities in different
        // orders or lack some.
        const MeshTrustQuantity* q = findQuantity(level, finest.key);
        row.values.push_back(q ? q->value : kNaN);
        // values and present grow together, one entry per level, so the same index addresses both.
        // A nozzle-only quantity counts as absent on a level that does not end at the nozzle exit,
        // even when a number was supplied.
        row.present.push_back(q && q->available && (!row.nozzleOnly || level.nozzleExit));
    }
    // back() requires at least one level; the report returns before gathering rows when there are
    // none.
    row.finestValue = row.values.back();
    row.finestAvailable = row.present.back();
    return row;
}

// Adds the change between the two finest usable values and, where the set qualifies, the formal
// index. It reads plumeDomain, gciEligible and meanRefinementRatio, so those must already be set
// in the report.
void classifyRow(MeshTrustQoi& row, const MeshTrustReport& report)
{
    const int n = static_cast<int>(row.values.size());
    const bool plumeExcluded = row.nozzleOnly && report.plumeDomain;
    int fa = -1;
    int fb = -1;
    // Walks from the finest level down and takes the first two that have the quantity, skipping
    // gaps. If only the finest of three lacks it, fa is 1 and fb is 0.
    for (int k = n - 1; k >= 0 && fb < 0; --k)
        if (row.present[static_cast<size_t>(k)])
            (fa < 0 ? fa : fb) = k;
    if (fa >= 0 && fb >= 0) {
        const double a = row.values[static_cast<size_t>(fa)];
        const double b = row.values[static_cast<size_t>(fb)];
        row.changeAvailable = true;
        // Relative to the finer value and signed: going from 1000 to 1020 is 20 * 100 / 1020 =
        // +1.96 %, a mild sensitivity. The floor prevents division by zero.
        row.lastChangePct = (a - b) * 100.0 / std::max(std::fabs(a), 1e-12);
        // A nozzle-only row in a plume set still shows its percentage, but as Unavailable it has
        // no say in the verdict.
        row.classification = plumeExcluded || !std::isfinite(row.lastChangePct) ? MeshTrustClass::Unavailable
                                                                                : classOfChange(row.lastChangePct);
    } else if (plumeExcluded) {
        row.note = QStringLiteral("nozzle thrust not valid on a plume far-outlet domain");
    }

    if (!report.gciEligible || !row.inVerdict || plumeExcluded || n < 3)
        return;
    // Unlike the change above, the index allows no gaps: the mean ratio describes neighbouring
    // levels, so the three finest must all have the value.
    for (int k = n - 3; k < n; ++k)
        if (!row.present[static_cast<size_t>(k)])
            return;
    // The row runs coarse to fine while the estimate expects the finest value first, hence the
    // falling indices.
    const GridConvergenceEstimate e = estimateGridConvergence(row.values[static_cast<size_t>(n - 1)],
                                                              row.values[static_cast<size_t>(n - 2)],
                                                              row.values[static_cast<size_t>(n - 3)],
                                                              report.meanRefinementRatio);
    row.note = e.note;
    // Kept even when no index follows, so a row can show its order beside the note that explains
    // the missing index.
    if (e.orderInRange)
        row.apparentOrder = e.apparentOrder;
    if (e.asymptotic) {
        row.gciAvailable = true;
        row.asymptotic = true;
        row.gciFinePct = e.gciFinePct;
        row.extrapolatedValue = e.extrapolatedValue;
    }
}

QString classVerdict(MeshTrustClass c)
{
    switch (c) {
    case MeshTrustClass::GridStable:
        return QStringLiteral("Appears grid-stable for the selected QoIs (largest change < 1%). Numerical repeatability "
                              "only — not validation or physical accuracy.");
    case MeshTrustClass::MildSensitivity:
        return QStringLiteral("Mild grid sensitivity (1–3%). Likely adequate for preliminary work; refine once more to "
                              "confirm the trend.");
    case MeshTrustClass::Caution:
        return QStringLiteral("Caution: 3–5% change with the mesh. Refine and re-check before trusting absolute "
                              "magnitudes.");
    default:
        return QStringLiteral("Grid-sensitive: > 5% change with the mesh. Do not trust absolute magnitudes; refine "
                              "substantially and re-capture.");
    }
}

}  // namespace

// Combines one solution's figures with the fixed table of keys, labels and units. sourceKey is not
// filled here; a level needs it set afterwards to count towards sourcesVerified.
MeshTrustLevel makeMeshTrustLevel(const QString& label, std::int64_t cellCount, int axialCells, int radialCells,
                                  bool converged, bool stale, bool nozzleExit, bool separationAvailable,
                                  bool separationFlagged, const MeshTrustQoiInputs& quantities)
{
    MeshTrustLevel level;
    level.label = label;
    level.cellCount = cellCount;
    level.axialCells = axialCells;
    level.radialCells = radialCells;
    level.converged = converged;
    level.stale = stale;
    level.nozzleExit = nozzleExit;
    level.separationAvailable = separationAvailable;
    level.separationFlagged = separationFlagged;
    // Paired with kMeshTrustQuantityRows purely by index. Reordering one list without the other
    // would put values under the wrong labels and units with no error.
    const MeshTrustQoiInput inputs[kMeshTrustQuantityCount] = {
        quantities.vacuumThrustN,    quantities.ambientThrustN,   quantities.cfVacuum,
        quantities.ispVacuumS,       quantities.massFlowKgS,      quantities.exitMach,
        quantities.separationXOverL, quantities.seaLevelThrustN,  quantities.massImbalancePct,
        quantities.convergenceResidual,
    };
    for (int k = 0; k < kMeshTrustQuantityCount; ++k) {
        const MeshTrustQuantityRow& row = kMeshTrustQuantityRows[k];
        level.quantities.push_back({QString::fromLatin1(row.key), QString::fromLatin1(row.label),
                                    QString::fromLatin1(row.unit), inputs[k].value, inputs[k].available, row.inVerdict,
                                    row.nozzleOnly});
    }
    return level;
}

// Takes the levels by value because it sorts them; the caller's order does not matter except
// between equal cell counts.
MeshTrustReport buildMeshTrustReport(std::vector<MeshTrustLevel> levels)
{
    MeshTrustReport report;
    // Everything below relies on coarse-to-fine order, with the finest level last. The stable sort
    // keeps levels of equal cell count in the order they were passed.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const MeshTrustLevel& a, const MeshTrustLevel& b) { return a.cellCount < b.cellCount; });
    const int n = static_cast<int>(levels.size());
    report.levelCount = n;
    report.available = n > 0;
    for (const MeshTrustLevel& level : levels) {
        report.anyStale = report.anyStale || level.stale;
        report.anyNonConverged = report.anyNonConverged || !level.converged;
        // One level that does not end at the nozzle exit is enough to mark the whole set as a
        // plume domain, which bars nozzle-only rows from being classified.
        report.plumeDomain = report.plumeDomain || !level.nozzleExit;
        report.levels.push_back(reportLevel(level));
    }

    int keyed = 0;
    QString reference;
    for (const MeshTrustLevel& level : levels) {
        if (level.sourceKey.isEmpty())
            continue;
        // The first key found becomes the reference for the rest. A level without a key is
        // skipped, so it does not make the set mixed but does prevent it from being verified: keys
        // A, none, A give keyed = 2 of 3.
        if (keyed++ == 0)
            reference = level.sourceKey;
        else if (level.sourceKey != reference)
            report.mixedSources = true;
    }
    report.sourcesVerified = n > 0 && keyed == n && !report.mixedSources;

    if (n == 0) {
        report.headline = QStringLiteral("no captured levels");
        report.verdict = QStringLiteral("No mesh levels captured. Solve a flowfield, then capture it; re-solve at a finer "
                                        "mesh and capture again to assess grid sensitivity.");
        report.gciNote = QStringLiteral("GCI not available (no data).");
        return report;
    }

    bool allFinite = true;
    for (int k = 1; k < n; ++k) {
        const double coarse = static_cast<double>(levels[static_cast<size_t>(k - 1)].cellCount);
        const double fine = static_cast<double>(levels[static_cast<size_t>(k)].cellCount);
        // Cells fill a plane, so the linear ratio is the square root of the count ratio: 1000 to
        // 4000 cells is a ratio of 2. Equal or zero counts give NaN, which blocks the mean and
        // with it the formal index.
        const double ratio = coarse > 0.0 && coarse < fine ? std::sqrt(fine / coarse) : kNaN;
        report.refinementRatios.push_back(ratio);
        allFinite = allFinite && std::isfinite(ratio);
    }
    if (allFinite && !report.refinementRatios.empty()) {
        double sum = 0.0;
        for (const double r : report.refinementRatios)
            sum += r;
        report.meanRefinementRatio = sum / report.refinementRatios.size();
        const auto [lo, hi] = std::minmax_element(report.refinementRatios.begin(), report.refinementRatios.end());
        // Constant means that the smallest step exceeds 1.05 and the largest is less than 10 %
        // above it. Ratios 2.0 and 2.1 pass, 1.5 and 2.0 do not.
        report.constantRefinementRatio = *lo > 1.05 && *hi / *lo < 1.1;
    }
    report.comparisonAvailable = n > 1;

    const MeshTrustLevel& finest = levels.back();
    if (n == 1) {
        report.headline = QStringLiteral("one level");
        report.verdict = QStringLiteral("One mesh level captured (") + finest.label
                         + QStringLiteral("). Re-solve at a finer mesh and capture again to measure how the answer moves "
                                          "with the grid.");
        if (!finest.converged)
            report.verdict += QStringLiteral(" The captured level did NOT converge — its QoIs are unreliable until it is "
                                             "iteratively converged.");
        if (finest.stale)
            report.verdict += QStringLiteral(" The captured level is STALE (inputs changed after solving) — re-solve "
                                             "before relying on it.");
        report.gciNote = QStringLiteral("GCI not available (need 3 monotonic levels; have 1).");
        // A single level still lists its values, but with nothing to compare the rows are not
        // classified.
        for (const MeshTrustQuantity& q : finest.quantities)
            report.qois.push_back(gatherRow(q, levels));
        return report;
    }

    // Has to be settled before the rows are classified, since classifyRow computes no index
    // without it.
    report.gciEligible = n >= 3 && report.constantRefinementRatio && !report.anyNonConverged && !report.anyStale
                         && report.sourcesVerified;
    // The single-level case has returned, so n - 2 is a valid index here.
    const MeshTrustLevel& second = levels[static_cast<size_t>(n - 2)];
    if (finest.separationAvailable && second.separationAvailable)
        report.separationFlagChanged = finest.separationFlagged != second.separationFlagged;

    for (const MeshTrustQuantity& q : finest.quantities) {
        MeshTrustQoi row = gatherRow(q, levels);
        classifyRow(row, report);
        report.qois.push_back(row);
    }

    bool anyGci = false;
    bool notAsymptotic = false;  // a compared row got no index but a note saying why
    int classified = 0;
    MeshTrustClass worst = MeshTrustClass::Unavailable;
    for (const MeshTrustQoi& row : report.qois) {
        anyGci = anyGci || row.gciAvailable;
        // Rows outside the verdict, or without a usable change, affect neither the worst class nor
        // the asymptotic warning.
        if (!row.inVerdict || !row.changeAvailable || row.classification == MeshTrustClass::Unavailable)
            continue;
        ++classified;
        // std::max compares the enum's numeric values, so the classes must stay declared in rising
        // severity with Unavailable below them.
        worst = std::max(worst, row.classification);
        if (report.gciEligible && !row.gciAvailable && !row.note.isEmpty())
            notAsymptotic = true;
    }
    if (classified > 0) {
        report.overall = worst;
        report.headline = meshTrustClassLabel(worst);
        report.verdict = classVerdict(worst);
    } else {
        report.overall = MeshTrustClass::Unavailable;
        report.headline = QStringLiteral("no comparable QoIs");
        report.verdict = report.plumeDomain
                             ? QStringLiteral("Plume far-outlet domain: nozzle-thrust QoIs are not valid here, so mesh "
                                              "trust cannot be judged on them. Re-run on a nozzle-only mesh to compare "
                                              "nozzle QoIs.")
                             : QStringLiteral("No comparable QoIs across the captured levels. Capture solves whose "
                                              "exit-plane integrals are available.");
    }

    // Put in front of the verdict so that it is read before the class text it invalidates; the
    // later warnings are appended and can pile up.
    if (report.mixedSources)
        report.verdict = QStringLiteral("INVALID COMPARISON: the captured levels were taken under DIFFERENT inputs (not "
                                        "just a different mesh), so this is not a grid sweep. Clear the levels and "
                                        "re-capture by changing ONLY the mesh resolution. ")
                         + report.verdict;
    if (notAsymptotic)
        report.verdict += QStringLiteral(" Some QoIs are not in the asymptotic range (non-monotonic, or the apparent "
                                         "order is outside the expected band), so the percent changes are indicative "
                                         "only — refine consistently.");
    if (report.separationFlagChanged)
        report.verdict += QStringLiteral(" Separation-screen flag CHANGED between the two finest meshes — treat the "
                                         "separation result as mesh-dependent.");
    if (report.anyStale)
        report.verdict += QStringLiteral(" One or more captured levels is STALE (inputs changed after solving) — "
                                         "re-solve and re-capture before relying on this.");
    if (report.anyNonConverged)
        report.verdict += QStringLiteral(" One or more captured levels did NOT converge — the QoIs (and any formal GCI) "
                                         "are unreliable until every level is iteratively converged.");

    // The headline names a single reason, in this order of precedence, while the verdict text
    // lists them all. A set both stale and unconverged is headed as unconverged.
    bool demoted = true;
    if (report.mixedSources)
        report.headline = QStringLiteral("indeterminate (mixed sources — not a grid sweep)");
    else if (report.anyStale)
        report.headline = report.anyNonConverged ? QStringLiteral("indeterminate (a level did not converge)")
                                                 : QStringLiteral("indeterminate (a level is stale)");
    else if (report.anyNonConverged)
        report.headline = QStringLiteral("indeterminate (a level did not converge)");
    else if (!report.sourcesVerified)
        report.headline = QStringLiteral("indeterminate (levels not all fingerprinted — unverified same case)");
    else
        demoted = false;
    if (demoted) {
        // Replaces the class found from the rows. The percentages and the class text in the
        // verdict remain, now qualified by the warnings.
        report.overall = MeshTrustClass::Indeterminate;
        // Tested separately because a stale or unconverged set may lack keys as well, which its
        // headline does not mention.
        if (!report.sourcesVerified && !report.mixedSources)
            report.verdict += QStringLiteral(" The captured levels are not all fingerprinted, so they cannot be proven "
                                             "to be the same case at finer meshes — treat this as unverified.");
    }

    // The order of these branches carries meaning, as each message relies on the earlier
    // conditions being false. With three levels that are current, converged, verified and evenly
    // refined, the remaining explanation is that no row reached the asymptotic range. The final
    // branch is left with sets that have missing keys but no conflicting ones.
    if (anyGci)
        report.gciNote = QStringLiteral("Formal GCI computed (Roache, Fs=1.25) for the QoIs in the asymptotic range; see "
                                        "per-QoI rows. Discretization uncertainty estimate only.");
    else if (n < 3)
        report.gciNote = QStringLiteral("Two levels captured: grid delta only — not enough for a formal GCI (needs 3 "
                                        "monotonic levels at a constant refinement ratio).");
    else if (report.mixedSources)
        report.gciNote = QStringLiteral("3+ levels captured but from DIFFERENT inputs (not a grid sweep) — a formal GCI "
                                        "needs the same case at finer meshes; GCI not computed.");
    else if (report.anyStale)
        report.gciNote = QStringLiteral("3+ levels captured but one or more is STALE (inputs changed after solving) — a "
                                        "formal GCI needs current, consistent solves; GCI not computed.");
    else if (report.anyNonConverged)
        report.gciNote = QStringLiteral("3+ levels captured but one or more did NOT converge — a formal GCI requires "
                                        "iteratively-converged solutions (iteration error would confound "
                                        "discretization error); reporting grid deltas only.");
    else if (report.sourcesVerified && report.constantRefinementRatio)
        report.gciNote = QStringLiteral("3+ levels captured but the QoIs are not in the asymptotic range (non-monotonic, "
                                        "or the apparent order is outside the expected band) — GCI indeterminate; "
                                        "reporting grid deltas only.");
    else if (report.sourcesVerified)
        report.gciNote = QStringLiteral("3+ levels captured but the refinement ratio is not constant — GCI not computed; "
                                        "reporting grid deltas only.");
    else
        report.gciNote = QStringLiteral("3+ levels captured but they are not all fingerprinted — cannot verify they are "
                                        "the same case at finer meshes; a formal GCI is withheld. Reporting grid deltas "
                                        "only.");
    return report;
}

}  // namespace thlm
