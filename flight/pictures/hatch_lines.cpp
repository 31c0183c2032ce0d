#include "flight/pictures/hatch_lines.h"

#include "platform/drawing_picture.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace thlm {

namespace {

constexpr double kMostLines = 1.0e6;

// The share of the diamond below p = t when the band spans it across q: the diamond's height
// 2(1 − |p|) integrated, over its area 2.
double diamondShareBelow(double t)
{
    if (t <= -1.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    return t <= 0.0 ? 0.5 * (1.0 + t) * (1.0 + t) : 1.0 - 0.5 * (1.0 - t) * (1.0 - t);
}

// A pixel in the rotated coordinates p = x + y and q = x − y (about its centre) is the diamond
// |p| + |q| ≤ 1 of area 2. The share of it inside p ∈ [p0, p1], q ∈ [q0, q1]: the diamond's
// height within [q0, q1] is piecewise linear in p, so the trapezoid rule over its corners is exact.
double diamondShare(double p0, double p1, double q0, double q1)
{
    const double lo = std::max(p0, -1.0);
    const double hi = std::min(p1, 1.0);
    if (!(hi > lo) || !(q1 > q0))
        return 0.0;
    auto height = [&](double p) {
        const double half = 1.0 - std::fabs(p);
        return std::max(0.0, std::min(q1, half) - std::max(q0, -half));
    };
    double corners[8] = {lo, hi, 0.0, 1.0 - q1, q1 - 1.0, 1.0 + q0, -1.0 - q0, lo};
    int count = 2;
    for (int i = 2; i < 7; ++i) {
        if (corners[i] > lo && corners[i] < hi)
            corners[count++] = corners[i];
    }
    std::sort(corners, corners + count);
    double area = 0.0;
    for (int i = 1; i < count; ++i)
        area += 0.5 * (height(corners[i - 1]) + height(corners[i])) * (corners[i] - corners[i - 1]);
    return 0.5 * area;
}

// One colour channel scaled by a coverage of 0..255, rounded as the raster engine does.
quint32 scaleChannel(quint32 value, quint32 coverage)
{
    const quint32 t = value * coverage + 128;
    return (t + (t >> 8)) >> 8;
}

quint32 scaledPixel(quint32 premultiplied, quint32 coverage)
{
    if (coverage >= 255)
        return premultiplied;
    quint32 out = 0;
    for (int shift : {0, 8, 16, 24})
        out |= scaleChannel((premultiplied >> shift) & 0xff, coverage) << shift;
    return out;
}

bool canLayAnImage(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && engine->paintDevice() &&
           painter.deviceTransform().type() <= QTransform::TxTranslate &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

QPen hatchPen(const QColor& colour, double width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

}  // namespace

void drawHatchLines(QPainter& painter, const QRectF& block, double spacing, double width, const QColor& colour)
{
    if (!(block.width() > 0.0) || !(block.height() > 0.0) || !(spacing > 0.0) || !(width > 0.0))
        return;
    const double height = block.height();
    // A block that is not finite, or so wide that it lies far beyond any picture, has no lines
    // to draw: stepping across it would never end.
    const double count = std::ceil((block.width() + height) / spacing);
    if (!std::isfinite(block.left()) || !std::isfinite(block.top()) || !(count <= kMostLines))
        return;
    std::vector<double> starts;
    for (int j = 0; j < int(count); ++j) {
        const double x = block.left() - height + j * spacing;
        if (!(x < block.right()))
            break;
        starts.push_back(x);
    }
    if (starts.empty())
        return;

    const auto byTheEngine = [&]() {
        painter.save();
        painter.setClipRect(block, Qt::IntersectClip);
        painter.setPen(hatchPen(colour, width));
        for (double x : starts)
            painter.drawLine(QPointF(x, block.bottom()), QPointF(x + height, block.top()));
        painter.restore();
    };
    // A line of a pixel or less is drawn by the engine's thin-line path, which is quick already
    // and shades differently from the exact coverage.
    if (width <= 1.0 || !canLayAnImage(painter)) {
        byTheEngine();
        return;
    }

    // Device pixels: the clip a rectangle gets on this engine has each edge rounded on its own.
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = block.translated(toDevice.dx(), toDevice.dy());
    const QPaintDevice* target = painter.paintEngine()->paintDevice();
    const QRect rounded(QPoint(qRound(device.left()), qRound(device.top())),
                        QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
    const QRect clip = rounded.intersected(QRect(0, 0, target->width(), target->height()));
    if (clip.isEmpty())
        return;

    // A line from (x, bottom) to (x + height, top) with square caps is, in p = x' + y' and
    // q = x' − y', the rectangle |p − (x + bottom)| ≤ w/√2, q from x − bottom − w/√2 to
    // x + height − top + w/√2: its share of each pixel follows in closed form.
    const double reach = width / std::sqrt(2.0);
    struct Band {
        double p, q0, q1;
    };
    std::vector<Band> bands;
    bands.reserve(starts.size());
    const double nearest = clip.left() + clip.top() - reach - 1.0;
    const double farthest = clip.right() + clip.bottom() + 2.0 + reach + 1.0;
    for (double start : starts) {
        const double x = start + toDevice.dx();
        const double p = x + device.bottom();
        if (p >= nearest && p <= farthest)  // only the bands that cross the pixels laid
            bands.push_back({p, x - device.bottom() - reach, x + height - device.top() + reach});
    }

    const quint32 premultiplied = qPremultiply(colour.rgba64()).toArgb32();
    auto pixelOf = [&](double share) {
        const int coverage = std::clamp(int(share * 255.0 + 0.5), 0, 255);
        return coverage > 0 ? scaledPixel(premultiplied, quint32(coverage)) : 0u;
    };
    // Away from the caps, that is on rows from the block's top + 1 to its bottom − 2, a pixel's
    // share depends on x' + y' alone: one pixel per diagonal serves all of them.
    const int firstSum = clip.left() + clip.top();
    std::vector<double> diagonal(size_t(clip.width() + clip.height() - 1), 0.0);
    for (const Band& band : bands) {
        const int from = std::max(firstSum, int(std::floor(band.p - reach - 2.0)));
        const int to = std::min(firstSum + int(diagonal.size()) - 1, int(std::ceil(band.p + reach)));
        for (int sum = from; sum <= to; ++sum) {
            const double pc = sum + 1.0;
            diagonal[size_t(sum - firstSum)] += diamondShareBelow(band.p + reach - pc) - diamondShareBelow(band.p - reach - pc);
        }
    }
    std::vector<quint32> diagonalPixels(diagonal.size());
    for (size_t i = 0; i < diagonal.size(); ++i)
        diagonalPixels[i] = pixelOf(diagonal[i]);

    // Where the picture's memory runs out, the engine draws the lines itself.
    QImage image = drawingPicture(clip.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        byTheEngine();
        return;
    }
    std::vector<double> share(size_t(clip.width()));
    for (int row = 0; row < clip.height(); ++row) {
        const int y = clip.top() + row;
        auto* pixels = reinterpret_cast<quint32*>(image.scanLine(row));
        if (y >= device.top() + 1.0 && y <= device.bottom() - 2.0) {
            for (int column = 0; column < clip.width(); ++column)
                pixels[column] = diagonalPixels[size_t(column + row)];
            continue;
        }
        std::fill(share.begin(), share.end(), 0.0);
        // A band touches the pixels whose centre's p lies within reach + 1 of it: a handful of
        // columns per band and row.
        for (const Band& band : bands) {
            const int from = std::max(0, int(std::floor(band.p - reach - 2.0)) - y - clip.left());
            const int to = std::min(clip.width() - 1, int(std::ceil(band.p + reach)) - y - clip.left());
            for (int column = from; column <= to; ++column) {
                const double x = clip.left() + column;
                const double pc = x + y + 1.0;
                const double qc = x - y;
                const double p0 = band.p - reach - pc;
                const double p1 = band.p + reach - pc;
                const bool across = band.q0 - qc <= -1.0 && band.q1 - qc >= 1.0;  // away from the caps
                share[size_t(column)] += across ? diamondShareBelow(p1) - diamondShareBelow(p0)
                                                : diamondShare(p0, p1, band.q0 - qc, band.q1 - qc);
            }
        }
        for (int column = 0; column < clip.width(); ++column)
            pixels[column] = pixelOf(share[size_t(column)]);
    }
    painter.drawImage(QPointF(clip.left() - toDevice.dx(), clip.top() - toDevice.dy()), image);
}

}  // namespace thlm
