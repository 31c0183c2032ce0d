#pragma once

// The probe panel and the trace panel of the Flowfield Studio page, kept in step with the probes
// and trace seeds the picture widget owns. They read the widget and never change it.

class QLabel;
class QPushButton;
class QTableWidget;

namespace thlm {

class FlowfieldView;

struct FlowfieldProbePanel {
    QTableWidget* table = nullptr;  // "Name", "x (m)", "r (m)", "Mach", "p (Pa)", "T (K)"
    QLabel* countLabel = nullptr;
};

// Rebuilds the rows, the selection and the count label. The table's signals are blocked and
// `syncing` is set meanwhile, so the page's table slots do not rename or select a probe in return.
// Nothing happens without the table or the widget.
void refreshFlowfieldProbeTable(const FlowfieldProbePanel& panel, const FlowfieldView* view, bool& syncing);

struct FlowfieldTracePanel {
    QLabel* seedLabel = nullptr;
    QPushButton* playButton = nullptr;
};

// The seed count (or why traces cannot run) and the Play/Pause button, enabled with at least one
// seed on a 2-D Euler field.
void refreshFlowfieldTraces(const FlowfieldTracePanel& panel, const FlowfieldView* view);

}  // namespace thlm
