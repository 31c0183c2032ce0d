#pragma once

// The window's side of solving a kept wind-tunnel study again. It works on the window through its
// public members; the definition compiles into the window library with the Flight tab's other
// window methods (main_window_flight_studio_again.cpp).

#include <QString>

namespace thlm {

class MainWindow;
namespace aero3d {
struct FlowResult;
}

// Solves kept study `index` again from its record alone, under the one-flow-solve guard:
// interactive on a worker under a progress dialog with Cancel and a comparison box after, else on
// the calling thread without dialogs. Nothing of the present vehicle, flow or record changes.
// `out` and `error` may be null; refusals are lower-case sentences.
bool solveKeptStudyAgain(MainWindow& window, int index, bool interactive, aero3d::FlowResult* out, QString* error);

}  // namespace thlm
