#pragma once

// The parts of the Flowfield Studio page builder that live in their own files: the Solve section,
// the viewer card, and the change handlers of the setup, mesh and viewer controls.

#include "flowfield/views/flowfield_view_vocabulary.h"

#include <QList>

class QVBoxLayout;

namespace thlm {

class MainWindow;
struct FlowfieldPageBuilder;

void buildFlowfieldSolveControls(MainWindow& window, FlowfieldPageBuilder& builder);
void buildFlowfieldViewerCard(MainWindow& window, FlowfieldPageBuilder& builder, QVBoxLayout* body);
void connectFlowfieldSetupHandlers(MainWindow& window);
// The "Probes" and "Traces" tabs under the picture, wired to the view's change callbacks.
void buildFlowfieldInspectTabs(MainWindow& window, QVBoxLayout* body);
// The "Overlays" and "Color" groups of the Results Viewer section.
void buildFlowfieldDisplayControls(MainWindow& window, FlowfieldPageBuilder& builder);
void connectFlowfieldDisplayControls(MainWindow& window);
// Enables the particle and overlay controls only on a current, marched 2-D field.
void updateFlowfieldOverlayControls(MainWindow& window);
// The "Domain" rows of the plume-domain presets and the auto-size.
void buildFlowfieldPlumeDomainControls(MainWindow& window, FlowfieldPageBuilder& builder);
// The plume tools are usable with a quasi-1D field and no solve running; the guides need a solved
// plume domain.
void updateFlowfieldPlumeDomainControls(MainWindow& window);
// The quantities the probe callout chooser offers: every one but the exhaust fraction.
const QList<FlowfieldProbeValue>& flowfieldProbeOfferedValues();

}  // namespace thlm
