/*
 * Paints the report's bar and line charts into images and places finished images in titled panels
 * on the page. For bar charts the geometry is worked out first, without a painter, and the render
 * functions then draw exactly those bars. Bars, points and tick labels of a chart derive from the
 * same scale, which keeps them in agreement. Positions are fixed pixels on one canvas size, with y
 * growing downwards from the top, so the layout numbers depend on each other.
 */
#include "export/reports/engine_report_charts.h"

#include "export/reports/report_number_text.h"
#include "export/reports/report_page_kit.h"
#include "platform/drawing_picture.h"
#include "project/mass_budget_result.h"
#include "project/solve_result.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

constexpr int kChartWidth = 1400;
constexpr int kChartHeight = 760;
// The y of value zero; heights are subtracted from it. The grid lists and tick positions below
// repeat it as plain numbers, so they have to move with it.
constexpr int kBaseY = 619;

QImage blankChart()
{
    return neededPicture(
        drawingPicture(QSize(kChartWidth, kChartHeight), QImage::Format_ARGB32_Premultiplied, Qt::white));
}

void beginChartPainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

void drawLabel(QPainter& p, const QRect& box, int flags, const QFont& font, const QColor& color, const QString& text)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, flags, text);
}

// The largest finite value, at least `floor`: a value that is not finite takes no part.
double chartScale(const std::vector<double>& values, double floor)
{
    // The values 3, NaN and 7 with a floor of 1 give 7; an empty or wholly negative list gives the
    // floor. Callers pass a floor above zero, so dividing by the result cannot divide by zero.
    double scale = floor;
    for (double v : values)
        if (std::isfinite(v))
            scale = std::max(scale, v);
    return scale;
}

// Chosen from the scale and not from each value, so all numbers of one chart have the same
// decimals: a scale of 9.5 prints as 9.50, one of 10 as 10.0.
int zoneChartDecimals(double scale) { return scale < 10.0 ? 2 : 1; }

// A plotted offset in pixels, held to a range that whole-pixel arithmetic can take; values far
// below the base line are still drawn below it, only not astronomically far.
double heldOffset(double pixels) { return std::clamp(pixels, -5000.0, 5000.0); }

void drawHorizontalGrid(QPainter& p, int left, int right, const std::vector<int>& ys, int axisTop)
{
    p.setPen(QPen(reportcolor::hairline(), 1.0));
    for (int y : ys)
        p.drawLine(left, y, right, y);
    p.drawLine(left, axisTop, left, kBaseY);
    p.drawLine(left, kBaseY, right, kBaseY);
}

QList<QString> zoneChartTicks(double scale)
{
    QList<QString> ticks;
    // Quarters of the scale from the base line up: a scale of 8 gives 0.00, 2.00, 4.00, 6.00 and
    // 8.00.
    for (int i = 0; i < 5; ++i)
        ticks.append(reportFixed(scale * i / 4.0, zoneChartDecimals(scale)));
    return ticks;
}

// Title, subtitle, grid, ticks and axis title shared by the zone and stream charts (x from 120).
void drawZoneChartFrame(QPainter& p, const QString& title, const QString& subtitle, const QString& axisTitle,
                        int axisTitleWidth, const QList<QString>& ticks)
{
    drawLabel(p, QRect(120, 36, 1120, 48), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(22, true), reportcolor::ink(), title);
    drawLabel(p, QRect(120, 84, 1120, 28), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(11), reportcolor::muted(), subtitle);
    // Full scale is 500 px above the base line, 619 - 500 = 119, with a line every 125 px. Each
    // tick box is 20 px high and starts 10 px above its line, which centres the text on it.
    drawHorizontalGrid(p, 120, 1239, {619, 494, 369, 244, 119}, 120);
    const int tickTops[5] = {609, 484, 359, 234, 109};
    for (int i = 0; i < 5 && i < ticks.size(); ++i)
        drawLabel(p, QRect(10, tickTops[i], 100, 20), Qt::AlignRight | Qt::AlignVCenter, reportSansFont(10),
                  reportcolor::muted(), ticks[i]);
    drawLabel(p, QRect(20, 86, axisTitleWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(10),
              reportcolor::muted(), axisTitle);
}

void drawBar(QPainter& p, const ReportChartBar& bar, int radius)
{
    if (bar.height == 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(bar.color);
    // A negative height makes a rectangle with its edges swapped; normalized() turns it over, so a
    // height of -50 is drawn as 50 px below the base line.
    p.drawRoundedRect(QRect(bar.left, kBaseY - bar.height, bar.width, bar.height).normalized(), radius, radius);
}

// Decimals follow each value on its own here: 0.25 gives "0.25 kg" and 12.34 gives "12.3 kg".
QString kgText(double kg)
{
    if (!std::isfinite(kg))
        return QStringLiteral("--");
    return reportFixed(kg, kg < 10.0 ? 2 : 1) + QStringLiteral(" kg");
}

// Entry k of bars and entry k of values belong to the same mass, so both lists must be filled
// together. The scale is kept for the tick labels.
struct MassBudgetBars {
    std::vector<ReportChartBar> bars;
    std::vector<double> values;
    double scale = 0.1;
};

// Works in two passes: it first picks the masses to show, then lays them out, because the width of
// a bar depends on how many remain. The order of the table is the order from left to right.
MassBudgetBars massBudgetBars(const MassBudgetResult& b)
{
    const std::vector<std::pair<ReportChartBar, double>> all = {
        {{QStringLiteral("Ox\nPropellant"), {}, 0, 0, 0, QColor(0x00, 0x6A, 0xD0)}, b.oxidizer_mass_kg},
        {{QStringLiteral("Fuel\nPropellant"), {}, 0, 0, 0, QColor(0x30, 0xD1, 0x58)}, b.fuel_mass_kg},
        {{QStringLiteral("Ox Tank"), {}, 0, 0, 0, QColor(0xFF, 0x95, 0x00)}, b.oxidizer_tank_mass_kg},
        {{QStringLiteral("Fuel Tank"), {}, 0, 0, 0, QColor(0xFF, 0xCC, 0x00)}, b.fuel_tank_mass_kg},
        {{QStringLiteral("Press.\nBottle"), {}, 0, 0, 0, QColor(0xBF, 0x5A, 0xF2)}, b.bottle_mass_kg},
        {{QStringLiteral("Pressurant\nGas"), {}, 0, 0, 0, QColor(0x64, 0xD2, 0xFF)}, b.pressurant_mass_kg},
        {{QStringLiteral("Engine\nDry"), {}, 0, 0, 0, QColor(0xFF, 0x3B, 0x30)}, b.engine_mass_kg},
        {{QStringLiteral("Feed\nHardware"), {}, 0, 0, 0, QColor(0xFF, 0x2D, 0x55)}, b.feed_hardware_mass_kg},
        {{QStringLiteral("Mass\nMargin"), {}, 0, 0, 0, QColor(0x8E, 0x8E, 0x93)}, b.margin_mass_kg},
    };
    MassBudgetBars out;
    for (const auto& [bar, value] : all)
        // A value that is not a number is shown as a labelled "--" rather than dropped silently.
        if (value > 1e-6 || !std::isfinite(value)) {
            out.bars.push_back(bar);
            out.values.push_back(value);
        }
    out.scale = chartScale(out.values, 0.1);
    const int n = int(out.bars.size());
    if (n == 0)
        return out;
    // With all nine masses a slot is 1240 / 9 = 137 px and a bar int(73.98) = 73 px, so the first
    // bar starts at 80 + (137 - 73) / 2 = 112 and the next at 249. The early return above keeps
    // this from dividing by zero.
    const int slot = 1240 / n;
    const int width = int(slot * 0.54);
    for (int k = 0; k < n; ++k) {
        ReportChartBar& bar = out.bars[size_t(k)];
        const double value = out.values[size_t(k)];
        bar.left = 80 + k * slot + (slot - width) / 2;
        bar.width = width;
        // The largest mass reaches 490 px, the top grid line at 619 - 490 = 129. No clamp is
        // needed: finite values kept here are above zero and at most the scale. A quarter of the
        // scale gives int(122.5) = 122.
        bar.height = std::isfinite(value) ? int(value / out.scale * 490.0) : 0;
        bar.valueText = kgText(value);
    }
    return out;
}

}  // namespace

std::vector<ReportChartBar> massBudgetChartBars(const MassBudgetResult& budget) { return massBudgetBars(budget).bars; }

// Returns five labels or none, and none exactly when there are no bars; the renderer relies on
// this when it indexes the list after its own check for bars. Decimals are chosen per tick, so a
// scale of 20 reads 0.00, 5.00, 10.0, 15.0, 20.0.
QList<QString> massBudgetChartTicks(const MassBudgetResult& budget)
{
    const MassBudgetBars bars = massBudgetBars(budget);
    QList<QString> ticks;
    if (bars.bars.empty())
        return ticks;
    for (int i = 0; i < 5; ++i) {
        const double tick = bars.scale * i / 4.0;
        ticks.append(reportFixed(tick, tick < 10.0 ? 2 : 1));
    }
    return ticks;
}

std::vector<ReportChartBar> streamComparisonChartBars(const QList<QString>& labels, const QList<double>& values,
                                                      const QColor& color)
{
    const std::vector<double> v(values.begin(), values.end());
    const double scale = chartScale(v, 1.0);
    const int decimals = zoneChartDecimals(scale);
    const int n = int(v.size());
    // Counts at least one column, so the divisions below hold for an empty list too.
    const int c = n < 2 ? 1 : n;
    // Bars share the room left after 90 px per bar for gaps. Two values give (1210 - 180) / 2 =
    // 515 px each, starting at 120 and 725. From eight values on the minimum of 80 px applies.
    const int width = std::max((1210 - 90 * c) / c, 80);
    const int offset = (1210 - 90 * c - n * width) / 2;
    std::vector<ReportChartBar> bars;
    for (int i = 0; i < n; ++i) {
        ReportChartBar bar;
        // A value without a matching label is still drawn, with an empty one, rather than reading
        // past the end of the list.
        bar.label = i < labels.size() ? labels[i] : QString();
        bar.valueText = reportFixed(v[size_t(i)], decimals);
        bar.left = 120 + offset + i * (width + 90);
        bar.width = width;
        // The values 3 and 4 give a scale of 4 and heights of 375 and 500 px. The finite check has
        // to come first, since rounding NaN to an integer has no defined result.
        bar.height = std::isfinite(v[size_t(i)]) ? int(std::lround(heldOffset(v[size_t(i)] / scale * 500.0))) : 0;
        bar.color = color;
        bars.push_back(bar);
    }
    return bars;
}

QList<QString> streamComparisonChartTicks(const QList<double>& values)
{
    // Must use the same floor of 1.0 as streamComparisonChartBars, or the labels would no longer
    // fit the bars.
    return zoneChartTicks(chartScale(std::vector<double>(values.begin(), values.end()), 1.0));
}

double thermalZonePointX(int index, int count)
{
    // Three zones stand at 120, 680 and 1240. A single point sits at the left edge, which avoids
    // dividing by zero.
    return count > 1 ? 120.0 + index * 1120.0 / (count - 1) : 120.0;
}

QImage renderMassBudgetChart(const MassBudgetResult& b)
{
    QImage image = blankChart();
    QPainter p(&image);
    beginChartPainter(p);
    drawLabel(p, QRect(80, 28, 1240, 48), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(22, true), reportcolor::ink(),
              QStringLiteral("System Mass Budget"));
    drawLabel(p, QRect(80, 78, 1240, 26), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(11), reportcolor::muted(),
              QStringLiteral("Wet: %1 kg  ·  Dry: %2 kg  ·  Propellant fraction: %3%  ·  Mass ratio: %4")
                  .arg(reportFixed(b.wet_mass_kg, 2), reportFixed(b.dry_mass_kg, 2),
                       reportFixed(b.propellant_mass_fraction * 100.0, 1), reportFixed(b.mass_ratio, 3)));
    const std::vector<ReportChartBar> bars = massBudgetChartBars(b);
    // Without any bar the chart is only its title and the summary line.
    if (bars.empty())
        return image;
    // The 490 px of this chart split into steps of 122.5 px, rounded to whole lines. The tick
    // boxes are 24 px high, so they start 12 px above their lines, for example 497 - 12 = 485.
    drawHorizontalGrid(p, 80, 1319, {619, 497, 374, 252, 129}, 130);
    const QList<QString> ticks = massBudgetChartTicks(b);
    const int tickTops[5] = {607, 485, 362, 240, 117};
    for (int i = 0; i < 5; ++i)
        drawLabel(p, QRect(0, tickTops[i], 70, 24), Qt::AlignRight | Qt::AlignVCenter, reportSansFont(10),
                  reportcolor::muted(), ticks[i]);
    drawLabel(p, QRect(4, 102, 60, 22), Qt::AlignLeft | Qt::AlignTop, reportSansFont(10), reportcolor::muted(),
              QStringLiteral("kg"));
    for (const ReportChartBar& bar : bars) {
        // A mass below one pixel keeps its label but shows no value: 0.1 kg on a scale of 100 kg
        // gives int(0.49) = 0.
        drawBar(p, bar, 4);
        // The value stands above a drawn bar, and "--" marks a value that could not be drawn.
        if (bar.height > 0 || bar.valueText == QLatin1String("--"))
            drawLabel(p, QRect(bar.left - 20, kBaseY - bar.height - 22, bar.width + 40, 20), Qt::AlignCenter,
                      reportMonoFont(9), reportcolor::ink(), bar.valueText);
        drawLabel(p, QRect(bar.left - 10, 627, bar.width + 20, 42), Qt::AlignCenter | Qt::TextWordWrap, reportSansFont(10),
                  reportcolor::muted(), bar.label);
    }
    return image;
}

QImage renderThermalZoneChart(const EngineSolveResult& result, const QString& title, const ThermalZoneSelector& value,
                              const QString& axisTitle, const QColor& color)
{
    const ThermalResult& t = result.thermal;
    const ThermalZone* zones[3] = {&t.chamberZone, &t.throatZone, &t.nozzleZone};
    const QString defaultNames[3] = {QStringLiteral("Chamber"), QStringLiteral("Throat"), QStringLiteral("Nozzle")};
    std::vector<double> values;
    // An empty selector yields NaN for each zone; the chart then has its frame, zone names and a
    // scale of 1, but no points.
    for (const ThermalZone* zone : zones)
        values.push_back(value ? value(*zone) : std::nan(""));
    const double scale = chartScale(values, 1.0);
    const int decimals = zoneChartDecimals(scale);

    QImage image = blankChart();
    QPainter p(&image);
    beginChartPainter(p);
    drawZoneChartFrame(p, title, QStringLiteral("Chamber -> Throat -> Nozzle"), axisTitle, 220, zoneChartTicks(scale));
    const int n = int(values.size());
    std::vector<QPointF> points;
    // Points are built for NaN values too, so that the indexes of points, values and zones stay
    // the same; the loops below check the value before they draw.
    for (int i = 0; i < n; ++i)
        points.emplace_back(thermalZonePointX(i, n), kBaseY - heldOffset(500.0 * values[size_t(i)] / scale));
    p.setPen(QPen(color, 4.0));
    // A segment needs both ends finite. If the throat has no value, the chamber and nozzle points
    // stand alone, with no line bridging the gap.
    for (int i = 0; i + 1 < n; ++i)
        if (std::isfinite(values[size_t(i)]) && std::isfinite(values[size_t(i) + 1]))
            p.drawLine(points[size_t(i)], points[size_t(i) + 1]);
    for (int i = 0; i < n; ++i) {
        const bool finite = std::isfinite(values[size_t(i)]);
        const int x = int(points[size_t(i)].x());
        // A NaN coordinate cannot be converted to int, so a missing value takes the base line as
        // its height and its text stands just above that.
        const int y = finite ? int(points[size_t(i)].y()) : kBaseY;
        if (finite) {
            p.setPen(QPen(color, 4.0));
            p.setBrush(color);
            p.drawEllipse(points[size_t(i)], 8.0, 8.0);
        }
        // A zone without a name of its own is labelled by its position in the list.
        const QString& name = zones[i]->name.isEmpty() ? defaultNames[i] : zones[i]->name;
        drawLabel(p, QRect(x - 60, 635, 120, 24), Qt::AlignCenter, reportSansFont(10, true), reportcolor::ink(), name);
        drawLabel(p, QRect(x - 70, y - 34, 140, 24), Qt::AlignCenter, reportMonoFont(10), reportcolor::ink(),
                  reportFixed(values[size_t(i)], decimals));
    }
    return image;
}

QImage renderStreamComparisonChart(const QString& title, const QList<QString>& labels, const QList<double>& values,
                                   const QString& axisTitle, const QColor& color)
{
    QImage image = blankChart();
    QPainter p(&image);
    beginChartPainter(p);
    drawZoneChartFrame(p, title, QStringLiteral("Oxidizer and fuel stream comparison"), axisTitle, 240,
                       streamComparisonChartTicks(values));
    for (const ReportChartBar& bar : streamComparisonChartBars(labels, values, color)) {
        drawBar(p, bar, 6);
        // The text box starts 34 px above the bar's top, 619 - 34 = 585, and is 24 px high, which
        // leaves 10 px between text and bar.
        drawLabel(p, QRect(bar.left - 20, 585 - bar.height, bar.width + 40, 24), Qt::AlignCenter, reportMonoFont(10),
                  reportcolor::ink(), bar.valueText);
        drawLabel(p, QRect(bar.left - 10, 635, bar.width + 20, 24), Qt::AlignCenter, reportSansFont(10, true),
                  reportcolor::ink(), bar.label);
    }
    return image;
}

void drawReportChartPanel(ReportPageContext& page, const QString& title, int x, const QImage& image)
{
    QPainter& p = *page.painter;
    // Saved and restored so that the pen and brush set here do not carry over into what is drawn
    // next on the page. The panel reaches down to page.y + 254, and the caller has to move the
    // cursor past it.
    p.save();
    // On the rule with its descenders clear of it: centred in 20 px the 9 pt line ends on the rule.
    drawReportLineAbove(p, reportSansFont(9, true), reportcolor::ink(), x, page.y + 20 - 0.5, title.toUpper());
    p.setPen(QPen(reportcolor::accent(), 1.0));
    p.drawLine(x, page.y + 20, x + 501, page.y + 20);
    p.setPen(QPen(reportcolor::hairline(), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(x, page.y + 24, 501, 230), 6, 6);
    if (!image.isNull())
        p.drawImage(QRect(x + 4, page.y + 28, 493, 222),
                    neededPicture(image.scaled(986, 444, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    p.restore();
}

}  // namespace thlm
