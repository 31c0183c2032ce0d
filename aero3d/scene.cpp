/*
 * Copies a solved flow into single precision and answers what value a field has in a cell, at a
 * wall sample or in the free stream. The constructor checks mesh and result against each other and
 * sets ok last; the checked readers return NaN while it is false. Wall samples are numbered in
 * mesh face order, leaving out faces that are not sampled, and this numbering ties wallFaces,
 * wallPressures and the solver's samples together. valueRange gathers values through the same
 * readers and passes them to colourRangeOf. Slices and fin presets need only the mesh, so they
 * work even when ok is false.
 */
#include "aero3d/scene.h"
#include "aero3d/scene_blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm::aero3d {

namespace {

// Means "no value"; callers test for it with std::isfinite, since NaN compares unequal even to
// itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Checks sizes and indices once, so that later code can index nodes, cells and owners without
// testing again.
bool sceneMeshConsistent(const Mesh& m)
{
    const SceneBlocks b(m);
    if (b.nx < 1 || b.nr < 1 || b.nk < 1 || b.ib < 0 || b.ib > b.nx || b.nw < 0)
        return false;
    // Counted in long long so that large grids do not overflow int. With nx = 2, nr = 3, nk = 4
    // and no core this gives 60 nodes and 24 cells; a core with ib = 1 and nw = 2 adds 20 nodes
    // and 8 cells.
    const long long nodes = static_cast<long long>(b.nx + 1) * (b.nr + 1) * (b.nk + 1) +
                            (b.core ? static_cast<long long>(b.nx + 1 - b.ib) * b.nw * (b.nk + 1) : 0);
    const long long cells =
        static_cast<long long>(b.nx) * b.nr * b.nk + (b.core ? static_cast<long long>(b.nx - b.ib) * b.nw * b.nk : 0);
    // Extra nodes are accepted, but the cell count must match exactly.
    if (static_cast<long long>(m.nodes.size()) < nodes || static_cast<long long>(m.cells.size()) != cells)
        return false;
    const int nodeCount = static_cast<int>(m.nodes.size());
    const int cellCount = static_cast<int>(m.cells.size());
    for (const Mesh::Face& f : m.faces) {
        if (f.owner < 0 || f.owner >= cellCount)
            return false;
        for (int q : f.nodes)
            if (q < 0 || q >= nodeCount)
                return false;
    }
    for (const Mesh::Cell& c : m.cells)
        if (c.k < 0 || c.k >= b.nk)
            return false;
    return true;
}

// On a mismatch it returns early with ok false and no states, but keeps the mesh. The result is
// only read during construction.
Scene::Scene(std::shared_ptr<const Mesh> meshIn, const FlowResult& result) : mesh(std::move(meshIn))
{
    if (!mesh || !mesh->ok || result.cellStates.size() != mesh->cells.size() || !sceneMeshConsistent(*mesh))
        return;
    const size_t n = result.cellStates.size();
    cellStates.resize(n);
    for (size_t c = 0; c < n; ++c) {
        const aero3d::CellState& w = result.cellStates[c];
        // The solver's state order is density, the three velocity components, then pressure; the
        // fallback for wall pressures below relies on index 4 too.
        cellStates[c] = {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2]),
                         static_cast<float>(w[3]), static_cast<float>(w[4])};
    }
    // Fractions are kept only with the jet on and one entry per cell. An empty vector therefore
    // means a single gas everywhere, which cellGas and availableFields test.
    if (result.jetOn && result.exhaustFraction.size() == n) {
        exhaustFractions.assign(result.exhaustFraction.begin(), result.exhaustFraction.end());
        exhaustGamma = result.jetGamma;
        exhaustGasConstant = result.jetGasConstant;
    }
    freeStreamPressure = result.pressurePa;
    freeStreamDynamicPressure = result.dynamicPressurePa;
    freeStreamSpeed = result.speedMS;
    gamma = result.gamma;
    gasConstant = result.gasConstant;
    bodyLength = mesh->bodyLength;

    // Advances only for faces that become wall samples, and so must skip exactly the faces the
    // solver skipped when it filled wallSamples.
    int sample = 0;
    for (size_t f = 0; f < mesh->faces.size(); ++f) {
        const Mesh::Face& face = mesh->faces[f];
        const bool wall = face.kind == FaceKind::Wall;
        if (wall && face.tag == kTagSting)
            supportFaces.push_back(static_cast<int>(f));
        // With the jet on, the exit is an inflow boundary and takes no sample number. With it off,
        // the face goes on to the wall test below like any other.
        if (face.nozzleExit && result.jetOn) {
            nozzleExitFaces.push_back(static_cast<int>(f));
            continue;
        }
        if (!wall || face.tag < 0)
            continue;
        wallFaces.push_back(static_cast<int>(f));
        // If the solver delivered fewer samples than there are wall faces, the pressure of the
        // owner cell takes the place of the missing one.
        const double p = static_cast<size_t>(sample) < result.wallSamples.size()
                             ? result.wallSamples[static_cast<size_t>(sample)].pressurePa
                             : result.cellStates[static_cast<size_t>(face.owner)][4];
        wallPressures.push_back(static_cast<float>(p));
        if (face.tag >= 2)
            finNodes.insert(finNodes.end(), face.nodes.begin(), face.nodes.end());
        ++sample;
    }
    // Neighbouring fin faces share corners, so the list holds duplicates until it is sorted and
    // made unique; unique removes only adjacent ones, hence the sort first.
    std::sort(finNodes.begin(), finNodes.end());
    finNodes.erase(std::unique(finNodes.begin(), finNodes.end()), finNodes.end());
    ok = true;
}

// Returns the heat capacity ratio and the gas constant, in that order. Cells with no exhaust get
// the free-stream gas.
std::pair<double, double> Scene::cellGas(int cell) const
{
    if (!exhaustFractions.empty()) {
        const double y = exhaustFractions[static_cast<size_t>(cell)];
        if (y > 0.0)
            return mixtureGas(y, exhaustGamma, exhaustGasConstant);
    }
    return {gamma, gasConstant};
}

double Scene::cellValue(int cell, FlowfieldField field) const
{
    const CellState& s = cellStates[static_cast<size_t>(cell)];
    const double rho = s.density;
    const double p = s.pressure;
    switch (field) {
    case FlowfieldField::Mach: {
        // Widened to double before multiplying, so the squares are not rounded to float.
        const double speed = std::sqrt(double(s.u) * s.u + double(s.v) * s.v + double(s.w) * s.w);
        // Speed of sound from sqrt(γp/ρ), using the cell's own gas mixture.
        return speed / std::sqrt(cellGas(cell).first * p / rho);
    }
    case FlowfieldField::StaticPressure:
        return p;
    case FlowfieldField::StaticTemperature:
        // Ideal gas law: 101325 Pa at 1.225 kg/m³ with a gas constant of 287 gives about 288.2 K.
        return p / (cellGas(cell).second * rho);
    case FlowfieldField::Density:
        return rho;
    case FlowfieldField::Velocity:
        return std::sqrt(double(s.u) * s.u + double(s.v) * s.v + double(s.w) * s.w);
    case FlowfieldField::RadialVelocity: {
        const Vec3& c = mesh->cells[static_cast<size_t>(cell)].centre;
        const double r = std::sqrt(c.y * c.y + c.z * c.z);
        // The cross-flow velocity projected on the outward radius, negative for flow towards the
        // axis. On the axis that direction is undefined, so 0 is returned instead of dividing by
        // zero.
        return r > 0.0 ? (s.v * c.y + s.w * c.z) / r : 0.0;
    }
    case FlowfieldField::ExhaustFraction:
        return exhaustFractions.empty() ? 0.0 : exhaustFractions[static_cast<size_t>(cell)];
    case FlowfieldField::PressureCoefficient:
        return freeStreamDynamicPressure > 0.0 ? (p - freeStreamPressure) / freeStreamDynamicPressure : 0.0;
    default:
        return kNaN;
    }
}

double Scene::cellFieldValue(int cell, FlowfieldField field) const
{
    if (!ok || cell < 0 || cell >= cellCount())
        return kNaN;
    return cellValue(cell, field);
}

// Only the pressure and Cp come from the wall sample; other fields fall back to the given cell.
// Neither index is tested here: wallSampleValue does that and passes the face's owner.
double Scene::wallValue(std::size_t sample, int cell, FlowfieldField field) const
{
    if (field == FlowfieldField::StaticPressure)
        return wallPressures[sample];
    if (field == FlowfieldField::PressureCoefficient)
        return freeStreamDynamicPressure > 0.0 ? (wallPressures[sample] - freeStreamPressure) / freeStreamDynamicPressure : 0.0;
    return cellValue(cell, field);
}

double Scene::wallSampleValue(int sample, FlowfieldField field) const
{
    if (!ok || sample < 0 || sample >= wallSampleCount())
        return kNaN;
    const size_t s = static_cast<size_t>(sample);
    return wallValue(s, mesh->faces[static_cast<size_t>(wallFaces[s])].owner, field);
}

// Derives the free stream from pressure, dynamic pressure and speed alone. Quantities that cannot
// be derived are NaN, while radial velocity, exhaust fraction and Cp are 0 by definition.
double Scene::freeStreamValue(FlowfieldField field) const
{
    const double q = freeStreamDynamicPressure;
    const double v = freeStreamSpeed;
    double rho = kNaN;
    // From q = ½ρv²: q = 50000 Pa at 400 m/s gives 0.625 kg/m³. Without a positive speed and
    // dynamic pressure the density stays NaN.
    if (v > 0.0 && 2.0 * q / (v * v) > 0.0)
        rho = 2.0 * q / (v * v);
    // Zero marks an unknown temperature; the Mach and temperature cases turn it into NaN.
    const double t = std::isfinite(rho) ? freeStreamPressure / (rho * gasConstant) : 0.0;
    switch (field) {
    case FlowfieldField::Mach:
        return t > 0.0 ? v / std::sqrt(gamma * gasConstant * t) : kNaN;
    case FlowfieldField::StaticPressure:
        return freeStreamPressure > 0.0 ? freeStreamPressure : kNaN;
    case FlowfieldField::StaticTemperature:
        return t > 0.0 ? t : kNaN;
    case FlowfieldField::Density:
        return rho;
    case FlowfieldField::Velocity:
        return v > 0.0 ? v : kNaN;
    case FlowfieldField::RadialVelocity:
    case FlowfieldField::ExhaustFraction:
    case FlowfieldField::PressureCoefficient:
        return 0.0;
    default:
        return kNaN;
    }
}

std::vector<FlowfieldField> Scene::availableFields() const
{
    std::vector<FlowfieldField> fields{FlowfieldField::PressureCoefficient, FlowfieldField::Mach,
                                       FlowfieldField::StaticPressure,      FlowfieldField::StaticTemperature,
                                       FlowfieldField::Density,             FlowfieldField::Velocity,
                                       FlowfieldField::RadialVelocity};
    if (!exhaustFractions.empty())
        fields.push_back(FlowfieldField::ExhaustFraction);
    return fields;
}

void colourRangeOf(std::vector<float>& values, FlowfieldField field, double& lo, double& hi)
{
    const size_t n = values.size();
    // For n = 101 the ranks are 2 and 98, so a few extreme cells do not stretch the colours. With
    // n = 1 both are 0; n = 0 would wrap around in n - 1.
    const size_t iLo = std::min(n - 1, static_cast<size_t>(std::floor((n - 1) * 0.02)));
    const size_t iHi = std::min(n - 1, static_cast<size_t>(std::floor((n - 1) * 0.98)));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(iHi), values.end());
    // Must be read before the next selection, which reorders this part again.
    hi = values[iHi];
    // The low rank lies in the part below the high one.
    std::nth_element(values.begin(), values.begin() + static_cast<long>(iLo), values.begin() + static_cast<long>(iHi) + 1);
    lo = values[iLo];
    if (field == FlowfieldField::RadialVelocity || field == FlowfieldField::PressureCoefficient) {
        // The larger magnitude sets both ends, so zero falls on the middle colour: -0.4 to 1.2
        // becomes -1.2 to 1.2.
        const double m = std::max(std::abs(lo), std::abs(hi));
        lo = -m;
        hi = m;
    }
}

bool Scene::valueRange(const ViewOptions& options, double& lo, double& hi) const
{
    if (!ok)
        return false;
    // Non-finite values are left out because NaN would break the ordering that nth_element needs.
    std::vector<float> values;
    values.reserve(wallFaces.size() + cellStates.size() / 2);
    for (int s = 0; s < wallSampleCount(); ++s) {
        const double v = wallSampleValue(s, options.field);
        if (std::isfinite(v))
            values.push_back(static_cast<float>(v));
    }
    // The sheet options are multiples of the body length. With a length of 2 m, 0.5 upstream and 1
    // downstream keep cells from x = -1 to 4, so far-field cells do not influence the range. Wall
    // samples are taken regardless of this window.
    const double length = bodyLength;
    const double xLo = -options.sheetUpstream * length;
    const double xHi = (1.0 + options.sheetDownstream) * length;
    const double r = options.sheetRadius * length;
    const double r2 = r * r;
    for (int c = 0; c < cellCount(); ++c) {
        const Vec3& p = mesh->cells[static_cast<size_t>(c)].centre;
        if (p.x < xLo || p.x > xHi || p.y * p.y + p.z * p.z > r2)
            continue;
        const double v = cellValue(c, options.field);
        if (std::isfinite(v))
            values.push_back(static_cast<float>(v));
    }
    // colourRangeOf needs at least one value; returning here also leaves lo and hi untouched.
    if (values.empty())
        return false;
    colourRangeOf(values, options.field, lo, hi);
    return true;
}

// Counts elements in use, not reserved capacity, and leaves out the mesh, which is shared through
// a pointer.
std::size_t Scene::bytes() const
{
    return sizeof(Scene) + cellStates.size() * sizeof(CellState) +
           (wallPressures.size() + exhaustFractions.size()) * sizeof(float) +
           (wallFaces.size() + supportFaces.size() + nozzleExitFaces.size() + finNodes.size()) * sizeof(int);
}

// Tests the mesh rather than ok, so a slice can be laid out without a usable solution.
SliceSampling Scene::sliceSampling(const ViewOptions& options) const
{
    return mesh ? sampleSlice(*mesh, options) : SliceSampling{};
}

SliceSampling Scene::sliceSampling(const Mesh& m, const ViewOptions& options) { return sampleSlice(m, options); }

std::vector<FinPreset> Scene::finPresets() const { return mesh ? meshFinPresets(*mesh) : std::vector<FinPreset>{}; }

std::vector<FinPreset> Scene::finPresets(const Mesh& m) { return meshFinPresets(m); }

}  // namespace thlm::aero3d
