/*
 * Collects solver samples into bounded series and paints them as a line chart with a linear or
 * logarithmic value axis. Samples arrive through appendSample, which drops some by stride, thins a
 * series that grows too long and limits how often it asks for a repaint. Painting derives the
 * ranges afresh from the stored points, then draws axes, reference line, curves, latest value and
 * legend in that order. The legend layout is computed by one helper that serves both painting and
 * the public legend area, so the two agree.
 */
#include "flowfield/views/flowfield_plot_frame.h"
#include "flowfield/views/flowfield_plots.h"
#include "ui/word_wrap.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

const QColor kDefaultSeriesColor(0x1f, 0x6f, 0xeb);
// Stored points per series at which thinning halves them; from 2400 points 1200 remain.
constexpr std::size_t kThinAt = 2400;
constexpr double kLegendRow = 14.0;

QFont legendFont() { return flowfieldPlotFont(QStringLiteral("Helvetica Neue"), 9); }

struct LegendPlace {
    int series = 0;
    double x = 0.0;
    double textWidth = 0.0;
    int row = 0;
};

// The legend's entries, when more than one series is named, left to right from `left`; an entry
// that would pass the right end of `width` starts a new row, so every name shows whole.
std::vector<LegendPlace> placeLegend(const std::vector<FlowfieldLiveSeriesPlot::LiveSeries>& series, double left,
                                     double width)
{
    std::vector<LegendPlace> places;
    // Unnamed series get no entry, and a single named one needs no legend to tell it apart.
    const auto named = std::count_if(series.begin(), series.end(), [](const auto& s) { return !s.name.isEmpty(); });
    if (named < 2)
        return places;
    const QFontMetricsF fm(legendFont());
    double pos = left;
    int row = 0;
    for (int i = 0; i < int(series.size()); ++i) {
        if (series[i].name.isEmpty())
            continue;
        const double tw = fm.horizontalAdvance(series[i].name);
        // The 12 is the swatch and its gap, the 4 is slack in the text box. The pos > left test
        // keeps a name wider than the whole row from opening an empty row before it.
        if (pos > left && pos + 12 + tw + 4 > left + width) {
            ++row;
            pos = left;
        }
        places.push_back({i, pos, tw, row});
        // Advances past the 12 before the text, the text itself and a gap of 14 before the next
        // swatch.
        pos += tw + 26;
    }
    return places;
}

// The bottom of a legend row: the last row sits at the widget's bottom, the others above it.
double legendRowBottom(const QRectF& widget, int row, int rows)
{
    // With three rows, row 0 ends 28 above the widget's bottom, row 1 ends 14 above it and row 2
    // sits on it.
    return widget.bottom() - kLegendRow * (rows - 1 - row);
}

QRectF legendTextRect(const LegendPlace& place, double rowBottom)
{
    return QRectF(place.x + 12, rowBottom - 15, place.textWidth + 4, 13);
}

}  // namespace

FlowfieldLiveSeriesPlot::FlowfieldLiveSeriesPlot(const QString& t, const QString& xl, const QString& yl, bool ly,
                                                 QWidget* parent)
    : QWidget(parent), title(t), xLabel(xl), yLabel(yl), logY(ly)
{
    setMinimumHeight(160);
    // Started here because appendSample reads the elapsed time, which is meaningful only on a
    // running timer.
    repaintTimer.start();
}

FlowfieldLiveSeriesPlot::~FlowfieldLiveSeriesPlot() = default;

QSize FlowfieldLiveSeriesPlot::sizeHint() const
{
    return QSize(480, 190);
}

int FlowfieldLiveSeriesPlot::addSeries(const QString& name, const QColor& color, bool dashed)
{
    LiveSeries s;
    s.name = name;
    s.color = color;
    s.dashed = dashed;
    series.push_back(s);
    // The index is the handle for appendSample; it stays valid because series are appended and not
    // removed, even by clear().
    return static_cast<int>(series.size()) - 1;
}

void FlowfieldLiveSeriesPlot::appendSample(int index, double x, double y)
{
    // Non-finite samples are dropped before they touch the skip count, so the range search in
    // paintEvent meets finite values only.
    if (index < 0 || index >= static_cast<int>(series.size()) || !std::isfinite(x) || !std::isfinite(y))
        return;
    LiveSeries& s = series[index];
    // Stores one sample out of every stride calls: with stride 4, three calls return here and the
    // fourth is kept.
    if (++s.skipCount < s.stride)
        return;
    s.skipCount = 0;
    s.points.emplace_back(x, y);
    if (s.points.size() >= kThinAt) {
        // Keep the even positions and double the stride: a long solve stays evenly sampled.
        std::size_t kept = 0;
        // Compacting in place works because the write position never passes the read position.
        for (std::size_t k = 0; k < s.points.size(); k += 2)
            s.points[kept++] = s.points[k];
        s.points.resize(kept);
        s.stride *= 2;
    }
    // Limits repaints to about one per 65 ms however fast samples come; a sample inside that
    // window is stored and shows at a later repaint.
    if (repaintTimer.elapsed() > 65) {
        repaintTimer.restart();
        update();
    }
}

void FlowfieldLiveSeriesPlot::appendSample(double x, double y)
{
    // Lets a caller with a single curve skip addSeries; the unnamed series created here gets no
    // legend entry.
    if (series.empty())
        addSeries(QString(), kDefaultSeriesColor, false);
    appendSample(0, x, y);
}

void FlowfieldLiveSeriesPlot::setReferenceY(double y, const QString& label)
{
    referenceY = y;
    referenceLabel = label;
    update();
}

void FlowfieldLiveSeriesPlot::clear()
{
    // Names, colours and the reference line survive, so a new solve can reuse the same indices.
    // Stride must return to 1, or the new run would start out as sparsely sampled as the last one
    // ended.
    for (LiveSeries& s : series) {
        s.points.clear();
        s.stride = 1;
        s.skipCount = 0;
    }
    update();
}

QRectF FlowfieldLiveSeriesPlot::legendArea() const
{
    const QRectF w = rect();
    // The left edge and width must match those passed in paintEvent, or the reported area would
    // differ from what is drawn.
    const std::vector<LegendPlace> legend = placeLegend(series, w.x() + 52, w.width() - 64);
    if (legend.empty())
        return QRectF();
    // Rows only grow from entry to entry, so the last entry holds the highest row.
    const int rows = legend.back().row + 1;
    QRectF area;
    for (const LegendPlace& place : legend) {
        const double bottom = legendRowBottom(w, place.row, rows);
        area |= QRectF(place.x, bottom - 11, 9, 5) | legendTextRect(place, bottom);
    }
    return area;
}

void FlowfieldLiveSeriesPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawFlowfieldPlotFrame(painter, *this, title);
    const QPalette& pal = palette();
    std::vector<const LiveSeries*> drawn;
    // A line needs two points. The pointers into series hold for this paint because nothing here
    // changes the vector.
    for (const LiveSeries& s : series)
        if (s.points.size() >= 2)
            drawn.push_back(&s);
    if (drawn.empty()) {
        drawFlowfieldPlotMessage(painter, *this, QStringLiteral("Waiting for solver samples..."), 10);
        return;
    }
    double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
    for (const LiveSeries* s : drawn) {
        // Takes the ends of the series as its x range, which relies on samples being appended in
        // ascending x.
        xMin = std::min(xMin, s->points.front().x());
        xMax = std::max(xMax, s->points.back().x());
        for (const QPointF& p : s->points) {
            // A logarithm needs a positive value, so other samples neither widen the range here
            // nor get drawn below.
            if (logY && !(p.y() > 0.0))
                continue;
            yMin = std::min(yMin, p.y());
            yMax = std::max(yMax, p.y());
        }
    }
    // Zero stands for no reference line. A negative reference counts on a linear axis but not on a
    // logarithmic one.
    const bool refCounts = referenceY > 0.0 || (!logY && referenceY != 0.0);
    if (refCounts) {
        yMin = std::min(yMin, referenceY);
        yMax = std::max(yMax, referenceY);
    }
    // yMin stays above yMax when no sample passed the log filter and no reference counts; equal x
    // ends would divide by zero in the mapping below.
    if (xMin >= xMax || yMin > yMax || (logY && !(yMin > 0.0))) {
        drawFlowfieldPlotMessage(painter, *this, QStringLiteral("Samples not plottable yet."), 10);
        return;
    }
    double lo = yMin, hi = yMax;
    if (logY) {
        lo = std::log10(std::max(yMin, 1e-300));
        // Keeps hi above lo for a flat series on the log axis; a flat series on the linear axis
        // gets the span of 1 below instead.
        hi = std::log10(std::max(yMax, 1.0001 * yMin));
    }
    const double span = hi > lo ? hi - lo : 1.0;
    const QRectF w = rect();
    const std::vector<LegendPlace> legend = placeLegend(series, w.x() + 52, w.width() - 64);
    const int legendRows = legend.empty() ? 1 : legend.back().row + 1;
    // A legend that needs more rows than one takes them from the plot, never from its last entries.
    const QRectF plot(w.x() + 52, w.y() + 28, w.width() - 64, w.height() - 58 - kLegendRow * (legendRows - 1));
    painter.setPen(QPen(pal.color(QPalette::Mid), 1.0));
    painter.drawRect(plot);
    painter.setFont(flowfieldPlotFont(QStringLiteral("Menlo"), 8));
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(QRectF(w.x() + 4, plot.top() - 6, 46, 12), Qt::AlignRight, QString::number(yMax, 'g', 2));
    painter.drawText(QRectF(w.x() + 4, plot.bottom() - 6, 46, 12), Qt::AlignRight, QString::number(yMin, 'g', 2));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 4, plot.width(), 12), Qt::AlignHCenter, xLabel);
    // The axis title runs up the left margin, in as many lines as the plot's height needs (the
    // first on the left), clear of the values at the axis ends and of the title above; at most
    // four lines fit beside the plot, so a title that would need more takes longer lines.
    const QFontMetricsF labelMetrics(painter.font());
    // Dividing by 3.5 rather than 4 leaves slack for the uneven line ends that word wrapping
    // produces.
    const double labelLength = std::max({40.0, plot.height() - 24.0, labelMetrics.horizontalAdvance(yLabel) / 3.5});
    const QStringList labelLines = uiWrappedWords(yLabel, labelMetrics, labelLength);
    for (int i = 0; i < labelLines.size(); ++i) {
        const double length = std::max(140.0, labelMetrics.horizontalAdvance(labelLines[i]) + 2.0);
        painter.save();
        // After the turn by -90 degrees the text's height runs along screen x, so line i fills the
        // strip from 12 * i to 12 * i + 12, and four lines end at 48, left of the plot at 52.
        painter.translate(w.x() + 12 + 12 * i, plot.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-length / 2, -12, length, 12), Qt::AlignCenter, labelLines[i]);
        painter.restore();
    }
    // On a log axis from 1e-6 to 1, lo is -6 and span is 6, so 1e-3 gives (-3 + 6) / 6 = 0.5 and
    // lands at mid-height.
    const auto mapY = [&](double y) {
        const double v = logY ? std::log10(std::max(y, 1e-300)) : y;
        return plot.bottom() - (v - lo) / span * plot.height();
    };
    if (refCounts) {
        QPen pen(pal.color(QPalette::WindowText), 1.0);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        const double ly = mapY(referenceY);
        painter.drawLine(QPointF(plot.left(), ly), QPointF(plot.right(), ly));
        if (!referenceLabel.isEmpty())
            painter.drawText(QRectF(plot.left() + 4, ly - 13, plot.width() - 8, 12), Qt::AlignLeft, referenceLabel);
    }
    for (const LiveSeries* s : drawn) {
        QPainterPath path;
        bool started = false;
        for (const QPointF& p : s->points) {
            // Skipping leaves started set, so the line joins the neighbours on both sides of a
            // skipped sample.
            if (logY && !(p.y() > 0.0))
                continue;
            const QPointF q(plot.left() + (p.x() - xMin) / (xMax - xMin) * plot.width(), mapY(p.y()));
            if (!started) {
                path.moveTo(q);
                started = true;
            } else {
                path.lineTo(q);
            }
        }
        QPen pen(s->color.isValid() ? s->color : kDefaultSeriesColor, 1.6);
        if (s->dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    // The readout follows the first series alone, whichever others are drawn.
    if (!series.empty() && !series.front().points.empty()) {
        const QPointF last = series.front().points.back();
        painter.setFont(flowfieldPlotFont(QStringLiteral("Menlo"), 9));
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(QRectF(plot.left(), plot.top() + 2, plot.width() - 6, 14), Qt::AlignRight,
                         QStringLiteral("%1 @ %2").arg(QString::number(last.y(), 'g', 3), QString::number(last.x(), 'g', 6)));
    }
    painter.setFont(legendFont());
    for (const LegendPlace& place : legend) {
        const LiveSeries& s = series[place.series];
        const double bottom = legendRowBottom(w, place.row, legendRows);
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.color.isValid() ? s.color : kDefaultSeriesColor);
        painter.drawRect(QRectF(place.x, bottom - 11, 9, 5));
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(legendTextRect(place, bottom), Qt::AlignLeft | Qt::AlignVCenter, s.name);
    }
}

}  // namespace thlm
