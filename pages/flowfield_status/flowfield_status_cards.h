#pragma once

// The four status cards beside the flowfield picture (guidance, monitor, mission control, mesh
// trust) as the page places and refreshes them: the flags every card builder takes, the
// mission-control card with its mesh-trust line, and the read-only text boxes in a container.
// The cards' wording is in the card builders; this file decides what they are given.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_trust.h"

#include <QString>
#include <vector>

class QLayout;
class QTextEdit;
class QWidget;

namespace thlm {

struct FlowfieldCardFlags {
    bool hasResult = false;
    bool stale = false;
    bool transientPlayback = false;
};

// Has result only when the picture shows the 2-D Euler field and the result is valid and marched.
FlowfieldCardFlags flowfieldCardFlags(bool viewShowsEulerField, const EulerSolverResult& result, bool resultStale,
                                      bool transientPlayback);

// The mission-control card followed, when levels are captured, by the escaped one-line mesh-trust
// summary in blue.
QString flowfieldMissionControlCardHtml(const EulerSolverResult& result, const FlowfieldMesh& mesh,
                                        const FlowfieldCardFlags& flags, const std::vector<MeshTrustLevel>& levels);

// The four card boxes of the page; any of them may be absent, and an absent one is left alone.
struct FlowfieldStatusCards {
    QTextEdit* guidance = nullptr;
    QTextEdit* monitor = nullptr;
    QTextEdit* missionControl = nullptr;
    QTextEdit* meshTrust = nullptr;
};

// Adds four read-only rich-text boxes, named "flowfieldGuidance", "flowfieldMonitor",
// "flowfieldMissionControl" and "flowfieldMeshTrust", in that order to the container's layout (a
// vertical layout is made when it has none) and returns them. A null container gives no boxes.
FlowfieldStatusCards addFlowfieldStatusCards(QWidget* container);

// One such read-only box, named `objectName`, added to the layout; none for a null layout.
QTextEdit* addFlowfieldStatusCard(QLayout* layout, const char* objectName);

// Fills every card that exists from the result, its mesh, the flags and the captured levels.
void updateFlowfieldStatusCards(const FlowfieldStatusCards& cards, const EulerSolverResult& result, const FlowfieldMesh& mesh,
                                const FlowfieldCardFlags& flags, const std::vector<MeshTrustLevel>& levels);

}  // namespace thlm
