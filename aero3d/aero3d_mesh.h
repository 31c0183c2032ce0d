#pragma once

// The structured finite-volume mesh around half of the vehicle (z >= 0): an outer block of
// columns along the axis, rows out to a cylindrical boundary and slices around the half model;
// fins as zero-thickness plates cut into the azimuthal faces; behind the base a sting or a wake
// core, which may carry a nozzle exit.

#include "project/aero3d_settings.h"
#include "smallflow/body_flow.h"
#include "vehicle/vehicle_geometry.h"

#include <QString>

#include <array>
#include <vector>

namespace thlm::aero3d {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

enum class FaceKind : int { Interior = 0, Wall = 1, Symmetry = 2, FarField = 3, Axis = 4 };

// Face tags: the body wall, the base, and 2 + s for fin set s; the sting and untagged faces below.
inline constexpr int kTagNone = -1;
inline constexpr int kTagBody = 0;
inline constexpr int kTagBase = 1;
inline constexpr int kTagSting = -2;

struct Mesh {
    struct Cell {
        Vec3 centre;
        double volume = 0.0;
        int block = 0;  // 0 outer block, 1 wake core
        int i = 0;
        int j = 0;
        int k = 0;
    };
    struct Face {
        int owner = 0;
        int neighbour = -1;
        FaceKind kind = FaceKind::Interior;
        Vec3 area;  // from the owner to the neighbour, or out of the domain
        double areaMagnitude = 0.0;
        Vec3 centre;
        int tag = kTagNone;
        std::array<int, 4> nodes{};
        bool nozzleExit = false;
    };
    struct FinPlate {
        int finSet = 0;
        double outlineArea = 0.0;
        double faceArea = 0.0;
        double areaRatio = 0.0;
        int columns = 0;
        int spanRows = 0;
        QString note;
    };

    bool ok = false;
    QString message;
    bool outOfMemory = false;  // the message is memory that ran out
    std::vector<Vec3> nodes;
    std::vector<Cell> cells;
    std::vector<Face> faces;
    int columns = 0;
    int rows = 0;
    int coreRows = 0;
    int azimuthalCells = 0;
    int baseColumn = 0;
    std::vector<double> azimuths;
    std::vector<double> finAzimuths;
    std::vector<int> finSets;
    double bodyLength = 0.0;
    double referenceArea = 0.0;
    double referenceLength = 0.0;
    bool sting = false;
    double nozzleExitRadius = 0.0;
    double nozzleExitArea = 0.0;
    std::vector<FinPlate> finPlates;
};

struct MeshMeasures {
    double volumeM3 = 0.0;
    double bodyWallAreaM2 = 0.0;
    double baseWallAreaM2 = 0.0;
    double finWallAreaM2 = 0.0;
    int negativeVolumes = 0;
    double closureError = 0.0;
};

// Refusals are results (ok false with a sentence); nothing is thrown for bad input.
Mesh buildMesh(const BodyProfile& body, const std::vector<VehicleFinPlaced>& fins, const MeshSettings& settings);

MeshMeasures measureMesh(const Mesh& mesh);

// The counts the settings would give, in 64 bits, before anything is allocated.
struct MeshCounts {
    long long cells = 0;
    long long nodes = 0;
    long long faces = 0;
};
MeshCounts meshCountsFor(const MeshSettings& settings);

}  // namespace thlm::aero3d
