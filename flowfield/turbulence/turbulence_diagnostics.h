#pragma once

// What the closing phase of a steady solve says about the transported turbulence model and the
// wall: the equation's convergence and clamp verdicts, the eddy-viscosity fields of the final
// state, and the wall stations with y+, the wall-normal growth and the wall-quality verdict.
// Internal to the solver.

#include "flowfield/euler/euler_parallel.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace thlm {

struct EulerSolveContext;

// Clamping is significant when more than 1 % of the cells (rounded down) were clamped or invalid.
inline bool turbulenceClampingSignificant(std::int64_t cells, std::int64_t clampedOrInvalid)
{
    return cells > 0 && cells / 100 < clampedOrInvalid;
}

// The Spalart-Allmaras residual verdict and the last step's clamp counts (SA runs only).
void writeSaConvergence(EulerSolveContext& ctx);

// The eddy viscosity, viscosity ratio and effective viscosity of a RANS model's final state.
void writeRansEddyViscosityFields(EulerSolveContext& ctx);

// The verdict on the near-wall mesh from the y+ range of the wall stations and the wall-normal
// growth estimate; `sa` picks the Spalart-Allmaras wording. All warnings are non-blocking.
struct WallQualityVerdict {
    QString text;
    bool tooCoarse = false;
    bool bandChecked = false;
    QStringList warnings;
};
WallQualityVerdict classifyWallQuality(double minYPlus, double maxYPlus, bool growthAvailable, double growthRatio, bool sa);

// The wall stations of a converged viscous result, y+, the wall-normal growth and the wall quality;
// the unavailable texts otherwise.
void writeWallStations(EulerSolveContext& ctx);

}  // namespace thlm
