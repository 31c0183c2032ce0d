#pragma once

// The small texts and settings of one 3-D vehicle flow solve: the model's names, the elapsed time,
// the mesh of a resolution preset, the progress lines, the outcome sentence, and the sentences of
// the card's summary for a pitch rate and the motor's jet.

#include "project/aero3d_settings.h"

#include <QString>
#include <QtGlobal>

namespace thlm {

struct EngineSolveResult;

namespace aero3d {
struct FlowResult;
}

// 1 "laminar Navier-Stokes", 2 "turbulent Navier-Stokes (Spalart-Allmaras)", else "inviscid Euler".
QString body3dModelName(int model);

// What the Aerodynamics card says before a flow is solved, whichever model is chosen.
inline constexpr char kAerodynamicsEmptyHint[] = "Solve at a Mach number, or run a Mach sweep.";

// "mm:ss", minutes not wrapped at 60.
QString formatElapsedMinutesSeconds(qint64 milliseconds);

// The body mesh of the card's resolution presets: Standard scaled by f (0.5 Coarse, 1 Standard,
// 1.5 Fine, 2 Very fine), counts rounded half away from zero; a viscous solve gets its first cell
// (in µm) and the real base, an inviscid one a sting.
aero3d::MeshSettings body3dPresetMeshSettings(double f, bool viscous, double viscousFirstCellMicrons = 20.0);

// The progress lines: the stage, the iteration and update RMS, the elapsed time and the cancel note.
QString body3dProgressText(const QString& stage, int iterationLimit, int iteration, double updateRms,
                           double tolerance, qint64 elapsedMs, bool cancelled);

// "Converged after …" or "NOT CONVERGED: stopped after …".
QString body3dOutcomeText(bool converged, int iterations, int limit, double updateRms, double tolerance,
                          const QString& elapsed);

// A pitching moment as "%1 N·m" or, in US units, "%1 lbf·ft" (four significant digits).
QString momentText(bool si, double newtonMetres);

// The summary's pitch-rate sentence, with its leading space; empty at no pitch rate.
QString body3dPitchRateText(double pitchRateRadS);

// The summary's motor-jet sentence, with its leading space, from the solver's figures of the jet
// and the motor model's thrust at the same burn instant; empty without the jet.
QString body3dJetText(const aero3d::FlowResult& result, double motorThrustN);

// The motor model's thrust at the burn instant chosen for the motor's flow: the burn curve's thrust
// at the site's pressure at that instant, else the result's thrust at ambient pressure.
double motorThrustAtFlowInstantN(const EngineSolveResult& result);

}  // namespace thlm
