#pragma once

// What both 3-D runs set up before their dialogs: whether the vehicle is described at all, and the
// new mesh of the chooser's model with its jet. A refusal has been said (box or status) when the
// answer is not ok.

#include "aero3d/aero3d_mesh.h"
#include "project/aero3d_settings.h"

#include <QString>

#include <functional>
#include <memory>

namespace thlm {

struct VehicleInputs;
struct VehicleBuild;

// True when the vehicle has a dimension or a part: a body diameter, a nose length, or a body
// section, fin set or mass item.
bool runVehicleDescribed(const VehicleInputs& vehicle);

struct RunMesh {
    bool ok = false;
    int model = 0;
    aero3d::MeshSettings settings;
    aero3d::FlowSettings::Jet jet;
    std::shared_ptr<const aero3d::Mesh> mesh;
};

using RunMeshSetup =
    std::function<bool(bool viscous, double timeS, aero3d::MeshSettings&, aero3d::FlowSettings::Jet&, QString&)>;

// The model of the chooser's row, the mesh settings and jet from `setup`, and the mesh built on the
// vehicle's profile and fins; `warn(title, text)` says why not.
RunMesh makeRunMesh(const VehicleBuild& build, int modelRow, double jetTimeS, const RunMeshSetup& setup,
                    const std::function<void(const QString&, const QString&)>& warn);

}  // namespace thlm
