#include "export/reports/engine_report_charts.h"

#include "export/reports/report_number_text.h"
#include "export/reports/report_page_kit.h"
#include "project/mass_budget_result.h"
#include "project/solve_result.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace thlm {

namespace {

constexpr int kChartWidth = 1400;
constexpr int kChartHeight = 760;
constexpr int kBaseY = 619;

QImage blankChart()
{
    QImage image(kChartWidth, kChartHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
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

// The largest finite value, at least `floor`.
double chartScale(const std::vector<double>& values, double floor)
{
    double scale = floor;
    for (double v : values)
        if (std::isfinite(v))
            scale = std::max(scale, v);
    return scale;
}

void drawHorizontalGrid(QPainter& p, int left, int right, const std::vector<int>& ys, int axisTop)
{
    p.setPen(QPen(reportcolor::hairline(), 1.0));
    for (int y : ys)
        p.drawLine(left, y, right, y);
    p.drawLine(left, axisTop, left, kBaseY);
    p.drawLine(left, kBaseY, right, kBaseY);
}

// Title, subtitle, grid, ticks and axis title shared by the zone and stream charts (x from 120).
void drawZoneChartFrame(QPainter& p, const QString& title, const QString& subtitle, const QString& axisTitle,
                        int axisTitleWidth, double scale, int decimals)
{
    drawLabel(p, QRect(120, 36, 1120, 48), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(22, true), reportcolor::ink(), title);
    drawLabel(p, QRect(120, 84, 1120, 28), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(11), reportcolor::muted(), subtitle);
    drawHorizontalGrid(p, 120, 1239, {619, 494, 369, 244, 119}, 120);
    const int tickTops[5] = {609, 484, 359, 234, 109};
    for (int i = 0; i < 5; ++i)
        drawLabel(p, QRect(10, tickTops[i], 100, 20), Qt::AlignRight | Qt::AlignVCenter, reportSansFont(10),
                  reportcolor::muted(), reportFixed(scale * i / 4.0, decimals));
    drawLabel(p, QRect(20, 86, axisTitleWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(10),
              reportcolor::muted(), axisTitle);
}

QString kgText(double kg)
{
    if (!std::isfinite(kg))
        return QStringLiteral("--");
    return reportFixed(kg, kg < 10.0 ? 2 : 1) + QStringLiteral(" kg");
}

// A plotted offset in pixels, held to a range that whole-pixel arithmetic can take; values far
// below the base line are still drawn below it, only not astronomically far.
double heldOffset(double pixels)
{
    return std::clamp(pixels, -5000.0, 5000.0);
}

struct MassBar {
    QString label;
    double value = 0.0;
    QColor color;
};

}  // namespace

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
    const std::vector<MassBar> all = {
        {QStringLiteral("Ox\nPropellant"), b.oxidizer_mass_kg, QColor(0x00, 0x6A, 0xD0)},
        {QStringLiteral("Fuel\nPropellant"), b.fuel_mass_kg, QColor(0x30, 0xD1, 0x58)},
        {QStringLiteral("Ox Tank"), b.oxidizer_tank_mass_kg, QColor(0xFF, 0x95, 0x00)},
        {QStringLiteral("Fuel Tank"), b.fuel_tank_mass_kg, QColor(0xFF, 0xCC, 0x00)},
        {QStringLiteral("Press.\nBottle"), b.bottle_mass_kg, QColor(0xBF, 0x5A, 0xF2)},
        {QStringLiteral("Pressurant\nGas"), b.pressurant_mass_kg, QColor(0x64, 0xD2, 0xFF)},
        {QStringLiteral("Engine\nDry"), b.engine_mass_kg, QColor(0xFF, 0x3B, 0x30)},
        {QStringLiteral("Feed\nHardware"), b.feed_hardware_mass_kg, QColor(0xFF, 0x2D, 0x55)},
        {QStringLiteral("Mass\nMargin"), b.margin_mass_kg, QColor(0x8E, 0x8E, 0x93)},
    };
    std::vector<MassBar> shown;
    std::vector<double> values;
    for (const MassBar& bar : all)
        if (bar.value > 1e-6 || !std::isfinite(bar.value)) {
            shown.push_back(bar);
            values.push_back(bar.value);
        }
    if (shown.empty())
        return image;
    const double scale = chartScale(values, 0.1);
    drawHorizontalGrid(p, 80, 1319, {619, 497, 374, 252, 129}, 130);
    const int tickTops[5] = {607, 485, 362, 240, 117};
    for (int i = 0; i < 5; ++i) {
        const double tick = scale * i / 4.0;
        drawLabel(p, QRect(0, tickTops[i], 70, 24), Qt::AlignRight | Qt::AlignVCenter, reportSansFont(10),
                  reportcolor::muted(), reportFixed(tick, tick < 10.0 ? 2 : 1));
    }
    drawLabel(p, QRect(4, 102, 60, 22), Qt::AlignLeft | Qt::AlignTop, reportSansFont(10), reportcolor::muted(),
              QStringLiteral("kg"));
    const int n = int(shown.size());
    const int slot = 1240 / n;
    const int width = int(slot * 0.54);
    for (int k = 0; k < n; ++k) {
        const MassBar& bar = shown[size_t(k)];
        const int left = 80 + k * slot + (slot - width) / 2;
        const bool finite = std::isfinite(bar.value);
        const int height = finite ? int(bar.value / scale * 490.0) : 0;
        if (height > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(bar.color);
            p.drawRoundedRect(QRect(left, kBaseY - height, width, height), 4, 4);
        }
        if (height > 0 || !finite)
            drawLabel(p, QRect(left - 20, kBaseY - height - 22, width + 40, 20), Qt::AlignCenter, reportMonoFont(9),
                      reportcolor::ink(), kgText(bar.value));
        drawLabel(p, QRect(left - 10, 627, width + 20, 42), Qt::AlignCenter | Qt::TextWordWrap, reportSansFont(10),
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
    for (const ThermalZone* zone : zones)
        values.push_back(value ? value(*zone) : std::nan(""));
    const double scale = chartScale(values, 1.0);
    const int decimals = scale < 10.0 ? 2 : 1;

    QImage image = blankChart();
    QPainter p(&image);
    beginChartPainter(p);
    drawZoneChartFrame(p, title, QStringLiteral("Chamber -> Throat -> Nozzle"), axisTitle, 220, scale, decimals);
    const int n = int(values.size());
    std::vector<QPointF> points;
    for (int i = 0; i < n; ++i) {
        const double x = n > 1 ? 120.0 + i * 1120.0 / (n - 1) : 120.0;
        points.emplace_back(x, kBaseY - heldOffset(500.0 * values[size_t(i)] / scale));
    }
    p.setPen(QPen(color, 4.0));
    for (int i = 0; i + 1 < n; ++i)
        if (std::isfinite(values[size_t(i)]) && std::isfinite(values[size_t(i) + 1]))
            p.drawLine(points[size_t(i)], points[size_t(i) + 1]);
    for (int i = 0; i < n; ++i) {
        const double v = values[size_t(i)];
        const bool finite = std::isfinite(v);
        const int x = int(points[size_t(i)].x());
        const int y = finite ? int(points[size_t(i)].y()) : kBaseY;
        if (finite) {
            p.setPen(QPen(color, 4.0));
            p.setBrush(color);
            p.drawEllipse(points[size_t(i)], 8.0, 8.0);
        }
        const QString& name = zones[i]->name.isEmpty() ? defaultNames[i] : zones[i]->name;
        drawLabel(p, QRect(x - 60, 635, 120, 24), Qt::AlignCenter, reportSansFont(10, true), reportcolor::ink(), name);
        drawLabel(p, QRect(x - 70, y - 34, 140, 24), Qt::AlignCenter, reportMonoFont(10), reportcolor::ink(),
                  reportFixed(v, decimals));
    }
    return image;
}

QImage renderStreamComparisonChart(const QString& title, const QList<QString>& labels, const QList<double>& values,
                                   const QString& axisTitle, const QColor& color)
{
    const std::vector<double> v(values.begin(), values.end());
    const double scale = chartScale(v, 1.0);
    const int decimals = scale < 10.0 ? 2 : 1;
    QImage image = blankChart();
    QPainter p(&image);
    beginChartPainter(p);
    drawZoneChartFrame(p, title, QStringLiteral("Oxidizer and fuel stream comparison"), axisTitle, 240, scale, decimals);
    const int n = int(v.size());
    const int c = n < 2 ? 1 : n;
    const int width = std::max((1210 - 90 * c) / c, 80);
    const int offset = (1210 - 90 * c - n * width) / 2;
    for (int i = 0; i < n; ++i) {
        const int left = 120 + offset + i * (width + 90);
        const bool finite = std::isfinite(v[size_t(i)]);
        const int height = finite ? int(std::lround(heldOffset(v[size_t(i)] / scale * 500.0))) : 0;
        if (height != 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(QRect(left, kBaseY - height, width, height).normalized(), 6, 6);
        }
        drawLabel(p, QRect(left - 20, 585 - height, width + 40, 24), Qt::AlignCenter, reportMonoFont(10),
                  reportcolor::ink(), reportFixed(v[size_t(i)], decimals));
        drawLabel(p, QRect(left - 10, 635, width + 20, 24), Qt::AlignCenter, reportSansFont(10, true), reportcolor::ink(),
                  i < labels.size() ? labels[i] : QString());
    }
    return image;
}

void drawReportChartPanel(ReportPageContext& page, const QString& title, int x, const QImage& image)
{
    QPainter& p = *page.painter;
    p.save();
    drawLabel(p, QRect(x, page.y, 501, 20), Qt::AlignLeft | Qt::AlignVCenter, reportSansFont(9, true), reportcolor::ink(),
              title.toUpper());
    p.setPen(QPen(reportcolor::accent(), 1.0));
    p.drawLine(x, page.y + 20, x + 501, page.y + 20);
    p.setPen(QPen(reportcolor::hairline(), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(x, page.y + 24, 501, 230), 6, 6);
    if (!image.isNull())
        p.drawImage(QRect(x + 4, page.y + 28, 493, 222), image.scaled(986, 444, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.restore();
}

}  // namespace thlm
