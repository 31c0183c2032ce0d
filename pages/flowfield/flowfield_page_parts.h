#pragma once

// The parts of the Flowfield Studio page builder that live in their own files: the Solve section,
// the viewer card, and the change handlers of the setup, mesh and viewer controls.

class QVBoxLayout;

namespace thlm {

class MainWindow;
struct FlowfieldPageBuilder;

void buildFlowfieldSolveControls(MainWindow& window, FlowfieldPageBuilder& builder);
void buildFlowfieldViewerCard(MainWindow& window, FlowfieldPageBuilder& builder, QVBoxLayout* body);
void connectFlowfieldSetupHandlers(MainWindow& window);

}  // namespace thlm
