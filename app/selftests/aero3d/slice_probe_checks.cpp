// K1, K4 and K5 of the slice self-test: a probe reports the value of the very polygon under the
// cursor: a windward body face, each face of a fin plate from its own side, the mirror image of a
// fin face, a slice quad on each half, and the same under smooth colours.

#include "app/selftests/aero3d/slice_probe_rig.h"
#include "app/selftests/aero3d/slice_selftest_support.h"

#include "aero3d/probe.h"

#include <cmath>
#include <functional>

namespace thlm::sliceselftest {

namespace {

using aero3d::Mesh;
using aero3d::PickItem;
using aero3d::Probe;
using aero3d::Scene;
using aero3d::Vec3;
using aero3d::View;
using aero3d::ViewOptions;

constexpr double kPi = 3.141592653589793;

// Angle about the x axis in degrees, from -180 to 180: 0 along +y and 90 along +z, so a point with
// y = 0 and z = 1 gives 90.
double azimuthDeg(const Vec3& p) { return std::atan2(p.z, p.y) * 180.0 / kPi; }
double distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
QString titleHead(const Probe& p) { return p.title.section(QLatin1Char(':'), 0, 0); }

// Turns an angle psi around the body into yaw and pitch: the sign of its sine picks yaw 0 or 180,
// and the pitch is the arcsine of its cosine. For example, 60° gives yaw 0 and pitch 30°, and 300°
// gives yaw 180 and pitch 30°.
ViewOptions finPassOptions(double psiDeg, double targetX, double length)
{
    ViewOptions o;
    o.sliceOn = false;
    const double psi = psiDeg * kPi / 180.0;
    o.yawDeg = std::sin(psi) >= 0.0 ? 0.0 : 180.0;
    // The clamp keeps a cosine that rounding pushed past 1 inside the range of asin, which would
    // otherwise return NaN.
    o.pitchDeg = std::asin(std::clamp(std::cos(psi), -1.0, 1.0)) * 180.0 / kPi;
    o.distance = 0.5;
    // The target is a fraction of the body length, not a position, so the x coordinate is divided
    // by the length.
    o.target = targetX / length;
    return o;
}

}  // namespace

// Runs the face, fin, mirror, slice and smooth-colour checks on one rig, then hands the rig and
// the views and points found to the bar checks. Later steps reuse earlier results: smooth colours
// need the windward and slice probes, and the mirror check needs the fin face.
void runSliceProbeChecks(const SolvedCase& c, const SolvedCase& inPlane, const Report& report)
{
    ProbeSetup setup;
    // Both sums are taken before the rig exists, so that they describe the data untouched by any
    // probe.
    setup.flowSum = flowChecksum(*c.flow);
    setup.sceneSum = sceneChecksum(*c.scene);
    const Scene& scene = *c.scene;
    const Mesh& m = *c.mesh;
    const double length = m.bodyLength;
    ProbeRig rig(c.scene, QSize(800, 500));

    // K1: the windward body face.
    ViewOptions windward;
    windward.sliceOn = false;
    windward.yawDeg = 0.0;
    // This sine belongs to 10°, so the pitch comes out at -10°.
    windward.pitchDeg = std::asin(-0.1736481776669303) * 180.0 / kPi;
    windward.distance = 1.2;
    rig.view.setOptions(windward);
    QPoint windwardPoint;
    double windwardCp = 0.0;
    bool windwardPass = false;
    {
        // The list must be built from the options the view now has, because the loop compares its
        // indices with the ids the view picks.
        const std::vector<Scene::Polygon> polygons = scenePolygons(scene, windward);
        int best = -1;
        double bestPressure = -1e300;
        for (size_t i = 0; i < polygons.size(); ++i) {
            const PickItem& item = polygons[i].item;
            // Mirrored polygons are passed over so that the face centre taken from the mesh is
            // also the place where the polygon is drawn.
            if (item.kind != PickItem::WallFace || item.mirrored)
                continue;
            const Mesh::Face& f = m.faces[static_cast<size_t>(item.face)];
            // Keeps to body faces between 30 and 60 percent of the length, away from both ends.
            if (f.tag != aero3d::kTagBody || f.centre.x < 0.3 * length || f.centre.x > 0.6 * length)
                continue;
            QPoint w;
            // A face counts only if the view picks it at its own projected centre; one that is
            // hidden or off the widget would make the probe read something else.
            if (!projectToWidget(rig.view, f.centre, w) || pickAt(rig.view, w) != static_cast<int>(i))
                continue;
            const double p = scene.wallSampleValue(item.wallSample, FlowfieldField::StaticPressure);
            // Of the visible faces, the one with the highest static pressure wins, which is how
            // the windward side is found without assuming where it lies.
            if (p > bestPressure) {
                bestPressure = p;
                best = static_cast<int>(i);
                windwardPoint = w;
            }
        }
        Probe probe;
        if (best >= 0 && rig.readAt(windwardPoint, probe)) {
            const Scene::Polygon& taken = polygons[static_cast<size_t>(best)];
            const Mesh::Face& f = m.faces[static_cast<size_t>(taken.item.face)];
            windwardCp = scene.wallSampleValue(taken.item.wallSample, FlowfieldField::PressureCoefficient);
            const Vec3 d{probe.point.x - f.centre.x, probe.point.y - f.centre.y, probe.point.z - f.centre.z};
            // The offset along the face's area vector, divided by that vector's length, is the
            // distance from the face's plane. An offset of (0.1, 0, 0.003) with area (0, 0, 2)
            // gives 0.006 / 2 = 0.003.
            const double offPlane = std::abs(d.x * f.area.x + d.y * f.area.y + d.z * f.area.z) / f.areaMagnitude;
            // The values are compared exactly, as the probe must return the stored sample. The
            // point only has to lie closer to the centre than the polygon's diagonal, because a
            // whole widget pixel cannot hit the centre itself.
            windwardPass = probe.pick.wallSample == taken.item.wallSample && probe.hasValue && probe.value == windwardCp &&
                           probe.siValue == windwardCp && distance(probe.point, f.centre) < distance(taken.points[0], taken.points[2]) &&
                           offPlane < 1e-4 * length && probe.title.startsWith(QStringLiteral("Body")) && !probe.mirrored;
            report(QStringLiteral("K1 a windward body face probed at its centre: that face's wall sample (Cp exactly), on the face, \"Body\""),
                   windwardPass,
                   windwardPass ? QStringLiteral("Cp %1; %2").arg(windwardCp, 0, 'g', 8).arg(probe.title)
                                : QStringLiteral("no visible face found"));
        } else {
            report(QStringLiteral("K1 a windward body face probed at its centre: that face's wall sample (Cp exactly), on the face, \"Body\""),
                   false, QStringLiteral("no visible face found"));
        }
    }

    // K1/K4: the two faces of one fin plate, each from its own side.
    int faceA = -1, faceB = -1;
    // A plate is found as two faces with the same tag and the same centre, one for each side. The
    // azimuth limits keep clear of the symmetry plane, and the other limits keep to the last 15
    // percent of the length and off the axis. The first pair found ends the search.
    for (size_t a = 0; a < m.faces.size() && faceA < 0; ++a) {
        const Mesh::Face& f = m.faces[a];
        const double az = azimuthDeg(f.centre);
        if (f.kind != aero3d::FaceKind::Wall || f.tag < 2 || az < 5.0 || az > 175.0 || f.centre.x < 0.85 * length ||
            std::hypot(f.centre.y, f.centre.z) < 0.04)
            continue;
        for (size_t b = 0; b < m.faces.size(); ++b)
            if (b != a && m.faces[b].tag == f.tag && distance(m.faces[b].centre, f.centre) < 1e-9 * length) {
                faceA = static_cast<int>(a);
                faceB = static_cast<int>(b);
                break;
            }
    }
    const QString plateLabel = QStringLiteral("K1/K4 the two faces of one fin plate, each probed from its own side: two wall samples, two "
                                              "values, the sides named (camera on the owner cell's side)");
    if (faceA < 0) {
        report(plateLabel, false, QStringLiteral("no fin plate found"));
    } else {
        const Mesh::Face& a = m.faces[static_cast<size_t>(faceA)];
        const double phi = azimuthDeg(a.centre);
        QStringList entries;
        bool counted[2] = {false, false};
        Probe probes[2];
        for (int pass = 0; pass < 2; ++pass) {
            // The camera goes 50° past the plate and then 45° before it, to see one side each
            // time. For a plate at 90° that is 140° (pitch -50°) and 45° (pitch 45°).
            const ViewOptions o = finPassOptions(pass == 0 ? phi + 50.0 : phi - 45.0, a.centre.x, length);
            rig.view.setOptions(o);
            const std::vector<Scene::Polygon> polygons = scenePolygons(scene, o);
            QPoint w;
            // Either face of the pair is accepted, so the view decides which one is seen; the
            // tests below then require it to be the right one for this side.
            const int found = findVisiblePolygon(rig.view, polygons, [&](const Scene::Polygon& p) {
                return p.item.kind == PickItem::WallFace && !p.item.mirrored && (p.item.face == faceA || p.item.face == faceB);
            }, w);
            Probe& probe = probes[pass];
            // Leaving the pass early keeps its counted flag false, so a side that cannot be read
            // fails the check.
            if (found < 0 || !rig.readAt(w, probe))
                continue;
            const Scene::Polygon& poly = polygons[static_cast<size_t>(found)];
            const Mesh::Face& f = m.faces[static_cast<size_t>(poly.item.face)];
            const aero3d::FinSide side = aero3d::probeFinSide(m, poly.item.face, false);
            const Vec3 eye = rig.view.pickBuffer().camera.eye;
            const Vec3& owner = m.cells[static_cast<size_t>(f.owner)].centre;
            // Positive when, seen from the face centre, the eye and the owner cell lie less than
            // 90° apart, meaning the camera looks from the side whose flow the face belongs to.
            const double facing = (owner.x - f.centre.x) * (eye.x - f.centre.x) + (owner.y - f.centre.y) * (eye.y - f.centre.y) +
                                  (owner.z - f.centre.z) * (eye.z - f.centre.z);
            counted[pass] = facing > 0.0 &&
                            probe.title.contains(side.facesIncreasing ? QStringLiteral("facing increasing") : QStringLiteral("facing decreasing")) &&
                            side.facesIncreasing == (pass == 0) && probe.pick.wallSample == poly.item.wallSample &&
                            probe.siValue == scene.wallSampleValue(probe.pick.wallSample, FlowfieldField::PressureCoefficient);
            entries << probe.valueText() + QLatin1Char(' ') + titleHead(probe);
        }
        // Two different faces with two different values are required, so reading the same side
        // twice cannot pass.
        report(plateLabel,
               counted[0] && counted[1] && probes[0].pick.face != probes[1].pick.face && probes[0].siValue != probes[1].siValue,
               entries.join(QStringLiteral(" | ")));
    }

    // K4: the mirror image of fin face A.
    {
        const QString label = QStringLiteral("K4 the mirrored fin face: says mirror, maps to the solved face, its side has the other sense");
        if (faceA < 0) {
            report(label, false, QString());
        } else {
            const Mesh::Face& a = m.faces[static_cast<size_t>(faceA)];
            const aero3d::FinSide sa = aero3d::probeFinSide(m, faceA, false);
            const double phi = azimuthDeg(a.centre);
            // Mirrors the camera angle that showed face A. For a plate at 90° that faces
            // increasing azimuth, 140° becomes 220°: the pitch stays at -50° and the yaw flips to
            // 180.
            const double psi = 360.0 - (phi + (sa.facesIncreasing ? 50.0 : -45.0));
            rig.view.setOptions(finPassOptions(psi, a.centre.x, length));
            QPoint w;
            Probe probe;
            // Mirroring changes only the sign of z, so this is the centre of the image of face A.
            if (!projectToWidget(rig.view, {a.centre.x, a.centre.y, -a.centre.z}, w) || !rig.readAt(w, probe)) {
                report(label, false, QString());
            } else {
                // The probe must lead back to face A itself and its stored value; only the named
                // side changes, since a reflection reverses the sense of the azimuth.
                const bool pass = probe.mirrored && probe.pick.face == faceA &&
                                  probe.title.contains(QStringLiteral("mirror of the solved half")) &&
                                  aero3d::probeFinSide(m, probe.pick.face, true).facesIncreasing != sa.facesIncreasing &&
                                  probe.detail.contains(QStringLiteral("Mirror of the solved half")) &&
                                  probe.siValue == scene.wallSampleValue(probe.pick.wallSample, FlowfieldField::PressureCoefficient);
                report(label, pass, probe.title);
            }
        }
    }

    // K1: a slice quad on each half.
    ViewOptions sixty;
    sixty.sliceAzimuthDeg = 60.0;
    sixty.yawDeg = 25.0;
    sixty.pitchDeg = -60.0;
    sixty.distance = 1.3;
    sixty.target = 0.72;
    Probe sliceProbes[2];
    {
        rig.view.setOptions(sixty);
        const std::vector<Scene::Polygon> polygons = scenePolygons(scene, sixty);
        QStringList entries;
        bool right[2] = {false, false};
        for (int h = 0; h < 2; ++h) {
            QPoint w;
            const int found = findVisiblePolygon(rig.view, polygons, [&](const Scene::Polygon& p) {
                if (p.item.kind != PickItem::SliceQuad || p.item.half != h)
                    return false;
                double y = 0.0, z = 0.0;
                for (int n = 0; n < p.count; ++n) {
                    y += p.points[static_cast<size_t>(n)].y / p.count;
                    z += p.points[static_cast<size_t>(n)].z / p.count;
                }
                // Quads whose mean point lies within 0.05 of the axis are passed over, so the
                // probe lands clearly on one half.
                return std::hypot(y, z) > 0.05;
            }, w);
            Probe& probe = sliceProbes[h];
            if (found < 0 || !rig.readAt(w, probe)) {
                entries << QStringLiteral("not found");
                // Clears anything a failed read may have left, because these probes are used again
                // under smooth colours and by the bar checks.
                probe = Probe{};
                continue;
            }
            const Scene::Polygon& poly = polygons[static_cast<size_t>(found)];
            const double v = scene.cellFieldValue(poly.sliceCell, FlowfieldField::PressureCoefficient);
            // Half 0 lies at the slice azimuth of 60°. Half 1 is opposite, at 60 + 180 = 240°, and
            // takes its values from the mirrored solved cells at 360 - 240 = 120°.
            right[h] = probe.onSlice && probe.pick.cell == poly.sliceCell && probe.siValue == v && probe.mirrored == (h == 1) &&
                       probe.detail.contains(h == 0 ? QStringLiteral("solved cells at 60.0°") : QStringLiteral("solved cells at 120.0°, mirrored")) &&
                       probe.title.contains(h == 0 ? QStringLiteral("half at 60.0°") : QStringLiteral("half at 240.0°"));
            entries << probe.valueText() + QLatin1Char(' ') + titleHead(probe);
        }
        report(QStringLiteral("K1 a slice quad on each half: its cell's own value, half, solved azimuth and mirror named"),
               right[0] && right[1], entries.join(QStringLiteral(" | ")));
    }

    // K5: the same probes under smooth colours.
    {
        ViewOptions smooth = sixty;
        smooth.smoothShown = true;
        rig.view.setOptions(smooth);
        bool pass = true;
        // The camera is that of the slice check, so projecting each earlier point finds the same
        // spot again; cell and value must match exactly, although the colours are now blended.
        for (int h = 0; h < 2 && pass; ++h) {
            QPoint w;
            Probe probe;
            pass = projectToWidget(rig.view, sliceProbes[h].point, w) && rig.readAt(w, probe) &&
                   probe.pick.cell == sliceProbes[h].pick.cell && probe.siValue == sliceProbes[h].siValue &&
                   probe.detail.contains(QStringLiteral("cell value"));
        }
        // Without a good windward probe there is no point or value to compare with, so the check
        // fails instead of testing the slice alone.
        if (pass && windwardPass) {
            ViewOptions face = windward;
            face.smoothShown = true;
            rig.view.setOptions(face);
            Probe probe;
            pass = rig.readAt(windwardPoint, probe) && probe.siValue == windwardCp && probe.detail.contains(QStringLiteral("cell value"));
        } else {
            pass = false;
        }
        report(QStringLiteral("K5 smooth display: the probes report the cell's and the face's own value (as K1), and say so"), pass, QString());
    }

    // The windward point is a widget position, so it holds only for these options at the rig's
    // present size.
    setup.windward = windward;
    setup.windwardPoint = windwardPoint;
    setup.sixty = sixty;
    setup.sliceProbeHalf0 = sliceProbes[0];
    runSliceProbeBarChecks(c, inPlane, rig, setup, report);
}

}  // namespace thlm::sliceselftest
