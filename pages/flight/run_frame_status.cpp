/*
 * Builds the status sentence from one frame of a run and sends it to the panel. The run's kind
 * picks one of two wordings, start-up or flight, which share the coefficient text, and every
 * measured value but the update RMS goes through fixed. showRunFrameStatus only gathers the
 * panel's run, frame and unit choice.
 */
#include "pages/flight/run_frame_status.h"

#include "aero3d/viewer/cfd_panel.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Round-off about zero printed as zero, not as "-0.000".
QString fixed(double value, int decimals)
{
    // Half a unit of the last printed digit: with 4 decimals, -0.00003 lies below 0.00005 and
    // prints as 0.0000.
    const double step = 0.5 * std::pow(10.0, -decimals);
    return QString::number(std::fabs(value) < step ? 0.0 : value, 'f', decimals);
}

}  // namespace

QString runFrameStatusText(const aero3d::FlightRun& run, int index, bool si)
{
    if (run.frames.empty())
        return QString();
    const int count = static_cast<int>(run.frames.size());
    // Needs at least one frame, which the empty check above ensures: std::clamp is undefined when
    // its upper bound is below its lower.
    const int i = std::clamp(index, 0, count - 1);
    const aero3d::FlightFrame& frame = run.frames[static_cast<std::size_t>(i)];
    const QString coefficients = QStringLiteral("C_N %1, C_A %2, C_m %3")
                                     .arg(fixed(frame.cn, 4), fixed(frame.ca, 4), fixed(frame.cm, 4));
    if (run.kind == aero3d::RunKind::StartUp) {
        // The floor keeps a zero body time from dividing by zero. A frame at 0.006 s with a body
        // time of 0.002 s has travelled 3.00 lengths.
        const double lengths = frame.timeS / std::max(run.bodyTimeS, 1e-12);
        return QStringLiteral("Start-up, frame %1 of %2: %3 ms, %4 body lengths of travel: %5; %6.")
            .arg(i + 1)
            .arg(count)
            .arg(fixed(frame.timeS * 1000.0, 3), fixed(lengths, 2), coefficients,
                 frame.converged ? QStringLiteral("relaxed") : QStringLiteral("NOT RELAXED"));
    }
    const double altitude = si ? frame.altitudeM : frame.altitudeM / 0.3048;
    return QStringLiteral("Through the flight, frame %1 of %2: %3 s, %4 %5, Mach %6, \u03b1 %7\u00b0: %8; %9 after %10 "
                          "iterations (update RMS %11).")
        .arg(i + 1)
        .arg(count)
        .arg(fixed(frame.timeS, 2), fixed(altitude, 0), si ? QStringLiteral("m") : QStringLiteral("ft"),
             fixed(frame.mach, 2), fixed(frame.alphaDeg, 1), coefficients,
             frame.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"))
        .arg(frame.iterations)
        .arg(QString::number(frame.updateRms, 'g', 2));
}

void showRunFrameStatus(CfdPanel& panel)
{
    if (const std::shared_ptr<const aero3d::FlightRun>& run = panel.run3d())
        panel.setStatus(runFrameStatusText(*run, panel.runFrame(), panel.siUnits));
}

}  // namespace thlm
