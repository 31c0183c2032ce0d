/*
 * Copies the flowfield view's probes and trace seeds into page widgets, in one direction only: the
 * view comes in as a const pointer and the panel structs carry the widgets to fill. The two
 * refresh functions are independent and keep nothing between calls, so the caller has to run them
 * again after the probes, seeds or selection change.
 */
#include "pages/flowfield_status/probe_trace_panels.h"

#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield_status/status_card_html.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace thlm {
namespace {

QString valueText(double value, int decimals)
{
    return std::isfinite(value) ? fixedText(value, decimals) : QStringLiteral("n/a");
}

QString countText(int n, const char* noun)
{
    return QStringLiteral("%1 %2%3").arg(QString::number(n), QLatin1String(noun), n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

void refreshFlowfieldProbeTable(const FlowfieldProbePanel& panel, const FlowfieldView* view, bool& syncing)
{
    QTableWidget* table = panel.table;
    if (!table || !view)
        return;
    // The earlier blocked state is kept and restored at the end, so a caller that had already
    // blocked the table gets it back still blocked; syncing, by contrast, ends as false.
    const bool wasBlocked = table->blockSignals(true);
    syncing = true;
    const int n = view->probeCount();
    table->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        const FlowfieldView::PinnedProbe* probe = view->probe(i);
        const FlowfieldProbeSample s = view->probeSample(i);
        // The cell order has to match the table's columns. A null probe pointer gets a name from
        // its row, so row 0 reads P1.
        const QString cells[] = {probe ? probe->name : QStringLiteral("P%1").arg(i + 1),
                                 valueText(s.x, 4),
                                 valueText(s.r, 4),
                                 valueText(s.mach, 3),
                                 valueText(s.pressure, 0),
                                 valueText(s.temperature, 1)};
        // setItem hands the new item to the table, which deletes the one it replaces; the second
        // bound keeps items out of columns the table does not have.
        for (int column = 0; column < 6 && column < table->columnCount(); ++column)
            table->setItem(i, column, new QTableWidgetItem(cells[column]));
    }
    const int selected = view->selectedProbeIndex();
    if (selected >= 0 && selected < n)
        table->selectRow(selected);
    else
        table->clearSelection();
    if (panel.countLabel)
        panel.countLabel->setText(countText(n, "probe"));
    syncing = false;
    table->blockSignals(wasBlocked);
}

void refreshFlowfieldTraces(const FlowfieldTracePanel& panel, const FlowfieldView* view)
{
    if (!view)
        return;
    const int n = view->traceSeedCount();
    const bool available = view->traceFieldAvailable();
    if (panel.seedLabel)
        panel.seedLabel->setText(available ? countText(n, "seed") : QStringLiteral("traces need a 2D Euler result"));
    if (panel.playButton) {
        panel.playButton->setText(view->traceAnimationOn() ? QStringLiteral("Pause") : QStringLiteral("Play"));
        panel.playButton->setEnabled(n >= 1 && available);
    }
}

}  // namespace thlm
