// K2, K3 and K6 to K9 of the slice self-test: the nearer of slice and wall is picked, by a ray
// distance worked out here; the surface off, the support hidden and the support probed; no probe on
// the colour scale or on a probe's own marker; probes that follow field, slice, camera, support and
// scene changes; nothing of the flow changed by probing; the bar at 440 pixels; its field list.

#include "app/selftests/aero3d/slice_probe_rig.h"
#include "app/selftests/aero3d/slice_selftest_support.h"
#include "platform/drawing_picture.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm::sliceselftest {

namespace {

using aero3d::PickBuffer;
using aero3d::PickItem;
using aero3d::Probe;
using aero3d::Scene;
using aero3d::Vec3;
using aero3d::ViewOptions;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The nearest t > 0 where origin + t·direction meets the polygon's triangle fan (Möller–Trumbore);
// +∞ when it misses.
double rayPolygonDistance(const Scene::Polygon& polygon, const Vec3& origin, const Vec3& direction)
{
    // Starting from infinity lets a miss, or a polygon with fewer than three points, come back as
    // a value that the caller rejects with isfinite.
    double best = std::numeric_limits<double>::infinity();
    if (polygon.count < 3)
        return best;
    const Vec3& p0 = polygon.points[0];
    // Each step takes the triangle of point 0, point i and point i + 1, so a quad gives two
    // triangles, at i = 1 and i = 2.
    for (int i = 1; i + 1 < polygon.count; ++i) {
        const Vec3 e1 = sub(polygon.points[static_cast<size_t>(i)], p0);
        const Vec3 e2 = sub(polygon.points[static_cast<size_t>(i) + 1], p0);
        const Vec3 h = cross(direction, e2);
        const double det = dot(e1, h);
        // A determinant this small means the ray runs parallel to the triangle or the triangle has
        // no area; dividing by it would give meaningless u, v and t.
        if (std::abs(det) < 1e-30)
            continue;
        const Vec3 s = sub(origin, p0);
        const double u = dot(s, h) / det;
        const Vec3 q = cross(s, e1);
        const double v = dot(direction, q) / det;
        // The small slack here, and on u + v below, keeps a ray that lands on the diagonal shared
        // by two triangles from being rounded out of both.
        if (u < -1e-9 || v < -1e-9)
            continue;
        const double t = dot(e2, q) / det;
        // Only hits in front of the eye count. The direction need not have unit length, so t is
        // measured in multiples of it, and two distances compare only when they come from the same
        // ray.
        if (t > 0.0 && u + v <= 1.000000001)
            best = std::min(best, t);
    }
    return best;
}

bool isSupportPolygon(const Scene::Polygon& p) { return p.item.kind == PickItem::SupportFace; }

// Keeps the part of the title before its first colon; a title without a colon comes back whole.
QString titleHead(const Probe& p) { return p.title.section(QLatin1Char(':'), 0, 0); }

// Ids are stored row by row. A position off the buffer gives -1, which the callers treat like a
// pixel with no polygon.
int cellAt(const PickBuffer& pick, int x, int y)
{
    if (x < 0 || y < 0 || x >= pick.columns || y >= pick.rows)
        return -1;
    return pick.ids[static_cast<size_t>(y) * pick.columns + x];
}

// The id is checked against the item list before it is used as an index, so a pixel without a
// polygon is simply not of the wanted kind.
bool pickedKind(const PickBuffer& pick, int x, int y, int kind)
{
    const int id = cellAt(pick, x, y);
    return id >= 0 && static_cast<size_t>(id) < pick.items.size() && pick.items[static_cast<size_t>(id)].kind == kind;
}

// Renders the same view three times: with slice and wall, with the wall alone and with the slice
// alone. The single-layer buffers name the two polygons that compete at a pixel, a ray worked out
// here says which is nearer, and the combined buffer must have picked that one.
void depthCheck(const Scene& scene, double length, const Report& report)
{
    const QSize size(400, 250);
    ViewOptions both;
    both.sliceAzimuthDeg = 90.0;
    ViewOptions wallOnly = both;
    wallOnly.sliceOn = false;
    wallOnly.legendShown = false;
    ViewOptions sliceOnly = both;
    sliceOnly.surfaceOn = false;
    sliceOnly.legendShown = false;
    PickBuffer pa, pb, pc;
    scene.render(size, both, nullptr, nullptr, nullptr, &pa, 1);
    scene.render(size, wallOnly, nullptr, nullptr, nullptr, &pb, 1);
    scene.render(size, sliceOnly, nullptr, nullptr, nullptr, &pc, 1);
    // Ids from the wall-only buffer are looked up in this combined list, which relies on wall
    // polygons having the same index whether or not the slice is on. Slice ids are looked up in
    // the slice-only list instead.
    const std::vector<Scene::Polygon> polysA = scenePolygons(scene, both);
    const std::vector<Scene::Polygon> polysC = scenePolygons(scene, sliceOnly);
    // The three option sets share yaw, pitch, distance and target, so one camera serves for the
    // rays of all three buffers.
    const aero3d::Camera& cam = pa.camera;
    int sliceFront = 0, wallFront = 0, disagree = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int ia = cellAt(pa, x, y), ib = cellAt(pb, x, y), ic = cellAt(pc, x, y);
            // A pixel counts only where all three buffers hold a polygon; the size tests guard the
            // list lookups that follow.
            if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(ib) >= polysA.size() ||
                static_cast<size_t>(ic) >= polysC.size() || static_cast<size_t>(ia) >= polysA.size())
                continue;
            // The half pixel aims the ray through the middle of the pixel. Rows count downwards,
            // so the up vector is subtracted in the direction below.
            const double a = (x + 0.5 - cam.centreX) / cam.focal;
            const double b = (y + 0.5 - cam.centreY) / cam.focal;
            const Vec3 d{cam.forward.x + cam.right.x * a - cam.up.x * b, cam.forward.y + cam.right.y * a - cam.up.y * b,
                         cam.forward.z + cam.right.z * a - cam.up.z * b};
            const double tWall = rayPolygonDistance(polysA[static_cast<size_t>(ib)], cam.eye, d);
            const double tSlice = rayPolygonDistance(polysC[static_cast<size_t>(ic)], cam.eye, d);
            // Near the line where slice and wall meet, rounding could decide the order, so
            // differences under a ten-thousandth of the body length are left out.
            if (!std::isfinite(tWall) || !std::isfinite(tSlice) || std::abs(tWall - tSlice) < 1e-4 * length)
                continue;
            const bool sliceNearer = tSlice < tWall;
            ++(sliceNearer ? sliceFront : wallFront);
            // The picked polygon's sheet flag must be set exactly when the slice is nearer, so a
            // wrong pick in either direction counts as a disagreement.
            if (polysA[static_cast<size_t>(ia)].sheet != sliceNearer)
                ++disagree;
        }
    // More than 100 pixels are needed each way; otherwise a view where one layer always lies in
    // front would pass without testing the other order.
    report(QStringLiteral("K3 depth: where slice and wall overlap, the probe is the nearer one by an independent ray distance"),
           sliceFront > 100 && wallFront > 100 && disagree == 0,
           QStringLiteral("%1 pixels slice in front, %2 wall in front, %3 disagree").arg(sliceFront).arg(wallFront).arg(disagree));
}

void supportChecks(const SolvedCase& c, ProbeRig& rig, const ProbeSetup& setup, const Report& report)
{
    const Scene& scene = *c.scene;
    // Surface off: the wall cannot be probed, the background gives nothing.
    {
        // The windward view has its slice off, so it is switched on here: with the wall gone, the
        // pixel may then read the slice or nothing.
        ViewOptions off = setup.windward;
        off.surfaceOn = false;
        off.sliceOn = true;
        rig.view.setOptions(off);
        Probe q;
        const bool read = rig.bar.readAt(setup.windwardPoint, q);
        // Unlike readAt, probeAt pins what it finds. No probe has been pinned on this bar so far,
        // so the empty list below shows that this corner click added none.
        const bool pinned = rig.bar.probeAt(QPoint(2, 2));
        report(QStringLiteral("K2 surface off: the wall is not probed (the slice behind it or nothing); the background gives no probe"),
               !(read && q.pick.kind == PickItem::WallFace) && !pinned && rig.bar.probes().empty(),
               read ? titleHead(q) : QStringLiteral("nothing at that pixel"));
    }
    ViewOptions support;
    support.sliceOn = false;
    support.yawDeg = 60.0;
    support.pitchDeg = 10.0;
    support.distance = 0.8;
    support.target = 1.1;
    support.legendShown = false;
    ViewOptions hidden = support;
    hidden.supportShown = false;
    // Support hidden: not drawn, not picked, every other pixel the same.
    {
        const QSize size(400, 250);
        PickBuffer p1, p2;
        const QImage i1 = scene.render(size, support, nullptr, nullptr, nullptr, &p1, 1);
        const QImage i2 = scene.render(size, hidden, nullptr, nullptr, nullptr, &p2, 1);
        int shown = 0, stillPicked = 0, changed = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const bool isSupport = pickedKind(p1, x, y, PickItem::SupportFace);
                shown += isSupport ? 1 : 0;
                stillPicked += pickedKind(p2, x, y, PickItem::SupportFace) ? 1 : 0;
                // Pixels that showed the support are left out, because hiding it rightly uncovers
                // whatever lies behind them.
                if (!isSupport && i1.pixel(x, y) != i2.pixel(x, y))
                    ++changed;
            }
        // The mesh must have a sting and over 100 support pixels must be seen, so a scene without
        // a visible support fails instead of passing with nothing to hide.
        report(QStringLiteral("K2 support hidden: not drawn and not probed; every other pixel of the picture unchanged"),
               c.mesh->sting && shown > 100 && stillPicked == 0 && changed == 0,
               QStringLiteral("%1 support pixels shown, %2 hidden, %3 other pixels changed").arg(shown).arg(stillPicked).arg(changed));
    }
    // The support probed while shown, and not while hidden.
    {
        // The options go to the view before the search, since the search compares indices of this
        // polygon list with ids in the view's pick buffer; both must come from the same options.
        rig.view.setOptions(support);
        QPoint at;
        const int i = findVisiblePolygon(rig.view, scenePolygons(scene, support), isSupportPolygon, at);
        Probe q;
        const bool read = i >= 0 && rig.bar.readAt(at, q);
        const bool shownPart = read && !q.hasValue && q.valueText() == QStringLiteral("no field value") &&
                               q.title.startsWith(QStringLiteral("Support"));
        rig.view.setOptions(hidden);
        Probe q2;
        // When no support polygon was found, this part passes, but the shown part is then false
        // and the check still fails.
        const bool hiddenPart = i < 0 || !rig.bar.readAt(at, q2) || q2.pick.kind != PickItem::SupportFace;
        report(QStringLiteral("K2 the support probed while shown: \"no field value\"; hidden: that pixel is not the support"),
               shownPart && hiddenPart, read ? titleHead(q) : QString());
    }
}

void scaleChecks(ProbeRig& rig, const Report& report)
{
    // Render pixels per widget pixel: the picture is twice the widget's size, times the device
    // pixel ratio. The 800 and 500 used below are the rig's widget size and must change with it.
    const double s = 2.0 * rig.view.devicePixelRatioF();
    const double u = 500.0 * s / 700.0;
    // At a device pixel ratio of 1, s is 2 and u about 1.43, so 360 u is about 514 and the limit
    // of 480 applies. The top comes to about 925.7, which puts onScale at widget point (134, 467).
    const double barLength = std::min(360.0 * u, 0.3 * 800.0 * s);
    const double top = 500.0 * s - 20.0 * u - 18.0 * u - 2.0 * u - 12.0 * u;
    ViewOptions scale;
    scale.yawDeg = 0.0;
    scale.pitchDeg = 0.0;
    scale.distance = 0.7;
    scale.target = 0.35;
    ViewOptions bare = scale;
    bare.legendShown = false;
    rig.view.setOptions(bare);
    const QPoint onScale(static_cast<int>((20.0 * u + barLength / 2.0) / s), static_cast<int>((top + 6.0 * u) / s));
    // With the scale hidden, this shows that a polygon really lies behind the point; without one,
    // a click there would give no probe for the wrong reason.
    const int behind = pickAt(rig.view, onScale);
    rig.view.setOptions(scale);
    Probe q;
    const bool readOnScale = rig.bar.readAt(onScale, q);
    // Stays in the same column but moves 32 u above the scale's top, to a widget row of about 440
    // at a device pixel ratio of 1.
    const QPoint outside(onScale.x(), static_cast<int>(top / s - 32.0 * u / s));
    Probe qo;
    const bool readOutside = rig.bar.readAt(outside, qo);
    report(QStringLiteral("K8 a click on the colour scale (a polygon behind it) gives no probe; just outside it, the polygon is probed"),
           behind >= 0 && !readOnScale && readOutside,
           QStringLiteral("behind the scale: polygon %1; outside: %2").arg(behind).arg(readOutside ? titleHead(qo) : QStringLiteral("nothing")));

    // Starts from an empty list, so a size of 1 after two clicks on one point proves that the
    // first was pinned and the second, landing on its marker, was not.
    rig.bar.clearProbes();
    const bool first = rig.bar.probeAt(outside);
    const bool second = rig.bar.probeAt(outside);
    report(QStringLiteral("K8 a click on a probe's own marker pins no new probe"),
           first && !second && rig.bar.probes().size() == 1, QString());
    rig.bar.clearProbes();
}

// Pins one wall probe and then one slice probe, and carries them through a run of changes. Each
// step works on what the previous one left, so the order matters: the wall probe has to be first
// in the list, and the slice probe has to be gone before the camera step expects a single probe.
void followChecks(const SolvedCase& c, const SolvedCase& other, ProbeRig& rig, const ProbeSetup& setup, const Report& report)
{
    const Scene& scene = *c.scene;
    rig.bar.clearProbes();
    rig.view.setOptions(setup.windward);
    const bool m1 = rig.bar.probeAt(setup.windwardPoint);
    rig.view.setOptions(setup.sixty);
    QPoint w;
    // The options are set first because the projection uses the camera of the view's current pick
    // buffer. The slice point read earlier in this same view is thus found again.
    const bool m2 = projectToWidget(rig.view, setup.sliceProbeHalf0.point, w) && rig.bar.probeAt(w);
    const size_t before = rig.bar.probes().size();

    rig.bar.setField(FlowfieldField::Mach);
    bool reread = rig.bar.probes().size() == 2 && rig.view.options().field == FlowfieldField::Mach;
    for (const Probe& p : rig.bar.probes()) {
        // Wall values are stored by wall sample and slice values by cell, so the lookup follows
        // the probe's kind. The comparison is exact: a probe must return the stored number itself,
        // not one blended from neighbours.
        const double v = p.pick.kind == PickItem::WallFace ? scene.wallSampleValue(p.pick.wallSample, FlowfieldField::Mach)
                                                           : scene.cellFieldValue(p.pick.cell, FlowfieldField::Mach);
        reread = reread && p.siValue == v && p.fieldLabel == QStringLiteral("Mach number");
    }
    // The wall probe was pinned first, so its point is at the front; the empty test only keeps a
    // failed pin from reading past the list.
    const Vec3 p0 = rig.bar.probes().empty() ? Vec3{} : rig.bar.probes().front().point;

    ViewOptions moved = rig.view.options();
    // One degree away from the 60° view is enough to make the slice a different cut, while the
    // wall probe must keep its point exactly.
    moved.sliceAzimuthDeg = 61.0;
    rig.view.setOptions(moved);
    const auto& left = rig.bar.probes();
    const bool sliceMove = left.size() == 1 && left[0].pick.kind == PickItem::WallFace && left[0].point.x == p0.x &&
                           left[0].point.y == p0.y && left[0].point.z == p0.z;

    // The slice azimuth stays at 61°, so only the camera turns here.
    moved.yawDeg += 20.0;
    rig.view.setOptions(moved);
    rig.bar.setSupportShown(false);
    rig.bar.setSupportShown(true);
    const bool keep = rig.bar.probes().size() == 1 && rig.bar.field() == FlowfieldField::Mach;

    rig.view.setScene(other.scene);
    rig.bar.setScene(other.scene);
    const bool newScene = rig.bar.probes().empty() && rig.bar.field() == FlowfieldField::Mach;
    report(QStringLiteral("K6 field change re-reads each probe from its own polygon; a slice move drops slice probes only; "
                          "camera and support keep them; a new scene clears them and keeps the field"),
           m1 && m2 && reread && sliceMove && keep && newScene && before == 2,
           QStringLiteral("%1 %2 %3 %4 %5 %6").arg(int(m1)).arg(int(m2)).arg(int(reread)).arg(int(sliceMove)).arg(int(keep)).arg(int(newScene)));
    // Puts back the first scene and pressure coefficient, because the list of available fields is
    // read from this same bar later on.
    rig.view.setScene(c.scene);
    rig.bar.setScene(c.scene);
    rig.bar.setField(FlowfieldField::PressureCoefficient);
}

// Builds a view and bar of its own, so the narrow width and the field chosen here do not disturb
// the rig.
void barWidthCheck(const SolvedCase& c, const Report& report)
{
    auto view = std::make_unique<aero3d::View>();
    auto host = std::make_unique<QWidget>();
    host->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new aero3d::FlowViewBar(view.get());
    layout->addWidget(bar);
    view->setScene(c.scene);
    bar->setScene(c.scene);
    bar->setField(FlowfieldField::StaticPressure);
    host->resize(440, bar->sizeHint().height());
    host->show();
    // Activating the layout and delivering posted events settles the children's geometry before it
    // is measured.
    layout->activate();
    QCoreApplication::sendPostedEvents();
    QStringList outside;
    for (QWidget* child : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden controls take no room and are skipped; a visible one must lie wholly inside the
        // bar, as partial overlap counts as outside.
        if (child->isHidden() || bar->rect().contains(child->geometry()))
            continue;
        const QRect g = child->geometry();
        outside << QStringLiteral("%1 %2,%3 %4x%5")
                       .arg(QString::fromLatin1(child->metaObject()->className()))
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height());
    }
    const int width = bar->width();
    const int minimum = bar->minimumSizeHint().width();
    // Width and minimum are tested as well, because a bar that refuses to shrink could hold all
    // its controls and still be wider than 440.
    report(QStringLiteral("K9 the bar at 440 px wide: every control inside it (two rows; the field selector shrinks)"),
           width <= 440 && outside.isEmpty() && minimum <= 440,
           QStringLiteral("bar %1 px, minimum %2 px, %3 outside %4").arg(width).arg(minimum).arg(outside.size()).arg(outside.join(QStringLiteral("; "))));
    host->hide();
    // The layout made the bar a child of the host, so this deletes the bar while the view it was
    // given still exists.
    host.reset();
    view.reset();
}

}  // namespace

// The checksum comparison comes after the probing, field and support checks, since it proves that
// they left the flow and scene as they were when the sums were taken.
void runSliceProbeBarChecks(const SolvedCase& between, const SolvedCase& inPlane, ProbeRig& rig, const ProbeSetup& setup,
                            const std::function<void(const QString&, bool, const QString&)>& report)
{
    const Scene& scene = *between.scene;
    depthCheck(scene, between.mesh->bodyLength, report);
    supportChecks(between, rig, setup, report);
    scaleChecks(rig, report);
    followChecks(between, inPlane, rig, setup, report);

    // The first picture is drawn without a pick buffer; the second fills one and also passes 2
    // instead of 1 as the last argument. Neither difference may change a pixel.
    QImage a = neededPicture(scene.render(QSize(640, 400), ViewOptions{}, nullptr, nullptr, nullptr, nullptr, 1));
    PickBuffer pick;
    QImage b = neededPicture(scene.render(QSize(640, 400), ViewOptions{}, nullptr, nullptr, nullptr, &pick, 2));
    report(QStringLiteral("K7 the flow result and the scene's cells unchanged by probing, field changes and the support toggle; "
                          "the default picture identical with the pick buffers"),
           flowChecksum(*between.flow) == setup.flowSum && sceneChecksum(scene) == setup.sceneSum && a == b, QString());

    barWidthCheck(between, report);

    const std::vector<FlowfieldField> fields = rig.bar.availableFields();
    report(QStringLiteral("K6 the field selector lists the 7 fields the scene holds (no exhaust fraction without the jet)"),
           std::find(fields.begin(), fields.end(), FlowfieldField::ExhaustFraction) == fields.end() && fields.size() == 7 &&
               scene.exhaustFractions.empty(),
           QString());
}

}  // namespace thlm::sliceselftest
