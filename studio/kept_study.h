#pragma once

// What the studio shows of the project's kept wind-tunnel solves, and the checks a kept solve must
// pass before it is meshed and solved again: a project file may carry any counts, so the mesh
// settings are held to the 3-D mesh's least values and the cells to what the computer can hold.

#include "project/wind_tunnel_study.h"

#include <QString>

#include <cstdint>

namespace thlm::studio {

// The cells of the half-model mesh of the settings: N_phi (N_r N_x + N_c N_b), with N_c 0 for a
// sting. Computed in 64 bits; negative counts give 0.
qint64 keptStudyCells(const aero3d::MeshSettings& settings, bool sting);

// The cells a computer of the given memory can hold in one 3-D solve (a bound of bytes per cell
// for the solution, its updates and the implicit march's blocks, in half the memory).
qint64 cellsThatFit(std::uint64_t memoryBytes);
inline constexpr std::uint64_t kSolveBytesPerCell = 4096;

// Empty when the kept solve can be meshed again as recorded; otherwise the sentence that refuses
// it: no recorded vehicle or settings, counts below the mesh's least values, or more cells than fit.
QString keptStudySolveProblem(const WindTunnelStudy& study, std::uint64_t memoryBytes);

// Whether the kept solve can be put back or solved again: it recorded its vehicle.
bool keptStudyRecreatable(const WindTunnelStudy& study);

// One rich-text line of the studio's list: the name or description, escaped, and its conditions.
QString keptStudyLine(const WindTunnelStudy& study);

}  // namespace thlm::studio
