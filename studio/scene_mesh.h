#pragma once

// The triangle mesh the studio's 3-D view draws and picks from: every triangle and feature line
// carries the number of the part it belongs to. A pure function of the built vehicle.

#include "studio/studio_units.h"
#include "studio/studio_vec3.h"
#include "vehicle/vehicle_build.h"

#include <vector>

namespace thlm::studio {

struct SceneOptions {
    int segments = 72;  // steps around a full circle
    // 0 puts one fin of each set in the pitch plane; any other value puts the pitch plane half-way
    // between two fins (fin angles moved on by pi/n), as the 3-D flow mesh places them.
    int roll = 1;
    bool cutaway = false;  // the skin drawn over the half z <= 0 only
};

struct SceneTriangle {
    Vec3 a, b, c;
    Vec3 na, nb, nc;
    int part = 0;
    bool inside = false;
    bool twoSided = false;
};

struct SceneEdge {
    Vec3 a, b;
    int part = 0;
};

struct SceneMesh {
    bool ok = false;
    std::vector<PartId> parts;
    std::vector<SceneTriangle> triangles;
    std::vector<SceneEdge> edges;
    double length = 0.0;
    double radius = 0.0;
    std::vector<Vec3> partMin;
    std::vector<Vec3> partMax;
    std::vector<std::vector<double>> finAngles;

    // The first part number of the id; -1 when there is none.
    int partIndex(const PartId& id) const;
};

// The scene roll setting that places the fins as the 3-D flow mesh does. The mesh settings' one rule:
// finInPitchPlane true puts the pitch plane half-way between two fins (the first fin at pi/n), which
// is roll 1; false puts one fin in the pitch plane, roll 0. Kept studies store the same flag.
inline int sceneRollFor(bool finInPitchPlane) { return finInPitchPlane ? 1 : 0; }

SceneMesh buildSceneMesh(const VehicleBuild& build, const VehicleInputs& inputs, const SceneOptions& options);

}  // namespace thlm::studio
