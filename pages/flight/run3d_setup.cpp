#include "pages/flight/run3d_setup.h"

#include "pages/flight/run3d_texts.h"
#include "project/vehicle_inputs.h"
#include "smallflow/body_flow.h"
#include "vehicle/vehicle_build.h"

#include <vector>

namespace thlm {

bool runVehicleDescribed(const VehicleInputs& v)
{
    return v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() ||
           !v.masses.isEmpty();
}

RunMesh makeRunMesh(const VehicleBuild& build, int modelRow, double jetTimeS, const RunMeshSetup& setup,
                    const std::function<void(const QString&, const QString&)>& warn)
{
    RunMesh out;
    out.model = runModelOfRow(modelRow);
    const bool viscous = out.model != 0;
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);
    QString error;
    if (!setup(viscous, jetTimeS, out.settings, out.jet, error)) {
        warn(QStringLiteral("Not solved"), QStringLiteral("The motor's jet cannot be set: ") + error);
        return out;
    }
    std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    out.mesh = std::make_shared<const aero3d::Mesh>(aero3d::buildMesh(profile, fins, out.settings));
    if (!out.mesh->ok) {
        warn(QStringLiteral("Not solved"), QStringLiteral("The 3-D mesh could not be made: ") + out.mesh->message);
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace thlm
