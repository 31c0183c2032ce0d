// The mesh-trust report as table rows and as the one-line summary of the mission-control card.
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/mesh/mesh_trust.h"

#include <QStringList>

#include <cmath>

namespace thlm {
namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

}  // namespace

// Position alone ties these names to the cells pushed by meshTrustCsvRows, so both lists must
// change together and in the same order.
std::vector<QString> meshTrustCsvHeader()
{
    return {QStringLiteral("qoi"),
            QStringLiteral("unit"),
            QStringLiteral("in_verdict"),
            QStringLiteral("values_coarse_to_fine"),
            QStringLiteral("last_change_pct"),
            QStringLiteral("classification"),
            QStringLiteral("gci_fine_pct"),
            QStringLiteral("apparent_order"),
            QStringLiteral("asymptotic"),
            QStringLiteral("note")};
}

// Quantities without a usable change or index still get a full-width row; the missing cells read
// "n/a".
std::vector<std::vector<QString>> meshTrustCsvRows(const MeshTrustReport& report)
{
    const QString na = QStringLiteral("n/a");
    std::vector<std::vector<QString>> rows;
    for (const MeshTrustQoi& q : report.qois) {
        QStringList values;
        for (size_t k = 0; k < q.values.size(); ++k) {
            // A level beyond the end of `present` counts as missing, and the size test must come
            // first to keep the index in range.
            const bool present = k < q.present.size() && q.present[k];
            // Six significant digits: 12345.678 is written as 12345.7, and a missing middle level
            // gives "1.5 | n/a | 1.52".
            values << (present && std::isfinite(q.values[k]) ? QString::number(q.values[k], 'g', 6) : na);
        }
        // The three grid-convergence cells hang on gciAvailable, because their fields default to
        // 0.0 and false, which would otherwise read as computed results.
        rows.push_back({q.key, q.unit, yesNo(q.inVerdict), values.join(QStringLiteral(" | ")),
                        q.changeAvailable ? fixedOrNa(q.lastChangePct, 3) : na, meshTrustClassLabel(q.classification),
                        q.gciAvailable ? fixedOrNa(q.gciFinePct, 3) : na, q.gciAvailable ? fixedOrNa(q.apparentOrder, 3) : na,
                        q.gciAvailable ? yesNo(q.asymptotic) : na, q.note});
    }
    return rows;
}

// Returns early for no level and for one level, where there is no change to report; otherwise it
// joins the overall class, the largest change and each caveat that applies.
QString meshTrustMissionControlLine(const MeshTrustReport& report)
{
    if (!report.available || report.levelCount == 0)
        return QStringLiteral("Mesh trust: no mesh levels captured.");
    if (report.levelCount == 1) {
        QString line = QStringLiteral("Mesh trust: 1 level captured — capture a refined solve to assess grid sensitivity.");
        if (report.anyNonConverged)
            line += QStringLiteral(" That level did NOT converge — its QoIs are unreliable.");
        if (report.anyStale)
            line += QStringLiteral(" That level is STALE.");
        return line;
    }
    QString line = QStringLiteral("Mesh trust (%1 levels): ").arg(report.levelCount) + meshTrustClassLabel(report.overall);
    const MeshTrustQoi* largest = nullptr;
    for (const MeshTrustQoi& q : report.qois) {
        // Quantities outside the verdict are passed over, so a jump in the mass imbalance cannot
        // be named as the largest change.
        if (!q.inVerdict || !q.changeAvailable || q.classification == MeshTrustClass::Unavailable)
            continue;
        // Magnitudes are compared, and on a tie the later quantity wins: after -2.0, a +2.0
        // replaces it.
        if (!largest || std::fabs(q.lastChangePct) >= std::fabs(largest->lastChangePct))
            largest = &q;
    }
    if (largest) {
        // A negative number brings its own sign, so only the plus has to be added by hand below.
        const QString change = fixedOrNa(largest->lastChangePct, 1);
        line += QStringLiteral(" (largest: ") + largest->label + QLatin1Char(' ')
                + (largest->lastChangePct > 0.0 ? QStringLiteral("+") : QString()) + change + QStringLiteral("%)");
    }
    line += QStringLiteral(". Numerical check, not validation.");
    if (report.mixedSources)
        line += QStringLiteral(" INVALID: levels are from different inputs, not a grid sweep.");
    if (report.anyNonConverged)
        line += QStringLiteral(" A captured level did NOT converge — GCI withheld; untrustworthy.");
    if (report.anyStale)
        line += QStringLiteral(" A captured level is STALE.");
    // Mixed sources already produced the stronger INVALID sentence, so the unverified one is held
    // back then.
    if (!report.sourcesVerified && !report.mixedSources)
        line += QStringLiteral(" Levels not all fingerprinted — cannot verify the same case; unverified.");
    if (report.separationFlagChanged)
        line += QStringLiteral(" Separation flag changed with mesh.");
    return line;
}

}  // namespace thlm
