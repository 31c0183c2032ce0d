#include "pages/flight/kept_study_again.h"

#include "aero3d/flow_result.h"
#include "aero3d/run_memory.h"
#include "pages/flight/run_estimate.h"
#include "project/units.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

QString convergence(bool converged)
{
    return converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED");
}

QString modelWord(const QString& word)
{
    return word == QLatin1String("turbulent") || word == QLatin1String("laminar") ? word : QStringLiteral("inviscid");
}

QString groupedCount(double count)
{
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toString(count, 'f', 0);
}

// The mesh's least counts; below them, or with a length that is not above 0, it cannot be made.
bool meshUsable(const aero3d::MeshSettings& m)
{
    return m.bodyColumns >= 16 && m.aheadColumns >= 4 && m.wakeColumns >= 4 && m.radialCells >= 12 &&
           m.wakeRadialCells >= 4 && m.azimuthalCells >= 8 && m.finSpanCells >= 1 && m.aheadLengths > 0.0 &&
           m.wakeLengths > 0.0 && m.farRadiusLengths > 0.0 && m.firstCellM >= 0.0 && m.finFirstAngleRad >= 0.0 &&
           m.nozzleExitRadiusM >= 0.0;
}

}  // namespace

double keptStudyCells(const WindTunnelStudy& study)
{
    const aero3d::MeshSettings& s = study.meshSettings;
    const auto count = [](qint32 n) { return static_cast<double>(std::max<qint32>(n, 0)); };
    const double columns = count(s.aheadColumns) + count(s.bodyColumns) + count(s.wakeColumns);
    const double core = study.sting ? 0.0 : count(s.wakeRadialCells);
    return count(s.azimuthalCells) * (count(s.radialCells) * columns + core * count(s.wakeColumns));
}

QString keptStudySolveProblem(const WindTunnelStudy& study, double physicalBytes)
{
    if (!study.vehicleRecorded || !study.settingsKnown)
        return QStringLiteral("this record was kept without its vehicle and settings, so it cannot be solved again.");
    if (study.flowSettings.jet.on)
        return QStringLiteral("this record was solved with the motor's jet, which depends on the motor as it then was; "
                              "it is not solved again from the record.");
    if (!meshUsable(study.meshSettings))
        return QStringLiteral("the recorded mesh could not be made: The body or the mesh settings are not usable.");
    // The same rule as every 3-D solve's memory guard: one picture's worth of the run plan.
    const double cells = keptStudyCells(study);
    const double base = aero3d::runMemoryBytes(0, 1);
    const double perCell = aero3d::runMemoryBytes(1, 1) - base;
    const double bytes = base + perCell * cells;
    // The mesh numbers its cells with 32-bit integers, whatever the memory.
    constexpr double kMostCells = 2147483647.0;
    if (cells > kMostCells)
        return QStringLiteral("This kept solve asks for %1 cells, more than this computer can hold: %2.")
            .arg(groupedCount(cells), QStringLiteral("a 3-D mesh numbers at most %1 cells").arg(groupedCount(kMostCells)));
    if (!runMemoryFits(bytes, physicalBytes)) {
        const double fit = std::max(0.0, std::floor((0.8 * physicalBytes - base) / perCell));
        return QStringLiteral("This kept solve asks for %1 cells, more than this computer can hold: %2.")
            .arg(groupedCount(cells),
                 QStringLiteral("about %1 cells in %2 of memory").arg(groupedCount(fit), memorySizeText(physicalBytes)));
    }
    return {};
}

int keptStudyModelIndex(const QString& word)
{
    return word == QLatin1String("turbulent") ? 2 : word == QLatin1String("laminar") ? 1 : 0;
}

aero3d::MeshSettings keptStudyMeshSettings(const WindTunnelStudy& study)
{
    aero3d::MeshSettings mesh = study.meshSettings;
    mesh.sting = study.sting;
    return mesh;
}

aero3d::FlowSettings keptStudyFlowSettings(const WindTunnelStudy& study)
{
    const aero3d::FlowSettings& kept = study.flowSettings;
    aero3d::FlowSettings s;
    s.model = aero3d::FlowModel(keptStudyModelIndex(study.model));
    s.mach = study.mach;
    s.alphaRad = study.alphaDeg * kRadiansPerDegree;
    s.pressurePa = study.pressurePa;
    s.temperatureK = study.temperatureK;
    s.momentReferenceXM = study.momentReferenceXM;
    s.freeStreamTurbulenceRatio = kept.freeStreamTurbulenceRatio;
    s.pitchRateRadS = kept.pitchRateRadS;
    s.secondOrder = kept.secondOrder;
    s.firstOrderIterations = kept.firstOrderIterations;
    s.maxIterations = kept.maxIterations;
    s.sweeps = kept.sweeps;
    s.tolerance = kept.tolerance;
    s.cfl = kept.cfl;
    s.freezeLimiterBelow = kept.freezeLimiterBelow;
    return s;
}

QString keptStudyAgainText(const WindTunnelStudy& study, const aero3d::FlowResult& now, const QString& buildNow)
{
    QStringList lines;
    lines << QStringLiteral("Mach %1, %2\u00b0, %3, %4 cells, from the record alone.")
                 .arg(study.mach, 0, 'f', 2)
                 .arg(study.alphaDeg, 0, 'f', 1)
                 .arg(modelWord(study.model))
                 .arg(study.cells);
    lines << QStringLiteral("Recorded: %1 after %2 iterations (build %3). Now: %4 after %5 iterations (build %6).")
                 .arg(convergence(study.converged))
                 .arg(study.iterations)
                 .arg(study.buildCommit, convergence(now.converged))
                 .arg(now.iterations)
                 .arg(buildNow);
    const auto row = [&](const char* name, double recorded, double present) {
        lines << QStringLiteral("%1: recorded %2, now %3 (difference %4)")
                     .arg(QLatin1String(name))
                     .arg(recorded, 0, 'f', 6)
                     .arg(present, 0, 'f', 6)
                     .arg(present - recorded, 0, 'e', 1);
    };
    row("C_N", study.cn, now.cn);
    row("C_A", study.ca, now.ca);
    row("C_m", study.cm, now.cm);
    if (std::isfinite(study.xcpM) && std::isfinite(now.xcpM))
        lines << QStringLiteral("Centre of pressure: recorded %1, now %2")
                     .arg(formatLengthWithUnits(study.xcpM), formatLengthWithUnits(now.xcpM));
    lines << QStringLiteral("The present vehicle and the flow shown are unchanged.");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace thlm
