#pragma once

#include "ui/simple_line_chart.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

class QBoxLayout;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace thlm {

// A titled card ("card", "cardTitle", "cardSubtitle", "cardBody"); the body's layout comes back
// through `body`.
QWidget* uiCard(const QString& title, const QString& subtitle, QVBoxLayout*& body);
// A word-wrapped note in the cards' subtitle style ("cardSubtitle").
QLabel* uiSubtitleLabel(const QString& text = QString());
// A card holding a chart of a quantity over burn time ("Time (s)" across, `yTitle` up, 300 px high,
// "Solve to draw the curve." until it has data), added to `target`: stretched in a row, not in a
// column. The chart comes back through `chart`.
void uiAddTimeChartCard(const QString& title, const QString& subtitle, SimpleLineChart*& chart, const QString& yTitle,
                        QBoxLayout* target);
// A number above its title ("metricCard", "metricValue", "metricTitle"); the value label starts "--".
QWidget* uiMetricCard(const QString& title, QLabel*& value);

// A form row of a number field: the line edit (minimum width 160, "unitKind" = kind) comes back
// through `edit`; its word-wrapped label reads "%1 (%2)" with the unit of the kind in the current
// system and carries "baseLabel" and "unitKind", so that a change of unit system relabels it.
// Returns the label.
QLabel* uiFormRow(QFormLayout* layout, const QString& label, QLineEdit*& edit, const QString& text,
                  const QString& kind);

// A form layout added to `body`: contents margins 0 (`top` above), spacing 18 across and 10 down.
QFormLayout* uiAddForm(QBoxLayout* body, int top = 0);
// A form row made by uiFormRow whose field carries the tooltip of these lines.
QLineEdit* uiFormField(QFormLayout* form, const QString& label, const QString& text, const QString& kind,
                       const QStringList& toolTipLines);

// The text of an input field for an SI value of a quantity kind, in the current unit system:
// the fewest decimals (from the kind's first count) that read back within 1e-7 relative.
QString uiInputText(double value, const QString& kind);
// Reads a field's text back to SI. An unreadable field returns `fallback` and is noted in `bad`
// and `messages`.
double uiReadInput(QLineEdit* edit, const QString& kind, double fallback, const char* label, QList<QLineEdit*>& bad,
                   QList<QString>& messages);

// The path of an image asset, searched beside the executable and up the build tree; the first
// candidate when none exists.
QString uiAssetPath(const QString& name);

// Scroll-area wrappers named "appRoot" for page backgrounds.
QWidget* wrapInScrollArea(QWidget* page);
// The page as a main tab holds it: itself when it is a scroll area, else inside a frameless,
// widget-resizable scroll area, so that content taller or wider than the window scrolls inside
// the page instead of growing the window.
QWidget* scrollingPage(QWidget* page);
QWidget* makeScrollPage(QVBoxLayout*& layout);

// A two-column "Parameter" / "Value" table, read-only.
QTableWidget* makeParameterTable(int minimumHeight);
// Fills the table and sizes it to show every row without scrolling.
void setTableRows(QTableWidget* table, const QList<QPair<QString, QString>>& rows);
// Sizes each row to its wrapped text at the columns' widths and the table to show every row.
void fitParameterTableHeight(QTableWidget* table);

// A table-cell number with the fewest significant digits, from four, that read back within 5e-6.
QString numberCellText(double value);
// A mass with " kg" or " lb", four significant digits.
QString massText(double kg);

// The grey background curve of the previous solve, y scaled by `scale`.
SimpleChartSeries previousSolveSeries(const std::vector<double>& x, const std::vector<double>& y, double scale);

} // namespace thlm
