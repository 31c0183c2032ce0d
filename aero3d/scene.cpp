#include "aero3d/scene.h"

#include "flowfield/mesh/flowfield_colormaps.h"
#include "smallflow/flow_pictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

void applyCamera(const CameraPreset& preset, ViewOptions& view)
{
    view.cameraAzimuthDeg = preset.azimuthDeg;
    view.cameraElevationDeg = preset.elevationDeg;
    view.cameraDistance = preset.distance;
    view.cameraAim = preset.aim;
}

Scene::Scene(std::shared_ptr<const Mesh> mesh, const FlowResult& result) : mesh_(std::move(mesh))
{
    if (!mesh_ || result.cellStates.size() != mesh_->cells.size())
        return;
    states_ = result.cellStates;
    const size_t n = states_.size();
    mach_.resize(n);
    cp_.resize(n);
    const bool jet = result.exhaustFraction.size() == n;
    if (jet)
        exhaust_.resize(n);
    const double q = result.dynamicPressurePa;
    for (size_t c = 0; c < n; ++c) {
        const CellState& w = states_[c];
        double gamma = kAirGamma;
        if (jet) {
            exhaust_[c] = static_cast<float>(result.exhaustFraction[c]);
            gamma = mixtureGas(result.exhaustFraction[c], result.jetGamma, result.jetGasConstant).first;
        }
        const double speed = std::sqrt(w[1] * w[1] + w[2] * w[2] + w[3] * w[3]);
        mach_[c] = static_cast<float>(speed / std::sqrt(gamma * w[4] / w[0]));
        cp_[c] = static_cast<float>(q > 0.0 ? (w[4] - result.referencePressurePa) / q : 0.0);
    }
    if (!jet)
        exhaust_.assign(n, 0.0f);
}

const std::vector<float>* Scene::values(int field) const
{
    if (mach_.empty())
        return nullptr;
    switch (field) {
    case kSceneMach:
        return &mach_;
    case kScenePressureCoefficient:
        return &cp_;
    case kSceneExhaustFraction:
        return &exhaust_;
    default:
        return nullptr;
    }
}

std::size_t Scene::bytes() const
{
    return states_.size() * sizeof(CellState) + (mach_.size() + cp_.size() + exhaust_.size()) * sizeof(float);
}

bool Scene::valueRange(const ViewOptions& view, double& low, double& high) const
{
    const std::vector<float>* v = values(view.field);
    if (!v || v->empty())
        return false;
    if (!view.autoRange) {
        low = view.rangeLow;
        high = view.rangeHigh;
        return true;
    }
    std::vector<float> sorted = *v;
    const size_t n = sorted.size();
    const size_t lo = static_cast<size_t>(std::floor(0.02 * (n - 1)));
    const size_t hi = static_cast<size_t>(std::ceil(0.98 * (n - 1)));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(lo), sorted.end());
    low = sorted[lo];
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(hi), sorted.end());
    high = sorted[hi];
    if (!(high > low))
        high = low + 1e-9 * std::max(1.0, std::abs(low));
    return true;
}

QImage Scene::render(QSize size, const ViewOptions& view, double* low, double* high, QColor* textColour,
                     PickBuffer*, int) const
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(view.background);
    double lo = view.rangeLow;
    double hi = view.rangeHigh;
    if (!valueRange(view, lo, hi) || !mesh_)
        return image;
    if (low)
        *low = lo;
    if (high)
        *high = hi;
    if (textColour)
        *textColour = view.background.lightness() < 128 ? QColor(240, 240, 240) : view.textColour;

    // The pitch plane: the top side's cells next to φ = 0, coloured by the field and mirrored
    // below the axis; the outer block and the wake core are drawn as two structured fields.
    const std::vector<float>& field = *values(view.field);
    const int nx = mesh_->columns;
    const int nr = mesh_->rows;
    const int nc = mesh_->coreRows;
    const int ib = mesh_->baseColumn;
    const int nb = nx - ib;
    const int outerNodes = (nx + 1) * (nr + 1) * (mesh_->azimuthalCells + 1);
    const int coreFirst = nx * nr * mesh_->azimuthalCells;
    const double length = std::max(mesh_->bodyLength, 1e-9);
    const double viewLength = std::max(view.cameraDistance, 0.1) * length;
    FlowPictureFrame frame;
    frame.scale = image.width() / viewLength;
    frame.x0 = view.cameraAim * length - 0.5 * viewLength;
    frame.axisY = 0.5 * image.height();
    // One block of columns × rows cells whose node (i, j) and cell (i, j) come from the 3-D mesh.
    auto drawBlock = [&](int columns, int rows, auto nodeAt, auto cellAt) {
        FlowfieldMesh block;
        block.valid = true;
        block.axialCells = columns;
        block.radialCells = rows;
        block.axialNodes = columns + 1;
        block.radialNodes = rows + 1;
        block.nodes.resize(static_cast<size_t>(columns + 1) * (rows + 1));
        for (int i = 0; i <= columns; ++i)
            for (int j = 0; j <= rows; ++j) {
                const Vec3& p = mesh_->nodes[static_cast<size_t>(nodeAt(i, j))];
                FlowfieldMeshNode& n = block.nodes[static_cast<size_t>(i * (rows + 1) + j)];
                n.x = p.x;
                n.r = std::sqrt(p.y * p.y + p.z * p.z);
                n.i = i;
                n.j = j;
            }
        block.cells.resize(static_cast<size_t>(columns) * rows);
        std::vector<EulerCellState> cells(block.cells.size());
        std::vector<double> positions(block.cells.size());
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j) {
                const size_t c = static_cast<size_t>(i * rows + j);
                const size_t index = static_cast<size_t>(cellAt(i, j));
                const CellState& w = states_[index];
                cells[c] = EulerCellState{w[0], w[0] * w[1], 0.0, w[4] / kAirGammaMinusOne + 0.5 * w[0] * w[1] * w[1]};
                positions[c] = std::clamp((field[index] - lo) / (hi - lo), 0.0, 1.0);
            }
        FlowPictureLayer layer;
        layer.mesh = &block;
        layer.cells = &cells;
        layer.values = &positions;
        paintFlowField(image, frame, layer, view.palette, 1.0, 1.0);
    };
    drawBlock(
        nx, nr, [&](int i, int j) { return i + (nx + 1) * j; }, [&](int i, int j) { return i + nx * j; });
    if (nc > 0)
        drawBlock(
            nb, nc,
            [&](int i, int j) { return j == nc ? ib + i : outerNodes + i + (nb + 1) * j; },
            [&](int i, int j) { return coreFirst + i + nb * j; });
    if (view.showScale) {
        QPainter painter(&image);
        const int w = std::max(8, image.width() / 40);
        const int h = image.height() / 2;
        const int x = image.width() - 2 * w;
        const int y = image.height() / 4;
        for (int k = 0; k < h; ++k) {
            const double t = 1.0 - double(k) / std::max(h - 1, 1);
            painter.setPen(QColor::fromRgb(flowfieldColormapSampleRgb(view.palette, t, false)));
            painter.drawLine(x, y + k, x + w, y + k);
        }
        painter.setPen(textColour ? *textColour : view.textColour);
        painter.drawText(QRect(x - 6 * w, y - 2 * w, 7 * w, 2 * w), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(hi, 'g', 3));
        painter.drawText(QRect(x - 6 * w, y + h, 7 * w, 2 * w), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(lo, 'g', 3));
    }
    return image;
}

}  // namespace thlm::aero3d
