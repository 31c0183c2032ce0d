/*
 * Turns a mesh sensitivity report into one JSON object: the overall flags and verdict, then the
 * mesh levels, the refinement ratios and the compared quantities. meshTrustReportToJson drives the
 * helpers and hands the number of levels down to qoiJson and valuesJson, so that values can be
 * matched to levels by index. Nothing is judged here; classes and availability flags are taken
 * from the report as they are.
 */
#include "export/mesh_trust_json.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

QJsonObject levelJson(const MeshTrustReportLevel& level)
{
    QJsonObject o;
    o.insert(QStringLiteral("label"), level.label);
    o.insert(QStringLiteral("cells"), qint64(level.totalCells));
    o.insert(QStringLiteral("axial_cells"), level.axialCells);
    o.insert(QStringLiteral("radial_cells"), level.radialCells);
    o.insert(QStringLiteral("converged"), level.converged);
    o.insert(QStringLiteral("stale"), level.stale);
    o.insert(QStringLiteral("nozzle_exit"), level.nozzleExit);
    return o;
}

// One element per level (or per stored value, when more values than levels are held). An entry
// the lists do not reach, one marked absent and one that is not finite are all null, so the array
// stays aligned with "levels" however short the quantity's own lists are.
QJsonArray valuesJson(const MeshTrustQoi& qoi, size_t levelCount)
{
    // With three levels and two stored values the count is 3 and the last entry is null; with four
    // stored values it is 4, so no value is dropped.
    const size_t count = std::max(levelCount, qoi.values.size());
    QJsonArray values;
    for (size_t i = 0; i < count; ++i) {
        // Both length tests come before the indexing, because the values and present lists may
        // differ in length.
        const bool present = i < qoi.values.size() && i < qoi.present.size() && qoi.present[i]
                             && std::isfinite(qoi.values[i]);
        values.append(present ? QJsonValue(qoi.values[i]) : QJsonValue(QJsonValue::Null));
    }
    return values;
}

QJsonObject qoiJson(const MeshTrustQoi& qoi, size_t levelCount)
{
    QJsonObject o;
    o.insert(QStringLiteral("key"), qoi.key);
    o.insert(QStringLiteral("unit"), qoi.unit);
    o.insert(QStringLiteral("in_verdict"), qoi.inVerdict);
    o.insert(QStringLiteral("values_coarse_to_fine"), valuesJson(qoi, levelCount));
    o.insert(QStringLiteral("change_available"), qoi.changeAvailable);
    // Left out when there is no change to report, so that a leftover number is not read as a real
    // percentage; the GCI results below follow the same rule with their own flag.
    if (qoi.changeAvailable)
        o.insert(QStringLiteral("last_change_pct"), qoi.lastChangePct);
    o.insert(QStringLiteral("classification"), meshTrustClassLabel(qoi.classification));
    o.insert(QStringLiteral("gci_available"), qoi.gciAvailable);
    if (qoi.gciAvailable) {
        o.insert(QStringLiteral("gci_fine_pct"), qoi.gciFinePct);
        o.insert(QStringLiteral("apparent_order"), qoi.apparentOrder);
        o.insert(QStringLiteral("extrapolated_value"), qoi.extrapolatedValue);
        o.insert(QStringLiteral("asymptotic"), qoi.asymptotic);
    }
    if (!qoi.note.isEmpty())
        o.insert(QStringLiteral("note"), qoi.note);
    return o;
}

}  // namespace

QJsonObject meshTrustReportToJson(const MeshTrustReport& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("scope"),
             QStringLiteral("numerical repeatability / discretization (grid-sensitivity) check — NOT validation or "
                            "proof of physical accuracy"));
    // The limits are plain text and are not read from the report, so they must be kept in step
    // with the code that assigns the classes.
    o.insert(QStringLiteral("thresholds_pct"),
             QStringLiteral("stable<1, mild 1-3, caution 3-5, grid-sensitive>5 (default engineering heuristics, not "
                            "validation criteria)"));
    o.insert(QStringLiteral("available"), r.available);
    o.insert(QStringLiteral("level_count"), r.levelCount);
    o.insert(QStringLiteral("comparison_available"), r.comparisonAvailable);
    o.insert(QStringLiteral("any_stale"), r.anyStale);
    o.insert(QStringLiteral("any_non_converged"), r.anyNonConverged);
    o.insert(QStringLiteral("plume_domain"), r.plumeDomain);
    o.insert(QStringLiteral("mixed_sources"), r.mixedSources);
    o.insert(QStringLiteral("separation_flag_changed"), r.separationFlagChanged);
    o.insert(QStringLiteral("sources_verified"), r.sourcesVerified);
    o.insert(QStringLiteral("overall"), meshTrustClassLabel(r.overall));
    o.insert(QStringLiteral("constant_refinement_ratio"), r.constantRefinementRatio);
    // A mean is given just for a constant ratio; otherwise the separate ratios further down have
    // to be used.
    if (r.constantRefinementRatio)
        o.insert(QStringLiteral("mean_refinement_ratio"), r.meanRefinementRatio);
    o.insert(QStringLiteral("gci_eligible"), r.gciEligible);
    o.insert(QStringLiteral("gci_note"), r.gciNote);
    o.insert(QStringLiteral("verdict"), r.verdict);

    QJsonArray levels;
    // Levels keep the order of the report. The value arrays depend on it, since entry i of a
    // quantity belongs to level i.
    for (const MeshTrustReportLevel& level : r.levels)
        levels.append(levelJson(level));
    o.insert(QStringLiteral("levels"), levels);

    // An undefined ratio (the finer level has no more cells) is written as 0.
    QJsonArray ratios;
    // Unlike the null used for missing values, this keeps the array purely numeric and its
    // positions unchanged; a reader must treat 0 as undefined.
    for (double ratio : r.refinementRatios)
        ratios.append(std::isfinite(ratio) ? ratio : 0.0);
    o.insert(QStringLiteral("refinement_ratios"), ratios);

    QJsonArray qois;
    // The level count is passed in because a quantity does not know how many levels the report
    // has.
    for (const MeshTrustQoi& qoi : r.qois)
        qois.append(qoiJson(qoi, r.levels.size()));
    o.insert(QStringLiteral("qois"), qois);
    return o;
}

}  // namespace thlm
