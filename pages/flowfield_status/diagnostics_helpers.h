#pragma once

// The small operations the flowfield diagnostics view fills its charts, tables and value cells
// with: one chart set-up (automatic ranges every time, series never dashed), one read-only table
// filler and the value formatters ("--" for a value that cannot be shown, fixed precisions per
// quantity, C-locale numbers).

#include "flowfield/mesh/flowfield_field.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QTableWidget;
class SimpleLineChart;

namespace thlm {

// One chart series of the diagnostics refresh: name, points in the order added, colour.
struct DiagnosticsSeries {
    QString name;
    QList<QPointF> points;
    QColor colour;
};

void appendDiagnosticsSeries(QList<DiagnosticsSeries>& list, const DiagnosticsSeries& series);

// Sets title, axis titles and log-y, clears any fixed x or y range, then sets the series as solid
// lines. A null chart is ignored.
void setDiagnosticsChart(SimpleLineChart* chart, const QString& title, const QList<DiagnosticsSeries>& series,
                         const QString& xTitle, const QString& yTitle, bool logY);

// Sets the row count to the rows given and a new read-only item in every cell below the table's
// column count: a shorter row leaves empty cells, a longer one loses its extra cells. A null table
// is ignored.
void fillDiagnosticsTable(QTableWidget* table, const QList<QStringList>& rows);

// "--" when not finite; else the value in general notation with that many significant digits,
// then " " and the unit when there is one.
QString formatNumberWithUnit(double value, int significantDigits, const QString& unit);

// "%1 %2" in fixed 0 for a positive finite value; "--" for zero, negative or non-finite values.
QString formatPositiveWithUnit(double value, const QString& unit);

// "--" when not finite; "%1 ms" in fixed 3 below 10 ms and fixed 1 from 10 ms, decided on the
// exact value.
QString formatMilliseconds(double ms);

// The display text of one field value: pressure, temperature and velocity in the engineering
// units of the project's formatters, every other field in SI.
QString formatFlowfieldFieldValue(FlowfieldField field, double value);

}  // namespace thlm
