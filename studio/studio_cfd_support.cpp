// What the 3-D flow will model of the document's vehicle: the half-model mesh the solve would use
// is made and measured (then dropped), and the parts of the vehicle are sorted into what the flow
// contains and what it leaves to the build-up. Nothing is solved and the document is not changed.
#include "studio/studio_document.h"

#include "aero3d/aero3d_mesh.h"
#include "smallflow/body_flow.h"
#include "studio/studio_units.h"

#include <cmath>

namespace thlm::studio {

namespace {

QString squareMillimetres(double m2)
{
    return QStringLiteral("%1 mm\u00b2").arg(std::llround(m2 * 1e6));
}

}  // namespace

CfdSupport Document::cfdSupport(const aero3d::MeshSettings& settings) const
{
    CfdSupport support;
    if (!build.ok) {
        support.summary = QStringLiteral("The vehicle does not build, so there is nothing to mesh.");
        support.problems = QStringList(build.errors);
        return support;
    }
    const std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    const aero3d::Mesh mesh = aero3d::buildMesh(bodyProfileOf(build.geometry, 200), fins, settings);
    support.meshable = mesh.ok;
    support.summary = mesh.message;
    support.cells = qint64(mesh.cells.size());
    if (!mesh.ok)
        support.problems << mesh.message;

    const VehicleInputs& v = vehicle();
    support.modelled << QStringLiteral("The outer surface as a body of revolution: the nose and %1 body section(s), %2 long.")
                            .arg(v.body.size())
                            .arg(formatValue(PropertyKind::Length, build.geometry.lengthM));
    for (int i = 0; i < build.geometry.fins.size(); ++i)
        support.modelled << QStringLiteral("Fin set %1: %2 fins as flat plates of no thickness, on their planform.")
                                .arg(i + 1)
                                .arg(build.geometry.fins[i].count);
    for (const aero3d::Mesh::FinPlate& plate : mesh.finPlates)
        support.modelled << QStringLiteral("Fin set %1: its outline as the mesh faces inside it (edges stepped at the "
                                           "mesh's resolution); meshed area %2 against outline %3 (%4 %).")
                                .arg(plate.finSet + 1)
                                .arg(squareMillimetres(plate.faceArea), squareMillimetres(plate.outlineArea))
                                .arg(plate.areaRatio * 100.0, 0, 'f', 1);
    support.modelled << (settings.finInPitchPlane ? QStringLiteral("Roll: the pitch plane half-way between two fins of each set.")
                                                  : QStringLiteral("Roll: one fin of each set in the pitch plane."));
    support.modelled << (settings.sting ? QStringLiteral("Behind the base: a sting of the base's radius (inviscid flow "
                                                         "has no meaningful base pressure).")
                                        : QStringLiteral("Behind the base: the real base and its wake."));
    support.modelled << QStringLiteral("Half model: the flow is taken as symmetric about the pitch plane (no sideslip, no "
                                       "roll rate).");

    bool thick = false;
    for (const VehicleFinSet& set : v.fins)
        thick = thick || set.thicknessM > 0.0;
    if (thick)
        support.leftOut << QStringLiteral("Fin thickness and edge shape: in the drag build-up and the flutter check, not "
                                          "in the 3-D flow.");
    if (v.launchGuides.kind != LaunchGuideKind::None)
        support.leftOut << QStringLiteral("Launch guides: their drag is in the build-up only.");
    if (v.surfaceRoughnessM > 0.0)
        support.leftOut << QStringLiteral("Surface roughness: in the build-up's friction only.");
    if (!v.masses.isEmpty() || build.hasMotor)
        support.leftOut << QStringLiteral("Masses and the motor inside the body: they set mass and centre of gravity, "
                                          "not the flow.");
    return support;
}

}  // namespace thlm::studio
