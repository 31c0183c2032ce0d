// T7 of the slice self-test: one fin-plane preset per fin of the whole vehicle, on its own plane
// and half, for three and four fins in both placements; and the slice controls list them and put
// the slice in a fin's plane.

#include "app/selftests/aero3d/slice_selftest_support.h"

#include "aero3d/viewer/slice_controls.h"
#include "smallflow/body_flow.h"
#include "vehicle/vehicle_build.h"

#include <cmath>
#include <set>

namespace thlm::sliceselftest {

namespace {

using aero3d::FinPreset;
using aero3d::Mesh;
using aero3d::Scene;
using aero3d::ViewOptions;

// Each preset is fed back through the scene's slice sampling, and the half it claims must report
// the same fin set and azimuth. The counts must match the expected number exactly, so a missing,
// extra or misplaced preset fails the case.
void checkFinPresets(const QString& caseName, const Mesh& mesh, int expectedPresets, int expectedPlanes, bool expectShared,
                     const Report& report)
{
    const std::vector<FinPreset> presets = Scene::finPresets(mesh);
    std::set<long long> planes;
    int onPlane = 0;
    int tipsAgree = 0;
    bool sharedAsExpected = true;
    QStringList names;
    for (const FinPreset& p : presets) {
        // Keyed in millionths of a degree, so rounding noise does not split one plane in two:
        // 60.0000001 and 60 both give 60000000.
        planes.insert(std::llround(p.sliceAzimuthDeg * 1000000.0));
        ViewOptions o;
        o.sliceAzimuthDeg = p.sliceAzimuthDeg;
        const aero3d::SliceSampling s = Scene::sliceSampling(mesh, o);
        const aero3d::SliceSampling::Half& h = p.onOtherHalf ? s.second : s.first;
        // Azimuths that differ by whole turns count as equal: 300 against -60 gives 360 + 720 =
        // 1080, remainder 0.
        if (h.onFinPlane && h.finSet == p.finSet && std::abs(std::fmod(h.azimuthDeg - p.azimuthDeg + 720.0, 360.0)) < 1e-6)
            ++onPlane;
        // Agreement is needed both ways: a shared plane must be mentioned, and an unshared one
        // must not be.
        if (p.sharesPlane == p.toolTip().contains(QStringLiteral("same plane")))
            ++tipsAgree;
        if (p.sharesPlane != expectShared)
            sharedAsExpected = false;
        names << p.name();
    }
    report(QStringLiteral("T7 %1: %2 presets on %3 distinct planes, each on its fin's plane and half; tooltips say when another "
                          "fin shares the plane")
               .arg(caseName)
               .arg(expectedPresets)
               .arg(expectedPlanes),
           static_cast<int>(presets.size()) == expectedPresets && static_cast<int>(planes.size()) == expectedPlanes &&
               onPlane == expectedPresets && tipsAgree == expectedPresets && sharedAsExpected,
           names.join(QStringLiteral("; ")));
}

}  // namespace

void runSlicePresetChecks(const ProjectData& project, const SolvedCase& between, const SolvedCase& inPlane, const Report& report)
{
    // Three evenly spaced fins are 120 degrees apart, so no two are opposite and each has its own
    // plane.
    checkFinPresets(QStringLiteral("3 fins, between"), *between.mesh, 3, 3, false, report);
    checkFinPresets(QStringLiteral("3 fins, fin in pitch plane"), *inPlane.mesh, 3, 3, false, report);
    // A copy, so the caller's project keeps its fin count.
    ProjectData four = project;
    if (!four.flight.vehicle.fins.isEmpty())
        four.flight.vehicle.fins.front().count = 4;
    const VehicleBuild build = buildVehicle(four);
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);
    const std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    for (bool finInPlane : {false, true}) {
        const Mesh mesh = aero3d::buildMesh(profile, fins, fixtureMeshSettings(finInPlane));
        if (!mesh.ok) {
            report(QStringLiteral("T7 4 fins mesh"), false, mesh.message);
            continue;
        }
        // With four fins 90 degrees apart, opposite ones lie in one plane: four presets, two
        // planes, all shared.
        checkFinPresets(finInPlane ? QStringLiteral("4 fins, fin in pitch plane") : QStringLiteral("4 fins, between"), mesh, 4, 2,
                        true, report);
    }

    aero3d::SliceControls controls;
    controls.setScene(between.scene);
    int changes = 0;
    // Hooked up after the scene is set, so that only the presets applied below are counted.
    controls.onChanged = [&] { ++changes; };
    // Two fixed planes plus three fins; hence the offset of 2 between a fin's index and its place
    // in the list.
    bool ok = controls.presetCount() == 5;
    const std::vector<FinPreset> presets = between.scene->finPresets();
    for (size_t i = 0; ok && i < presets.size(); ++i) {
        controls.applyPreset(static_cast<int>(i) + 2);
        ok = controls.azimuthDeg() == presets[i].sliceAzimuthDeg && controls.sideEnabled() && controls.sliceOn() &&
             controls.presetName(static_cast<int>(i) + 2) == presets[i].name();
    }
    // Run even if a fin preset failed. With the three fins before it, it makes the four changes
    // expected below, one notice for each preset applied.
    controls.applyPreset(1);
    if (ok)
        ok = controls.azimuthDeg() == 90.0;
    report(QStringLiteral("T7 the controls list the pitch plane, across, and the 3 fins; a fin preset sets its plane, side chooser on"),
           ok && changes == 4, QStringLiteral("%1 presets, %2 changes").arg(controls.presetCount()).arg(changes));
}

}  // namespace thlm::sliceselftest
