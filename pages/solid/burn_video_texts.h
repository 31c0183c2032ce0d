#pragma once

#include <QString>

namespace thlm {

struct BurnVideoResult;
struct EulerSolverSettings;
struct FlowfieldMeshSettings;

// The twelve colour maps of the flow pictures, by number.
QString burnVideoPaletteName(int palette);
inline constexpr int kBurnVideoPaletteCount = 12;

// "<project>_burn.mp4": every run of characters other than ASCII letters, digits, "_" and "-"
// made one "_"; "motor" for an empty name.
QString burnVideoFileName(const QString& projectName);
// The status line after a video was made.
QString burnVideoSavedText(const BurnVideoResult& result);
// Added to the page flow's note when the port is solved and the page's flow has no plume: the port's
// mesh then stands for the nozzle and no nozzle-and-plume solve is made.
QString burnVideoPortHoldsTheNozzleText();
// The note under the dialog's flow choice when the Nozzle and plume page's flow is used: "<model>,
// <cells> cells, plume L × R exit diameters (or nozzle only), <backend>".
QString burnVideoPageFlowSummary(const EulerSolverSettings& solver, const FlowfieldMeshSettings& mesh);

} // namespace thlm
