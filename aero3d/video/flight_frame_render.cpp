/*
 * Turns one frame of a run into a finished picture and works out the colour range a whole run
 * shares. Both public drawing calls end in renderChecked, which draws the scene at twice the
 * wanted size into the caller's buffers, shrinks it, turns it upright if asked, and only then
 * paints text, colour scale and chart over it. Painting last keeps the writing upright and sharp.
 * All overlay sizes are multiples of one scale factor, so the layout looks alike at every
 * resolution. A null picture means that memory ran out, while a frame that cannot be drawn gives a
 * plain background.
 */
#include "aero3d/video/flight_frame.h"

#include "aero3d/scene_legend.h"
#include "flowfield/mesh/flowfield_colormaps.h"
#include "platform/drawing_picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <new>

namespace thlm::aero3d {

namespace {

// Rounds halves away from zero; used for font heights, which Qt takes as whole pixels.
int nearest(double x) { return static_cast<int>(std::lround(x)); }

QImage plainPicture(QSize size, const QColor& background)
{
    return drawingPicture(size, QImage::Format_ARGB32_Premultiplied, background);
}

// Sized in pixels, not points, so that text follows the picture's size and not a screen's
// resolution. Qt needs a size above zero; the callers keep theirs at 10 or more.
QFont pixelFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

QString fieldLabel(FlowfieldField field)
{
    return field == FlowfieldField::ExhaustFraction ? QStringLiteral("Exhaust mass fraction") : flowfieldFieldLabel(field);
}

// The colour scale of a tall picture, which the renderer did not draw because the picture was drawn
// lying down: along the bottom left, reading left to right once turned upright.
void paintTallScale(QPainter& painter, const ViewOptions& view, double low, double high, double s, int width,
                    int height)
{
    painter.setFont(pixelFont(std::max(10, nearest(15.0 * s))));
    const double h = QFontMetricsF(painter.font()).height();
    const double x = 20.0 * s;
    // Stacked from the bottom edge upwards: a margin of 20 s, the number row of height h, a gap of
    // 2 s, then the bar of 12 s. The field's name stands above the bar.
    const double y = height - 20.0 * s - h - 2.0 * s - 12.0 * s;
    const double length = std::min(360.0 * s, 0.6 * width);
    QLinearGradient gradient(QPointF(x, 0.0), QPointF(x + length, 0.0));
    // Seventeen evenly spaced stops; the gradient blends linearly between neighbours, which stands
    // in for the full palette.
    for (int k = 0; k <= 16; ++k) {
        const double t = k / 16.0;
        gradient.setColorAt(t, QColor::fromRgb(static_cast<QRgb>(flowfieldColormapSampleRgb(view.palette, t, false))));
    }
    painter.fillRect(QRectF(x, y, length, 12.0 * s), gradient);
    const QRectF labels(x, y + 14.0 * s, length, h);
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, legendNumber(low));
    painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, legendNumber(high));
    // The box is three bar lengths wide because a field name may be longer than the bar.
    painter.drawText(QRectF(x, y - 2.0 * s - h, 3.0 * length, h), Qt::AlignLeft | Qt::AlignBottom, fieldLabel(view.field));
}

// One small plot of values over time: baseline, curve and the current point.
struct Plot {
    QRectF box;
    double xLow = 0.0;
    double xHigh = 1.0;
    double yLow = 0.0;
    double yHigh = 1.0;
};

// Maps a value pair to picture coordinates. The y fraction is subtracted from the bottom because
// picture y grows downwards: in a box from 834 to 904 with values 0 to 2, the value 0.5 gives 904
// - 0.25 * 70 = 886.5. Both ranges must have a width above zero, which the two chart functions
// arrange before they call.
QPointF plotPoint(const Plot& plot, double x, double y)
{
    const double fx = (x - plot.xLow) / (plot.xHigh - plot.xLow);
    const double fy = (y - plot.yLow) / (plot.yHigh - plot.yLow);
    return {plot.box.left() + fx * plot.box.width(), plot.box.bottom() - fy * plot.box.height()};
}

// Draws the baseline first, then the curve, then the dot, so that the dot lies on top. The
// baseline marks yLow, which is zero for the altitude chart but the lowest value for the
// coefficients. It leaves the painter without a pen, so a caller has to set one again before it
// writes text.
void paintCurve(QPainter& painter, const Plot& plot, const std::vector<QPointF>& values, QPointF current, double dot,
                const QColor& text, double s)
{
    QColor faint = text;
    faint.setAlphaF(0.35);
    painter.setPen(QPen(faint, std::max(s, 1.0)));
    painter.drawLine(QPointF(plot.box.left(), plot.box.bottom()), QPointF(plot.box.right(), plot.box.bottom()));
    QPainterPath path;
    for (size_t k = 0; k < values.size(); ++k) {
        const QPointF p = plotPoint(plot, values[k].x(), values[k].y());
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    painter.setPen(QPen(text, std::max(2.0 * s, 1.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(text);
    painter.drawEllipse(plotPoint(plot, current.x(), current.y()), dot, dot);
    painter.setBrush(Qt::NoBrush);
}

// Draws C_N and C_A over the whole run, one above the other at the bottom right, with a dot at the
// current frame. Time runs from zero to the last frame's time, so the frames must be in time order
// and there must be at least one.
void paintStartUpChart(QPainter& painter, const FlightRun& run, int frame, double s, double m, int width, int height,
                       const QColor& text, const QFont& small)
{
    const double tEnd = std::max(run.frames.back().timeS, 1e-12);
    const double x0 = width - m - 360.0 * s;
    // The pointer to member lets one loop plot both coefficients. Each box is 70 s high; the lower
    // one ends 25 s above the margin, which leaves room for the end time's 22 s label.
    const struct {
        const char* name;
        double top;
        double FlightFrame::*value;
    } plots[] = {{"C_N", height - m - 210.0 * s, &FlightFrame::cn}, {"C_A", height - m - 95.0 * s, &FlightFrame::ca}};
    painter.setFont(small);
    for (const auto& p : plots) {
        Plot plot;
        plot.box = QRectF(x0, p.top, 360.0 * s, 70.0 * s);
        plot.xLow = 0.0;
        plot.xHigh = tEnd;
        std::vector<QPointF> values;
        double lo = 0.0, hi = 0.0;
        for (size_t k = 0; k < run.frames.size(); ++k) {
            const double v = run.frames[k].*(p.value);
            values.emplace_back(run.frames[k].timeS, v);
            // The first value starts the range, not zero; otherwise a coefficient that stays
            // between 0.4 and 0.5 would be squeezed against the top.
            lo = k == 0 ? v : std::min(lo, v);
            hi = k == 0 ? v : std::max(hi, v);
        }
        plot.yLow = lo;
        // A coefficient that stays constant would give a range of zero and a division by zero in
        // plotPoint; with the small span it is drawn along the baseline.
        plot.yHigh = hi > lo ? hi : lo + 1e-6;
        const FlightFrame& now = run.frames[static_cast<size_t>(frame)];
        paintCurve(painter, plot, values, QPointF(now.timeS, now.*(p.value)), 5.0 * s, text, s);
        painter.setPen(text);
        painter.drawText(QRectF(x0 - 90.0 * s, p.top, 80.0 * s, 70.0 * s), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromLatin1(p.name));
    }
    painter.setPen(text);
    painter.drawText(QRectF(width - m - 360.0 * s, height - m - 22.0 * s, 360.0 * s, 22.0 * s),
                     Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 ms").arg(fixedText(tEnd * 1000.0, 2)));
}

// The curve is the flight's own time and altitude record, while the dot comes from the frame being
// drawn. The record must hold at least one sample in both lists; the caller asks for two.
void paintAltitudeChart(QPainter& painter, const FlightRun& run, const FlightFrame& now, bool siUnits, double s, double m,
                        int width, int height, const QColor& text, const QFont& small)
{
    const size_t n = std::min(run.flightTimeS.size(), run.flightAltitudeM.size());
    Plot plot;
    plot.box = QRectF(width - m - 360.0 * s, height - m - 200.0 * s, 360.0 * s, 170.0 * s);
    plot.xLow = run.flightTimeS.front();
    plot.xHigh = std::max(run.flightTimeS[n - 1], plot.xLow + 1e-6);
    // Starting at 1 m keeps the height range above zero even for a flight that never leaves the
    // ground.
    double top = 1.0;
    std::vector<QPointF> values;
    for (size_t k = 0; k < n; ++k) {
        top = std::max(top, run.flightAltitudeM[k]);
        values.emplace_back(run.flightTimeS[k], run.flightAltitudeM[k]);
    }
    plot.yLow = 0.0;
    plot.yHigh = top;
    paintCurve(painter, plot, values, QPointF(now.timeS, now.altitudeM), 6.0 * s, text, s);
    painter.setFont(small);
    painter.setPen(text);
    // The curve is plotted in metres either way; only this label is converted, so 304.8 m reads
    // 1000 ft.
    const QString scale = siUnits ? fixedText(top, 0) + QStringLiteral(" m") : fixedText(top / 0.3048, 0) + QStringLiteral(" ft");
    painter.drawText(QRectF(plot.box.left(), plot.box.top() - 30.0 * s, 360.0 * s, 26.0 * s), Qt::AlignLeft | Qt::AlignBottom,
                     scale);
    painter.drawText(QRectF(plot.box.left(), plot.box.bottom() + 4.0 * s, 360.0 * s, 26.0 * s), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("%1 s").arg(fixedText(plot.xHigh, 1)));
}

// Does the drawing for a frame the caller has already checked: the index must be in range and the
// scene present. A failed allocation may leave it as std::bad_alloc or as a null picture.
QImage renderChecked(const FlightRun& run, int frame, QSize size, const ViewOptions& view, VideoOverlay overlay, bool siUnits,
                     bool noseUp, FlightFrameBuffers& buffers)
{
    const FlightFrame& now = run.frames[static_cast<size_t>(frame)];
    ViewOptions drawn = view;
    drawn.legendShown = view.legendShown && overlay == VideoOverlay::Full;
    QColor text = view.textColor;
    double low = 0.0, high = 1.0;
    const bool tall = noseUp && size.height() > size.width();
    QSize target = size;
    if (tall) {
        drawn.legendShown = false;
        // Sides swapped for drawing: a 1080 x 1920 picture is drawn as 1920 x 1080, from a render
        // of 3840 x 2160, and gets its real shape from the turn below.
        target = QSize(size.height(), size.width());
    }
    // Scene::render, in the caller's buffers.
    const QSize twice(2 * target.width(), 2 * target.height());
    // Clearing keeps the vector's capacity, so the next frame reuses the memory. A scene that is
    // not ok leaves the list empty.
    buffers.polygons.clear();
    if (now.scene->ok)
        now.scene->polygons(drawn, buffers.polygons);
    renderPolygonsInto(*now.scene, buffers.polygons, twice, drawn, &low, &high, &text, nullptr, 1, buffers.render);
    // A picture whose memory ran out, at any step, is no frame: null.
    const QImage& big = buffers.render.image;
    if (big.isNull())
        return {};
    QImage picture = big.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With y pointing down, 90 degrees is a clockwise turn: what was at the left edge ends at the
    // top.
    if (tall)
        picture = picture.transformed(QTransform().rotate(90.0), Qt::SmoothTransformation);
    if (overlay == VideoOverlay::NoOverlay || picture.isNull())
        return picture;

    const int width = picture.width();
    const int height = picture.height();
    // The shorter side sets the scale, 1 at 1080 pixels. At 1280 x 720 it is 0.667, so the big
    // font of 30 becomes 20 pixels.
    const double s = std::min(width, height) / 1080.0;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Asks the caller's view, since the copy used for drawing had its legend switched off.
    if (tall && overlay == VideoOverlay::Full && view.legendShown) {
        painter.setPen(text);
        paintTallScale(painter, view, low, high, s, width, height);
    }
    painter.setPen(text);
    const QFont bigFont = pixelFont(std::max(12, nearest(30.0 * s)));
    const QFont small = pixelFont(std::max(10, nearest(19.0 * s)));
    const double m = 36.0 * s;

    if (overlay == VideoOverlay::MachLine) {
        painter.setFont(small);
        painter.drawText(QRectF(m, m, width - 2.0 * m, 30.0 * s), Qt::AlignLeft | Qt::AlignTop,
                         flightFrameMachLine(run, now, siUnits));
        return picture;
    }

    const QStringList lines = flightFrameLines(run, now, siUnits);
    if (width >= height) {
        painter.setFont(bigFont);
        painter.drawText(QRectF(m, m, width - 2.0 * m, 40.0 * s), Qt::AlignLeft | Qt::AlignTop, lines[0]);
        painter.setFont(small);
        painter.drawText(QRectF(m, m + 46.0 * s, width - 2.0 * m, 28.0 * s), Qt::AlignLeft | Qt::AlignTop, lines[1]);
        painter.drawText(QRectF(m, m, width - 2.0 * m, 28.0 * s), Qt::AlignRight | Qt::AlignTop, lines[2]);
        painter.drawText(QRectF(m, m + 30.0 * s, width - 2.0 * m, 28.0 * s), Qt::AlignRight | Qt::AlignTop, lines[3]);
    } else {
        painter.setFont(bigFont);
        const double bigLine = QFontMetricsF(bigFont).height();
        double y = m;
        for (const QString& pair : pairColumns(lines[0])) {
            painter.drawText(QRectF(m, y, width - 2.0 * m, bigLine), Qt::AlignLeft | Qt::AlignTop, pair);
            y += 1.15 * bigLine;
        }
        painter.setFont(small);
        const double smallLine = 1.2 * QFontMetricsF(small).height();
        y += 0.2 * smallLine;
        QStringList rest = pairColumns(lines[1]);
        // Splits the model line at its first comma: "3-D inviscid Euler, 5000 cells" becomes two
        // rows. With the turbulence model the first comma comes before "Spalart-Allmaras", which
        // then shares its row with the cell count.
        const qsizetype comma = lines[2].indexOf(QStringLiteral(", "));
        rest << (comma < 0 ? lines[2] : lines[2].left(comma));
        if (comma >= 0)
            rest << lines[2].mid(comma + 2);
        rest << lines[3];
        for (const QString& line : rest) {
            painter.drawText(QRectF(m, y, width - 2.0 * m, smallLine), Qt::AlignLeft | Qt::AlignTop, line);
            y += smallLine;
        }
    }

    // A curve needs two points; a steady run gets no chart at all.
    if (run.kind == RunKind::StartUp && run.frames.size() >= 2)
        paintStartUpChart(painter, run, frame, s, m, width, height, text, small);
    if (run.kind == RunKind::Flight && std::min(run.flightTimeS.size(), run.flightAltitudeM.size()) >= 2)
        paintAltitudeChart(painter, run, now, siUnits, s, m, width, height, text, small);
    return picture;
}

}  // namespace

QImage renderFlightFrame(const FlightRun& run, int frame, QSize size, const ViewOptions& view, VideoOverlay overlay,
                         bool siUnits, bool noseUp)
{
    FlightFrameBuffers buffers;
    return renderFlightFrame(run, frame, size, view, overlay, siUnits, noseUp, buffers);
}

// The index is tested before it is used, and the scene before it is dereferenced. Only
// std::bad_alloc is turned into a null picture; other exceptions reach the caller.
QImage renderFlightFrame(const FlightRun& run, int frame, QSize size, const ViewOptions& view, VideoOverlay overlay,
                         bool siUnits, bool noseUp, FlightFrameBuffers& buffers)
{
    if (frame < 0 || static_cast<size_t>(frame) >= run.frames.size() || !run.frames[static_cast<size_t>(frame)].scene
        || size.width() < 1 || size.height() < 1)
        return plainPicture(size, view.background);
    // A picture too large for the memory left is a null one, never a crash.
    try {
        return renderChecked(run, frame, size, view, overlay, siUnits, noseUp, buffers);
    } catch (const std::bad_alloc&) {
        // Whatever the buffers hold after a failed allocation is given back.
        buffers = FlightFrameBuffers{};
        return {};
    }
}

// Widens the range frame by frame: 0.2 to 1.5 and 0.1 to 1.2 give 0.1 to 1.5. The caller's numbers
// are read only once a first frame has set them. With a fixed view range the result is that range,
// provided some frame yields one.
bool flightRunRange(const FlightRun& run, const ViewOptions& view, double& low, double& high)
{
    bool found = false;
    for (const FlightFrame& frame : run.frames) {
        double lo = 0.0, hi = 0.0;
        if (!frame.scene || !frame.scene->valueRange(view, lo, hi))
            continue;
        // The scene's range is always its percentile range; a fixed view range holds for every frame.
        if (!view.autoRange) {
            lo = view.rangeMin;
            hi = view.rangeMax;
        }
        low = found ? std::min(low, lo) : lo;
        high = found ? std::max(high, hi) : hi;
        found = true;
    }
    return found;
}

}  // namespace thlm::aero3d
