/*
 * Converts diagnostics data into chart series, table items and display text. The chart and table
 * functions replace what the widget showed before, so a refresh can call them repeatedly without a
 * clearing step. The formatters defined here check that a value is finite before printing it and
 * share one missing-value text. formatFlowfieldFieldValue chooses among them by field and leaves
 * pressure, temperature and velocity to the project's unit formatters.
 */
#include "pages/flowfield_status/diagnostics_helpers.h"

#include "ui/simple_line_chart.h"
#include "project/units.h"

#include <QTableWidget>
#include <QTableWidgetItem>

#include <cmath>

namespace thlm {
namespace {

const QString kMissing = QStringLiteral("--");

QString generalOrMissing(double value, int digits)
{
    return std::isfinite(value) ? QString::number(value, 'g', digits) : kMissing;
}

}  // namespace

void appendDiagnosticsSeries(QList<DiagnosticsSeries>& list, const DiagnosticsSeries& series)
{
    list.append(series);
}

void setDiagnosticsChart(SimpleLineChart* chart, const QString& title, const QList<DiagnosticsSeries>& series,
                         const QString& xTitle, const QString& yTitle, bool logY)
{
    if (!chart)
        return;
    QList<SimpleChartSeries> converted;
    converted.reserve(series.size());
    for (const DiagnosticsSeries& s : series) {
        SimpleChartSeries c;
        c.name = s.name;
        c.points = s.points;
        c.color = s.colour;
        c.dashed = false;
        converted.append(c);
    }
    chart->setTitle(title);
    chart->setAxisTitles(xTitle, yTitle);
    chart->setLogY(logY);
    // Both ranges are dropped before the new series arrive, so limits fixed for earlier data do
    // not frame this set.
    chart->clearXRange();
    chart->clearYRange();
    chart->setSeries(converted);
}

void fillDiagnosticsTable(QTableWidget* table, const QList<QStringList>& rows)
{
    if (!table)
        return;
    // Shrinking the count also removes surplus rows from the previous fill: going from 12 rows to
    // 9 deletes the last three with their items.
    table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        for (int j = 0; j < table->columnCount(); ++j) {
            // The table takes ownership in setItem and deletes the item it replaces, so nobody
            // should hold on to item pointers across a refresh.
            auto* item = new QTableWidgetItem(j < row.size() ? row.at(j) : QString());
            // Only the edit flag is cleared, so cells can still be selected and copied from.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(i, j, item);
        }
    }
}

// General notation switches to an exponent for large values: 1234567 with 4 digits gives
// "1.235e+06", while 1.225 with 5 digits stays "1.225".
QString formatNumberWithUnit(double value, int significantDigits, const QString& unit)
{
    if (!std::isfinite(value))
        return kMissing;
    const QString number = QString::number(value, 'g', significantDigits);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

// The sign is tested before rounding, so 0.4 counts as positive and is printed as "0" with its
// unit.
QString formatPositiveWithUnit(double value, const QString& unit)
{
    if (!std::isfinite(value) || value <= 0.0)
        return kMissing;
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', 0), unit);
}

QString formatMilliseconds(double ms)
{
    if (!std::isfinite(ms))
        return kMissing;
    // Precision on the exact value: 9.9999 ms is below 10 and keeps 3 decimals ("10.000 ms").
    return QStringLiteral("%1 ms").arg(QString::number(ms, 'f', ms < 10.0 ? 3 : 1));
}

QString formatFlowfieldFieldValue(FlowfieldField field, double value)
{
    switch (field) {
    case FlowfieldField::StaticPressure:
        return formatPressure(value);
    case FlowfieldField::StaticTemperature:
        return formatTemperature(value);
    case FlowfieldField::Velocity:
    case FlowfieldField::RadialVelocity:
        return formatVelocity(value);
    case FlowfieldField::Density:
        return formatNumberWithUnit(value, 5, QStringLiteral("kg/m^3"));
    case FlowfieldField::DensityGradient:
        return formatNumberWithUnit(value, 4, QStringLiteral("kg/m^4"));
    case FlowfieldField::EddyViscosity:
    case FlowfieldField::EffectiveViscosity:
        return formatNumberWithUnit(value, 5, QStringLiteral("Pa-s"));
    case FlowfieldField::Vorticity:
        return formatNumberWithUnit(value, 4, QStringLiteral("1/s"));
    case FlowfieldField::ExhaustFraction:
        return generalOrMissing(value, 3);
    case FlowfieldField::TurbulentKineticEnergy:
        return formatNumberWithUnit(value, 5, QStringLiteral("m^2/s^2"));
    case FlowfieldField::SpecificDissipationRate:
        return formatNumberWithUnit(value, 5, QStringLiteral("1/s"));
    // A field without its own case lands here and is shown with 4 digits and no unit, which also
    // applies to any field added to the enum later.
    default:
        return generalOrMissing(value, 4);
    }
}

}  // namespace thlm
