#include "smallflow/flow_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace thlm {

namespace {

bool drawable(const FlowPictureLayer& layer)
{
    return layer.mesh && layer.cells && layer.cells->size() == layer.mesh->cells.size() && layer.mesh->axialCells > 0 &&
           layer.mesh->radialCells > 0 &&
           layer.mesh->nodes.size() >= size_t(layer.mesh->axialNodes) * size_t(layer.mesh->radialNodes) &&
           layer.mesh->axialNodes == layer.mesh->axialCells + 1 && layer.mesh->radialNodes == layer.mesh->radialCells + 1;
}

double cellMach(const EulerCellState& c, double gamma)
{
    const EulerPrimitiveState w = conservedToPrimitive(c, gamma);
    if (!(w.rho > 0.0) || !(w.p > 0.0))
        return 0.0;
    return std::sqrt(w.ux * w.ux + w.ur * w.ur) / std::sqrt(gamma * w.p / w.rho);
}

// ψ at every node, as a fraction of the mass flow passing between the axis and the node.
std::vector<double> streamFunction(const FlowfieldMesh& m, const std::vector<EulerCellState>& cells, double massFlow)
{
    const int cols = m.axialNodes, rows = m.radialNodes, cellRows = m.radialCells;
    std::vector<double> psi(size_t(cols) * size_t(rows), 0.0);
    for (int i = 0; i < cols; ++i)
        for (int k = 1; k < rows; ++k) {
            const FlowfieldMeshNode& a = m.nodes[size_t(i * rows + k - 1)];
            const FlowfieldMeshNode& b = m.nodes[size_t(i * rows + k)];
            double mx = 0.0, mr = 0.0;
            int n = 0;
            for (const int ci : {i - 1, i})
                if (ci >= 0 && ci < m.axialCells) {
                    const EulerCellState& c = cells[size_t(ci * cellRows + k - 1)];
                    mx += c.rhoUx;
                    mr += c.rhoUr;
                    ++n;
                }
            double add = 0.0;
            if (n > 0) {
                mx /= n;
                mr /= n;
                add = 2.0 * M_PI * 0.5 * (a.r + b.r) * (mx * (b.r - a.r) - mr * (b.x - a.x)) / massFlow;
            }
            psi[size_t(i * rows + k)] = psi[size_t(i * rows + k - 1)] + add;
        }
    return psi;
}

int tableIndex(double v)
{
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 1023.0));
}

struct Pixel {
    double x, y;
};

} // namespace

double flowPictureMachPosition(double mach, double maxMach, double power)
{
    if (mach <= 1.0)
        return 0.5 * std::pow(std::max(mach, 0.0), power);
    return 0.5 + 0.5 * std::min((mach - 1.0) / std::max(maxMach - 1.0, 1e-9), 1.0);
}

double flowPictureMachMaximum(const std::vector<EulerCellState>& cells, double gamma)
{
    double best = 0.0;
    for (const EulerCellState& c : cells)
        best = std::max(best, cellMach(c, gamma));
    return best;
}

int flowPictureColumnAt(const FlowfieldMesh& mesh, double x)
{
    int best = 0;
    double distance = 0.0;
    for (int i = 0; i < mesh.axialNodes; ++i) {
        const size_t k = size_t(i) * size_t(mesh.radialNodes);
        if (k >= mesh.nodes.size())
            break;
        const double d = std::abs(mesh.nodes[k].x - x);
        if (i == 0 || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

void paintFlowField(QImage& image, const FlowPictureFrame& frame, const FlowPictureLayer& layer, FlowfieldColormap colormap,
                    double maxMach, double power)
{
    if (!drawable(layer))
        return;
    const FlowfieldMesh& m = *layer.mesh;
    const std::vector<EulerCellState>& cells = *layer.cells;
    const int cols = m.axialNodes, rows = m.radialNodes, cellCols = m.axialCells, cellRows = m.radialCells;

    std::array<QRgb, 1024> table;
    for (int j = 0; j < 1024; ++j)
        table[size_t(j)] = QRgb(0xff000000u | unsigned(flowfieldColormapSampleRgb(colormap, j / 1023.0, false)));

    std::vector<double> v(cells.size());
    const bool given = layer.values && layer.values->size() == cells.size();
    for (size_t c = 0; c < cells.size(); ++c)
        v[c] = given ? (*layer.values)[c] : flowPictureMachPosition(cellMach(cells[c], layer.gamma), maxMach, power);
    std::vector<double> nodeV(size_t(cols) * size_t(rows), 0.0);
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            double sum = 0.0;
            int n = 0;
            for (int ci = i - 1; ci <= i; ++ci)
                for (int cj = j - 1; cj <= j; ++cj)
                    if (ci >= 0 && ci < cellCols && cj >= 0 && cj < cellRows) {
                        sum += v[size_t(ci * cellRows + cj)];
                        ++n;
                    }
            nodeV[size_t(i * rows + j)] = n > 0 ? sum / n : 0.0;
        }

    // Rows drawn per node column: all, or up to the stream surface of 97 % of the mass flow.
    std::vector<int> limit(size_t(cols), cellRows);
    if (layer.jetOnly && layer.massFlow > 0.0) {
        const std::vector<double> psi = streamFunction(m, cells, layer.massFlow);
        for (int i = 0; i < cols; ++i)
            for (int k = 0; k < rows; ++k)
                if (psi[size_t(i * rows + k)] >= 0.97) {
                    limit[size_t(i)] = k;
                    break;
                }
    }
    const bool clipped = layer.clipX > -1e299;
    const int clipColumn = clipped ? int(std::ceil((layer.clipX - frame.x0) * frame.scale + frame.px0 - 0.5)) : 0;
    const auto px = [&](const FlowfieldMeshNode& n, double side) {
        return Pixel{(n.x + layer.xShift - frame.x0) * frame.scale + frame.px0, frame.axisY + side * n.r * frame.scale};
    };
    const int first = std::max(layer.firstColumn, 0);
    const auto drawn = [&](int i, int j) { return j < std::max(limit[size_t(i)], limit[size_t(i + 1)]); };

    // First pass: flat, antialiased quadrilaterals for smooth edges against the background. Only
    // the cells on the outline of the drawn region need it: the second pass covers every pixel
    // centre inside the region.
    const auto outline = [&](int i, int j) {
        return j == 0 || i == first || i == cellCols - 1 || !drawn(i, j + 1 < cellRows ? j + 1 : j) || j + 1 == cellRows ||
               (i > first && !drawn(i - 1, j)) || (i + 1 < cellCols && !drawn(i + 1, j));
    };
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        if (clipped)
            painter.setClipRect(QRect(clipColumn, 0, std::max(image.width() - clipColumn, 0), image.height()));
        for (int i = first; i < cellCols; ++i)
            for (int j = 0; j < cellRows; ++j) {
                if (!drawn(i, j) || !outline(i, j))
                    continue;
                const FlowfieldMeshCell& cell = m.cells[size_t(i * cellRows + j)];
                painter.setBrush(QColor::fromRgb(table[size_t(tableIndex(v[size_t(i * cellRows + j)]))]));
                for (const double side : {-1.0, 1.0}) {
                    QPolygonF quad;
                    for (const int node : cell.nodes) {
                        const Pixel p = px(m.nodes[size_t(node)], side);
                        quad << QPointF(p.x, p.y);
                    }
                    painter.drawPolygon(quad);
                }
            }
    }

    // Second pass: the interior shaded between node values, straight into the scan lines.
    const int width = image.width(), height = image.height();
    // Each row of a triangle is the span where all three barycentric weights of the pixel centres
    // are at least -1e-6; the weights, and so the colour position, are linear in the pixel centre.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto raster = [&](Pixel a, Pixel b, Pixel c, double va, double vb, double vc) {
        const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::abs(area) < 1e-12)
            return;
        const double inv = 1.0 / area;
        const int x0 = std::max({clipColumn, 0, int(std::floor(std::min({a.x, b.x, c.x})))});
        const int x1 = std::min(int(std::ceil(std::max({a.x, b.x, c.x}))), width - 1);
        const int y0 = std::max(int(std::floor(std::min({a.y, b.y, c.y}))), 0);
        const int y1 = std::min(int(std::ceil(std::max({a.y, b.y, c.y}))), height - 1);
        if (x0 > x1 || y0 > y1)
            return;
        // w = w0 + wx·cx + wy·cy for each weight.
        const std::array<double, 3> wx{(b.y - c.y) * inv, (c.y - a.y) * inv, (a.y - b.y) * inv};
        const std::array<double, 3> wy{(c.x - b.x) * inv, (a.x - c.x) * inv, (b.x - a.x) * inv};
        const std::array<double, 3> w0{(b.x * c.y - c.x * b.y) * inv, (c.x * a.y - a.x * c.y) * inv, (a.x * b.y - b.x * a.y) * inv};
        std::array<double, 3> reciprocal{};
        for (size_t k = 0; k < 3; ++k)
            reciprocal[k] = wx[k] != 0.0 ? 1.0 / wx[k] : 0.0;
        const double vx = va * wx[0] + vb * wx[1] + vc * wx[2];
        const double vy = va * wy[0] + vb * wy[1] + vc * wy[2];
        const double v00 = va * w0[0] + vb * w0[1] + vc * w0[2];
        for (int y = y0; y <= y1; ++y) {
            const double cy = y + 0.5;
            double lo = x0 + 0.5, hi = x1 + 0.5;
            bool empty = false;
            for (size_t k = 0; k < 3; ++k) {
                const double w = w0[k] + wy[k] * cy;  // at cx = 0
                if (wx[k] > 0.0)
                    lo = std::max(lo, (-1e-6 - w) * reciprocal[k]);
                else if (wx[k] < 0.0)
                    hi = std::min(hi, (-1e-6 - w) * reciprocal[k]);
                else if (w < -1e-6)
                    empty = true;
            }
            if (empty || lo > hi)
                continue;
            const int from = std::max(x0, int(std::ceil(lo - 0.5)));
            const int to = std::min(x1, int(std::floor(hi - 0.5)));
            QRgb* line = reinterpret_cast<QRgb*>(bits + stride * y);
            const double rowValue = v00 + vy * cy;
            for (int x = from; x <= to; ++x) {
                const double value = std::clamp(rowValue + vx * (x + 0.5), 0.0, 1.0);
                line[x] = table[size_t(value * 1023.0 + 0.5)];
            }
        }
    };
    for (int i = first; i < cellCols; ++i)
        for (int j = 0; j < cellRows; ++j) {
            if (!drawn(i, j))
                continue;
            const int n00 = i * rows + j, n10 = (i + 1) * rows + j, n11 = (i + 1) * rows + j + 1, n01 = i * rows + j + 1;
            for (const double side : {-1.0, 1.0}) {
                const Pixel p00 = px(m.nodes[size_t(n00)], side), p10 = px(m.nodes[size_t(n10)], side);
                const Pixel p11 = px(m.nodes[size_t(n11)], side), p01 = px(m.nodes[size_t(n01)], side);
                raster(p00, p10, p11, nodeV[size_t(n00)], nodeV[size_t(n10)], nodeV[size_t(n11)]);
                raster(p00, p11, p01, nodeV[size_t(n00)], nodeV[size_t(n11)], nodeV[size_t(n01)]);
            }
        }
}

void paintStreamLines(QPainter& painter, const FlowPictureFrame& frame, const FlowPictureLayer& layer, const QPen& pen)
{
    if (!drawable(layer) || !(layer.massFlow > 0.0) || layer.streamLevels.empty())
        return;
    const FlowfieldMesh& m = *layer.mesh;
    const int cols = m.axialNodes, rows = m.radialNodes;
    std::vector<double> psi = streamFunction(m, *layer.cells, layer.massFlow);
    const double top = *std::max_element(layer.streamLevels.begin(), layer.streamLevels.end());
    // Keep contours out of the outer flow, where ψ need not rise monotonically.
    std::vector<char> has(psi.size(), 1);
    for (int i = 0; i < cols; ++i) {
        int kmax = 0;
        for (int k = 1; k < rows; ++k)
            if (psi[size_t(i * rows + k)] > psi[size_t(i * rows + kmax)])
                kmax = k;
        for (int k = 0; k < rows; ++k)
            if (psi[size_t(i * rows + k)] >= top || k == kmax) {
                for (int above = k + 1; above < rows; ++above)
                    has[size_t(i * rows + above)] = 0;
                break;
            }
    }
    QPainterPath path;
    const auto point = [&](int node, double side) {
        const FlowfieldMeshNode& n = m.nodes[size_t(node)];
        return QPointF((n.x + layer.xShift - frame.x0) * frame.scale + frame.px0, frame.axisY + side * n.r * frame.scale);
    };
    const auto contour = [&](const std::array<int, 3>& t, double g) {
        for (const int node : t)
            if (!has[size_t(node)])
                return;
        std::array<std::pair<int, int>, 2> found{};
        std::array<double, 2> fraction{};
        int crossings = 0;
        const std::array<std::pair<int, int>, 3> edges{{{t[0], t[1]}, {t[1], t[2]}, {t[2], t[0]}}};
        for (int e = 0; e < 3 && crossings < 2; ++e) {
            const auto [a, b] = edges[size_t(e)];
            const double fa = psi[size_t(a)] - g, fb = psi[size_t(b)] - g;
            if ((fa < 0.0) != (fb < 0.0)) {
                found[size_t(crossings)] = {a, b};
                fraction[size_t(crossings)] = fa / (fa - fb);
                ++crossings;
            }
        }
        if (crossings != 2)
            return;
        for (const double side : {-1.0, 1.0}) {
            const auto at = [&](int k) {
                const QPointF pa = point(found[size_t(k)].first, side), pb = point(found[size_t(k)].second, side);
                return pa + (pb - pa) * fraction[size_t(k)];
            };
            path.moveTo(at(0));
            path.lineTo(at(1));
        }
    };
    for (int i = std::max(layer.firstColumn, 0); i < m.axialCells; ++i)
        for (int j = 0; j < m.radialCells; ++j)
            for (const double g : layer.streamLevels) {
                const int n00 = i * rows + j, n10 = (i + 1) * rows + j, n11 = (i + 1) * rows + j + 1, n01 = i * rows + j + 1;
                contour({n00, n10, n11}, g);
                contour({n00, n11, n01}, g);
            }
    painter.save();
    if (layer.clipX > -1e299)
        painter.setClipRect(QRectF((layer.clipX - frame.x0) * frame.scale + frame.px0, -1000000.0, 2000000.0, 4000000.0),
                            Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace thlm
