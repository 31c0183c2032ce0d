// The slice self-test's pictures, for a person to look at: the project solved again on the CFD
// panel's default mesh (the between-fins fixture when that does not finish in time); slices at
// three azimuths with the surface, every fin plane from both sides, the surface alone and the slice
// alone, on one colour range; the view with its bar for three fields, with the support shown and
// hidden and with three probes pinned through the click path; the context menu and the open field
// selector; the whole CFD panel at two sizes.

#include "app/selftests/aero3d/slice_selftest_support.h"

#include "aero3d/probe.h"
#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/cfd_panel.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "aero3d/viewer/slice_controls.h"
#include "platform/drawing_picture.h"
#include "platform/picture_file.h"
#include "ui/widget_picture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace thlm::sliceselftest {

namespace {

using aero3d::PickItem;
using aero3d::ViewOptions;

void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fputs(bytes.constData(), stdout);
}

// The camera turned toward the slice, from below so that both halves show.
ViewOptions aimAtSlice(const ViewOptions& options)
{
    // An azimuth a and 180 - a lie equally far from the pitch plane, so m folds a into 0 to 90 and
    // sets how far the camera drops, while the side of 90 that a lies on picks the yaw. With a =
    // 150, m is 30, giving yaw 155 and pitch -30; with a = 90, m is 90 and the pitch stops at -70.
    ViewOptions o = options;
    const double a = aero3d::normalisedSliceAzimuthDeg(options.sliceAzimuthDeg);
    const double m = std::min(a, 180.0 - a);
    o.yawDeg = a <= 90.0 ? 25.0 : 155.0;
    o.pitchDeg = m > 70.0 ? -70.0 : -m;
    o.distance = 1.3;
    o.target = 0.72;
    o.sheetDownstream = 0.15;
    return o;
}

// A widget point where the view's pick buffer shows a wanted polygon: the middle one of all such
// sample cells in scan order.
bool findPickPoint(const aero3d::View& view, const std::function<bool(const PickItem&)>& want, QPoint& out)
{
    // Returns false and leaves out untouched when the buffer is empty or nothing matches, so a
    // caller's earlier point survives a failed search.
    const aero3d::PickBuffer& pick = view.pickBuffer();
    if (pick.rows < 1 || pick.columns < 1)
        return false;
    std::vector<QPoint> found;
    for (int y = 0; y < pick.rows; ++y)
        for (int x = 0; x < pick.columns; ++x) {
            // The ids are stored row by row; a negative id is a cell with no polygon.
            const int id = pick.ids[static_cast<size_t>(y) * pick.columns + x];
            if (id >= 0 && static_cast<size_t>(id) < pick.items.size() && want(pick.items[static_cast<size_t>(id)]))
                found.emplace_back(x, y);
        }
    if (found.empty())
        return false;
    // Taking the middle match tends to keep the click away from the outline of the region, where
    // rounding could land it on a neighbour. Five matches give index 2, and so do four.
    const QPoint cell = found[found.size() / 2];
    // Cells are counted in device pixels and widget points in logical ones. At a ratio of 2, cell
    // 301 becomes point 150, the fraction being dropped, which is why the caller looks the polygon
    // up again from the point.
    const double r = view.devicePixelRatioF();
    out = QPoint(static_cast<int>(cell.x() / r), static_cast<int>(cell.y() / r));
    return true;
}

}  // namespace

// Solves first, then draws everything from one case: still pictures straight from its scene, then
// a hosted view with its bar, then whole panels. Failed saves collect in allWritten and are
// reported once at the end; the probes get a report of their own, since they are checked by value
// and not only by eye.
void writeSlicePictures(const QString& folder, const ProjectData& project, const SolvedCase& between, const Report& report)
{
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("."));

    // The panel lives just long enough to hand over its settings and is gone before the solve
    // starts.
    aero3d::MeshSettings settings;
    {
        const CfdPanel panel(CfdPanel::Body);
        settings = panel.meshSettings3d(false);
    }
    settings.sting = true;
    const SolvedCase solved = solve(project, settings, 180.0);
    // Both cases are named objects of the same type, so this binds without a copy. Falling back to
    // the small case fails no report; the line printed below is what tells the person which mesh
    // they are looking at.
    const SolvedCase& c = solved.ok ? solved : between;
    print(QStringLiteral("  capture mesh: %1, %2 cells, solved in %3 s, converged %4, C_N %5\n")
              .arg(solved.ok ? QStringLiteral("the panel's default") : QStringLiteral("the small one (") + solved.message + QLatin1Char(')'))
              .arg(c.mesh->cells.size())
              .arg(QString::number(c.seconds, 'g', 6))
              .arg(c.flow->converged ? QStringLiteral("yes") : QStringLiteral("no"))
              .arg(QString::number(c.flow->cn, 'g', 6)));
    bool allWritten = true;

    ViewOptions options;
    options.palette = FlowfieldColormap::BlueRed;
    double lo = 0.0, hi = 0.0;
    // The range is asked for once and copied into each still picture's options, so a colour means
    // the same value in all of them. When the scene has no range to give, autoRange keeps its
    // default.
    if (c.scene->valueRange(options, lo, hi)) {
        options.autoRange = false;
        options.rangeMin = lo;
        options.rangeMax = hi;
    }
    const auto writeScene = [&](const QString& name, const ViewOptions& o) {
        // Drawn at twice the size and scaled down smoothly, so about four drawn pixels blend into
        // each saved one and edges come out soft. Both sizes are 8:5, so ignoring the aspect ratio
        // distorts nothing.
        const QImage image = neededPicture(c.scene->render(QSize(3200, 2000), o, nullptr, nullptr, nullptr, nullptr, 1)
                                               .scaled(QSize(1600, 1000), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The save stands left of && so that it still runs after an earlier failure; the other way
        // round, one bad file would stop the rest from being written.
        allWritten = savePictureFile(image, dir.filePath(name)) && allWritten;
    };
    const auto writeWidget = [&](QWidget* widget, const QString& name) {
        allWritten = savePictureFile(neededPicture(widgetPicture(*widget)), dir.filePath(name)) && allWritten;
    };
    for (int a : {0, 60, 90}) {
        ViewOptions o = options;
        o.sliceAzimuthDeg = a;
        writeScene(QStringLiteral("slice_%1_surface.png").arg(a, 3, 10, QLatin1Char('0')), aimAtSlice(o));
    }
    for (const aero3d::FinPreset& p : c.scene->finPresets())
        for (int side : {0, 1}) {
            ViewOptions o = options;
            o.sliceAzimuthDeg = p.sliceAzimuthDeg;
            o.side = side;
            // The slice uses the preset's plane angle, but the name carries the fin's own azimuth,
            // which may be on the plane's other half. Set index 0, fin 2 at 120 degrees on side 0
            // becomes fin_set1_fin2_120_increasing.png.
            writeScene(QStringLiteral("fin_set%1_fin%2_%3_%4.png")
                           .arg(p.finSet + 1)
                           .arg(p.fin)
                           .arg(std::lround(p.azimuthDeg))
                           .arg(side == 0 ? QStringLiteral("increasing") : QStringLiteral("decreasing")),
                       aimAtSlice(o));
        }
    ViewOptions surface = options;
    surface.sliceOn = false;
    writeScene(QStringLiteral("surface_only.png"), surface);
    ViewOptions slice = options;
    slice.surfaceOn = false;
    slice.sliceAzimuthDeg = 60.0;
    writeScene(QStringLiteral("slice_only_060.png"), aimAtSlice(slice));

    // The view and its bar, as a page would host them.
    auto host = std::make_unique<QWidget>();
    // Lets show() lay out and polish the widgets without a window appearing. The layout makes the
    // view and the bar children of the host, so they are freed with it.
    host->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(host.get());
    auto* view = new aero3d::View;
    layout->addWidget(view, 1);
    auto* bar = new aero3d::FlowViewBar(view);
    layout->addWidget(bar, 0);
    host->resize(1400, 900);
    view->setScene(c.scene);
    bar->setScene(c.scene);
    ViewOptions hostOptions = options;
    // The fixed range belongs to the single field in options, and the bar is about to step through
    // three, so the range has to follow the field here.
    hostOptions.autoRange = true;
    hostOptions.sliceAzimuthDeg = 60.0;
    // Must come after the azimuth is set, since the camera is worked out from it.
    hostOptions = aimAtSlice(hostOptions);
    view->setOptions(hostOptions);
    host->show();
    // Control does not go back to an event loop before the pictures are taken, so pending layout
    // and posted events are pushed through by hand.
    layout->activate();
    QCoreApplication::sendPostedEvents();

    for (const auto& [field, name] : {std::pair{FlowfieldField::PressureCoefficient, QStringLiteral("bar_field_cp.png")},
                                      std::pair{FlowfieldField::Mach, QStringLiteral("bar_field_mach.png")},
                                      std::pair{FlowfieldField::StaticPressure, QStringLiteral("bar_field_pressure.png")}}) {
        bar->setField(field);
        writeWidget(host.get(), name);
    }
    // The probe check below compares against this field's values, so the bar has to be back on it
    // before any probe is pinned.
    bar->setField(FlowfieldField::PressureCoefficient);

    ViewOptions base = hostOptions;
    base.sliceOn = false;
    base.yawDeg = 36.0;
    base.pitchDeg = 10.0;
    base.distance = 0.6;
    base.target = 1.0;
    view->setOptions(base);
    bar->setSupportShown(true);
    writeWidget(host.get(), QStringLiteral("support_shown.png"));
    bar->setSupportShown(false);
    writeWidget(host.get(), QStringLiteral("support_hidden.png"));
    bar->setSupportShown(true);
    // Brings the slice back after the support pictures; without it the third probe would have no
    // slice quad to find.
    view->setOptions(hostOptions);

    // Three probes pinned as a click pins them: a body face, a fin face and a slice quad.
    int pinned = 0, expected = 0;
    // Keeps the last point found after the loop, and the context menu is then built for that
    // point.
    QPoint clickPoint(0, 0);
    const aero3d::Mesh& mesh = *c.mesh;
    const auto tagOf = [&mesh](const PickItem& item) {
        return item.face >= 0 && static_cast<size_t>(item.face) < mesh.faces.size() ? mesh.faces[static_cast<size_t>(item.face)].tag
                                                                                    : aero3d::kTagNone;
    };
    const std::function<bool(const PickItem&)> wants[] = {
        [&](const PickItem& item) { return item.kind == PickItem::WallFace && tagOf(item) == aero3d::kTagBody; },
        [&](const PickItem& item) { return item.kind == PickItem::WallFace && tagOf(item) >= 2; },
        [](const PickItem& item) { return item.kind == PickItem::SliceQuad; }};
    for (const auto& want : wants) {
        if (!findPickPoint(*view, want, clickPoint))
            continue;
        const QPointF at = view->renderPixel(clickPoint);
        const int i = view->pickBuffer().at(at.x(), at.y(), nullptr);
        if (i < 0)
            continue;
        // A copy taken before the probe is pinned, so the comparison does not depend on the buffer
        // staying as it was.
        const PickItem item = view->pickBuffer().items[static_cast<size_t>(i)];
        if (!bar->probeAt(clickPoint))
            continue;
        ++pinned;
        // The expected value is read straight from the scene, by wall sample or by cell, and
        // compared exactly: the probe must report the stored number, not one interpolated or read
        // back from a colour.
        const double v = item.kind == PickItem::WallFace
                             ? c.scene->wallSampleValue(item.wallSample, FlowfieldField::PressureCoefficient)
                             : c.scene->cellFieldValue(item.cell, FlowfieldField::PressureCoefficient);
        const aero3d::Probe& last = bar->probes().back();
        if (last.pick.kind == item.kind && last.pick.wallSample == item.wallSample && last.pick.cell == item.cell && last.siValue == v)
            ++expected;
    }
    // There are three wants and a skipped one is not counted, so more than 2 means each kind of
    // polygon was found and pinned.
    report(QStringLiteral("capture: probes pinned by the click path in the native view (device pixel ratio %1), each the picked "
                          "polygon's own Cp")
               .arg(view->devicePixelRatioF()),
           pinned > 2 && expected == pinned, QStringLiteral("%1 pinned, %2 with the expected value").arg(pinned).arg(expected));
    layout->activate();
    QCoreApplication::sendPostedEvents();
    writeWidget(host.get(), QStringLiteral("probes_three.png"));
    print(QStringLiteral("  capture probes pinned: %1, with the expected face/cell value: %2\n").arg(pinned).arg(expected));
    for (const aero3d::Probe& p : bar->probes()) {
        QString detail = p.detail;
        detail.replace(QLatin1Char('\n'), QStringLiteral("\n      "));
        // The three texts go in through one arg call, which fills them in a single pass; chained
        // calls would treat a percent sign and digit inside a value or title as a place marker.
        print(QStringLiteral("    %1 %2 | %3\n      %4\n").arg(p.number).arg(p.valueText(), p.title, detail));
    }

    QMenu* menu = bar->buildContextMenu(clickPoint);
    menu->adjustSize();
    allWritten = savePictureFile(neededPicture(widgetPicture(*menu)), dir.filePath(QStringLiteral("context_menu.png"))) && allWritten;
    // Without a combo box in the bar this picture is skipped and does not count as a failed write.
    if (auto* chooser = bar->findChild<QComboBox*>()) {
        chooser->showPopup();
        QCoreApplication::sendPostedEvents();
        allWritten = savePictureFile(neededPicture(widgetPicture(*chooser->view()->window())),
                                     dir.filePath(QStringLiteral("bar_field_open.png"))) &&
                     allWritten;
        chooser->hidePopup();
    }
    host->hide();
    // Deleted ahead of the host: if the menu is a child of the bar, freeing the host first would
    // leave this pointer dangling.
    delete menu;
    host.reset();

    for (const QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
        CfdPanel panel(CfdPanel::Body);
        panel.setAttribute(Qt::WA_DontShowOnScreen);
        panel.resize(size);
        panel.setScene3d(c.mesh, *c.flow);
        panel.setShow3d(true);
        // Index 2 is the first fin's preset, as the two before it are the fixed planes.
        if (panel.sliceControls())
            panel.sliceControls()->applyPreset(2);
        panel.show();
        panel.layout()->activate();
        QCoreApplication::sendPostedEvents();
        allWritten = savePictureFile(neededPicture(panel.grabWithView()),
                                     dir.filePath(QStringLiteral("panel_%1x%2.png").arg(size.width()).arg(size.height()))) &&
                     allWritten;
        panel.hide();
    }
    report(QStringLiteral("pictures written to %1").arg(dir.absolutePath()), allWritten, QString());
}

}  // namespace thlm::sliceselftest
