#pragma once

// Solving a kept wind-tunnel study again from its record alone: the mesh and flow settings the
// record gives back (nothing from the present card or flight), and the lines that set the new
// result beside the recorded one.

#include "project/aero3d_settings.h"
#include "project/wind_tunnel_study.h"

#include <QString>

namespace thlm {

namespace aero3d {
struct FlowResult;
}

// Empty when the record can be meshed and solved again as recorded; otherwise the sentence that
// refuses it before anything is built: no vehicle or settings, the motor's jet, counts below the
// mesh's least values or lengths that are not above 0, or more cells than the memory guard of
// every 3-D solve lets this computer hold (`physicalBytes`, 0 when unknown). A project file may
// carry any counts, so the cells are counted without overflow.
QString keptStudySolveProblem(const WindTunnelStudy& study, double physicalBytes);

// The cells of the record's half-model mesh, N_phi (N_r N_x + N_c N_b) with N_c 0 for a sting, as a
// double so that no count overflows; negative counts give 0.
double keptStudyCells(const WindTunnelStudy& study);

// 2 for "turbulent", 1 for "laminar", 0 for any other word.
int keptStudyModelIndex(const QString& word);

// The record's mesh settings with its sting switch: the mesh it was solved on.
aero3d::MeshSettings keptStudyMeshSettings(const WindTunnelStudy& study);

// Default flow settings with the record's model, conditions, moment reference and every recorded
// solver value; the jet stays off and no callback is set.
aero3d::FlowSettings keptStudyFlowSettings(const WindTunnelStudy& study);

// The comparison shown after the solve, one line each: the conditions, the two convergences with
// their builds, C_N, C_A and C_m recorded and now, the centres of pressure when both are finite,
// and that nothing present changed.
QString keptStudyAgainText(const WindTunnelStudy& study, const aero3d::FlowResult& now, const QString& buildNow);

}  // namespace thlm
