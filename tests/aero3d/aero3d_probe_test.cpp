/*
 * Checks how a picked face or slice point becomes a Probe: a value, its unit, and the title and
 * detail text shown for it. The tests build a Scene from a small mesh and a synthetic flow, fill
 * in a PickItem by hand and pass both to makeProbe with the view options. The texts depend on a
 * program-wide unit system, so each test sets it through a scoped UnitSystem before it asks for
 * text. Much of the checking concerns the half that is not solved, whose points are reported as
 * mirror images of solved ones.
 */
#include "aero3d/probe.h"

#include "project/units.h"
#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

// Sets the display unit system for one test and puts it back.
struct UnitSystem {
    // This initializer runs before the constructor's body, so it holds the previous system and not
    // the new one. The destructor puts it back even when a failed ASSERT leaves the test early.
    EngineeringUnitSystem saved = engineeringUnitSystemStorage();
    explicit UnitSystem(EngineeringUnitSystem s) { engineeringUnitSystemStorage() = s; }
    ~UnitSystem() { engineeringUnitSystemStorage() = saved; }
};

// Returns an index into the wall samples, not a mesh face; wallFaces translates one to the other.
// With no match left the result is −1, which must be ruled out before it is used as an index.
int firstWallSampleWithTag(const Scene& scene, int tag, int skip = 0)
{
    // skip is reached only after the tag has matched, so it counts matching samples alone: 0
    // returns the first match, 1 the second.
    for (int s = 0; s < scene.wallSampleCount(); ++s)
        if (scene.mesh->faces[static_cast<size_t>(scene.wallFaces[static_cast<size_t>(s)])].tag == tag && skip-- == 0)
            return s;
    return -1;
}

PickItem wallPick(const Scene& scene, int sample, bool mirrored)
{
    // The sample, its face and the cell owning that face are all derived from the one sample
    // number, so they cannot disagree.
    PickItem p;
    p.kind = PickItem::WallFace;
    p.wallSample = sample;
    p.face = scene.wallFaces[static_cast<size_t>(sample)];
    p.cell = scene.mesh->faces[static_cast<size_t>(p.face)].owner;
    p.mirrored = mirrored;
    return p;
}

}  // namespace

TEST(Aero3dProbe, TextsInBothUnitSystems)
{
    struct Case {
        EngineeringUnitSystem system;
        FlowfieldField field;
        double value;
        const char* text;
    };
    // The displayed unit comes first and the SI value follows in brackets when the two differ: 300
    // K · 1.8 = 540 R, but plain "300 K" in SI. Pressure has brackets in SI too, since it is
    // displayed in MPa. A missing value replaces both numbers and keeps both units.
    const Case cases[] = {
        {EngineeringUnitSystem::Si, FlowfieldField::StaticPressure, 100000.0, "0.1 MPa (1e+05 Pa)"},
        {EngineeringUnitSystem::UsCustomary, FlowfieldField::StaticPressure, 100000.0, "14.504 psi (1e+05 Pa)"},
        {EngineeringUnitSystem::Si, FlowfieldField::StaticTemperature, 300.0, "300 K"},
        {EngineeringUnitSystem::UsCustomary, FlowfieldField::StaticTemperature, 300.0, "540 R (300 K)"},
        {EngineeringUnitSystem::UsCustomary, FlowfieldField::Velocity, 100.0, "328.08 ft/s (100 m/s)"},
        {EngineeringUnitSystem::Si, FlowfieldField::Mach, 2.0, "2"},
        {EngineeringUnitSystem::UsCustomary, FlowfieldField::StaticPressure, std::nan(""), "no value psi (no value Pa)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UnitSystem units(c.system);
        EXPECT_EQ(valueWithUnits(c.field, c.value), QString::fromUtf8(c.text));
    }
    {
        // The inner block ends this override before the next one starts, so the two systems are
        // restored in turn.
        const UnitSystem units(EngineeringUnitSystem::Si);
        EXPECT_EQ(lengthText(0.1234), QStringLiteral("123.4 mm"));
    }
    const UnitSystem units(EngineeringUnitSystem::UsCustomary);
    // 0.1234 m / 0.0254 = 4.858 in.
    EXPECT_EQ(lengthText(0.1234), QStringLiteral("4.858 in"));
    EXPECT_EQ(angleText(30.0), QStringLiteral("30.0°"));
}

TEST(Aero3dProbe, WallFacesOfBodyAndFinPlates)
{
    const UnitSystem units(EngineeringUnitSystem::Si);
    const auto mesh = finnedMesh(4, false);
    // The fifth state entry rises by 1000 with each k, for example to 103000 at k = 3, so the flow
    // differs from slice to slice.
    const auto scene = std::make_shared<const Scene>(mesh, syntheticFlow(*mesh, 2.0, [](int, const Mesh::Cell& c, CellState& w) {
        w[4] = 1e5 + 1000.0 * c.k;
    }));
    ViewOptions o;
    o.field = FlowfieldField::Mach;
    const int body = firstWallSampleWithTag(*scene, kTagBody);
    ASSERT_GE(body, 0);
    const Vec3 point = mesh->faces[static_cast<size_t>(scene->wallFaces[static_cast<size_t>(body)])].centre;
    const Probe p = makeProbe(scene, wallPick(*scene, body, false), point, o);
    EXPECT_TRUE(p.hasValue);
    // Exact equality is meant: the probe has to report the stored value of the picked sample, not
    // one interpolated at the point.
    EXPECT_EQ(p.siValue, scene->wallSampleValue(body, FlowfieldField::Mach));
    EXPECT_TRUE(p.title.startsWith(QStringLiteral("Body: x ")));
    EXPECT_TRUE(p.detail.startsWith(QStringLiteral("Mach number: ") + QString::number(p.siValue, 'g', 5)));
    EXPECT_TRUE(p.detail.contains(QStringLiteral("At this point: Pressure coefficient Cp ")));
    EXPECT_EQ(p.scene, scene);
    // The same face on the mirrored half.
    const Probe m = makeProbe(scene, wallPick(*scene, body, true), {point.x, point.y, -point.z}, o);
    EXPECT_TRUE(m.title.contains(QStringLiteral(", mirror of the solved half: ")));
    EXPECT_TRUE(m.detail.contains(QStringLiteral("Mirror of the solved half: the solved point is at azimuth ")));

    // The two faces of one fin plate: two samples, opposite sides, the fin named the same.
    std::vector<int> fins;
    // Azimuth is measured from +y towards +z, so this keeps the plate at 90°, which lies inside
    // the solved half and has both of its sides meshed.
    for (int s = 0; s < scene->wallSampleCount(); ++s) {
        const Mesh::Face& f = mesh->faces[static_cast<size_t>(scene->wallFaces[static_cast<size_t>(s)])];
        if (f.tag == 2 && std::abs(std::atan2(f.centre.z, f.centre.y) - M_PI / 2) < 1e-6)
            fins.push_back(s);
    }
    ASSERT_GE(fins.size(), 2u);
    std::set<bool> sides;
    for (int s : fins) {
        const FinSide side = probeFinSide(*mesh, scene->wallFaces[static_cast<size_t>(s)], false);
        EXPECT_TRUE(side.onFin);
        EXPECT_EQ(side.finSet, 0);
        // Fins and fin sets are numbered differently: the only set is 0, while the fin at 90° is
        // number 2.
        EXPECT_EQ(side.fin, 2);
        EXPECT_NEAR(side.azimuthDeg, 90.0, 1e-9);
        sides.insert(side.facesIncreasing);
        // Mirroring changes the sign of z, which takes azimuth 90° to 360° − 90° = 270° and
        // reverses the sense of increasing azimuth, so the same face now looks the other way.
        const FinSide other = probeFinSide(*mesh, scene->wallFaces[static_cast<size_t>(s)], true);
        EXPECT_NE(other.facesIncreasing, side.facesIncreasing);
        EXPECT_NEAR(other.azimuthDeg, 270.0, 1e-9);
    }
    // Two samples could still come from one side; only a set holding both true and false shows
    // that each side was found.
    EXPECT_EQ(sides.size(), 2u);
    // A face index of −1 means no face and must give a plain negative answer, not a lookup.
    EXPECT_FALSE(probeFinSide(*mesh, -1, false).onFin);
    EXPECT_EQ(probeFinSide(*mesh, scene->wallFaces[static_cast<size_t>(body)], false).finSet, -1);
}

TEST(Aero3dProbe, SlicesSupportAndNoValue)
{
    const UnitSystem units(EngineeringUnitSystem::Si);
    const auto mesh = leastMesh(true);
    const auto scene = std::make_shared<const Scene>(mesh, syntheticFlow(*mesh));
    ViewOptions o;
    // The slice plane has two halves, at 60° and at 60° + 180° = 240°. The second lies outside the
    // solved 0° to 180°, so its values come from 360° − 240° = 120°.
    o.sliceAzimuthDeg = 60.0;
    o.smoothShown = true;
    PickItem slice;
    slice.kind = PickItem::SliceQuad;
    slice.half = 1;
    slice.mirrored = true;
    slice.cell = 7;
    const Probe s = makeProbe(scene, slice, {0.5, 0.0, -0.1}, o);
    EXPECT_TRUE(s.onSlice);
    EXPECT_TRUE(s.title.startsWith(QStringLiteral("Slice, half at 240.0°, mirror of the solved half: ")));
    EXPECT_TRUE(s.detail.contains(QStringLiteral("from the solved cells at 120.0°, mirrored.\nSmooth display:")));
    // The azimuth in the title belongs to the point, not to the slice: y = 0 and z = −0.1 give
    // 270°, although the half is at 240°.
    EXPECT_TRUE(s.title.endsWith(QStringLiteral("azimuth 270.0°")));
    EXPECT_EQ(s.valueText(), QStringLiteral("Cp ") + QString::number(s.value, 'g', 5));
    // Cp has no dimension, so the displayed and the SI value are the same number and the unit
    // stays empty.
    EXPECT_EQ(s.value, s.siValue);
    EXPECT_TRUE(s.unit.isEmpty());
    slice.half = 0;
    slice.mirrored = false;
    EXPECT_TRUE(makeProbe(scene, slice, {0.5, 0.1, 0.0}, o).title.startsWith(QStringLiteral("Slice, half at 60.0°: ")));

    PickItem support;
    support.kind = PickItem::SupportFace;
    // front() needs at least one support face, so this test depends on a mesh that has them.
    support.face = scene->supportFaces.front();
    const Probe g = makeProbe(scene, support, {1.0, 0.0, 0.0}, o);
    EXPECT_FALSE(g.hasValue);
    // A missing value is NaN and not 0, which would pass for a real Cp; NaN equals nothing, itself
    // included, hence isnan.
    EXPECT_TRUE(std::isnan(g.value));
    EXPECT_EQ(g.valueText(), QStringLiteral("no field value"));
    EXPECT_TRUE(g.detail.startsWith(QStringLiteral("Pressure coefficient Cp: no field value\n")));
    EXPECT_FALSE(g.detail.contains(QStringLiteral("At this point")));
    // On the axis y and z are both 0 and no direction is defined; the text must still give 0.0°.
    EXPECT_TRUE(g.title.endsWith(QStringLiteral("azimuth 0.0°")));
    // A probe made without a scene reads nothing and keeps nothing.
    const Probe none = makeProbe(std::shared_ptr<const Scene>(), slice, {}, o);
    EXPECT_FALSE(none.hasValue);
    EXPECT_EQ(none.scene, nullptr);
}
