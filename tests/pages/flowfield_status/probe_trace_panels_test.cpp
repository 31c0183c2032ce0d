/*
 * Runs the probe-table and trace-row refresh functions on real Qt widgets and a real
 * FlowfieldView, then reads back what the widgets show. The view holds the probes, the selection
 * and the trace seeds, and a refresh copies from it into the widgets, so each test changes the
 * view first, refreshes, and then checks. The caller owns the syncing flag, which must be false
 * again after a refresh.
 */
#include "pages/flowfield_status/probe_trace_panels.h"

#include "flowfield/views/flowfield_view.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// A quasi-1D nozzle to place probes in: 0.3 m long, radius 0.1 to 0.2 m.
FlowfieldSolution nozzle()
{
    FlowfieldSolution s;
    s.valid = true;
    for (int i = 0; i <= 10; ++i) {
        FlowfieldStation st;
        st.xM = 0.03 * i;
        st.wallRadiusM = 0.1 + 0.01 * i;
        st.areaM2 = 3.14159 * st.wallRadiusM * st.wallRadiusM;
        // Mach climbs from 0.2 to 2.2 while pressure falls from 1e6 to about 9.1e4 Pa, so a value
        // sampled at one x differs from its neighbours.
        st.mach = 0.2 + 0.2 * i;
        st.pressurePa = 1e6 / (1.0 + i);
        st.temperatureK = 3000.0 - 100.0 * i;
        st.densityKgM3 = 1.0;
        st.velocityMS = 300.0 * i;
        s.stations.push_back(st);
    }
    return s;
}

TEST(FlowfieldProbePanel, CountsRowsAndSelectionWithoutTouchingTheWidget)
{
    FlowfieldView view;
    view.setSolution(nozzle());
    QTableWidget table(0, 6);
    QLabel count;
    bool syncing = false;
    const FlowfieldProbePanel panel{&table, &count};
    refreshFlowfieldProbeTable(panel, &view, syncing);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(count.text(), QStringLiteral("0 probes"));

    // The returned index is asserted because the lines below address the probe and its table row
    // by it.
    ASSERT_EQ(view.addProbe(0.1, 0.02), 0);
    view.setSelectedProbe(-1);
    int changes = 0;
    // Connected before the refresh, so an itemChanged signal that escapes while the cells are
    // filled is counted.
    QObject::connect(&table, &QTableWidget::itemChanged, [&changes] { ++changes; });
    refreshFlowfieldProbeTable(panel, &view, syncing);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(count.text(), QStringLiteral("1 probe"));
    EXPECT_TRUE(table.selectedItems().isEmpty());
    EXPECT_EQ(changes, 0);  // signals blocked while rebuilding
    EXPECT_FALSE(syncing);
    EXPECT_FALSE(table.signalsBlocked());
    ASSERT_NE(view.probe(0), nullptr);
    EXPECT_EQ(table.item(0, 0)->text(), view.probe(0)->name);
    // Metres with four decimals beside either unit system; a value the view has no field for
    // reads "n/a".
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::UsCustomary, EngineeringUnitSystem::Si}) {
        const UnitSystemScope scope(system);
        refreshFlowfieldProbeTable(panel, &view, syncing);
        const FlowfieldProbeSample sample = view.probeSample(0);
        EXPECT_EQ(table.item(0, 1)->text(), QString::number(sample.x, 'f', 4));
        EXPECT_EQ(table.item(0, 2)->text(), QString::number(sample.r, 'f', 4));
        // Pressure is shown without decimals. The expected text is chosen from the sample itself,
        // so the check holds whether or not the view has a pressure here.
        EXPECT_EQ(table.item(0, 4)->text(),
                  std::isfinite(sample.pressure) ? QString::number(sample.pressure, 'f', 0) : QStringLiteral("n/a"));
    }
    // Rebuilding the table must not push a selection back into the view.
    EXPECT_EQ(view.selectedProbeIndex(), -1);

    ASSERT_EQ(view.addProbe(0.2, 0.01), 1);
    view.setSelectedProbe(1);
    refreshFlowfieldProbeTable(panel, &view, syncing);
    EXPECT_EQ(count.text(), QStringLiteral("2 probes"));
    ASSERT_FALSE(table.selectedItems().isEmpty());
    EXPECT_EQ(table.selectedItems().first()->row(), 1);
    EXPECT_EQ(view.selectedProbeIndex(), 1);

    refreshFlowfieldProbeTable({nullptr, &count}, &view, syncing);  // no table: nothing
    EXPECT_EQ(count.text(), QStringLiteral("2 probes"));
}

TEST(FlowfieldTracePanel, NeedsAnEulerFieldAndASeed)
{
    FlowfieldView view;
    QLabel seeds;
    QPushButton play;
    refreshFlowfieldTraces({&seeds, &play}, &view);
    EXPECT_EQ(seeds.text(), QStringLiteral("traces need a 2D Euler result"));
    EXPECT_EQ(play.text(), QStringLiteral("Play"));
    EXPECT_FALSE(play.isEnabled());
    // A seed alone is not enough: without an Euler result the label still names the missing result
    // and Play stays disabled.
    view.addTraceSeed(0.1, 0.01);
    refreshFlowfieldTraces({&seeds, &play}, &view);
    EXPECT_EQ(seeds.text(), QStringLiteral("traces need a 2D Euler result"));
    EXPECT_FALSE(play.isEnabled());
    refreshFlowfieldTraces({&seeds, &play}, nullptr);  // no widget: unchanged
    EXPECT_EQ(seeds.text(), QStringLiteral("traces need a 2D Euler result"));
}

}  // namespace
}  // namespace thlm
