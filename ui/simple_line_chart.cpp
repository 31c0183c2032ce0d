/*
 * Draws a line or bar chart, with gridlines, tick labels and titles, onto the widget or into an
 * image. The setters store their arguments and request a repaint; layout and axis ranges are
 * worked out afresh at each painting, so nothing cached can go stale. Both paintEvent and
 * renderToImage go through paintInto, which takes the plot rectangle from layoutFor and passes it
 * to paintBars or paintLines according to m_barMode. In line mode lineAxes turns the counted
 * points into a data range, and legendEntries serves both the layout and the drawing, so the space
 * reserved matches the rows painted. The setters can be called in any order, except that setSeries
 * and setBars each discard the other's data.
 */
#include "ui/simple_line_chart.h"

#include "platform/drawing_picture.h"
#include "ui/word_wrap.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

const QList<QColor>& chartSeriesPalette()
{
    // Built once, on the first call, so the returned reference stays valid between paintings. The
    // callers wrap a series index with % 8, so a change in the number of colours has to be made
    // there too.
    static const QList<QColor> palette = {QColor(0x2f, 0x6f, 0xd0), QColor(0xd0, 0x5b, 0x2f), QColor(0x2f, 0x9d, 0x5b),
                                          QColor(0x8a, 0x5b, 0xd0), QColor(0xc7, 0xa0, 0x18), QColor(0x2f, 0xa3, 0xb8),
                                          QColor(0xc7, 0x3a, 0x6e), QColor(0x70, 0x76, 0x80)};
    return palette;
}

// Rounds range / n up to the next 1, 2, 5 or 10 times a power of ten, so there are about n
// intervals or fewer. For a range of 7 and n = 5, raw is 1.4, m is 1 and the step is 2; for a
// range of 30, raw is 6 and the step is 10.
double niceTickStep(double range, int n)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative ranges;
    // the logarithm below needs a positive number.
    if (!(range > 0.0) || n <= 0)
        return 1.0;
    const double raw = range / n;
    const double m = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / m;
    if (f <= 1.0)
        return m;
    if (f <= 2.0)
        return 2.0 * m;
    if (f <= 5.0)
        return 5.0 * m;
    return 10.0 * m;
}

QString tickLabelText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    const double a = std::fabs(value);
    if (a < 0.001 || a >= 100000.0)
        return QString::number(value, 'e', 1);
    return QString::number(value, 'g', 4);
}

QList<double> tickValues(double low, double high, double step, double slack)
{
    QList<double> values;
    // A step that is not positive, or a bound that is not finite, yields no ticks, so the callers
    // draw no gridlines instead of looping on bad numbers.
    if (!(step > 0.0) || !std::isfinite(low) || !std::isfinite(high))
        return values;
    // The first multiple is counted in steps, not in data units: low = -3 and step = 5 give
    // ceil(-0.6), that is zero, and with high = 10 the ticks are 0, 5 and 10.
    const double first = std::ceil(low / step);
    // The bound of 1000 ends the loop even when the step is tiny beside the range.
    for (int i = 0; i < 1000; ++i) {
        const double v = step * (first + i);
        if (v > high + slack)
            break;
        values.append(v);
    }
    return values;
}

} // namespace thlm

using thlm::ChartAxes;
using thlm::ChartLayout;

namespace {

// The floor for the lower bound of a log axis, which keeps log10 finite when the range reaches
// zero or below.
constexpr double kSmallestNormal = 2.2250738585072014e-308;

bool isFiniteValue(double v) { return std::isfinite(v); }

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

} // namespace

SimpleLineChart::SimpleLineChart(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize SimpleLineChart::minimumSizeHint() const { return {320, 200}; }

void SimpleLineChart::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void SimpleLineChart::setAxisTitles(const QString& x, const QString& y)
{
    m_xAxisTitle = x;
    m_yAxisTitle = y;
    update();
}

void SimpleLineChart::setLogY(bool logY)
{
    m_logY = logY;
    update();
}

void SimpleLineChart::setEmptyText(const QString& text)
{
    m_emptyText = text;
    update();
}

// Switches to line mode and drops the bars. Titles, fixed ranges, the log setting and the
// reference line are kept.
void SimpleLineChart::setSeries(const QList<SimpleChartSeries>& series)
{
    m_series = series;
    m_barMode = false;
    m_barLabels.clear();
    m_barValues.clear();
    update();
}

// Switches to bar mode and drops the line series. The two lists may differ in length; paintBars
// uses only the pairs that both can fill.
void SimpleLineChart::setBars(const QList<QString>& labels, const QList<double>& values, const QColor& color)
{
    m_barLabels = labels;
    m_barValues = values;
    m_barColor = color;
    m_barMode = true;
    m_series.clear();
    update();
}

// Only line mode draws this line. A NaN or infinite y turns it off, which is also how clearAll
// removes it.
void SimpleLineChart::setReferenceY(double y, const QString& label)
{
    m_referenceY = y;
    m_referenceLabel = label;
    update();
}

void SimpleLineChart::setXRange(double min, double max)
{
    m_xMin = min;
    m_xMax = max;
    // A pair that is not finite, or not in rising order, leaves the range automatic: (0, 10) fixes
    // it, while (5, 5) has the same effect as clearXRange. The painting code can therefore divide
    // by a fixed range's width.
    m_xRangeFixed = isFiniteValue(min) && isFiniteValue(max) && min < max;
    update();
}

void SimpleLineChart::setYRange(double min, double max)
{
    m_yMin = min;
    m_yMax = max;
    m_yRangeFixed = isFiniteValue(min) && isFiniteValue(max) && min < max;
    update();
}

void SimpleLineChart::clearXRange()
{
    m_xRangeFixed = false;
    update();
}

void SimpleLineChart::clearYRange()
{
    m_yRangeFixed = false;
    update();
}

// Removes the data and the reference line only. Title, axis titles, log setting, fixed ranges and
// the empty text remain for the next data.
void SimpleLineChart::clearAll()
{
    m_series.clear();
    m_barLabels.clear();
    m_barValues.clear();
    m_barMode = false;
    m_referenceY = std::numeric_limits<double>::quiet_NaN();
    m_referenceLabel.clear();
    update();
}

QFont SimpleLineChart::titleFont() const
{
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() + 1.0);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont SimpleLineChart::smallFont() const
{
    QFont f = font();
    // Two points below the widget's font but never under 8: a 12 point font gives 10, a 9 point
    // font gives 8.
    f.setPointSizeF(std::max(f.pointSizeF() - 2.0, 8.0));
    return f;
}

QImage SimpleLineChart::renderToImage(const QSize& size) const
{
    QImage image = thlm::drawingPicture(size, QImage::Format_ARGB32_Premultiplied, palette().color(QPalette::Base));
    // A null image goes back to the caller before a painter is opened on it.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintInto(painter, QRectF(0, 0, size.width(), size.height()));
    return image;
}

void SimpleLineChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // paintInto does not paint a background, so it is filled here; renderToImage passes the same
    // colour to drawingPicture.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    paintInto(painter, QRectF(0, 0, width(), height()));
}

// Flows the series names into rows from left to right, with x measured from the plot's left edge.
// Each name takes its width plus 14 px for the swatch and a gap of 16. With 300 px available and
// two names 150 px wide, the first ends at 164, the second would span 180 to 344, and so it starts
// row 1.
QList<SimpleLineChart::LegendEntry> SimpleLineChart::legendEntries(const QRectF& r, int& rows) const
{
    QList<LegendEntry> entries;
    rows = 0;
    // A single curve needs no key, and bars carry their own labels.
    if (m_barMode || m_series.size() < 2)
        return entries;
    const QFontMetricsF fm(smallFont());
    const double h = fm.height();
    // These margins repeat the sums in layoutFor, so that `available` equals the plot's width.
    // Change both together, or names will wrap at a width other than the one drawn.
    const double yTitle = m_yAxisTitle.isEmpty() ? 12.0 : h + 4.0 + 12.0;
    const double left = yTitle + fm.horizontalAdvance(QStringLiteral("1.0e-00")) + 6.0;
    const double available = r.width() - left - 14.0;
    double x = 0.0;
    int row = 0;
    for (int i = 0; i < m_series.size(); ++i) {
        const SimpleChartSeries& s = m_series[i];
        if (s.name.isEmpty())
            continue;
        const double a = fm.horizontalAdvance(s.name);
        // The test on x keeps a name that is too wide by itself from leaving an empty row before
        // it.
        if (x > 0.0 && x + a + 14.0 > available) {
            ++row;
            x = 0.0;
        }
        // Uses the index in m_series, counting unnamed series too, because drawSeries picks its
        // fallback colour by that same index.
        const QColor color = s.color.isValid() ? s.color : thlm::chartSeriesPalette()[i % 8];
        if (a + 14.0 <= available) {
            entries.append({s.name, color, x, row});
            x += a + 14.0 + 16.0;
            continue;
        }
        // A name wider than the chart takes rows of its own, broken between words, so that the
        // legend shows it whole instead of running past the card's edge.
        const QStringList lines = thlm::uiWrappedWords(s.name, fm, available - 14.0);
        for (int k = 0; k < lines.size(); ++k) {
            if (k > 0)
                ++row;
            entries.append({lines[k], color, 0.0, row, k == 0});
        }
        // The wrapped name closes its last row, so the next name starts on a fresh one.
        ++row;
        x = 0.0;
    }
    // `row` is an index while a row is still open (x > 0) and already a count after a wrapped
    // name. One name broken into two lines leaves row = 2 and x = 0, which gives 2 rows.
    rows = entries.isEmpty() ? 0 : (x > 0.0 ? row + 1 : row);
    return entries;
}

// Takes the bands around the plot off the rectangle: title above, tick labels and y title on the
// left, and tick labels, x title and legend below. In a rectangle 200 px high at y = 0 with h = 12
// and no titles or legend, the top is 8, the bottom band is 22 and the plot is 170 px high.
ChartLayout SimpleLineChart::layoutFor(const QRectF& r) const
{
    ChartLayout layout;
    const QFontMetricsF fm(smallFont());
    const double h = fm.height();
    layout.lineHeight = h;
    double top = r.y() + 8.0;
    if (!m_title.isEmpty())
        top += QFontMetricsF(titleFont()).height() + 4.0;
    const double yTitle = m_yAxisTitle.isEmpty() ? 12.0 : h + 4.0 + 12.0;
    const double left = yTitle + fm.horizontalAdvance(QStringLiteral("1.0e-00")) + 6.0;
    int rows = 0;
    legendEntries(r, rows);
    layout.legendRows = rows;
    const double legendHeight = rows > 0 ? rows * (h + 4.0) + 2.0 : 0.0;
    const double xTitleHeight = m_xAxisTitle.isEmpty() ? 0.0 : h + 2.0;
    const double width = r.width() - left - 14.0;
    const double height = r.y() + r.height() - (legendHeight + h + 10.0 + xTitleHeight) - top;
    layout.plot = QRectF(r.x() + left, top, width, height);
    // Width and height may come out negative in a small rectangle. paintInto then paints the title
    // alone, so the plot code does not meet such sizes.
    layout.drawable = width >= 40.0 && height >= 30.0;
    return layout;
}

void SimpleLineChart::paintInto(QPainter& painter, const QRectF& r) const
{
    // The saved state gives the caller its font, pen and other settings back.
    painter.save();
    const QColor text = palette().color(QPalette::Text);
    if (!m_title.isEmpty()) {
        const QFont tf = titleFont();
        painter.setFont(tf);
        painter.setPen(text);
        painter.drawText(QRectF(r.x() + 8.0, r.y() + 8.0, r.width() - 16.0, QFontMetricsF(tf).height()),
                         Qt::AlignHCenter | Qt::AlignTop, m_title);
    }
    const ChartLayout layout = layoutFor(r);
    if (layout.drawable) {
        // Set before either mode paints, because the tick labels and paintYAxisTitle rely on the
        // painter's current font matching the layout's line height.
        painter.setFont(smallFont());
        if (m_barMode)
            paintBars(painter, r, layout);
        else
            paintLines(painter, r, layout);
    }
    painter.restore();
}

void SimpleLineChart::paintEmpty(QPainter& painter, const QRectF& plot) const
{
    painter.setPen(withAlpha(palette().color(QPalette::Text), 140));
    painter.drawText(plot, Qt::AlignCenter, m_emptyText);
}

void SimpleLineChart::paintAxes(QPainter& painter, const QRectF& plot) const
{
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    painter.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    painter.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
}

void SimpleLineChart::paintYAxisTitle(QPainter& painter, const QRectF& r, const QRectF& plot, double h) const
{
    if (m_yAxisTitle.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::Text));
    // Centred on the plot; a title longer than the plot is tall takes the chart's height beside it,
    // kept inside the chart, and only one longer than the whole chart is shortened.
    const QFontMetricsF fm(painter.font());
    const double length = fm.horizontalAdvance(m_yAxisTitle) + 2.0;
    // With a plot 100 px high starting at 10 in a chart 200 px high, a title of length 150 gets
    // run = 150. The plot's middle, 60, is then moved to 75 so that the text starts at the chart's
    // top edge. Since run never exceeds the chart's height, the lower clamp bound cannot pass the
    // upper one.
    const double run = std::min(std::max(plot.height(), length), r.height());
    const double centre =
        std::clamp(plot.top() + plot.height() / 2.0, r.top() + run / 2.0, r.bottom() - run / 2.0);
    const QString text = length > run ? fm.elidedText(m_yAxisTitle, Qt::ElideRight, run) : m_yAxisTitle;
    painter.save();
    // After the move and the quarter turn, the text's x direction runs up the chart, so a
    // rectangle centred on the origin centres the title on `centre`.
    painter.translate(r.x() + h, centre);
    painter.rotate(-90.0);
    painter.drawText(QRectF(-run / 2.0, -h, run, 2.0 * h), Qt::AlignCenter, text);
    painter.restore();
}

void SimpleLineChart::paintBars(QPainter& painter, const QRectF& r, const ChartLayout& layout) const
{
    const QRectF& plot = layout.plot;
    const double h = layout.lineHeight;
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = withAlpha(text, 36);
    const int n = int(std::min(m_barLabels.size(), m_barValues.size()));
    if (n < 1) {
        paintEmpty(painter, plot);
        return;
    }
    double ymin = 0.0;
    double ymax = 1.0;
    if (m_yRangeFixed) {
        ymin = m_yMin;
        ymax = m_yMax;
    } else {
        // Starting from zero keeps the axis based at zero. When no value is positive, the default
        // range of 0 to 1 stays.
        double largest = 0.0;
        for (int j = 0; j < n; ++j)
            if (isFiniteValue(m_barValues[j]))
                largest = std::max(largest, m_barValues[j]);
        // The extra 12% leaves headroom for the value above the tallest bar: a largest value of 50
        // gives an axis up to 56.
        if (largest > 0.0)
            ymax = 1.12 * largest;
    }
    const double span = ymax - ymin;
    const auto mapY = [&](double v) { return plot.bottom() - (v - ymin) / span * plot.height(); };
    const double step = thlm::niceTickStep(span, 5);
    for (double v : thlm::tickValues(ymin, ymax, step, 1e-12)) {
        const double y = mapY(v);
        painter.setPen(QPen(grid, 1.0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(r.x(), y - h / 2.0, plot.left() - r.x() - 6.0, h), Qt::AlignRight | Qt::AlignVCenter,
                         thlm::tickLabelText(v));
    }
    const double slot = plot.width() / n;
    const double barWidth = std::max(0.62 * slot, 6.0);
    const QColor fill = m_barColor.isValid() ? m_barColor : thlm::chartSeriesPalette()[0];
    for (int j = 0; j < n; ++j) {
        const double stored = m_barValues[j];
        // Negative and non-finite values count as zero height, though the label still prints the
        // stored number. Values above a fixed maximum are cut at the top: on an axis of 0 to 56 in
        // a plot 112 px high, 50 draws 100 px.
        const double value = (isFiniteValue(stored) && stored > 0.0) ? stored : 0.0;
        const double barHeight = ymax > ymin ? (std::min(value, ymax) - ymin) / span * plot.height() : 0.0;
        const double centre = plot.left() + slot * (j + 0.5);
        // A value under a fixed minimum would give a negative height: draw nothing for it.
        if (barHeight > 0.0)
            painter.fillRect(QRectF(centre - barWidth / 2.0, plot.bottom() - barHeight, barWidth, barHeight), fill);
        const double barTop = plot.bottom() - std::max(barHeight, 0.0);
        painter.setPen(text);
        // The label sits just above its bar but never above the plot's top, so for a full-height
        // bar it lies over the bar.
        painter.drawText(QRectF(centre - slot / 2.0, std::max(plot.top(), barTop - h - 1.0), slot, h),
                         Qt::AlignHCenter | Qt::AlignBottom, thlm::tickLabelText(stored));
        painter.drawText(QRectF(centre - slot / 2.0, plot.bottom() + 3.0, slot, h), Qt::AlignHCenter | Qt::AlignTop,
                         m_barLabels[j]);
    }
    paintAxes(painter, plot);
    paintYAxisTitle(painter, r, plot, h);
}

// The steps depend on their order: data bounds, reference line, opening of a flat range, fixed
// range, padding, and last the log adjustment, which acts on a fixed range as well.
ChartAxes SimpleLineChart::lineAxes() const
{
    ChartAxes a;
    // Infinities of opposite sign let the first counted point set all four bounds.
    double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin, ymin = xmin, ymax = -xmin;
    for (const SimpleChartSeries& s : m_series)
        for (const QPointF& p : s.points)
            if (pointCounts(p)) {
                a.any = true;
                xmin = std::min(xmin, p.x());
                xmax = std::max(xmax, p.x());
                ymin = std::min(ymin, p.y());
                ymax = std::max(ymax, p.y());
            }
    // Returns before the reference line is looked at, so a reference without any data still shows
    // the empty text.
    if (!a.any)
        return a;
    // The reference widens the automatic range so that its line is visible; on a log axis it must
    // be positive to count.
    if (isFiniteValue(m_referenceY) && (!m_logY || m_referenceY > 0.0)) {
        ymin = std::min(ymin, m_referenceY);
        ymax = std::max(ymax, m_referenceY);
    }
    // A single x value would make mapX divide by zero, so the range opens by one on each side.
    if (xmax <= xmin) {
        xmin -= 1.0;
        xmax += 1.0;
    }
    if (ymax <= ymin) {
        // A flat line at 5 opens to 4.5 to 5.5. At zero a tenth of the value would open nothing,
        // so 1 is used.
        const double widen = ymin == 0.0 ? 1.0 : 0.1 * std::fabs(ymin);
        ymin -= widen;
        ymax += widen;
    }
    if (m_xRangeFixed) {
        xmin = m_xMin;
        xmax = m_xMax;
    }
    if (m_yRangeFixed) {
        ymin = m_yMin;
        ymax = m_yMax;
    } else if (!m_logY) {
        // Adds 8% at each end so that curves do not touch the frame: 0 to 100 becomes -8 to 108.
        const double pad = std::max(0.08 * (ymax - ymin), 1e-12);
        ymin -= pad;
        ymax += pad;
    }
    if (m_logY) {
        // Log axes are widened by factors: data from 1 to 100 gives 0.8 to 120. The lower bound
        // must be settled first, because the upper one is then raised to at least ten times it, so
        // the axis spans a decade or more even for flat data.
        ymax *= 1.2;
        ymin = std::max(ymin * 0.8, kSmallestNormal);
        ymax = std::max(ymax, 10.0 * ymin);
    }
    a.xmin = xmin;
    a.xmax = xmax;
    a.ymin = ymin;
    a.ymax = ymax;
    return a;
}

// lineAxes and drawSeries share this test, so the range is taken from the same points that are
// drawn. Points outside a fixed range still count and are left to the clipping.
bool SimpleLineChart::pointCounts(const QPointF& p) const
{
    return isFiniteValue(p.x()) && isFiniteValue(p.y()) && (!m_logY || p.y() > 0.0);
}

void SimpleLineChart::paintLines(QPainter& painter, const QRectF& r, const ChartLayout& layout) const
{
    const QRectF& plot = layout.plot;
    const double h = layout.lineHeight;
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = withAlpha(text, 36);

    const ChartAxes axes = lineAxes();
    if (!axes.any) {
        paintEmpty(painter, plot);
        return;
    }
    const double xmin = axes.xmin, xmax = axes.xmax, ymin = axes.ymin, ymax = axes.ymax;
    const double logMin = m_logY ? std::log10(ymin) : 0.0;
    // The lower limit guards the division in mapY.
    const double logSpan = m_logY ? std::max(std::log10(ymax) - logMin, 1e-12) : 0.0;
    const auto mapX = [&](double x) { return plot.left() + (x - xmin) / (xmax - xmin) * plot.width(); };
    const auto mapY = [&](double y) {
        if (m_logY)
            return plot.bottom() - (std::log10(y) - logMin) / logSpan * plot.height();
        return plot.bottom() - (y - ymin) / (ymax - ymin) * plot.height();
    };
    const auto yTick = [&](double y, const QString& label, bool withLabel) {
        const double py = mapY(y);
        painter.setPen(QPen(grid, 1.0));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        if (withLabel) {
            painter.setPen(text);
            painter.drawText(QRectF(r.x(), py - h / 2.0, plot.left() - r.x() - 6.0, h), Qt::AlignRight | Qt::AlignVCenter,
                             label);
        }
    };

    if (m_logY) {
        // Walks the whole decades around the range and draws those inside it, with a 0.1%
        // tolerance for rounding at the ends. For 0.8 to 120 it tries 0.1 to 1000 and draws 1, 10
        // and 100.
        const int first = int(std::floor(std::log10(ymin)));
        const int last = int(std::ceil(std::log10(ymax)));
        // Thins the labels but not the gridlines: across 20 decades the stride is 3, so every
        // third decade is labelled.
        const int stride = std::max(1, std::max(last - first, 1) / 6);
        int i = 0;
        for (int k = first; k <= last; ++k, ++i) {
            const double decade = std::pow(10.0, k);
            if (ymin * 0.999 <= decade && decade <= ymax * 1.001)
                yTick(decade, QString::number(decade, 'e', 0), i % stride == 0);
        }
    } else {
        const double step = thlm::niceTickStep(ymax - ymin, 5);
        // The slack of a billionth of a step keeps a tick that rounding has pushed just past the
        // upper bound.
        for (double v : thlm::tickValues(ymin, ymax, step, step * 1e-9))
            yTick(v, thlm::tickLabelText(v), true);
    }
    const double xStep = thlm::niceTickStep(xmax - xmin, 6);
    for (double v : thlm::tickValues(xmin, xmax, xStep, xStep * 1e-9)) {
        const double px = mapX(v);
        painter.setPen(QPen(grid, 1.0));
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        painter.setPen(text);
        painter.drawText(QRectF(px - 48.0, plot.bottom() + 3.0, 96.0, h), Qt::AlignHCenter | Qt::AlignTop,
                         thlm::tickLabelText(v));
    }
    paintAxes(painter, plot);

    // A fixed range may leave the reference outside, and this line is drawn before clipping is
    // set, so the range is tested here. Drawn first, it lies beneath the curves.
    if (isFiniteValue(m_referenceY) && m_referenceY >= ymin && m_referenceY <= ymax && (m_referenceY > 0.0 || !m_logY)) {
        const QColor refColor(208, 69, 69);
        const double py = mapY(m_referenceY);
        painter.setPen(QPen(refColor, 1.0, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        if (!m_referenceLabel.isEmpty()) {
            painter.setPen(refColor);
            painter.drawText(QRectF(plot.left() + 4.0, py - h - 1.0, plot.width() - 8.0, h),
                             Qt::AlignLeft | Qt::AlignBottom, m_referenceLabel);
        }
    }

    painter.save();
    // The extra pixel on each side keeps curves running along the frame from losing their outer
    // edge. The matching restore lifts the clip before the axis titles and legend are drawn
    // outside the plot.
    painter.setClipRect(QRectF(plot.left() - 1.0, plot.top() - 1.0, plot.width() + 2.0, plot.height() + 2.0));
    painter.setBrush(Qt::NoBrush);
    const int columns = int(plot.width());
    const auto drawSeries = [&](int index) {
        const SimpleChartSeries& s = m_series[index];
        const QColor color = s.color.isValid() ? s.color : thlm::chartSeriesPalette()[index % 8];
        painter.setPen(QPen(color, 1.8, s.dashed ? Qt::DashLine : Qt::SolidLine));
        // Points that do not count are dropped without breaking the curve: the neighbours on
        // either side are joined by a straight line.
        QList<QPointF> pts;
        pts.reserve(s.points.size());
        for (const QPointF& p : s.points)
            if (pointCounts(p))
                pts.append(p);
        if (pts.isEmpty())
            return;
        // One point makes no line, so it is marked with a small circle.
        if (pts.size() == 1) {
            const QPointF c(mapX(pts[0].x()), mapY(pts[0].y()));
            painter.drawEllipse(QRectF(c.x() - 2.2, c.y() - 2.2, 4.4, 4.4));
            return;
        }
        QPolygonF path;
        // Thinning starts above three points per pixel column, for example more than 1200 points
        // in a plot 400 px wide. Each run keeps its extremes, so narrow peaks survive.
        if (pts.size() > 3 * columns) {
            // One vertical stroke per pixel column: first x, greatest and least y of the run.
            bool started = false;
            int column = 0;
            double columnX = 0.0, lo = 0.0, hi = 0.0;
            bool open = false;
            // Ends the current run by adding its highest and then its lowest point at the run's
            // first x. Runs in column -1, left of the plot, add nothing.
            const auto flush = [&]() {
                if (!open || column < 0)
                    return;
                const double px = mapX(columnX);
                if (!started) {
                    path << QPointF(px, mapY(hi));
                    started = true;
                }
                path << QPointF(px, mapY(hi));
                if (lo != hi)
                    path << QPointF(px, mapY(lo));
            };
            for (const QPointF& p : pts) {
                // Far outside a fixed range the offset would overflow an int; such points are
                // clipped anyway, so they share one column off each side.
                const int c = int(std::clamp(mapX(p.x()) - plot.left(), -1.0, 1.0e9));
                // A run is made of consecutive points in one column: y values of 3, 9 and 1 become
                // one stroke from 9 to 1. A curve that comes back to a column later starts a new
                // run there, so the points need not be sorted by x.
                if (open && c == column) {
                    lo = std::min(lo, p.y());
                    hi = std::max(hi, p.y());
                    continue;
                }
                flush();
                column = c;
                columnX = p.x();
                lo = hi = p.y();
                open = true;
            }
            // The loop flushes a run only when the next one starts, so the last needs its own
            // call.
            flush();
        } else {
            for (const QPointF& p : pts)
                path << QPointF(mapX(p.x()), mapY(p.y()));
        }
        if (s.dashed) {
            // One stroke keeps the dash pattern running along the curve.
            painter.drawPolyline(path);
            return;
        }
        // Stroked as one polyline, a curve that folds back on itself in every pixel column costs
        // the rasterizer hundreds of milliseconds; as separate segments it draws the same pixels
        // in a few.
        QList<QLineF> segments;
        segments.reserve(path.size());
        for (qsizetype i = 1; i < path.size(); ++i)
            segments.append(QLineF(path[i - 1], path[i]));
        painter.drawLines(segments);
    };
    // Two passes put background series underneath whatever their place in the list, and passing
    // the original index keeps their palette colours unchanged.
    for (int i = 0; i < m_series.size(); ++i)
        if (m_series[i].background)
            drawSeries(i);
    for (int i = 0; i < m_series.size(); ++i)
        if (!m_series[i].background)
            drawSeries(i);
    painter.restore();

    painter.setPen(text);
    if (!m_xAxisTitle.isEmpty())
        painter.drawText(QRectF(plot.left(), plot.bottom() + h + 4.0, plot.width(), h), Qt::AlignHCenter | Qt::AlignTop,
                         m_xAxisTitle);
    paintYAxisTitle(painter, r, plot, h);
    int rows = 0;
    // Called with the same rectangle as in layoutFor, so the rows match the height reserved for
    // them.
    const QList<LegendEntry> entries = legendEntries(r, rows);
    const QFontMetricsF fm(smallFont());
    for (const LegendEntry& e : entries) {
        const double x0 = plot.left() + e.x;
        // Rows are placed up from the chart's bottom edge: with 2 rows and h = 12, row 0 starts 30
        // px above it and row 1 starts 14 px above it.
        const double y0 = r.y() + r.height() - (rows - e.row) * (h + 4.0) + 2.0;
        if (e.swatch)
            painter.fillRect(QRectF(x0, y0 + h / 2.0 - 3.0, 10.0, 6.0), e.color);
        painter.setPen(text);
        // The 14 px offset is the swatch space counted in legendEntries. Lines without a swatch
        // keep it too, so a wrapped name stays aligned.
        painter.drawText(QRectF(x0 + 14.0, y0, fm.horizontalAdvance(e.name) + 4.0, h), Qt::AlignLeft | Qt::AlignVCenter,
                         e.name);
    }
}
