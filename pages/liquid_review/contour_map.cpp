/*
 * Renders a grid of numbers as a finished picture with axes, tick labels and a legend. The finite
 * range of the values scales each one to 0 to 1, and the same colour function serves both the
 * cells and the legend, so the two agree. Cells and legend are written straight into the image's
 * pixels, then a painter adds frames and text on top. The margins 136 and 72 appear in both the
 * size function and the drawing, so they must change together.
 */
#include "pages/liquid_review/contour_map.h"

#include "platform/drawing_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

namespace {

// The plot's top-left corner. Of the margins this leaves 64 px on the right for the legend and 42
// px below for labels. Several drawing calls repeat these offsets as plain numbers, such as h + 30
// and 72.
constexpr int kLeft = 72;
constexpr int kTop = 30;
const QColor kBackground(0xF5, 0xF5, 0xF7);
const QColor kOutline(0x44, 0x44, 0x44);
const QColor kInk(0x11, 0x11, 0x11);
const QColor kTick(0x66, 0x66, 0x66);

QString g(double v, int digits) { return QString::number(v, 'g', digits); }

} // namespace

ContourRange contourRange(const std::vector<double>& values)
{
    ContourRange r;
    // The limits start reversed so that the first finite value replaces both; with none, the
    // minimum stays above the maximum.
    r.maximum = std::numeric_limits<double>::lowest();
    r.minimum = std::numeric_limits<double>::max();
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        r.maximum = std::max(r.maximum, v);
        r.minimum = std::min(r.minimum, v);
        ++r.count;
    }
    return r;
}

QColor contourColor(double t)
{
    // Must precede the clamp, which lets NaN through to an undefined conversion to int.
    if (std::isnan(t))
        return QColor(0xCC, 0xCC, 0xCC);
    t = std::clamp(t, 0.0, 1.0);
    // 0.25 gives (127, 127, 255); 0.5 takes the second branch and gives pure white.
    if (t < 0.5) {
        const int c = int(std::trunc(510.0 * t));
        return QColor(c, c, 255);
    }
    const int c = int(std::trunc(510.0 * (1.0 - t)));
    return QColor(255, c, c);
}

QSize contourCellSize(int nx, int ny)
{
    // The inner maximum avoids division by zero. The outer one lets the plot outgrow its nominal
    // size: 40 rows give 9, raised to 12, so 480 px.
    return QSize(std::max(12, 560 / std::max(nx, 1)), std::max(12, 360 / std::max(ny, 1)));
}

QSize contourImageSize(int nx, int ny)
{
    const QSize cell = contourCellSize(nx, ny);
    return QSize(nx * cell.width() + 136, ny * cell.height() + 72);
}

QList<int> contourTickIndices(int count, int divisor)
{
    QList<int> ticks;
    // A count of 20 with divisor 6 steps by 3 and gives seven ticks, 0 to 18. A step of 0 would
    // never end the loop.
    const int step = std::max(1, count / divisor);
    for (int i = 0; i < count; i += step)
        ticks.append(i);
    return ticks;
}

QImage drawContourMap(const ContourGrid& grid)
{
    const int nx = int(grid.x.size());
    const int ny = int(grid.y.size());
    const ContourRange range = contourRange(grid.values);
    // The size test protects the indexing below, and the range test keeps the span above zero for
    // the division.
    if (nx < 1 || ny < 1 || grid.values.size() != size_t(nx) * size_t(ny) || !(range.maximum > range.minimum))
        return QImage();
    const QSize cell = contourCellSize(nx, ny);
    const int cw = cell.width();
    const int ch = cell.height();
    const int w = nx * cw;
    const int h = ny * ch;
    QImage image = drawingPicture(QSize(w + 136, h + 72), QImage::Format_RGB32, kBackground);
    if (image.isNull())
        return image;
    const double span = range.maximum - range.minimum;

    // Cells, pixel by pixel; the first Y value is the bottom row.
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const double v = grid.values[size_t(j) * size_t(nx) + size_t(i)];
            // Infinities are turned into NaN too, so they show grey instead of clamping to an end
            // colour.
            const QRgb rgb = contourColor(std::isfinite(v) ? (v - range.minimum) / span
                                                           : std::numeric_limits<double>::quiet_NaN())
                                 .rgb();
            // With three rows of 120 px, j = 0 starts at 270 and j = 2 at 30.
            const int y0 = kTop + (ny - 1 - j) * ch;
            for (int y = y0; y < y0 + ch; ++y) {
                // The cast relies on Format_RGB32 holding one 32-bit QRgb per pixel.
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                std::fill(line + kLeft + i * cw, line + kLeft + (i + 1) * cw, rgb);
            }
        }
    // Legend bar, maximum at the top.
    for (int k = 0; k < h; ++k) {
        const QRgb rgb = contourColor(std::clamp(1.0 - double(k) / double(h), 0.0, 1.0)).rgb();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(kTop + k));
        std::fill(line + w + 88, line + w + 106, rgb);
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(9);
    painter.setFont(font);
    const QFontMetrics fm(font);
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(kLeft, kTop, w, h);
    painter.setPen(kInk);
    painter.drawText(kLeft, 22,
                     QStringLiteral("%1  \u2014  X: %2   Y: %3   (%4 x %5 grid)")
                         .arg(grid.metricTitle, grid.xTitle, grid.yTitle)
                         .arg(nx)
                         .arg(ny));

    for (int i : contourTickIndices(nx, 6)) {
        // Ticks point at cell centres, not edges.
        const int x = kLeft + i * cw + cw / 2;
        painter.setPen(kTick);
        painter.drawLine(x, h + 30, x, h + 35);
        const QString label = g(grid.x[i], 3);
        painter.setPen(kInk);
        painter.drawText(x - fm.horizontalAdvance(label) / 2, h + 48, label);
    }
    painter.setPen(kInk);
    painter.drawText(kLeft + w / 2 - fm.horizontalAdvance(grid.xTitle) / 2, h + 68, grid.xTitle);
    for (int j : contourTickIndices(ny, 5)) {
        // Uses the same row flip as the cells, so labels stay beside their rows.
        const int y = kTop + (ny - 1 - j) * ch + ch / 2;
        painter.setPen(kTick);
        painter.drawLine(67, y, 72, y);
        const QString label = g(grid.y[j], 3);
        painter.setPen(kInk);
        painter.drawText(64 - fm.horizontalAdvance(label), y + fm.ascent() / 2, label);
    }
    painter.save();
    // Rotated text runs upwards, so it starts half its length below the middle.
    painter.translate(10, kTop + h / 2 + fm.horizontalAdvance(grid.yTitle) / 2);
    painter.rotate(-90.0);
    painter.drawText(0, 0, grid.yTitle);
    painter.restore();

    painter.setPen(QPen(kOutline, 1));
    // A QRect built from two points includes both, hence the bar's last column and row.
    painter.drawRect(QRect(QPoint(w + 88, kTop), QPoint(w + 105, h + 29)));
    painter.setPen(kInk);
    painter.drawText(w + 109, kTop + fm.ascent(), g(range.maximum, 4));
    painter.drawText(w + 109, kTop + h / 2 + fm.ascent() / 2, g(0.5 * (range.maximum + range.minimum), 4));
    painter.drawText(w + 109, kTop + h, g(range.minimum, 4));
    painter.save();
    painter.translate(w + 109 + fm.height(), kTop + h / 2 + fm.horizontalAdvance(grid.metricTitle) / 2);
    painter.rotate(-90.0);
    painter.drawText(0, 0, grid.metricTitle);
    painter.restore();
    painter.end();
    return image;
}

} // namespace thlm
