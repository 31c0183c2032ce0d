/*
 * Turns a flight run into the numbers and sentences that travel with its video, then encodes the
 * video. writeFlightVideoMetadata is the step that ties the rest together: it asks for the frame
 * times and the key and value pairs, passes both to the MP4 encoder with the folder of pictures,
 * and copies the outcome into the caller's result. The run's kind (steady, start-up or otherwise a
 * flight of separate instants) decides the keys, the wording and where the times come from.
 * Nothing is kept between calls, so the run, view and frame count passed in must already agree
 * with the saved pictures.
 */
#include "aero3d/video/flight_video_metadata.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace thlm::aero3d {

namespace {

// Writes the fewest digits that read back as the same double, so 0.1 gives "0.1"; sixDigits rounds
// instead, and 0.123456789 becomes "0.123457".
QString shortest(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
QString sixDigits(double v) { return QString::number(v, 'g', 6); }

QString modelText(FlowModel model)
{
    // Inviscid leaves the switch for the last return, so a value outside the three names also
    // yields a text.
    switch (model) {
    case FlowModel::Laminar:
        return QStringLiteral("3-D laminar Navier-Stokes");
    case FlowModel::Turbulent:
        return QStringLiteral("3-D Navier-Stokes, Spalart-Allmaras with wall function");
    case FlowModel::Inviscid:
        break;
    }
    return QStringLiteral("3-D inviscid Euler");
}

QString unconvergedFrames(const FlightRun& run)
{
    // Indices count from 0, while frameFilePath numbers pictures from 1. With frames 1 and 3
    // unconverged the text is "1 3"; a run without frames gives "none".
    QStringList list;
    for (size_t k = 0; k < run.frames.size(); ++k)
        if (!run.frames[k].converged)
            list << QString::number(k);
    return list.isEmpty() ? QStringLiteral("none") : list.join(QLatin1Char(' '));
}

}  // namespace

// 0 becomes 1 and 240 becomes 120. The result is never zero, so flightVideoFrameTimes can divide
// by it, and the encoder gets the same limited rate.
int flightVideoPlaybackFps(int framesPerSecond) { return std::clamp(framesPerSecond, 1, 120); }

std::vector<double> flightVideoFrameTimes(const FlightRun& run, const FlightVideoSettings& settings, int frames)
{
    std::vector<double> times;
    if (run.kind == RunKind::Steady) {
        // Held as a double so that i / rate keeps its fraction: at 30 frames per second the times
        // are 0, 0.0333, 0.0667 s, where whole-number division would give 0 for the first thirty
        // frames.
        const double rate = flightVideoPlaybackFps(settings.framesPerSecond);
        for (int i = 0; i < frames; ++i)
            times.push_back(i / rate);
    } else {
        // The frames argument has no effect here: the list is as long as run.frames, so the caller
        // must first bring that list to the number of saved pictures, as LiveVideo::finish does.
        for (const FlightFrame& frame : run.frames)
            times.push_back(frame.timeS);
    }
    return times;
}

FlowfieldMp4Metadata flightVideoMetadata(const FlightRun& run, const FlightVideoSettings& settings,
                                         const ViewOptions& view, int frames, const QString& rangeBasis)
{
    FlowfieldMp4Metadata pairs;
    // Appends in call order, so moving an add call moves its line in the metadata.
    const auto add = [&pairs](const char* key, const QString& value) { pairs.append({QString::fromLatin1(key), value}); };
    const bool steady = run.kind == RunKind::Steady;
    const bool startUp = run.kind == RunKind::StartUp;
    add("model", modelText(run.model));
    add("cells", QString::number(run.mesh ? static_cast<qulonglong>(run.mesh->cells.size()) : 0));
    add(steady ? "frames" : "instants", QString::number(frames));
    // The value is convergedFrames in each case; the key alone tells the reader what was counted
    // for this kind of run.
    add(steady ? "solution_converged" : startUp ? "frames_all_steps_relaxed" : "instants_converged",
        QString::number(run.convergedFrames));
    if (settings.movingCamera)
        add("camera", QStringLiteral("moving: azimuth %1 to %2 deg, elevation %3 to %4 deg, distance %5 to %6 body lengths")
                          .arg(shortest(view.yawDeg), shortest(settings.endCamera.yawDeg), shortest(view.pitchDeg),
                               shortest(settings.endCamera.pitchDeg), shortest(view.distance),
                               shortest(settings.endCamera.distance)));
    // A default frame stands in when the run has none, because front() on an empty vector is
    // undefined; the same holds for back() below.
    const FlightFrame first = run.frames.empty() ? FlightFrame{} : run.frames.front();
    if (steady) {
        add("start", QStringLiteral("one steady solution, drawn with the camera moving"));
        add("mach", sixDigits(first.mach));
        add("alpha_deg", sixDigits(first.alphaDeg));
    } else if (startUp) {
        add("start", run.fromSolvedFlow ? QStringLiteral("from the solved steady flow at the same condition (%1)")
                                              .arg(run.solvedFlowConverged ? QStringLiteral("converged")
                                                                           : QStringLiteral("NOT CONVERGED"))
                                        : QStringLiteral("impulsive: the free stream everywhere at t = 0"));
        add("time_step_s", sixDigits(run.timeStepS));
        add("steps_relaxed", QStringLiteral("%1 of %2").arg(run.relaxedSteps).arg(run.steps));
        add("mach", sixDigits(first.mach));
        add("alpha_deg", sixDigits(first.alphaDeg));
    } else {
        add("start", run.iterationsFromBefore < 1
                         ? QStringLiteral("each instant from the free stream")
                         : QStringLiteral("each instant from the instant before, %1 iterations (the first from the free stream)")
                               .arg(run.iterationsFromBefore));
    }
    if (!steady) {
        const FlightFrame last = run.frames.empty() ? FlightFrame{} : run.frames.back();
        add(startUp ? "time_span_s" : "flight_span_s", QStringLiteral("%1..%2").arg(shortest(first.timeS), shortest(last.timeS)));
        const int solved = static_cast<int>(run.frames.size());
        // The larger of the two counts is shown as asked, so the text can't claim more solved than
        // asked: 12 solved with asked at 0 reads "12 of 12 asked", and 12 of 40 after a stop reads
        // "12 of 40 asked (stopped before the end)".
        add("frames_solved", QStringLiteral("%1 of %2 asked%3")
                                 .arg(solved)
                                 .arg(std::max(solved, run.asked))
                                 .arg(run.stopped ? QStringLiteral(" (stopped before the end)") : QString()));
        add(startUp ? "frames_not_relaxed" : "frames_not_converged", unconvergedFrames(run));
    }
    // The mesh pointer may be null, as in the cell count above, so it is tested before the radius
    // is read.
    const bool nozzle = run.mesh && run.mesh->nozzleExitRadius > 0.0;
    if (nozzle)
        add("motor_jet", QStringLiteral("from the nozzle exit while burning; exhaust a second gas mixed by mass; first "
                                        "order across the exhaust's mixing layer when time-accurate"));
    if (nozzle && run.model == FlowModel::Inviscid)
        add("base", QStringLiteral("inviscid with the real base: the base pressure while coasting has no meaning"));
    add("field", view.field == FlowfieldField::ExhaustFraction ? QStringLiteral("Exhaust mass fraction")
                                                                : flowfieldFieldLabel(view.field));
    // The limits are read as they stand in view, whatever autoRange says. A caller must therefore
    // store the range it drew with beforehand, which LiveVideo::add does at its first frame.
    add("colour_range", QStringLiteral("%1..%2").arg(shortest(view.rangeMin), shortest(view.rangeMax)));
    add("colour_range_basis", rangeBasis);
    if (steady)
        add("validation_status", QStringLiteral("preliminary; one steady solution"));
    else if (startUp)
        add("validation_status",
            QStringLiteral("preliminary; time-accurate, dual time stepping with second-order backward differences, from %1")
                .arg(run.fromSolvedFlow ? QStringLiteral("the solved steady flow") : QStringLiteral("an impulsive start")));
    else
        add("validation_status", QStringLiteral("preliminary; quasi-steady: a steady solution at each instant's Mach number, "
                                                "angle of attack and air, no pitch rate, not a time-accurate simulation of "
                                                "the flight"));
    return pairs;
}

void writeFlightVideoMetadata(FlightVideoResult& result, const FlightRun& run, const FlightVideoSettings& settings,
                              const ViewOptions& view, const QString& folder, int frames, const QString& rangeBasis,
                              const QElapsedTimer& timer)
{
    FlowfieldMp4Settings encoding;
    encoding.playbackFps = flightVideoPlaybackFps(settings.framesPerSecond);
    encoding.pacing = FlowfieldMp4Pacing::PresentationFps;
    encoding.timeScale = 0.0;
    // One frame's length at 120 per second, the highest rate flightVideoPlaybackFps lets through;
    // the two limits belong together.
    encoding.minFrameDurationS = 1.0 / 120.0;
    const FlowfieldMp4Result encoded =
        flowfieldEncodeTransientMp4(folder, frames, flightVideoFrameTimes(run, settings, frames), encoding, settings.outputPath,
                                    flightVideoMetadata(run, settings, view, frames, rangeBasis));
    // Set before the outcome is looked at, so a failed encoding reports its time too. The timer is
    // the caller's and runs from wherever the caller started it; 2500 ms gives 2.5.
    result.seconds = timer.elapsed() / 1000.0;
    if (!encoded.ok) {
        result.ok = false;
        // Some of the service's reasons end in a path; the sentence still ends with its stop.
        result.error = QStringLiteral("Encoding failed: ") + encoded.error;
        if (!result.error.endsWith(QLatin1Char('.')))
            result.error += QLatin1Char('.');
        return;
    }
    result.ok = true;
    result.videoPath = encoded.outputPath;
    result.metadataPath = encoded.metadataPath;
    result.frames = frames;
    // A missing metadata file doesn't fail the export: ok stays true and the note tells the user.
    if (!encoded.metadataWritten)
        result.note = QStringLiteral("The video is written, but its metadata file (each frame's numbers, the provenance) "
                                     "could not be.");
}

}  // namespace thlm::aero3d
