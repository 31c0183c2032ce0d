#pragma once

// The parts of the Flowfield Studio page builder that live in their own files: the Solve section,
// the viewer card, and the change handlers of the setup, mesh and viewer controls.

#include "flowfield/views/flowfield_view_vocabulary.h"

#include <QList>

class QWidget;

class QVBoxLayout;

namespace thlm {

class MainWindow;
struct FlowfieldPageBuilder;
struct FlowfieldPages;
struct FlowfieldSetupChecks;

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
// The "Physics" group of the Setup section, its handlers, and its enabled states: the page is idle
// ready with a quasi-1D field, a preview mesh and no solve running.
void buildFlowfieldPhysicsControls(MainWindow& window, FlowfieldPageBuilder& builder);
void connectFlowfieldPhysicsHandlers(MainWindow& window);
void updateFlowfieldPhysicsControls(MainWindow& window, bool idleReady, bool steady);
// Remembers the setup controls of `sections` as they stand, for the reset of a project that enters
// the window (the execution path, a preference, is left out).
void rememberFlowfieldSetupDefaults(FlowfieldPages& page, const QList<QWidget*>& sections);
// The setup screens of the page as it stands (the verification status and the run strip's preflight
// judge the same setup): on the solved mesh, else on the preview mesh.
FlowfieldSetupChecks currentFlowfieldSetupChecks(const MainWindow& window);
// The quantities the probe callout chooser offers: every one but the exhaust fraction.
const QList<FlowfieldProbeValue>& flowfieldProbeOfferedValues();

}  // namespace thlm
