#pragma once

// The small texts and settings of one 3-D vehicle flow solve: the model's names, the elapsed time,
// the mesh of a resolution preset, the progress lines and the outcome sentence.

#include "project/aero3d_settings.h"

#include <QString>
#include <QtGlobal>

namespace thlm {

// 1 "laminar Navier-Stokes", 2 "turbulent Navier-Stokes (Spalart-Allmaras)", else "inviscid Euler".
QString body3dModelName(int model);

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

}  // namespace thlm
