/*
 * Exports the history of a solve as a residual table and, when monitor samples exist, a second
 * table beside it. The stored series may differ in length, so each cell is looked up with a bounds
 * check and a missing sample becomes an empty cell instead of shifting the row.
 * writeFlowfieldResidualCsv writes the residual table first and the monitors second, and reports
 * both through one outcome.
 */
#include "pages/flowfield_exports/flowfield_history_csv.h"

#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/flowfield_exports/flowfield_export_numbers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Takes pointers so that no series is copied. An empty list, or only empty series, gives 0.
template <typename T>
size_t longest(std::initializer_list<const std::vector<T>*> series)
{
    size_t n = 0;
    for (const std::vector<T>* s : series)
        n = std::max(n, s->size());
    return n;
}

// Blank means the series has no sample k; a stored value goes through flowfieldExportNumber even
// when it is not finite.
QString historyCell(const std::vector<double>& series, size_t k)
{
    return k < series.size() ? flowfieldExportNumber(series[k], 12) : QString();
}

// Differs from historyCell in that a stored value that is not finite is left blank too.
QString monitorCell(const std::vector<double>& series, size_t k)
{
    return k < series.size() && std::isfinite(series[k]) ? QString::number(series[k], 'g', 12) : QString();
}

QString relativeChange(const std::vector<double>& series, size_t k)
{
    if (k == 0 || k >= series.size() || !std::isfinite(series[k]) || !std::isfinite(series[k - 1]))
        return {};
    const double cur = series[k];
    // The floor of 1e-12 avoids dividing by zero when the newer value vanishes; a fall from 1 to 0
    // then reads 1e12.
    const double change = std::abs(cur - series[k - 1]) / std::max(std::abs(cur), 1e-12);
    return flowfieldExportNumber(change, 12);
}

}  // namespace

// Momentum, energy or turbulence samples alone do not count as a history.
bool flowfieldResidualHistoryAvailable(const EulerSolverResult& r)
{
    return r.valid && r.marched
           && !(r.residualHistory.densityResidualHistory.empty() && r.residualHistory.totalResidualHistory.empty());
}

QString flowfieldResidualHistoryMissingText()
{
    return QStringLiteral("Run the Euler solver before exporting residual history.");
}

QStringList flowfieldResidualCsvHeader()
{
    return {QStringLiteral("iteration"),          QStringLiteral("density_l2"),         QStringLiteral("momentum_l2"),
            QStringLiteral("energy_l2"),          QStringLiteral("turbulence_l2"),      QStringLiteral("total_l2"),
            QStringLiteral("update_density_rms"), QStringLiteral("update_momentum_rms"), QStringLiteral("update_energy_rms"),
            QStringLiteral("update_max_rms"),     QStringLiteral("effective_cfl"),      QStringLiteral("convergence_classification"),
            QStringLiteral("converged"),          QStringLiteral("stale")};
}

QList<QStringList> flowfieldResidualCsvRows(const EulerSolverResult& r, bool stale)
{
    const EulerResidualHistory& h = r.residualHistory;
    // These six series set the number of rows, while the update series and iteration numbers only
    // fill them. If the longest has 5 samples and another 3, five rows result and the shorter one
    // is blank in the last two.
    const size_t n = longest<double>({&h.densityResidualHistory, &h.momentumResidualHistory, &h.energyResidualHistory,
                                      &h.nuTildeResidualHistory, &h.totalResidualHistory, &h.cflHistory});
    const QString converged = flowfieldExportFlag(r.converged);
    const QString staleText = flowfieldExportFlag(stale);
    QList<QStringList> rows;
    rows.reserve(static_cast<qsizetype>(n));
    // Without a stored iteration number the row's position counted from 1 stands in. The
    // classification and both flags describe the whole result and repeat on every row.
    for (size_t k = 0; k < n; ++k)
        rows.append(QStringList{
            k < h.iterationHistory.size() ? QString::number(h.iterationHistory[k]) : QString::number(k + 1),
            historyCell(h.densityResidualHistory, k), historyCell(h.momentumResidualHistory, k),
            historyCell(h.energyResidualHistory, k), historyCell(h.nuTildeResidualHistory, k),
            historyCell(h.totalResidualHistory, k), historyCell(h.updateDensityHistory, k),
            historyCell(h.updateMomentumHistory, k), historyCell(h.updateEnergyHistory, k),
            historyCell(h.updateNormHistory, k), historyCell(h.cflHistory, k), r.convergenceClassification, converged,
            staleText});
    return rows;
}

QStringList flowfieldMonitorCsvHeader()
{
    return {QStringLiteral("iteration"),
            QStringLiteral("mass_imbalance_fraction"),
            QStringLiteral("outlet_momentum_flux_N"),
            QStringLiteral("outlet_mass_flow_kg_s"),
            QStringLiteral("outlet_mean_pressure_Pa"),
            QStringLiteral("peak_mach"),
            QStringLiteral("momentum_flux_rel_change"),
            QStringLiteral("mass_flow_rel_change"),
            QStringLiteral("outlet_pressure_rel_change"),
            QStringLiteral("peak_mach_rel_change")};
}

// The list of monitor iterations decides the row count. The last four columns compare neighbouring
// samples, however many iterations lie between them.
QList<QStringList> flowfieldMonitorCsvRows(const EulerSolverResult& r)
{
    const EulerResidualHistory& h = r.residualHistory;
    QList<QStringList> rows;
    for (size_t k = 0; k < h.monitorIterations.size(); ++k)
        rows.append(QStringList{QString::number(h.monitorIterations[k]), monitorCell(h.monitorMassImbalance, k),
                                monitorCell(h.monitorOutletMomentumFluxN, k), monitorCell(h.monitorOutletMassFlowKgS, k),
                                monitorCell(h.monitorOutletMeanPressurePa, k), monitorCell(h.monitorPeakMach, k),
                                relativeChange(h.monitorOutletMomentumFluxN, k), relativeChange(h.monitorOutletMassFlowKgS, k),
                                relativeChange(h.monitorOutletMeanPressurePa, k), relativeChange(h.monitorPeakMach, k)});
    return rows;
}

// Only the last extension is dropped, so "run.v2.csv" leads to "run.v2_monitors.csv" in the same
// folder.
QString flowfieldMonitorCsvPath(const QString& mainPath)
{
    const QFileInfo info(mainPath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_monitors.csv");
}

FlowfieldResidualCsvOutcome writeFlowfieldResidualCsv(const QString& path, const EulerSolverResult& r, bool stale)
{
    FlowfieldResidualCsvOutcome out;
    QString error;
    if (!writeCsvFile(path, flowfieldResidualCsvHeader(), flowfieldResidualCsvRows(r, stale), error)) {
        out.statusText = error;
        return out;
    }
    out.ok = true;
    out.statusText = QStringLiteral("Euler residual CSV saved to ") + QFileInfo(path).fileName();
    if (!r.residualHistory.monitorIterations.empty()) {
        const QString monitors = flowfieldMonitorCsvPath(path);
        // A failure here makes the whole export count as failed and replaces the success text with
        // the error, although the residual table has already been written and is not removed.
        if (!writeCsvFile(monitors, flowfieldMonitorCsvHeader(), flowfieldMonitorCsvRows(r), error)) {
            out.ok = false;
            out.statusText = error;
            return out;
        }
        out.monitorsWritten = true;
        out.statusText += QStringLiteral(" + ") + QFileInfo(monitors).fileName();
    }
    return out;
}

}  // namespace thlm
