/*
 * Writes the altitude study of a solved nozzle as a CSV table and reports the outcome as a flag
 * with a status text. The solver result is turned into study rows, the rows into text cells, and
 * these follow a block of "#" lines recording the inputs and assumptions. The whole text is put
 * together in memory before the target is opened, and the save counts as done only once the atomic
 * writer has committed it.
 */
#include "pages/flowfield_exports/flowfield_altitude_csv.h"

#include "pages/flowfield_exports/flowfield_csv_writer.h"

#include "flowfield/euler/euler_result_adapters.h"
#include "platform/atomic_file.h"

#include <QFileInfo>

#include <cmath>

namespace thlm {
namespace {

// Gives an empty cell for NaN or infinity, so a missing number is not mistaken for a zero. With
// one decimal, 101325 becomes 101325.0.
QString fixedOrEmpty(double value, int decimals)
{
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QString();
}

}  // namespace

// The order here must match the cells put together in flowfieldAmbientStudyCsvRows. Nothing checks
// this, so change the two together.
QStringList flowfieldAmbientStudyCsvHeaders()
{
    return {QStringLiteral("altitude_km"),      QStringLiteral("ambient_pa"),       QStringLiteral("pe_over_pa"),
            QStringLiteral("expansion_regime"), QStringLiteral("ambient_thrust_n"), QStringLiteral("cf_ambient"),
            QStringLiteral("equivalent_isp_s"), QStringLiteral("separation_screen"),
            QStringLiteral("full_flowing_thrust_valid")};
}

QList<QStringList> flowfieldAmbientStudyCsvRows(const std::vector<AmbientStudyRow>& rows)
{
    QList<QStringList> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const AmbientStudyRow& row : rows) {
        // Metres become kilometres with one decimal, so 10000 gives 10.0. A row without a known,
        // finite altitude is labelled vacuum.
        const QString altitude = row.altitudeKnown && std::isfinite(row.altitudeM)
                                     ? QString::number(row.altitudeM / 1000.0, 'f', 1)
                                     : QStringLiteral("vacuum");
        // A ratio that is not finite, as when the ambient pressure is zero, is written as the word
        // inf and not left empty like the other numbers.
        const QString ratio = std::isfinite(row.peOverPa) ? QString::number(row.peOverPa, 'f', 3) : QStringLiteral("inf");
        // Availability is tested first, so a screen that could not be run does not read as clear.
        const QString separation = !row.separationScreenAvailable ? QStringLiteral("unavailable")
                                   : row.separationFlagged        ? QStringLiteral("flagged")
                                                                  : QStringLiteral("clear");
        // The coefficient and the specific impulse depend on their own availability flags; without
        // them the cell stays empty, whatever number the row holds.
        out.append(QStringList{altitude,
                               fixedOrEmpty(row.ambientPa, 1),
                               ratio,
                               QString::fromUtf8(expansionRegimeLabel(row.regime)),
                               fixedOrEmpty(row.ambientThrustN, 2),
                               row.cfAvailable ? fixedOrEmpty(row.cfAmbient, 4) : QString(),
                               row.ispAvailable ? fixedOrEmpty(row.equivalentIspS, 2) : QString(),
                               separation,
                               row.fullFlowingThrustValid ? QStringLiteral("true") : QStringLiteral("false")});
    }
    return out;
}

// Small quantities use 8 significant digits instead of fixed decimals: a throat area of
// 0.00012345678 would shrink to 0.0001 with four. The converged and stale flags are recorded but
// do not stop the export.
QStringList flowfieldAmbientStudyProvenanceLines(const EulerSolverResult& result, bool stale)
{
    const AmbientStudyInputs in = eulerAmbientStudyInputs(result);
    return {
        QStringLiteral("# KVR Thrustloom — ambient/altitude nozzle study (off-design estimate)"),
        QStringLiteral("# method,off-design pressure-thrust from the inviscid vacuum-basis exit-plane integrals (no CFD "
                       "re-run)"),
        QStringLiteral("# converged,") + (result.converged ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("# stale,") + (stale ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("# vacuum_thrust_n,") + QString::number(in.vacuumThrustN, 'f', 4),
        QStringLiteral("# exit_area_m2,") + QString::number(in.exitAreaM2, 'g', 8),
        QStringLiteral("# mass_flow_kg_s,") + QString::number(in.massFlowKgS, 'g', 8),
        QStringLiteral("# exit_static_pressure_pa,") + QString::number(in.exitStaticPressurePa, 'f', 2),
        QStringLiteral("# chamber_pressure_pa,") + QString::number(in.chamberPressurePa, 'f', 2),
        QStringLiteral("# throat_area_m2,") + QString::number(in.throatAreaM2, 'g', 8),
        QStringLiteral("# separation_criterion,fixed-ratio screen p_wall < 0.583*p_ambient (more conservative than the "
                       "Summerfield criterion of about 0.4; inviscid heuristic; large scatter)"),
        QStringLiteral("# near_optimal_band,Pe/Pa in [0.90,1.10] (convention, not a standard)"),
        QStringLiteral("# atmosphere,US Standard Atmosphere 1976"),
        QStringLiteral("# note,thrust at ambient assumes the nozzle flows full; full_flowing_thrust_valid=false where the "
                       "separation screen fires"),
    };
}

QString flowfieldAmbientStudyNoRowsText()
{
    return QStringLiteral("No altitude-study rows to export — needs a current nozzle-exit solve.");
}

// Returns early at each failure with a text for the user; ok is set only after the commit.
FlowfieldAmbientStudyCsvOutcome writeFlowfieldAmbientStudyCsv(const QString& path, const EulerSolverResult& result,
                                                              bool stale)
{
    FlowfieldAmbientStudyCsvOutcome out;
    const std::vector<AmbientStudyRow> rows = eulerAmbientAltitudeStudy(result);
    // Checked before the path is touched, so an empty study neither creates nor replaces a file.
    if (rows.empty()) {
        out.statusText = flowfieldAmbientStudyNoRowsText();
        return out;
    }
    QByteArray text;
    for (const QString& line : flowfieldAmbientStudyProvenanceLines(result, stale))
        text += line.toUtf8() + '\n';
    text += csvLine(flowfieldAmbientStudyCsvHeaders()).toUtf8() + '\n';
    for (const QStringList& row : flowfieldAmbientStudyCsvRows(rows))
        text += csvLine(row).toUtf8() + '\n';
    // Through a save file, so a failed write keeps the earlier table.
    AtomicFileWriter file(path);
    QString writeError;
    if (!file.open(writeError)) {
        out.statusText = QStringLiteral("Could not open the CSV file for writing.");
        return out;
    }
    // The order matters: after a short or failed write the commit is skipped, so an incomplete
    // table does not replace the earlier one. The size compared is in UTF-8 bytes, as write
    // reports it.
    if (file.device().write(text) != text.size() || !file.commit(writeError)) {
        out.statusText = QStringLiteral("Failed while writing the altitude-study CSV.");
        return out;
    }
    out.ok = true;
    out.statusText = QStringLiteral("Altitude-study CSV saved to ") + QFileInfo(path).fileName();
    return out;
}

}  // namespace thlm
