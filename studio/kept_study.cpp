#include "studio/kept_study.h"

#include "studio/studio_units.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace thlm::studio {

qint64 keptStudyCells(const aero3d::MeshSettings& s, bool sting)
{
    auto count = [](qint32 n) { return static_cast<qint64>(std::max<qint32>(n, 0)); };
    const qint64 columns = count(s.aheadColumns) + count(s.bodyColumns) + count(s.wakeColumns);
    const qint64 core = sting ? 0 : count(s.wakeRadialCells);
    return count(s.azimuthalCells) * (count(s.radialCells) * columns + core * count(s.wakeColumns));
}

qint64 cellsThatFit(std::uint64_t memoryBytes)
{
    return static_cast<qint64>(memoryBytes / 2 / kSolveBytesPerCell);
}

QString keptStudySolveProblem(const WindTunnelStudy& study, std::uint64_t memoryBytes)
{
    if (!study.vehicleRecorded)
        return QStringLiteral("this kept solve did not record its vehicle, so it cannot be solved again.");
    if (!study.settingsKnown)
        return QStringLiteral("this kept solve did not record its mesh and flow settings, so it cannot be solved "
                              "again as recorded.");
    const aero3d::MeshSettings& m = study.meshSettings;
    if (m.bodyColumns < 16 || m.aheadColumns < 4 || m.wakeColumns < 4 || m.radialCells < 12
        || m.wakeRadialCells < 4 || m.azimuthalCells < 8)
        return QStringLiteral("The body or the mesh settings are not usable.");
    const qint64 cells = keptStudyCells(m, study.sting);
    const qint64 fit = cellsThatFit(memoryBytes);
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    if (cells > fit)
        return QStringLiteral("This kept solve asks for %1 cells, more than this computer can hold: %2.")
            .arg(grouped.toString(cells),
                 QStringLiteral("about %1 cells in %2 GiB of memory")
                     .arg(grouped.toString(fit))
                     .arg(static_cast<double>(memoryBytes) / (1024.0 * 1024.0 * 1024.0), 0, 'f', 1));
    return {};
}

bool keptStudyRecreatable(const WindTunnelStudy& study)
{
    return study.vehicleRecorded;
}

QString keptStudyLine(const WindTunnelStudy& study)
{
    QString name = study.name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Mach %1, %2°, %3, %4 cells")
                   .arg(study.mach, 0, 'f', 2)
                   .arg(study.alphaDeg, 0, 'f', 1)
                   .arg(study.model)
                   .arg(study.cells);
    QString coefficients = QStringLiteral("C_N %1, C_A %2").arg(study.cn, 0, 'f', 3).arg(study.ca, 0, 'f', 3);
    return QStringLiteral("<b>%1</b><br>%2; %3 after %4 iterations")
        .arg(name.toHtmlEscaped(), coefficients.toHtmlEscaped(),
             study.converged ? QStringLiteral("converged") : QStringLiteral("not converged"))
        .arg(study.iterations);
}

}  // namespace thlm::studio
