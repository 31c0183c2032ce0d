/*
 * Tests the small helpers behind the diagnostics view: text formatters for numbers, the routine
 * that fills a table from string rows, and the pair that collects line series and hands them to a
 * chart. The formatters are compared with exact strings, so digits, unit spelling and the "--" for
 * a missing value are all fixed here. The table and chart tests first put the widget into a state
 * that the helper must undo or replace, then read the widget back. Both widget helpers must also
 * accept a null widget.
 */
#include "pages/flowfield_status/diagnostics_helpers.h"

#include "ui/simple_line_chart.h"

#include <gtest/gtest.h>

#include <QTableWidget>

#include <limits>

namespace thlm {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(FlowfieldDiagnosticsHelpers, ValueFormatters)
{
    struct Case {
        QString got;
        const char* want;
    };
    // Milliseconds have three decimals below 10 and one from 10 on. The positive formatter treats
    // zero and negative values as missing, like infinity. The general one counts significant
    // digits: 12.345678 gives 12.35 with four and 12.346 with five, and an empty unit leaves no
    // trailing space.
    const Case cases[] = {
        // The precision is chosen on the exact value, not on the rounded text.
        {formatMilliseconds(9.9999), "10.000 ms"},
        {formatMilliseconds(10.0), "10.0 ms"},
        {formatMilliseconds(0.01234), "0.012 ms"},
        {formatMilliseconds(kInf), "--"},
        {formatMilliseconds(kNan), "--"},
        {formatPositiveWithUnit(1234.6, QStringLiteral("cell-iters/s")), "1235 cell-iters/s"},
        {formatPositiveWithUnit(0.0, QStringLiteral("cell-iters/s")), "--"},
        {formatPositiveWithUnit(-5.0, QStringLiteral("face-iters/s")), "--"},
        {formatPositiveWithUnit(kInf, QStringLiteral("face-iters/s")), "--"},
        {formatNumberWithUnit(12.345678, 4, QStringLiteral("deg")), "12.35 deg"},
        {formatNumberWithUnit(12.345678, 5, QString()), "12.346"},
        {formatNumberWithUnit(1.5e-7, 4, QStringLiteral("kg/s")), "1.5e-07 kg/s"},
        {formatNumberWithUnit(kNan, 4, QStringLiteral("kg/s")), "--"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

TEST(FlowfieldDiagnosticsHelpers, FieldValuesByField)
{
    EXPECT_EQ(formatFlowfieldFieldValue(FlowfieldField::Density, 1.234567), QStringLiteral("1.2346 kg/m^3"));
    EXPECT_EQ(formatFlowfieldFieldValue(FlowfieldField::DensityGradient, 123.456), QStringLiteral("123.5 kg/m^4"));
    EXPECT_EQ(formatFlowfieldFieldValue(FlowfieldField::EddyViscosity, 1.5e-5), QStringLiteral("1.5e-05 Pa-s"));
    // Four significant digits cannot hold the five digits before the point, so 12345.6 switches to
    // exponent form.
    EXPECT_EQ(formatFlowfieldFieldValue(FlowfieldField::Vorticity, 12345.6), QStringLiteral("1.235e+04 1/s"));
    EXPECT_EQ(formatFlowfieldFieldValue(FlowfieldField::ExhaustFraction, 0.12345), QStringLiteral("0.123"));
    EXPECT_EQ(formatFlowfieldFieldValue(FlowfieldField::Mach, 3.14159), QStringLiteral("3.142"));
    // Trailing zeros are dropped, so 2.0 appears as a bare 2.
    EXPECT_EQ(formatFlowfieldFieldValue(FlowfieldField::TurbulentKineticEnergy, 2.0), QStringLiteral("2 m^2/s^2"));
    EXPECT_EQ(formatFlowfieldFieldValue(FlowfieldField::SpecificDissipationRate, 2.0), QStringLiteral("2 1/s"));
    // Every field that does not go through a unit formatter shows "--" for a missing value.
    for (FlowfieldField f : {FlowfieldField::Mach, FlowfieldField::AreaRatio, FlowfieldField::TurbViscosityRatio,
                             FlowfieldField::PressureCoefficient, FlowfieldField::ExhaustFraction, FlowfieldField::Density,
                             FlowfieldField::Vorticity})
        EXPECT_EQ(formatFlowfieldFieldValue(f, kNan), QStringLiteral("--")) << static_cast<int>(f);
}

TEST(FlowfieldDiagnosticsHelpers, TableRowsAreCutPaddedReadOnlyAndShrink)
{
    QTableWidget table(0, 3);
    // The table's own three columns set the width: the fourth text of the first row is cut, while
    // the one-text row and the empty row are padded.
    fillDiagnosticsTable(&table, {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("extra")},
                                  {QStringLiteral("short")},
                                  {}});
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.item(0, 2)->text(), QStringLiteral("c"));
    EXPECT_EQ(table.item(1, 0)->text(), QStringLiteral("short"));
    // Padding must create real items with empty text, not leave cells without an item; the loop
    // below dereferences all nine.
    ASSERT_NE(table.item(1, 2), nullptr);
    EXPECT_TRUE(table.item(1, 2)->text().isEmpty());
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_FALSE(table.item(i, j)->flags() & Qt::ItemIsEditable);
    // Filling again replaces the content: the row count falls from three to one, so no rows of the
    // earlier fill stay behind.
    fillDiagnosticsTable(&table, {{QStringLiteral("only")}});
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("only"));
    // A null table is ignored; the test passes here by returning without a crash.
    fillDiagnosticsTable(nullptr, {{QStringLiteral("ignored")}});
}

TEST(FlowfieldDiagnosticsHelpers, ChartSetUpClearsFixedRangesAndDrawsSolidLines)
{
    SimpleLineChart chart;
    // Both axes are fixed beforehand, so the checks below prove that the set-up released them and
    // did not merely find them free.
    chart.setXRange(0.0, 1.0);
    chart.setYRange(0.0, 1.0);
    QList<DiagnosticsSeries> series;
    appendDiagnosticsSeries(series, {QStringLiteral("density"), {QPointF(1, 1e-2), QPointF(2, 1e-3)}, QColor("#1a7f37")});
    appendDiagnosticsSeries(series, {QStringLiteral("energy"), {QPointF(1, 1e-1)}, QColor("#b3261e")});
    // The size is asserted, not just expected, because the checks further down index into series
    // copied from this list.
    ASSERT_EQ(series.size(), 2);
    setDiagnosticsChart(&chart, QStringLiteral("Convergence"), series, QStringLiteral("Iteration"), QStringLiteral("norm"), true);
    EXPECT_FALSE(chart.xRangeFixed());
    EXPECT_FALSE(chart.yRangeFixed());
    EXPECT_EQ(chart.title(), QStringLiteral("Convergence"));
    ASSERT_EQ(chart.series().size(), 2);
    EXPECT_EQ(chart.series()[0].name, QStringLiteral("density"));
    EXPECT_EQ(chart.series()[0].points.size(), 2);
    EXPECT_EQ(chart.series()[1].color, QColor("#b3261e"));
    for (const SimpleChartSeries& s : chart.series())
        EXPECT_FALSE(s.dashed);
    setDiagnosticsChart(nullptr, QStringLiteral("ignored"), series, QString(), QString(), false);
}

}  // namespace
}  // namespace thlm
