#pragma once

// The page elements every PDF report is drawn with. Each element is drawn at the context's cursor
// y and advances it; before drawing, an element that needs `need` pixels breaks the page when
// pageHeight - 60 < y + need. Coordinates are device pixels of an A4 page at 144 dpi; the text
// column runs from x = 88 to x = 1101.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <utility>
#include <vector>

class QPainter;
class QPdfWriter;

namespace thlm {

struct ReportPageContext {
    QPainter* painter = nullptr;  // active on writer; not owned
    QPdfWriter* writer = nullptr;  // not owned
    int y = 60;
    int pageHeight = 0;  // the writer's paintable height
    int pageNumber = 1;
    QString generatedAt;  // shown in the title block and in every footer
};

namespace reportcolor {
inline QColor ink() { return QColor(29, 29, 31); }
inline QColor muted() { return QColor(110, 110, 115); }
inline QColor hairline() { return QColor(210, 210, 215); }
inline QColor body() { return QColor(58, 58, 60); }
inline QColor accent() { return QColor(0, 106, 208); }
inline QColor green() { return QColor(26, 127, 55); }
inline QColor amber() { return QColor(200, 108, 0); }
inline QColor red() { return QColor(138, 28, 28); }
inline QColor band() { return QColor(245, 245, 247); }
}  // namespace reportcolor

inline constexpr int kReportLeft = 88;
inline constexpr int kReportColumnWidth = 1014;
inline constexpr int kReportRuleRight = 1102;
inline constexpr int kReportTopY = 60;
// The x of the four metric tiles of a row.
inline constexpr int kReportTileX[4] = {88, 341, 594, 847};

// "Helvetica Neue" at the given size, DemiBold when bold; "Menlo" for values.
QFont reportSansFont(double points, bool bold = false);
QFont reportMonoFont(double points);

// The height of text laid out with word wrapping in `box`, in the font's metrics on the page.
int reportTextHeight(const QPainter& painter, const QFont& font, int boxWidth, int boxHeight,
                     const QString& text);

// Closes the page and starts the next when pageHeight - 60 < y + need: footer, new page, the
// page number one higher, y = 60.
void applyReportPageBreak(ReportPageContext& page, int need);

// The logo at x = 88 and y, `height` px high with its aspect ratio, from an image twice that size;
// its drawn width, 0 when the path is empty or holds no usable image.
int drawReportLogo(QPainter& painter, const QString& logoPath, int y, int height);

// The title block at the top of the first page: logo, title, product line and generation time,
// then a 2 px rule. Leaves HN 8 and the muted pen set.
void drawReportPageHeader(ReportPageContext& page, const QString& logoPath, const QString& title);
// The project name in HN 10 DemiBold on the baseline y at x = 88 ("Unnamed project" when empty),
// and "Customer: " with the customer at x = 688 when there is one. The cursor does not move.
void drawReportProjectLine(ReportPageContext& page, const QString& projectName, const QString& customer);
void drawReportRule(ReportPageContext& page, int thickness, const QColor& color);
void drawReportHeading(ReportPageContext& page, const QString& heading);
void drawReportParagraph(ReportPageContext& page, const QString& text);
void drawReportKeyValue(ReportPageContext& page, const QString& label, const QString& value);
void drawReportNotesBox(ReportPageContext& page, const QString& title, const QString& body, const QColor& color);
// One row of a four-column validity table whose header the report draws.
void drawReportValidityRow(ReportPageContext& page, const QString& subsystem, const QString& status,
                           const QColor& statusColor, const QString& notes);
// A heading, then the image in a rounded frame of height frameHeight; the image is scaled to twice
// the frame's inner size.
void drawReportChartFrame(ReportPageContext& page, const QString& title, const QImage& chart, int frameHeight);
// One line of text from x on the baseline that ends the font's whole descent `gap` px above
// `limitY` (the rule under it), placed from the font's own metrics on the page, so that no glyph
// reaches the rule whichever font stands in for the one asked for. Returns the y of the line's
// capital tops, where whatever stands above it must end.
double drawReportLineAbove(QPainter& painter, const QFont& font, const QColor& color, double x, double limitY,
                           const QString& text, double gap = 1.0);
// The result-status box: "RESULT STATUS", the headline in the status colour over a rule at y + 34,
// then one label and value per row from y + 38, 14 px each; the cursor moves by 14 × rows + 56.
void drawReportStatusBox(ReportPageContext& page, const QString& headline, const QColor& color,
                         const std::vector<std::pair<QString, QString>>& rows);
// A verdict box 54 px tall: the capitals label from y + 5, the verdict in its colour ending above
// y + 34 and one detail line in (y + 34, 14 px), every glyph whole; the cursor moves by 62.
void drawReportVerdictBox(ReportPageContext& page, const QString& label, const QString& verdict, const QColor& color,
                          const QString& detail);
// Neither the cursor nor the page changes.
void drawReportMetricTile(ReportPageContext& page, int x, const QString& value, const QString& caption);
void drawReportFooter(ReportPageContext& page);

// The same elements under the names the motor reports use.
inline void drawReportRow(ReportPageContext& page, const QString& label, const QString& value) { drawReportKeyValue(page, label, value); }
inline void drawReportNoteBox(ReportPageContext& page, const QString& title, const QString& body, const QColor& color) { drawReportNotesBox(page, title, body, color); }
inline void drawReportMetricCard(ReportPageContext& page, int x, const QString& value, const QString& caption) { drawReportMetricTile(page, x, value, caption); }
inline void drawReportChart(ReportPageContext& page, const QString& title, const QImage& chart, int frameHeight) { drawReportChartFrame(page, title, chart, frameHeight); }

// "KVR Thrustloom v2.1.1  ·  Kavrel LLC", the product line under a report's title.
QString reportProductLine();

}  // namespace thlm
