#pragma once

// The drawable form of one solved 3-D flow: an immutable single-precision copy of the solution,
// its wall samples and special faces, the value of any offered field in a cell, at a wall sample,
// at a node and in the free stream, the colour range of a field, the polygons of a view and the
// software picture made from them. It holds no lazy caches: several threads may render one scene
// at once, each with its own image, polygon list and pick buffer.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "aero3d/pick_buffer.h"
#include "aero3d/slice_sampling.h"
#include "aero3d/view_options.h"
#include "flowfield/mesh/flowfield_field.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace thlm::aero3d {

// Four corner values, then four corner normals (x, y, z each), in the face's corner order.
using WallCorners = std::array<float, 16>;

class Scene {
public:
    struct CellState {
        float density = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        float w = 0.0f;
        float pressure = 0.0f;
    };

    struct Polygon {
        std::array<Vec3, 4> points{};
        int count = 4;
        double value = 0.0;
        Vec3 normal;  // out of the owner cell into the wall; zero for sheets
        bool sheet = false;
        bool noValue = false;
        std::array<double, 4> cornerValues{};
        std::array<Vec3, 4> cornerNormals{};
        bool smooth = false;
        int sliceCell = -1;
        int sliceHalf = -1;
        PickItem item;
    };

    Scene(std::shared_ptr<const Mesh> mesh, const FlowResult& result);

    // Values. cellValue does not test its index: callers pass cells they have checked.
    double cellValue(int cell, FlowfieldField field) const;
    double cellFieldValue(int cell, FlowfieldField field) const;
    double wallSampleValue(int sample, FlowfieldField field) const;
    double wallValue(std::size_t sample, int cell, FlowfieldField field) const;
    double freeStreamValue(FlowfieldField field) const;
    std::vector<FlowfieldField> availableFields() const;
    // False, with lo and hi untouched, when there is no finite value or the scene is not ok.
    bool valueRange(const ViewOptions& options, double& lo, double& hi) const;
    std::pair<double, double> cellGas(int cell) const;
    int cellCount() const { return static_cast<int>(cellStates.size()); }
    int wallSampleCount() const { return static_cast<int>(wallFaces.size()); }
    std::size_t bytes() const;

    // Slices and fin planes; these need only the mesh.
    SliceSampling sliceSampling(const ViewOptions& options) const;
    static SliceSampling sliceSampling(const Mesh& mesh, const ViewOptions& options);
    std::vector<FinPreset> finPresets() const;
    static std::vector<FinPreset> finPresets(const Mesh& mesh);

    // Smooth colours: never averaged across a fin plate.
    double nodeValue(int block, int column, int row, int plane, int layer, FlowfieldField field) const;
    bool onFin(int node) const;
    std::vector<WallCorners> wallCorners(FlowfieldField field) const;

    // Polygons of a view, in drawing order; a pick returns the index into this list.
    void polygons(const ViewOptions& options, std::vector<Polygon>& out) const;
    void addSlice(std::vector<Polygon>& out, const ViewOptions& options) const;
    void addCrossSection(std::vector<Polygon>& out, double x, const ViewOptions& options) const;
    bool clampSheet(Polygon& polygon, const ViewOptions& options) const;

    // The software picture, null where its memory ran out; every output pointer may be null.
    QImage render(QSize size, const ViewOptions& options, double* lo, double* hi, QColor* textColor, PickBuffer* pick,
                  int step) const;
    QImage renderPolygons(const std::vector<Polygon>& polygons, QSize size, const ViewOptions& options, double* lo,
                          double* hi, QColor* textColor, PickBuffer* pick, int step) const;
    // Whether the eye of a view lies inside the body or its support, where every wall looks away.
    bool cameraInsideBody(const Camera& camera) const;

    std::vector<int> finNodes;
    bool ok = false;
    std::shared_ptr<const Mesh> mesh;
    std::vector<CellState> cellStates;
    std::vector<float> wallPressures;
    std::vector<int> wallFaces;
    std::vector<int> supportFaces;
    std::vector<int> nozzleExitFaces;
    std::vector<float> exhaustFractions;
    double exhaustGamma = 0.0;
    double exhaustGasConstant = 0.0;
    double freeStreamPressure = 0.0;
    double freeStreamDynamicPressure = 0.0;
    double freeStreamSpeed = 0.0;
    double gamma = 1.4;
    double gasConstant = 287.0;
    double bodyLength = 0.0;
};

// The colour range of n >= 1 finite values: ranks 2 % and 98 % by partial selection, symmetric
// about zero for the radial velocity and the pressure coefficient. Reorders the values.
void colourRangeOf(std::vector<float>& values, FlowfieldField field, double& lo, double& hi);

// The legend's title of a field.
QString sceneFieldTitle(FlowfieldField field);

}  // namespace thlm::aero3d
