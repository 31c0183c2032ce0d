#pragma once

// How far a finished time-accurate run can be trusted: the first non-physical cell of a failed
// step, the frame-0 check, a saved-frame heuristic for waves returning from the open boundaries,
// and the display texts and frame-sequence manifest built from a result.

#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_records.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

// Fills the first-bad-cell fields from the first cell (index order) that fails the physicality
// test; does nothing when they are already set or every cell passes. ν̃ (SA) or k and ω (SST) may be
// empty for the other models.
void diagnoseNonPhysicalCell(TransientSolveResult& result, const FlowfieldMesh& mesh,
                             const std::vector<EulerConservedState>& state, const std::vector<double>& nuTilde,
                             const std::vector<double>& k, const std::vector<double>& omega);

// Where x lies relative to the throat at throatX.
QString transientCellRegion(double x, double throatX);

// Frame-0 fields and warnings.
void checkTransientFrameZero(TransientSolveResult& result);

// Fills result.boundaryReflection from the saved frames.
void boundaryReflectionHeuristic(TransientSolveResult& result, const FlowfieldMesh& mesh,
                                 const FlowfieldSolution& reference);

// The one warning the march adds for an available heuristic, or empty.
QString boundaryReflectionWarning(const TransientSolveResult& result);

QString transientTurbulenceClampSummaryText(const TransientSolveResult& result);
QString transientGpuResidencyRowText(const TransientSolveResult& result);
QString transientGpuClampWrapNote(std::int64_t cells, bool twoCounters);

QString transientFrameSequenceMetadataText(const TransientSolveResult& result, const QString& scalarName,
                                           int firstFrame, int lastFrame, int stride, int fps, int width, int height,
                                           bool fixedScale, double fixedMin, double fixedMax, bool exportCanceled,
                                           const QString& exportError, const std::vector<int>& framesWritten);

}  // namespace thlm
