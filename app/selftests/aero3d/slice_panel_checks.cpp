// T8 of the slice self-test: the CFD panel as a whole. Its slice controls set the slice of its 3-D
// view and leave the camera and the colour range alone, a camera turn and a slice change keep each
// other, the view's snapshot draws the slice the view holds, and so do a run video's frame and its
// moving camera. Then the readout, for a person.

#include "app/selftests/aero3d/slice_selftest_support.h"

#include "aero3d/flight_run.h"
#include "aero3d/video/flight_frame.h"
#include "aero3d/video/flight_video.h"
#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/cfd_panel.h"
#include "aero3d/viewer/slice_controls.h"
#include "platform/drawing_picture.h"

#include <cstdio>

namespace thlm::sliceselftest {

void runSlicePanelChecks(const SolvedCase& between, const Report& report)
{
    using aero3d::ViewOptions;
    CfdPanel panel(CfdPanel::Body);
    panel.resize(1280, 800);
    panel.setScene3d(between.mesh, *between.flow);
    panel.setShow3d(true);
    aero3d::View& view = *panel.view3d();
    aero3d::SliceControls* controls = panel.sliceControls();

    const ViewOptions before = view.options();
    if (controls) {
        controls->setAzimuthDeg(60.0);
        controls->setSide(ViewOptions::Decreasing);
    }
    const ViewOptions after = view.options();
    const bool kept = before.yawDeg == after.yawDeg && before.pitchDeg == after.pitchDeg && before.distance == after.distance &&
                      before.target == after.target && before.autoRange == after.autoRange &&
                      before.rangeMin == after.rangeMin && before.rangeMax == after.rangeMax;
    report(QStringLiteral("T8 the panel's slice controls set the view's slice fields, leaving the camera and the colour range"),
           controls && after.sliceAzimuthDeg == 60.0 && after.side == ViewOptions::Decreasing && after.sliceOn && kept,
           QStringLiteral("azimuth %1, side %2")
               .arg(after.sliceAzimuthDeg, 0, 'g', -1)
               .arg(after.side == ViewOptions::Increasing ? QStringLiteral("increasing") : QStringLiteral("decreasing")));

    ViewOptions turned = after;
    turned.yawDeg += 40.0;
    view.setOptions(turned);
    if (controls)
        controls->setSide(ViewOptions::Increasing);
    report(QStringLiteral("T8 a camera turn is kept when the slice changes, and the slice when the camera turns"),
           view.options().yawDeg == turned.yawDeg && view.options().sliceAzimuthDeg == 60.0 &&
               view.options().side == ViewOptions::Increasing,
           QString());

    const ViewOptions o = view.options();
    const QImage a = neededPicture(view.snapshot(QSize(480, 300)));
    const auto scaled = [&](const ViewOptions& options) {
        return neededPicture(between.scene->render(QSize(960, 600), options, nullptr, nullptr, nullptr, nullptr, 1)
                                 .scaled(QSize(480, 300), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };
    const QImage b = scaled(o);
    ViewOptions pitchPlane = o;
    pitchPlane.sliceAzimuthDeg = 0.0;
    const QImage c = scaled(pitchPlane);
    report(QStringLiteral("T8 View::snapshot draws the slice the view holds (and it differs from the pitch plane)"), a == b && a != c,
           QString());

    // A steady run of the one scene: its video frame, with nothing drawn over it, is the scene's own
    // picture without the legend; the moving camera eases the camera and nothing of the slice.
    aero3d::FlightRun run;
    run.ok = true;
    run.kind = aero3d::RunKind::Steady;
    run.mesh = between.mesh;
    aero3d::FlightFrame frame;
    frame.scene = between.scene;
    run.frames.push_back(frame);
    const QImage v =
        neededPicture(aero3d::renderFlightFrame(run, 0, QSize(480, 300), o, aero3d::VideoOverlay::NoOverlay, true, false));
    ViewOptions unlabelled = o;
    unlabelled.legendShown = false;
    const QImage r = scaled(unlabelled);
    aero3d::FlightVideoSettings video;
    video.view = o;
    video.movingCamera = true;
    video.endCamera = aero3d::cameraPresets().front();
    const ViewOptions m = aero3d::videoViewAt(video, video.view, 5, 10);
    report(QStringLiteral("T8 a video frame (renderFlightFrame) and the video's moving camera (videoViewAt) carry the slice"),
           v == r && m.sliceAzimuthDeg == o.sliceAzimuthDeg && m.side == o.side && m.sliceOn == o.sliceOn, QString());

    if (controls) {
        const QByteArray lines = (QStringLiteral("  readout: ") + controls->readout() + QStringLiteral("\n  tooltip: ") +
                                  controls->readoutToolTip() + QLatin1Char('\n'))
                                     .toUtf8();
        std::fputs(lines.constData(), stdout);
    }
}

}  // namespace thlm::sliceselftest
