#pragma once

// What the slice self-test's stages share: the solved fixture cases and the check reporter.

#include "aero3d/flow_result.h"
#include "aero3d/scene.h"
#include "project/project_data.h"

#include <QString>

#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

namespace thlm::sliceselftest {

struct SolvedCase {
    std::shared_ptr<const aero3d::Mesh> mesh;
    std::shared_ptr<const aero3d::FlowResult> flow;
    std::shared_ptr<const aero3d::Scene> scene;
    double seconds = 0.0;
    bool ok = false;
    QString message;
};

using Report = std::function<void(const QString& label, bool pass, const QString& detail)>;

// The vehicle, meshed with the settings and solved inviscid at Mach 2 and 2° in the standard
// atmosphere at the launch altitude; a limit above 0 stops the solve after that many seconds.
SolvedCase solve(const ProjectData& project, const aero3d::MeshSettings& meshSettings, double limitSeconds);

aero3d::MeshSettings fixtureMeshSettings(bool finInPitchPlane);

// The scene's slice quads for the options, in list order.
std::vector<aero3d::Scene::Polygon> sliceQuads(const aero3d::Scene& scene, const aero3d::ViewOptions& options);

// T1 to T3: the pitch plane as before, node planes, and slices between node planes.
void runSliceGeometryChecks(const SolvedCase& between, const SolvedCase& inPlane, const Report& report);
// T4 to T6: slices differ near the fins, the side rule on fin planes, drawing changes nothing.
void runSliceSideChecks(const ProjectData& project, const SolvedCase& between, const SolvedCase& inPlane, const Report& report);

// T7: fin-plane presets for three and four fins, and the slice controls that list them.
void runSlicePresetChecks(const ProjectData& project, const SolvedCase& between, const SolvedCase& inPlane, const Report& report);
// T8: the CFD panel's slice controls, camera and snapshot, and a run video's frame and camera.
void runSlicePanelChecks(const SolvedCase& between, const Report& report);
// K1, K4 and K5: probes read through a view of the between-fins case; then K3, K2, K8, K6, K7, K9.
void runSliceProbeChecks(const SolvedCase& between, const SolvedCase& inPlane, const Report& report);

// The pictures of a case into a folder (made when missing); a folder that cannot be written fails
// the last report, it does not stop the run.
// The capture solves the project again on the panel's default mesh (at most 180 s) and falls back
// to the between-fins case.
void writeSlicePictures(const QString& folder, const ProjectData& project, const SolvedCase& between, const Report& report);

// FNV-1a over the cell states, the coefficients, the last update RMS and the wall pressures; and
// over the scene's single-precision cells.
std::uint64_t flowChecksum(const aero3d::FlowResult& flow);
std::uint64_t sceneChecksum(const aero3d::Scene& scene);

}  // namespace thlm::sliceselftest
