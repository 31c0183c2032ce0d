#pragma once

// The window's side of solving a kept wind-tunnel study again, and the self-tests' read-outs of
// the present 3-D solve and their call of every flow-solve entry. They work on the window through
// its public members; the definitions compile into the window library with the Flight tab's other
// window methods (main_window_flight_studio_again.cpp, main_window_flight_studio_tests.cpp).

#include <QString>
#include <QtGlobal>

namespace thlm {

class MainWindow;
namespace aero3d {
struct FlowResult;
}
namespace studio {
struct TunnelRequest;
}

// Solves kept study `index` again from its record alone, under the one-flow-solve guard:
// interactive on a worker under a progress dialog with Cancel and a comparison box after, else on
// the calling thread without dialogs. Nothing of the present vehicle, flow or record changes.
// `out` and `error` may be null; refusals are lower-case sentences.
bool solveKeptStudyAgain(MainWindow& window, int index, bool interactive, aero3d::FlowResult* out, QString* error);

// The cell count and description of the present 3-D mesh; 0 and empty when there is none.
qsizetype testBody3dCells(const MainWindow& window);
QString testBody3dMeshStatus(const MainWindow& window);

// Calls every flow-solve entry of the window once, so that a test holding the one-solve guard can
// see each of them refuse and start nothing. It reports nothing itself.
void testCallFlowSolveEntries(MainWindow& window, const studio::TunnelRequest& request);

}  // namespace thlm
