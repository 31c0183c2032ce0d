// Transient playback on the Flowfield Studio page: showing a saved frame by pointer, the play
// state, the clock that picks frames from physical time, and the custom speed entries.
#include "app/window/main_window.h"

#include "flowfield/views/flowfield_view.h"
#include "flowfield/views/flowfield_view_cells.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_playback_caption.h"
#include "pages/flowfield/flowfield_playback_clock.h"
#include "pages/flowfield/flowfield_transient_frame_scalars.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Plays back a transient run by mapping wall-clock time to the physical times of the saved frames.
// Starting playback anchors the clock; a tick turns the time since the anchor into a target time,
// picks a frame and hands it to showTransientFrame, which feeds the view and refreshes the
// controls. The methods share the frame index, the play direction and the anchor pair, so a new
// anchor is needed when playback starts or turns round. The view is given pointers into
// transientResult.frames, so those frames must outlive what it shows.
bool ruleField(FlowfieldField field)
{
    switch (field) {
    case FlowfieldField::Mach:
    case FlowfieldField::StaticPressure:
    case FlowfieldField::StaticTemperature:
    case FlowfieldField::Density:
    case FlowfieldField::Velocity:
    case FlowfieldField::RadialVelocity:
        return true;
    default:
        return false;
    }
}

std::vector<double> frameTimes(const TransientSolveResult& r)
{
    std::vector<double> times;
    times.reserve(r.frames.size());
    for (const TransientFrame& frame : r.frames)
        times.push_back(frame.physicalTimeS);
    return times;
}

}  // namespace

// Clamps the index into range, so index 12 of a 10-frame run shows frame 9, and returns without a
// change when there is no loaded clip or no view. The playback path passes refreshDiagnostics as
// false to leave out the diagnostics and status refresh while frames follow the clock.
void MainWindow::showTransientFrame(int index, bool refreshDiagnostics)
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.transientResultLoaded || f.transientResult.frames.empty() || !f.view)
        return;
    const int count = static_cast<int>(f.transientResult.frames.size());
    index = std::clamp(index, 0, count - 1);
    f.transientFrameIndex = index;
    const TransientFrame& frame = f.transientResult.frames[static_cast<std::size_t>(index)];
    // The shell carries the gas model and the labels for the view, while the cell states come from
    // the frame. It is reused from frame to frame until a new transient result resets it, so the
    // gas constants of one run do not reach the next.
    if (!f.transientFrameShell.valid || f.transientFrameShell.gamma <= 0.0) {
        f.transientFrameShell = EulerSolverResult();
        f.transientFrameShell.valid = true;
        f.transientFrameShell.marched = true;
        // The run's own gas model first: a result handed over without a quasi-1D field still draws.
        const TransientSolveResult& r = f.transientResult;
        f.transientFrameShell.gamma = r.gamma > 0.0 ? r.gamma : f.solution.gamma;
        f.transientFrameShell.gasConstantJKgK = r.gasConstant > 0.0 ? r.gasConstant : f.solution.gasConstantJKgK;
        f.transientFrameShell.resultState = QStringLiteral("Transient frame");
    }
    const TransientSolveResult& r = f.transientResult;
    f.transientFrameShell.status = r.frameZeroDiagnostic;
    f.transientFrameShell.sourceModel = transientFrameCaption(r, frame);
    f.transientFrameShell.cellCount = static_cast<int>(frame.state.size());
    const auto field = static_cast<FlowfieldField>(f.currentField);
    // Values are worked out here only for fields a saved frame can give by itself, and only on the
    // mesh the frame was marched on.
    const bool sameMesh = f.mesh.valid && f.mesh.cells.size() == frame.state.size();
    // Precomputed values need one entry per mesh cell. With a different cell count, or another
    // field, they are skipped and the view gets the conserved states alone.
    if ((ruleField(field) || flowfieldTurbulenceField(field)) && sameMesh) {
        // The generation is part of the key because frame index and field repeat from run to run:
        // frame 3 of a new clip must not pick up the values of frame 3 of the old one.
        const std::vector<double>* values = f.frameScalarCache.find(index, f.currentField, f.transientGeneration);
        const QString built = flowfieldTurbulenceField(field)
                                  ? QStringLiteral(" \u00b7 field: transported turbulence (stored frame) \u00b7 transient cache: build")
                                  : QStringLiteral(" \u00b7 field: CPU scalar \u00b7 transient cache: build");
        QString note = built + QStringLiteral(" \u00b7 transient cache: hit");
        if (!values) {
            const ViscousTransportModel transport = flowfieldTurbulenceField(field)
                                                        ? buildViscousTransportModel(lastResult, 0.66)
                                                        : ViscousTransportModel();
            values = &f.frameScalarCache.insert(index, f.currentField, f.transientGeneration,
                                                transientFrameFieldValues(frame, field, f.transientFrameShell.gamma,
                                                                          f.transientFrameShell.gasConstantJKgK, transport));
            note = built;
        }
        f.view->setEulerConservedFieldWithPrecomputedScalar(f.transientFrameShell, f.mesh, &frame.state, field, *values,
                                                            note);
    } else {
        f.view->setEulerConservedField(f.transientFrameShell, f.mesh, &frame.state);
    }
    f.view->setTransientFrameContext(frame.physicalStep, frame.physicalTimeS, frame.dtS, frame.cfl,
                                     transientFrameCaption(r, frame), transientFrameValidationNote(r));
    if (f.playbackSlider) {
        // setValue emits valueChanged, which could lead the slider's own handler back into this
        // method, so its signals are held while it follows the frame.
        const QSignalBlocker block(f.playbackSlider);
        f.playbackSlider->setValue(index);
    }
    updateTransientPlaybackUi();
    if (refreshDiagnostics) {
        updateFlowfieldDiagnostics();
        updateFlowfieldEulerStatus();
    }
}

// Sets the play state and keeps the button text, the timer and the controls in step with it. A
// request to play with fewer than two frames is turned into a stop, since there is no time span to
// run through.
void MainWindow::setTransientPlaying(bool playing)
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.transientResultLoaded || f.transientResult.frames.size() < 2)
        playing = false;
    f.transientPlaying = playing;
    if (f.playbackPlayButton)
        f.playbackPlayButton->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    if (playing) {
        const int last = static_cast<int>(f.transientResult.frames.size()) - 1;
        // Play pressed on the last frame would reach the end at once. Ping-pong therefore turns
        // the direction round; otherwise the clip goes back to frame 0 before the anchor is taken.
        if (f.transientFrameIndex >= last && f.transientPlaybackDirection >= 0) {
            if (f.playbackPingPongCheck && f.playbackPingPongCheck->isChecked())
                f.transientPlaybackDirection = -1;
            else
                showTransientFrame(0, false);
        }
        anchorTransientPlaybackClock();
        if (f.playbackTimer)
            f.playbackTimer->start(16);
    } else if (f.playbackTimer) {
        f.playbackTimer->stop();
    }
    updateTransientPlaybackUi();
}

// Pairs the physical time of the current frame with a restarted wall clock; the tick measures from
// this pair. Without a fresh anchor, time spent paused would count as played and the clip would
// jump ahead. An empty clip anchors at 0.
void MainWindow::anchorTransientPlaybackClock()
{
    FlowfieldPages& f = *flowfieldPage;
    const auto& frames = f.transientResult.frames;
    f.transientPlaybackAnchorTime =
        frames.empty() ? 0.0
                       : frames[static_cast<std::size_t>(std::clamp(f.transientFrameIndex, 0, static_cast<int>(frames.size()) - 1))]
                             .physicalTimeS;
    f.transientPlaybackClock.restart();
}

void MainWindow::updateTransientPlaybackUi()
{
    FlowfieldPages& f = *flowfieldPage;
    if (!f.playbackSlider)
        return;
    const int n = f.transientResultLoaded ? static_cast<int>(f.transientResult.frames.size()) : 0;
    const int c = f.transientFrameIndex;
    f.playbackSlider->setMaximum(n < 2 ? 0 : n - 1);
    for (QWidget* w : {static_cast<QWidget*>(f.playbackSlider), static_cast<QWidget*>(f.playbackPlayButton),
                       static_cast<QWidget*>(f.playbackLoopCheck), static_cast<QWidget*>(f.playbackPingPongCheck)})
        w->setEnabled(n > 1);
    f.playbackFirstButton->setEnabled(n >= 1 && c > 0);
    f.playbackPrevButton->setEnabled(n >= 1 && c > 0);
    f.playbackLastButton->setEnabled(n >= 1 && c < n - 1);
    f.playbackNextButton->setEnabled(n >= 1 && c < n - 1);
    f.playbackExportButton->setEnabled(n >= 1);
    if (n == 0) {
        f.playbackStatusLabel->setText(QStringLiteral("No transient frames."));
        f.playbackStatusLabel->setToolTip(QString());
        return;
    }
    f.playbackStatusLabel->setToolTip(QStringLiteral("Playback scalar cache: %1 hit(s), %2 build(s), %3 cached frame-field pair(s).")
                                          .arg(f.frameScalarCache.hits)
                                          .arg(f.frameScalarCache.builds)
                                          .arg(f.frameScalarCache.entries.size()));
    const int code = f.playbackSpeedCombo ? f.playbackSpeedCombo->currentData().toInt() : kFlowfieldDefaultPlaybackSpeedCode;
    f.playbackStatusLabel->setText(flowfieldPlaybackCaption(f.transientResult, c, code, f.transientPlaying));
}

void MainWindow::onTransientPlaybackTick()
{
    FlowfieldPages& f = *flowfieldPage;
    const auto& frames = f.transientResult.frames;
    if (!f.transientResultLoaded || frames.size() < 2) {
        setTransientPlaying(false);
        return;
    }
    const double first = frames.front().physicalTimeS;
    const double last = frames.back().physicalTimeS;
    const double span = last - first;
    if (!std::isfinite(span) || span == 0.0) {
        setTransientPlaying(false);
        return;
    }
    const int code = f.playbackSpeedCombo ? f.playbackSpeedCombo->currentData().toInt() : 0;
    const double rate = flowfieldPlaybackPhysRatePerWallSecond(std::abs(span), code);
    // The negated test also catches a NaN rate, which a plain rate <= 0 would let through.
    if (!(rate > 0.0)) {
        setTransientPlaying(false);
        return;
    }
    // Time is worked out from the anchor rather than added up tick by tick, so late ticks skip
    // frames but do not slow the clip. With an anchor of 0.002 s, a rate of 0.001 s per second and
    // 500 ms elapsed, the target is 0.0025 s forward and 0.0015 s in reverse.
    const double target = f.transientPlaybackAnchorTime +
                          f.transientPlaybackDirection * (f.transientPlaybackClock.elapsed() / 1000.0) * rate;
    const bool pingPong = f.playbackPingPongCheck && f.playbackPingPongCheck->isChecked();
    const bool loop = f.playbackLoopCheck && f.playbackLoopCheck->isChecked();
    const bool forwardEnd = f.transientPlaybackDirection >= 0 && target >= last;
    if (forwardEnd || (f.transientPlaybackDirection < 0 && target <= first)) {
        const int frameCount = static_cast<int>(frames.size());
        const int endFrame = forwardEnd ? frameCount - 1 : 0;
        const FlowfieldPlaybackTurn turn = flowfieldPlaybackTurnAtEnd(frameCount, forwardEnd, loop, pingPong);
        // The end frame is shown even when the target overshot it, so the clip does not lose its
        // last picture; a loop then moves on to the frame the turn names.
        showTransientFrame(endFrame, false);
        if (turn.frame != endFrame)
            showTransientFrame(turn.frame, false);
        f.transientPlaybackDirection = turn.direction;
        if (turn.playing)
            anchorTransientPlaybackClock();
        else
            setTransientPlaying(false);
        return;
    }
    const int index = flowfieldPlaybackFrameForPhysTime(frameTimes(f.transientResult), target);
    if (index != f.transientFrameIndex)
        showTransientFrame(index, false);
}

// Returns the index of the entry for this speed code, adding one when it is missing, or -1 without
// a combo. Code 0 marks the custom entry itself and is not added. A new entry goes just before it,
// or to the end if there is no custom entry.
int MainWindow::ensurePlaybackSpeedItem(int code)
{
    QComboBox* combo = flowfieldPage->playbackSpeedCombo;
    if (!combo)
        return -1;
    const int existing = combo->findData(code);
    if (existing >= 0 || code == 0)
        return existing;
    const int custom = combo->findData(0);
    const int at = custom >= 0 ? custom : combo->count();
    combo->insertItem(at, flowfieldCustomPlaybackSpeedText(code), code);
    return at;
}

}  // namespace thlm
