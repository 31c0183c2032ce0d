#include "export/reports/trade_study_report.h"

#include "export/reports/report_document.h"
#include "export/reports/report_number_text.h"
#include "platform/drawing_picture.h"
#include "project/project_data.h"
#include "project/units.h"

#include <QPainter>

#include <algorithm>

namespace thlm {

namespace {

const QColor kEvenRowBand(250, 250, 252);
const QColor kRowSeparator(238, 238, 240);

// The study's own smaller title block; the logo is 64 px high.
void drawTitleBlock(ReportPageContext& page, const ProjectData& project, const QString& logoPath)
{
    QPainter& p = *page.painter;
    const int w = drawReportLogo(p, logoPath, page.y, 64);
    const int x = w >= 1 ? w + 98 : kReportLeft;
    p.save();
    p.setFont(reportSansFont(16, true));
    p.setPen(reportcolor::ink());
    p.drawText(QRect(x, page.y, 952 - x, 32), Qt::AlignCenter, QStringLiteral("Parametric Trade Study"));
    p.setFont(reportSansFont(9));
    p.setPen(reportcolor::muted());
    p.drawText(QRect(x, page.y + 34, 952 - x, 18), Qt::AlignCenter, reportProductLine());
    p.setFont(reportSansFont(8));
    p.drawText(QRect(952, page.y, 150, 80), Qt::AlignRight | Qt::AlignTop, page.generatedAt);
    p.restore();
    page.y += 80;
    drawReportRule(page, 2, reportcolor::ink());
    page.y += 4;
    p.save();
    p.setFont(reportSansFont(10, true));
    p.setPen(reportcolor::ink());
    p.drawText(QPoint(kReportLeft, page.y), project.projectName.isEmpty() ? QStringLiteral("Unnamed") : project.projectName);
    p.setFont(reportSansFont(9));
    p.setPen(reportcolor::muted());
    p.drawText(QPoint(688, page.y), project.oxidizer + QStringLiteral(" / ") + project.fuel +
                                        QStringLiteral("  ·  O/F %1  ·  Pc %2")
                                            .arg(reportFixed(project.mixtureRatio, 2), formatPressure(project.chamberPressurePa)));
    p.restore();
    page.y += 18;
    drawReportRule(page, 1, reportcolor::hairline());
    page.y += 8;
}

void drawTableLine(QPainter& p, int y, const QList<QString>& texts, int columns, const QFont& font,
                   const QColor& first, const QColor& rest)
{
    p.setFont(font);
    const int shown = std::min(int(texts.size()), columns);
    for (int i = 0; i < shown; ++i) {
        p.setPen(i == 0 ? first : rest);
        p.drawText(tradeStudyCellRect(i, columns, y), Qt::AlignCenter, texts[i]);
    }
}

void drawSeparator(QPainter& p, int y, const QColor& color)
{
    p.setPen(QPen(color, 1.0));
    p.drawLine(kReportLeft, y, kReportRuleRight, y);
}

void drawTable(ReportPageContext& page, const QList<QString>& header, const std::vector<QList<QString>>& rows)
{
    drawReportHeading(page, QStringLiteral("Sweep Results"));
    // Columns are laid out only once an empty table is ruled out: no column count, no pitch.
    if (header.isEmpty() || rows.empty()) {
        drawReportParagraph(page, QStringLiteral("No sweep data available."));
        return;
    }
    const int columns = int(header.size());
    QPainter& p = *page.painter;
    applyReportPageBreak(page, 22);
    p.save();
    p.fillRect(QRect(kReportLeft, page.y, kReportColumnWidth, 18), reportcolor::band());
    drawTableLine(p, page.y, header, columns, reportSansFont(7, true), reportcolor::ink(), reportcolor::ink());
    page.y += 18;
    drawSeparator(p, page.y, reportcolor::hairline());
    p.restore();
    page.y += 1;
    const QFont rowFont = reportMonoFont(7);
    for (size_t r = 0; r < rows.size(); ++r) {
        applyReportPageBreak(page, 19);
        p.save();
        if (r % 2 == 0)
            p.fillRect(QRect(kReportLeft, page.y, kReportColumnWidth, 18), kEvenRowBand);
        drawTableLine(p, page.y, rows[r], columns, rowFont, reportcolor::ink(), reportcolor::body());
        page.y += 18;
        drawSeparator(p, page.y, kRowSeparator);
        p.restore();
    }
    page.y += 8;
}

}  // namespace

int tradeStudyColumnPitch(int columnCount)
{
    return columnCount > 0 ? kReportColumnWidth / columnCount : 0;
}

QRect tradeStudyCellRect(int column, int columnCount, int y)
{
    const int pitch = tradeStudyColumnPitch(columnCount);
    return QRect(91 + column * pitch, y, pitch - 6, 18);
}

bool exportTradeStudyPdf(const QString& path, const ProjectData& project, const QList<QString>& header,
                         const std::vector<QList<QString>>& rows, const QImage& chart, const QString& logoPath,
                         QString& error)
{
    ReportDocument document;
    if (!openReportDocument(document, path, error))
        return false;
    ReportPageContext& page = document.page;
    drawTitleBlock(page, project, logoPath);
    if (!chart.isNull()) {
        drawReportHeading(page, QStringLiteral("Performance Chart"));
        applyReportPageBreak(page, 420);
        page.painter->drawImage(QRect(kReportLeft, page.y, kReportColumnWidth, 400),
                                neededPicture(chart.scaled(2028, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        page.y += 410;
    }
    drawTable(page, header, rows);
    return closeReportDocument(document, error);
}

}  // namespace thlm
