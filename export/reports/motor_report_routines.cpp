/*
 * Holds the page steps, unit choices and pictures that the motor reports have in common. The page
 * routines share page.y as a cursor running down the page: each draws at it and moves it on, so
 * they must be called in reading order, and a page-break test has to come before the block it
 * protects. The picture routines use no page; they paint into images of their own at the size
 * asked for. Units are looked up at each call, with an axis title and its factor handed out
 * together so that they cannot disagree.
 */
#include "export/reports/motor_report_routines.h"

#include "export/reports/motor_report_formats.h"
#include "export/reports/report_chart_image.h"
#include "export/reports/report_number_text.h"
#include "motors/files/motor_section_drawing.h"
#include "motors/solid/port_shape.h"
#include "platform/drawing_picture.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <vector>

namespace thlm {

namespace {

bool si() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

// Shared by measuring and drawing; if the two used different flags, the measured height would no
// longer match the lines drawn.
constexpr int kWrappedFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

QImage whiteImage(const QSize& size)
{
    return neededPicture(drawingPicture(size, QImage::Format_ARGB32_Premultiplied, Qt::white));
}

// Draws the non-circular ports side by side in equal columns. With segments circular, star,
// circular, star, shown holds 1 and 3, so an 1800 px wide image gets two 900 px columns captioned
// Segment 2 and Segment 4.
QImage renderPortEndViews(const SolidMotorInputs& motor, const QSize& size, const MotorSectionStyle& style)
{
    std::vector<int> shown;
    for (qsizetype i = 0; i < motor.segments.size(); ++i)
        if (motor.segments[i].port != SolidPortKind::Circular)
            shown.push_back(int(i));
    // Returned before an image is made, so callers can tell "nothing to show" from a blank white
    // picture by isNull.
    if (shown.empty())
        return {};
    QImage image = whiteImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font = p.font();
    // A height of 1000 gives 33 px; below 360 the 12 px floor keeps the captions readable.
    font.setPixelSize(std::max(size.height() / 30, 12));
    const double w = size.width();
    const double h = size.height();
    const double column = w / double(shown.size());
    for (size_t k = 0; k < shown.size(); ++k) {
        const SolidGrainSegment& segment = motor.segments[shown[k]];
        const double x = k * w / double(shown.size());
        drawPortSection(p, QRectF(x, 0.0, column, 0.88 * h), segment, style, 7);
        // Font and pen are set again for each column, so a caption does not depend on the state
        // drawPortSection leaves the painter in.
        p.setFont(font);
        p.setPen(style.textColor);
        p.drawText(QRectF(x, 0.88 * h, column, 0.12 * h), Qt::AlignCenter,
                   QStringLiteral("Segment %1: %2").arg(shown[k] + 1).arg(solidPortDescription(segment)));
    }
    return image;
}

}  // namespace

// The factor multiplies newtons: 100 N is plotted as 100 or as about 22.5 lbf.
ReportChartUnit reportThrustUnit()
{
    return si() ? ReportChartUnit{QStringLiteral("Thrust (N)"), 1.0}
                : ReportChartUnit{QStringLiteral("Thrust (lbf)"), 0.2248089430997105};
}

// The factor multiplies pascals: 5,000,000 Pa is plotted as 5 MPa or about 725 psi.
ReportChartUnit reportPressureUnit(const QString& quantity)
{
    return si() ? ReportChartUnit{quantity + QStringLiteral(" (MPa)"), 1e-6}
                : ReportChartUnit{quantity + QStringLiteral(" (psi)"), 0.00014503773773021683};
}

ReportChartUnit reportLengthUnit(const QString& quantity)
{
    return si() ? ReportChartUnit{quantity + QStringLiteral(" (mm)"), 1000.0}
                : ReportChartUnit{quantity + QStringLiteral(" (in)"), 39.37007874015748};
}

// The factors equal those for lengths, since the "per second" is the same in both systems.
ReportChartUnit reportRateUnit(const QString& quantity)
{
    return si() ? ReportChartUnit{quantity + QStringLiteral(" (mm/s)"), 1000.0}
                : ReportChartUnit{quantity + QStringLiteral(" (in/s)"), 39.37007874015748};
}

// The caller adds the returned height to its cursor, which then stands on the baseline of the last
// line drawn rather than the first. The painter's font must be set beforehand, because all
// measuring uses it.
int drawReportWrappedLine(QPainter& painter, int baselineY, const QString& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    // The width is the real column so that wrapping matches the drawing; the height is just large
    // enough not to limit the text.
    const QRect box(0, 0, kReportColumnWidth, 10000);
    const int h = metrics.boundingRect(box, kWrappedFlags, text).height();
    // The text is aligned to the top of its rectangle, so the rectangle starts one ascent above
    // the wanted baseline.
    painter.drawText(QRect(kReportLeft, baselineY - metrics.ascent(), kReportColumnWidth, h), kWrappedFlags, text);
    // The height of the lines below the first, measured the same way as the whole text.
    return std::max(h - metrics.boundingRect(box, kWrappedFlags, QStringLiteral("X")).height(), 0);
}

void drawFlownMotorLines(ReportPageContext& page, QPainter& painter, const FlownMotorsReport& report)
{
    if (report.lines.isEmpty())
        return;
    page.y += 21;
    // Set before the metrics are taken below, so the width test uses the bold font that is drawn.
    painter.setFont(reportSansFont(9, true));
    painter.setPen(reportcolor::ink());
    const QString joined = report.lines.join(QStringLiteral("  ·  "));
    const QFontMetrics metrics = painter.fontMetrics();
    // All or nothing: if the joined text is even slightly too wide, every motor gets its own line,
    // and a line still too long is wrapped.
    const QList<QString> drawn = metrics.horizontalAdvance(joined) > kReportColumnWidth ? report.lines : QList<QString>{joined};
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        // Steps from the last baseline of one motor to the first of the next; the wrapped lines in
        // between were already added by the call below.
        if (i > 0)
            page.y += metrics.lineSpacing();
        page.y += drawReportWrappedLine(painter, page.y, drawn[i]);
    }
}

void drawSourcedReportRow(ReportPageContext& page, const QString& label, const QString& value, const QString& source)
{
    drawReportKeyValue(page, label, value);
    // Trimming only decides whether the row is drawn; the source is printed with its own spaces.
    if (!source.trimmed().isEmpty())
        drawReportParagraph(page, QStringLiteral("Source: ") + source);
}

void drawMotorReportTitleBlock(ReportPageContext& page, const QString& logoPath, const QString& title,
                               const ProjectData& project, const QString& motorLine, const FlownMotorsReport& flown,
                               const std::vector<QString>& warnings)
{
    drawReportPageHeader(page, logoPath, title);
    page.y += 12;
    QPainter& p = *page.painter;
    drawReportProjectLine(page, project.projectName, project.customer);
    page.y += 18;
    // The motor lines change font and pen on the page's own painter, and drawFlownMotorLines does
    // not put them back, so the state is saved around both.
    p.save();
    p.setFont(reportSansFont(9));
    p.setPen(reportcolor::muted());
    page.y += drawReportWrappedLine(
        p, page.y, (flown.designedMotorFlown ? QString() : QStringLiteral("Designed motor, not flown:  ")) + motorLine);
    drawFlownMotorLines(page, p, flown);
    p.restore();
    page.y += 22;
    drawReportRule(page, 1, reportcolor::hairline());
    page.y += 8;
    for (const QString& warning : warnings)
        drawReportNotesBox(page, QStringLiteral("Warning"), warning, reportcolor::amber());
    if (!warnings.empty())
        page.y += 6;
}

// The cursor moves down only after a fourth tile, so the number of tiles must be a multiple of
// four; otherwise the text that follows would start on the last row.
void drawMotorReportTiles(ReportPageContext& page, const ReportTextPairs& tiles, const FlownMotorsReport& flown)
{
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int column = int(i % 4);
        // Tested only at the start of a row, so a break cannot split a row across two pages.
        if (column == 0)
            applyReportPageBreak(page, 70);
        drawReportMetricTile(page, kReportTileX[column], tiles[i].first, tiles[i].second);
        if (column == 3)
            page.y += 66;
    }
    page.y += 8;
    if (!flown.designedMotorFlown) {
        drawReportParagraph(page, QStringLiteral("These figures, and the motor pages after them, are this project's designed "
                                                 "motor. The flight does not fly it; the motor flown is named above and in "
                                                 "Vehicle and flight."));
        page.y += 4;
    }
}

// One test switches impulse, thrust and Isp together, so the tiles never mix vacuum and ambient
// figures. Zero, negative and NaN pressures all select vacuum, and ambientText is then unused.
// Only the impulse caption names the condition; the thrust and Isp tiles rely on it.
ReportTextPairs motorReportHeadlineTiles(const BurnHistory& b, double ambientPa, const QString& ambientText)
{
    const bool ambient = ambientPa > 0.0;
    return {
        {formatImpulse(ambient ? b.totalImpulseAmbientNS : b.totalImpulseVacNS),
         ambient ? QStringLiteral("Total impulse at ") + ambientText : QStringLiteral("Total impulse, vacuum")},
        {reportFixed(b.burnTimeS, 3) + QStringLiteral(" s"), QStringLiteral("Burn time")},
        {formatForce(ambient ? b.averageThrustAmbientN : b.averageThrustVacN), QStringLiteral("Average thrust")},
        {formatPressure(b.peakChamberPressurePa), QStringLiteral("Peak chamber pressure")},
        {reportFixed(ambient ? b.deliveredIspAmbientS : b.deliveredIspVacS, 1) + QStringLiteral(" s"),
         QStringLiteral("Delivered Isp")},
    };
}

// The dash keeps a tile in place when there is no designation, which preserves the count that
// drawMotorReportTiles needs.
std::pair<QString, QString> motorReportDesignationTile(const BurnHistory& b, const FlownMotorsReport& flown)
{
    return {b.motorDesignation.isEmpty() ? QStringLiteral("—") : b.motorDesignation,
            flown.designedMotorFlown ? QStringLiteral("Motor class") : QStringLiteral("Designed motor, not flown")};
}

// Unlike the headline tiles, this prints both conditions whatever the ambient pressure is, and Isp
// with two decimals instead of one.
void drawMotorReportBurnTotals(ReportPageContext& page, const BurnHistory& b, const QString& ambientText)
{
    const QString at = QStringLiteral(" at ") + ambientText;
    drawReportKeyValue(page, QStringLiteral("Total impulse, vacuum"), formatImpulse(b.totalImpulseVacNS));
    drawReportKeyValue(page, QStringLiteral("Total impulse") + at, formatImpulse(b.totalImpulseAmbientNS));
    drawReportKeyValue(page, QStringLiteral("Average thrust, vacuum"), formatForce(b.averageThrustVacN));
    drawReportKeyValue(page, QStringLiteral("Average thrust") + at, formatForce(b.averageThrustAmbientN));
    drawReportKeyValue(page, QStringLiteral("Delivered Isp, vacuum"), reportFixed(b.deliveredIspVacS, 2) + QStringLiteral(" s"));
    drawReportKeyValue(page, QStringLiteral("Delivered Isp") + at, reportFixed(b.deliveredIspAmbientS, 2) + QStringLiteral(" s"));
}

void drawMotorReportTargets(ReportPageContext& page, const ReportTextPairs& rows)
{
    if (rows.empty())
        return;
    // Reserves 22 per row plus 40 for the heading and spacing, so three rows ask for 106. Testing
    // before the heading keeps it on the same page as its rows.
    applyReportPageBreak(page, 22 * int(rows.size()) + 40);
    drawReportHeading(page, QStringLiteral("Against the sizing targets"));
    for (const auto& [label, value] : rows)
        drawReportKeyValue(page, label, value);
    page.y += 8;
}

void drawMotorReportClosing(ReportPageContext& page, const QString& modelText)
{
    // A fixed reserve, not measured from modelText; a much longer model text would need a larger
    // one to stay together with its heading.
    applyReportPageBreak(page, 300);
    drawReportHeading(page, QStringLiteral("Model and limits"));
    drawReportParagraph(page, modelText);
    page.y += 4;
    drawReportParagraph(page, QStringLiteral("Preliminary design values. They are not qualification data: verify "
                                             "independently and by test before any hardware decision."));
}

MotorSectionStyle motorReportSectionStyle()
{
    MotorSectionStyle style;
    style.textColor = QColor(29, 29, 31);
    style.lineColor = QColor(110, 110, 115);
    // An alpha of 26 out of 255 tints the propellant at about a tenth of the ink, so lines and
    // text stay legible over it.
    style.propellantColor = QColor(29, 29, 31, 26);
    style.burningColor = QColor(211, 84, 0);
    style.showLegend = true;
    return style;
}

QImage renderMotorSectionImage(const SolidMotorInputs& motor, const QSize& size)
{
    QImage image = whiteImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawMotorSection(p, QRectF(0, 0, size.width(), size.height()), motor, motorReportSectionStyle());
    return image;
}

// Charts come from the solved burn, while both drawings come from the project's solid inputs. The
// two arguments must therefore belong together, or the pictures would show a different motor from
// the curves.
SolidReportImages renderSolidReportImages(const ProjectData& project, const EngineSolveResult& result, const QSize& size)
{
    SolidReportImages images;
    const BurnCurve& curve = result.burn.curve;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString time = QStringLiteral("Time (s)");
    const ReportChartUnit thrust = reportThrustUnit();
    images.thrustChart = renderReportChartImage(
        thrust.title,
        {reportChartSeries(QStringLiteral("Vacuum"), reportChartPoints(curve.timeS, curve.thrustVacN, thrust.factor)),
         reportChartSeries(QStringLiteral("At ") + formatPressure(result.solid.operatingPoint.ambientPressurePa),
                           reportChartPoints(curve.timeS, curve.thrustAmbientN, thrust.factor), true)},
        size, time, QString(), nan);
    const ReportChartUnit pressure = reportPressureUnit(QStringLiteral("Chamber pressure"));
    images.chamberPressureChart = renderReportChartImage(
        pressure.title,
        {reportChartSeries(QStringLiteral("Chamber pressure"),
                           reportChartPoints(curve.timeS, curve.chamberPressurePa, pressure.factor))},
        size, time, QString(), nan);
    // Kn has no unit, hence the factor 1.0. Its values come from the grain burn's curve but are
    // paired with the burn curve's times, so the two need matching samples.
    images.knChart = renderReportChartImage(
        QStringLiteral("Kn"),
        {reportChartSeries(QStringLiteral("Kn"), reportChartPoints(curve.timeS, result.solid.grainBurn.curve.kn, 1.0))},
        size, time, QString(), nan);
    images.motorSection = renderMotorSectionImage(project.solid, size);
    images.portEndViews = renderPortEndViews(project.solid, size, motorReportSectionStyle());
    return images;
}

}  // namespace thlm
