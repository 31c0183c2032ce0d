/*
 * Runs the transported turbulence model as a stage of the CPU march, with its bookkeeping in
 * ctx.turbulenceRecords. prepareMarchTurbulence must come first: it selects the model and fills
 * the initial fields. In each iteration advanceMarchTurbulence then steps the model and stores the
 * outcome in rec.last, which recordMarchTurbulenceResiduals turns into normalised residuals. A
 * null rec.model makes the two later calls do nothing.
 */
#include "flowfield/turbulence/march_turbulence_stage.h"

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

void prepareMarchTurbulence(EulerSolveContext& ctx)
{
    MarchTurbulenceRecords& rec = ctx.turbulenceRecords;
    // Clears counters, bests and normalisers of an earlier solve before any return, so a run
    // without a model cannot see stale records.
    rec = {};
    if (!ctx.rans || !ctx.viscous.active)
        return;
    rec.model = findMarchTurbulenceModel(ctx.settings.turbulenceModel);
    if (!rec.model)
        return;
    const auto start = std::chrono::steady_clock::now();
    MarchTurbulenceFields& f = ctx.turbulence;
    f.model = rec.model->model;
    setMarchTurbulenceFaceCorrection(f, ctx.viscous.faceViscGeom);
    // Writes the starting eddy viscosity into the same array that each later step updates. The
    // model's wall distances must already be set.
    rec.model->initialize(f, ctx.march.U, ctx.settings, ctx.viscous.eddyViscosity);
    ctx.viscous.coupling = ViscousEddyCoupling::Rans;
    ctx.result.profile.solveInitializationMs += eulerElapsedMs(start);
}

bool advanceMarchTurbulence(EulerSolveContext& ctx, double cfl)
{
    MarchTurbulenceRecords& rec = ctx.turbulenceRecords;
    if (!rec.model)
        return true;
    const EulerMarchState& m = ctx.march;
    MarchTurbulenceInputs in;
    in.connectivity = &ctx.connectivity;
    in.W = &m.W;
    in.gradUx = &ctx.viscous.gradUx;
    in.gradUr = &ctx.viscous.gradUr;
    in.settings = &m.settings;
    in.areaPlanar = &m.areaPlanar;
    in.volume = &m.cellVolume;
    in.spectralSum = &m.spec;
    in.cellRadius = &m.cellRadius;
    in.cfl = cfl;
    rec.last = rec.model->advance(ctx.turbulence, in, ctx.viscous.eddyViscosity);
    // A failed step leaves its outcome in rec.last but is kept out of the step count and the
    // totals.
    if (!rec.last.ok) {
        appendEulerWarning(ctx.result, rec.model->updateFailedPrefix + rec.last.message, true);
        return false;
    }
    ++rec.steps;
    rec.lowClampedCells += rec.last.lowClampedCells;
    rec.highClampedCells += rec.last.highClampedCells;
    rec.kClampedCells += rec.last.kClampedCells;
    rec.omegaClampedCells += rec.last.omegaClampedCells;
    rec.invalidCells += rec.last.invalidCells;
    return true;
}

double recordMarchTurbulenceResiduals(EulerSolveContext& ctx, int iteration)
{
    MarchTurbulenceRecords& rec = ctx.turbulenceRecords;
    if (!rec.model)
        return std::numeric_limits<double>::quiet_NaN();
    EulerResidualHistory& h = ctx.result.residualHistory;
    const int components = std::clamp(rec.model->components, 1, 2);
    const double n = static_cast<double>(std::max(ctx.march.cells, 1));
    for (int c = 0; c < components; ++c)
        rec.rms[c] = std::sqrt(rec.last.residualSquareSum[c] / n);
    // The first recorded RMS becomes the scale, so residuals normally start at 1; a first RMS of
    // 0.02 followed by 0.0002 gives 0.01. A zero or non-finite first value is replaced by 1 to
    // keep the division meaningful.
    if (!rec.normaliserSet) {
        for (int c = 0; c < components; ++c)
            rec.normaliser[c] = (std::isfinite(rec.rms[c]) && rec.rms[c] > 0.0) ? rec.rms[c] : 1.0;
        rec.normaliserSet = true;
        if (components == 1) {
            h.rawInitialL2.turbulence = rec.normaliser[0];
        } else {
            h.rawInitialL2.turbulenceK = rec.normaliser[0];
            h.rawInitialL2.turbulenceOmega = rec.normaliser[1];
        }
    }
    for (int c = 0; c < components; ++c)
        rec.normalised[c] = rec.rms[c] / std::max(rec.normaliser[c], 1e-300);
    if (components == 1) {
        h.rawFinalL2.turbulence = rec.rms[0];
        h.nuTildeResidualHistory.push_back(rec.normalised[0]);
        if (std::isfinite(rec.normalised[0]) && (!rec.bestFirst.set || rec.normalised[0] < rec.bestFirst.value))
            rec.bestFirst = {true, rec.normalised[0], iteration};
        return rec.normalised[0];
    }
    h.kResidualHistory.push_back(rec.normalised[0]);
    h.omegaResidualHistory.push_back(rec.normalised[1]);
    // Checked explicitly because std::max(0.1, NaN) returns 0.1 and would hide a failed omega
    // residual from the convergence test.
    const double T = (std::isfinite(rec.normalised[0]) && std::isfinite(rec.normalised[1]))
                         ? std::max(rec.normalised[0], rec.normalised[1])
                         : std::numeric_limits<double>::quiet_NaN();
    // The pair is judged by its larger member and stored together. After (0.3, 0.5), the pair
    // (0.4, 0.2) wins with 0.4 against 0.5, although its k residual is worse.
    if (std::isfinite(T) && (!rec.bestFirst.set || T < std::max(rec.bestFirst.value, rec.bestSecond))) {
        rec.bestFirst = {true, rec.normalised[0], iteration};
        rec.bestSecond = rec.normalised[1];
    }
    return T;
}

}  // namespace thlm
