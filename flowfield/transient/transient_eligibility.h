#pragma once

// The pre-launch verdict of a time-accurate run, and the estimate of the memory its saved frames and
// step history take. The page asks before launching and the march asks again as its first step, so
// a refused run never marches.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/transient/transient_settings.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

struct TransientEligibility {
    bool eligible = false;
    TransientBlockReason reason = TransientBlockReason::None;
    QString message;
};

// The first failing check decides; every check has its own sentence. Queries wall distances (SA,
// SST), the GPU device record and the physical memory; otherwise pure.
TransientEligibility checkTransientEligibility(const EulerSolverSettings& steady, const TransientSolveSettings& transient,
                                               const FlowfieldMesh& mesh, const std::vector<BcProfileBinding>& bindings);

// Accepted steps the settings imply: ceil(final time / fixed dt) (at most the step limit) for a
// fixed-dt run with a final time, else the step limit, else 0 (a CFL-limited run that stops only at
// a final time).
std::int64_t estimateTransientPhysicalSteps(const TransientSolveSettings& settings);

// Every how many accepted steps the step history keeps a record, so that it stays within 1024.
std::int64_t transientStepHistoryStride(const TransientSolveSettings& settings);

// MB (2^20 bytes) of the frames and history the settings would store for `cells` cells.
double estimateTransientFrameMemoryMB(int cells, const TransientSolveSettings& settings,
                                      FlowfieldTurbulenceModel model);

// Bytes one stored frame holds per cell: the conserved state, plus ν̃ and μt (SA) or k, ω and μt (SST).
int transientFrameBytesPerCell(FlowfieldTurbulenceModel model);

constexpr int kTransientStepHistoryCap = 1024;
constexpr int kTransientStepRecordBytes = 128;

}  // namespace thlm
