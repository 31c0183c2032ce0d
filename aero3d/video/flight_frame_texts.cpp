/*
 * Builds the words and numbers written over a frame, as plain strings without any drawing. The
 * wording follows the kind of run: a start-up counts in milliseconds, a flight in seconds with its
 * altitude, and a steady run has no time. Columns within a line are parted by five spaces, and
 * pairColumns relies on that spacing to break lines up again for tall pictures.
 */
#include "aero3d/video/flight_frame.h"

#include <algorithm>

namespace thlm::aero3d {

namespace {

// The line texts below spell out the same five spaces; change them together or pairColumns no
// longer finds the columns.
const QString kColumns = QStringLiteral("     ");

QString altitudeText(double altitudeM, bool siUnits)
{
    return siUnits ? fixedText(altitudeM, 0) + QStringLiteral(" m") : fixedText(altitudeM / 0.3048, 0) + QStringLiteral(" ft");
}

// Carries its own leading column gap, so a converged frame adds nothing, not even trailing spaces.
QString statusSuffix(const FlightRun& run, const FlightFrame& frame)
{
    if (frame.converged)
        return {};
    return run.kind == RunKind::StartUp ? QStringLiteral("     NOT RELAXED") : QStringLiteral("     NOT CONVERGED");
}

QString burning(const FlightFrame& frame) { return frame.jet.on ? QStringLiteral("     motor burning") : QString(); }

}  // namespace

// The sign is judged after rounding: -0.004 with two decimals becomes "-0.00" and loses its minus,
// while -0.006 becomes "-0.01" and keeps it.
QString fixedText(double x, int decimals)
{
    QString text = QString::number(x, 'f', decimals);
    if (text.startsWith(QLatin1Char('-'))) {
        bool read = false;
        const double rest = text.mid(1).toDouble(&read);
        if (read && rest == 0.0)
            text.remove(0, 1);
    }
    return text;
}

// Five columns give three entries, the last a single column. That happens when a start-up line
// carries both the burning and the status suffix.
QStringList pairColumns(const QString& line)
{
    const QStringList parts = line.split(kColumns, Qt::KeepEmptyParts);
    QStringList pairs;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        pairs.append(i + 1 < parts.size() ? parts[i] + kColumns + parts[i + 1] : parts[i]);
    return pairs;
}

QString flowModelName(FlowModel model)
{
    switch (model) {
    case FlowModel::Laminar:
        return QStringLiteral("laminar Navier-Stokes");
    case FlowModel::Turbulent:
        return QStringLiteral("Navier-Stokes, Spalart-Allmaras");
    case FlowModel::Inviscid:
        // Leaves the switch for the return below, which also serves a value outside the listed
        // ones.
        break;
    }
    return QStringLiteral("inviscid Euler");
}

QString flightFrameMachLine(const FlightRun& run, const FlightFrame& frame, bool siUnits)
{
    QString line;
    if (run.kind == RunKind::StartUp)
        line = QStringLiteral("Mach %1     %2 ms").arg(fixedText(frame.mach, 2), fixedText(frame.timeS * 1000.0, 2));
    else if (run.kind == RunKind::Steady)
        line = QStringLiteral("Mach %1     α %2°").arg(fixedText(frame.mach, 2), fixedText(frame.alphaDeg, 1));
    else
        line = QStringLiteral("Mach %1     %2 s     %3")
                   .arg(fixedText(frame.mach, 2), fixedText(frame.timeS, 2), altitudeText(frame.altitudeM, siUnits));
    return line + statusSuffix(run, frame);
}

// The order and the count of four are fixed: the renderer picks lines by index and splits the
// third at its comma.
QStringList flightFrameLines(const FlightRun& run, const FlightFrame& frame, bool siUnits)
{
    const QString mach = fixedText(frame.mach, 2);
    const QString alpha = fixedText(frame.alphaDeg, 1);
    const QString cn = fixedText(frame.cn, 3);
    const QString ca = fixedText(frame.ca, 3);
    const QString cm = fixedText(frame.cm, 3);
    QStringList lines;
    if (run.kind == RunKind::StartUp) {
        // The floor on the body time avoids a division by zero. At 0.003 s with a body time of
        // 0.002 s the text reads 1.50 body lengths.
        lines << QStringLiteral("%1 ms     %2 body lengths     Mach %3     α %4°")
                     .arg(fixedText(frame.timeS * 1000.0, 3), fixedText(frame.timeS / std::max(run.bodyTimeS, 1e-12), 2),
                          mach, alpha);
        lines << QStringLiteral("C_N %1     C_A %2     C_m %3%4%5").arg(cn, ca, cm, burning(frame), statusSuffix(run, frame));
    } else {
        if (run.kind == RunKind::Steady)
            lines << QStringLiteral("Mach %1     α %2°").arg(mach, alpha);
        else
            lines << QStringLiteral("%1 s     %2     Mach %3     α %4°")
                         .arg(fixedText(frame.timeS, 2), altitudeText(frame.altitudeM, siUnits), mach, alpha);
        // Unlike a start-up, which mentions only a failure to relax, these runs state their
        // convergence either way.
        lines << QStringLiteral("C_N %1     C_A %2     C_m %3     %4%5")
                     .arg(cn, ca, cm, frame.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"),
                          burning(frame));
    }
    // A run without a mesh reports 0 cells.
    const qsizetype cells = run.mesh ? static_cast<qsizetype>(run.mesh->cells.size()) : 0;
    lines << QStringLiteral("3-D %1, %2 cells").arg(flowModelName(run.model)).arg(cells);
    if (run.kind == RunKind::StartUp) {
        const QString from = run.fromSolvedFlow ? QStringLiteral("the solved flow") : QStringLiteral("an impulsive start");
        // Without any counted steps the "of" phrase is dropped, as it would read "0 of 0".
        lines << (run.steps < 1 ? QStringLiteral("time-accurate from %1").arg(from)
                                : QStringLiteral("time-accurate from %1, %2 of %3 steps relaxed")
                                      .arg(from)
                                      .arg(run.relaxedSteps)
                                      .arg(run.steps));
    } else if (run.kind == RunKind::Steady) {
        lines << QStringLiteral("one steady solution");
    } else {
        lines << QStringLiteral("each frame a steady solution at the instant");
    }
    return lines;
}

}  // namespace thlm::aero3d
