#include "export/reports/report_page_kit.h"

#include "identity/build_identity.h"
#include "platform/drawing_picture.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

constexpr int kWrap = Qt::TextWordWrap;

// A logo wider than this would push the title out of the column; wider pictures are narrowed.
constexpr int kMaxLogoWidth = 600;

// Painter state saved for the length of one element.
struct SavedPainter {
    explicit SavedPainter(QPainter& p) : painter(p) { painter.save(); }
    ~SavedPainter() { painter.restore(); }
    QPainter& painter;
};

void drawText(QPainter& painter, const QRect& box, int flags, const QFont& font, const QColor& color,
              const QString& text)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, flags, text);
}

void drawHorizontalLine(QPainter& painter, int y, const QColor& color, double width)
{
    painter.setPen(QPen(color, width));
    painter.drawLine(kReportLeft, y, kReportRuleRight, y);
}

}  // namespace

QFont reportSansFont(double points, bool bold)
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont reportMonoFont(double points)
{
    QFont font(QStringLiteral("Menlo"));
    font.setPointSizeF(points);
    return font;
}

int reportTextHeight(const QPainter& painter, const QFont& font, int boxWidth, int boxHeight, const QString& text)
{
    const QFontMetrics metrics(font, painter.device());
    return metrics.boundingRect(QRect(0, 0, boxWidth, boxHeight), kWrap | Qt::AlignLeft | Qt::AlignTop, text).height();
}

QString reportProductLine()
{
    return QStringLiteral("%1 v%2  ·  Kavrel LLC")
        .arg(QString::fromUtf8(productName), QString::fromUtf8(applicationVersionText));
}

void applyReportPageBreak(ReportPageContext& page, int need)
{
    if (page.pageHeight - 60 >= page.y + need)
        return;
    drawReportFooter(page);
    if (page.writer)
        page.writer->newPage();
    ++page.pageNumber;
    page.y = kReportTopY;
}

int drawReportLogo(QPainter& painter, const QString& logoPath, int y, int height)
{
    if (logoPath.isEmpty())
        return 0;
    QImageReader reader(logoPath);
    const QImage logo = reader.read();
    if (logo.isNull() || logo.height() <= 0)
        return 0;
    const int w = std::min(int(std::lround(double(logo.width()) / logo.height() * height)), kMaxLogoWidth);
    if (w <= 0)
        return 0;
    painter.drawImage(QRect(kReportLeft, y, w, height),
                      neededPicture(logo.scaled(2 * w, 2 * height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return w;
}

void drawReportPageHeader(ReportPageContext& page, const QString& logoPath, const QString& title)
{
    QPainter& p = *page.painter;
    const int w = drawReportLogo(p, logoPath, page.y, 72);
    const int x = w > 0 ? w + 98 : kReportLeft;
    drawText(p, QRect(x, page.y, 952 - x, 36), Qt::AlignCenter, reportSansFont(18, true), reportcolor::ink(), title);
    drawText(p, QRect(x, page.y + 40, 952 - x, 20), Qt::AlignCenter, reportSansFont(9), reportcolor::muted(),
             reportProductLine());
    drawText(p, QRect(952, page.y, 150, 90), Qt::AlignRight | Qt::AlignTop, reportSansFont(8), reportcolor::muted(),
             page.generatedAt);
    page.y += 90;
    drawReportRule(page, 2, reportcolor::ink());
    page.y += 6;
    p.setFont(reportSansFont(8));
    p.setPen(reportcolor::muted());
}

void drawReportProjectLine(ReportPageContext& page, const QString& projectName, const QString& customer)
{
    QPainter& p = *page.painter;
    SavedPainter saved(p);
    p.setFont(reportSansFont(10, true));
    p.setPen(reportcolor::ink());
    p.drawText(QPoint(kReportLeft, page.y), projectName.isEmpty() ? QStringLiteral("Unnamed project") : projectName);
    if (!customer.isEmpty()) {
        p.setFont(reportSansFont(10));
        p.setPen(reportcolor::muted());
        p.drawText(QPoint(688, page.y), QStringLiteral("Customer: ") + customer);
    }
}

void drawReportRule(ReportPageContext& page, int thickness, const QColor& color)
{
    applyReportPageBreak(page, thickness + 8);
    QPainter& p = *page.painter;
    SavedPainter saved(p);
    p.setPen(QPen(color, thickness, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.drawLine(kReportLeft, page.y, kReportRuleRight, page.y);
    page.y += thickness + 4;
}

void drawReportHeading(ReportPageContext& page, const QString& heading)
{
    applyReportPageBreak(page, 80);
    QPainter& p = *page.painter;
    SavedPainter saved(p);
    const QFont font = reportSansFont(10, true);
    const int h = std::max(QFontMetrics(font, p.device()).height(), 20);
    drawText(p, QRect(kReportLeft, page.y, kReportColumnWidth, h + 4), Qt::AlignLeft | Qt::AlignVCenter, font,
             reportcolor::ink(), heading.toUpper());
    page.y += h + 4;
    drawHorizontalLine(p, page.y, reportcolor::accent(), 1.0);
    page.y += 10;
}

namespace {

// A box's capitals-only label, centred in its line (top, height) unless that would reach the
// headline's capitals at headlineTop; having no descenders, its baseline is its lowest ink.
void drawBoxLabelAbove(QPainter& painter, const QString& label, double top, double height, double headlineTop)
{
    const QFont font = reportSansFont(7, true);
    const QFontMetricsF metrics(font, painter.device());
    const double centred = top + (height - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    painter.setFont(font);
    painter.setPen(reportcolor::muted());
    painter.drawText(QPointF(100, std::min(centred, headlineTop - 2.0)), label);
}

}  // namespace

double drawReportLineAbove(QPainter& painter, const QFont& font, const QColor& color, double x, double limitY,
                           const QString& text, double gap)
{
    const QFontMetricsF metrics(font, painter.device());
    const double baseline = limitY - gap - metrics.descent();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), text);
    return baseline - metrics.capHeight();
}

void drawReportStatusBox(ReportPageContext& page, const QString& headline, const QColor& color,
                         const std::vector<std::pair<QString, QString>>& rows)
{
    const int h = 14 * int(rows.size());
    applyReportPageBreak(page, h + 54);
    QPainter& p = *page.painter;
    SavedPainter saved(p);
    QColor fill = color;
    fill.setAlpha(18);
    p.setPen(QPen(color, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRect(kReportLeft, page.y, kReportColumnWidth, h + 48), 6, 6);
    // The headline sits on the rule, its descenders clear of it. Centred in its 16 px the line of a
    // 9 pt face is taller than the box and its baseline falls on the rule itself.
    const double ruleY = page.y + 34;
    const double ruleWidth = 0.5;
    const double headlineTop =
        drawReportLineAbove(p, reportSansFont(9, true), color, 100, ruleY - ruleWidth / 2, headline);
    drawBoxLabelAbove(p, QStringLiteral("RESULT STATUS"), page.y + 7, 14, headlineTop);
    p.setPen(QPen(color, ruleWidth));
    p.drawLine(QPointF(100, ruleY), QPointF(1090, ruleY));
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = page.y + 38 + 14 * int(i);
        drawText(p, QRect(100, r, 132, 14), left, reportSansFont(7, true), reportcolor::muted(), rows[i].first);
        drawText(p, QRect(232, r, 858, 14), left, reportSansFont(7), reportcolor::body(), rows[i].second);
    }
    page.y += h + 56;
}

void drawReportVerdictBox(ReportPageContext& page, const QString& label, const QString& verdict, const QColor& color,
                          const QString& detail)
{
    applyReportPageBreak(page, 62);
    QPainter& p = *page.painter;
    SavedPainter saved(p);
    QColor fill = color;
    fill.setAlpha(18);
    p.setPen(QPen(color, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRect(kReportLeft, page.y, kReportColumnWidth, 54), 6, 6);
    // The verdict's descenders end above the detail line's box at y + 34. In their own 14 px boxes
    // the lines of these faces are taller than the box and lose their descenders to the clip.
    const double verdictTop = drawReportLineAbove(p, reportSansFont(9, true), color, 100, page.y + 34, verdict);
    drawBoxLabelAbove(p, label, page.y + 5, 13, verdictTop);
    drawText(p, QRect(100, page.y + 34, 990, 14), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, reportSansFont(8),
             reportcolor::body(), detail);
    page.y += 62;
}

void drawReportParagraph(ReportPageContext& page, const QString& text)
{
    QPainter& p = *page.painter;
    const QFont font = reportSansFont(8);
    const int t = reportTextHeight(p, font, kReportColumnWidth, 300, text);
    applyReportPageBreak(page, t + 8);
    SavedPainter saved(p);
    drawText(p, QRect(kReportLeft, page.y, kReportColumnWidth, t + 4), kWrap | Qt::AlignLeft | Qt::AlignTop, font,
             reportcolor::muted(), text);
    page.y += t + 4;
}

void drawReportKeyValue(ReportPageContext& page, const QString& label, const QString& value)
{
    QPainter& p = *page.painter;
    const QFont labelFont = reportSansFont(9);
    const QFont valueFont = reportMonoFont(9);
    const int r = std::max({reportTextHeight(p, labelFont, 557, 90, label), reportTextHeight(p, valueFont, 449, 90, value), 16});
    applyReportPageBreak(page, r + 8);
    SavedPainter saved(p);
    drawText(p, QRect(kReportLeft, page.y, 557, r + 4), kWrap | Qt::AlignLeft | Qt::AlignVCenter, labelFont,
             reportcolor::muted(), label);
    drawText(p, QRect(653, page.y, 449, r + 4), kWrap | Qt::AlignRight | Qt::AlignVCenter, valueFont,
             reportcolor::ink(), value);
    page.y += r + 4;
}

void drawReportNotesBox(ReportPageContext& page, const QString& title, const QString& body, const QColor& color)
{
    QPainter& p = *page.painter;
    const QFont bodyFont = reportSansFont(8);
    const QFont titleFont = reportSansFont(8, true);
    const int b = body.isEmpty() ? 0 : reportTextHeight(p, bodyFont, 982, 500, body);
    // A title too long for its line wraps and the box grows with it, instead of running out of
    // the box.
    const int titleExtra = std::max(reportTextHeight(p, titleFont, 990, 500, title) -
                                        reportTextHeight(p, titleFont, 990, 500, QStringLiteral("X")),
                                    0);
    const int boxHeight = (body.isEmpty() ? 28 : b + 40) + titleExtra;
    applyReportPageBreak(page, boxHeight + 10);
    SavedPainter saved(p);
    QColor fill = color;
    fill.setAlpha(25);
    p.setPen(QPen(color, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRect(kReportLeft, page.y, kReportColumnWidth, boxHeight), 6, 6);
    drawText(p, QRect(100, page.y + 8, 990, 18 + titleExtra), kWrap | Qt::AlignLeft | Qt::AlignVCenter, titleFont, color,
             title);
    if (!body.isEmpty())
        drawText(p, QRect(100, page.y + 28 + titleExtra, 990, b + 6), kWrap | Qt::AlignLeft | Qt::AlignTop, bodyFont,
                 reportcolor::body(), body);
    page.y += boxHeight + 8;
}

void drawReportValidityRow(ReportPageContext& page, const QString& subsystem, const QString& status,
                           const QColor& statusColor, const QString& notes)
{
    QPainter& p = *page.painter;
    const QFont notesFont = reportSansFont(8);
    const QFont statusFont = reportSansFont(8, true);
    // A status word wider than its column wraps within it; the row grows when it needs more lines
    // than the notes.
    const int r = std::max({reportTextHeight(p, notesFont, 447, 200, notes), reportTextHeight(p, statusFont, 182, 200, status) - 6, 14});
    applyReportPageBreak(page, r + 8);
    SavedPainter saved(p);
    const int centred = kWrap | Qt::AlignLeft | Qt::AlignVCenter;
    drawText(p, QRect(kReportLeft, page.y, 385, r + 6), centred, reportSansFont(9), reportcolor::body(), subsystem);
    drawText(p, QRect(473, page.y, 182, r + 6), centred, statusFont, statusColor, status);
    drawText(p, QRect(655, page.y, 447, r + 6), centred, notesFont, reportcolor::muted(), notes);
    page.y += r + 6;
    drawHorizontalLine(p, page.y, reportcolor::hairline(), 1.0);
    page.y += 1;
}

void drawReportChartFrame(ReportPageContext& page, const QString& title, const QImage& chart, int frameHeight)
{
    drawReportHeading(page, title);
    applyReportPageBreak(page, frameHeight + 22);
    QPainter& p = *page.painter;
    SavedPainter saved(p);
    p.setPen(QPen(reportcolor::hairline(), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(kReportLeft, page.y, kReportColumnWidth, frameHeight), 10, 10);
    if (!chart.isNull() && frameHeight > 16)
        p.drawImage(QRect(96, page.y + 8, 998, frameHeight - 16),
                    neededPicture(chart.scaled(1996, 2 * frameHeight - 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    page.y += frameHeight + 10;
}

void drawReportMetricTile(ReportPageContext& page, int x, const QString& value, const QString& caption)
{
    QPainter& p = *page.painter;
    SavedPainter saved(p);
    p.setPen(QPen(reportcolor::hairline(), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(x, page.y, 247, 58), 6, 6);
    drawText(p, QRect(x + 6, page.y + 4, 235, 32), Qt::AlignCenter, reportSansFont(15, true), reportcolor::ink(), value);
    drawText(p, QRect(x + 6, page.y + 36, 235, 16), Qt::AlignCenter, reportSansFont(8), reportcolor::muted(), caption);
}

void drawReportFooter(ReportPageContext& page)
{
    QPainter& p = *page.painter;
    SavedPainter saved(p);
    const int h = page.pageHeight;
    drawHorizontalLine(p, h - 50, reportcolor::hairline(), 1.0);
    const QRect band(kReportLeft, h - 44, kReportColumnWidth, 18);
    const QFont font = reportSansFont(8);
    drawText(p, band, Qt::AlignLeft | Qt::AlignVCenter, font, reportcolor::muted(),
             QStringLiteral("Generated by %1 v%2 · Kavrel LLC")
                 .arg(QString::fromUtf8(productName), QString::fromUtf8(applicationVersionText)));
    drawText(p, band, Qt::AlignRight | Qt::AlignVCenter, font, reportcolor::muted(),
             page.generatedAt + QStringLiteral("  ·  Page %1").arg(page.pageNumber));
}

}  // namespace thlm
