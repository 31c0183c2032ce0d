#pragma once

// What one hybrid burn solve carries from step to step: the motor, the march's state, the
// per-sample lists beside the curve columns, and the figures the totals hand to the texts.

#include "motors/hybrid/hybrid_curve_recorder.h"
#include "motors/hybrid/hybrid_input_checks.h"
#include "motors/hybrid/hybrid_motor_model.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <vector>

namespace thlm {

struct HybridBurnContext {
    HybridBurnContext(const ProjectData& p, EngineSolveResult& r)
        : project(p), in(p.hybrid), result(r),
          recorder{r.burn, fuelBurntKg, oxidizerUsedKg, evaluations, r.hybrid, motor}
    {
    }
    HybridBurnContext(const HybridBurnContext&) = delete;
    HybridBurnContext& operator=(const HybridBurnContext&) = delete;

    const ProjectData& project;
    const HybridMotorInputs& in;
    EngineSolveResult& result;
    HybridResolvedInputs resolved;
    Motor motor;

    std::vector<double> fuelBurntKg;
    std::vector<double> oxidizerUsedKg;
    std::vector<MotorEvaluation> evaluations;  // one per burning sample
    std::vector<int> burningPhases;            // 1 ignition, 0 quasi-steady, per burning sample
    HybridCurveRecorder recorder;

    HybridState initialState{};
    MotorEvaluation e0;
    HybridState y{};
    double t = 0.0;
    bool liquidDraw = false;

    HybridStopReason reason = HybridStopReason::None;
    double stopMixtureRatio = 0.0;
    double endTimeS = 0.0;    // end of the quasi-steady curve
    double burnTimeS = 0.0;   // including the tail-off
    double tailoffImpulseVacNS = 0.0;
    double tailoffImpulseAmbientNS = 0.0;
    int ignitionSamples = 0;

    // Statistics of the quasi-steady samples, from the totals.
    int peakIndex = 0;
    double fluxMaxKgM2S = 0.0;
    double fluxMinKgM2S = 0.0;
    double exitPressureMinPa = 0.0;
    double cappedTimeS = 0.0;
    double overExpandedTimeS = 0.0;
    double pressureOutsideTableTimeS = 0.0;
    double outsideLawTimeS = 0.0;

    double ambientPa() const { return project.ambientPressurePa; }
    void recordBurning(const HybridState& state, const MotorEvaluation& e, double timeS, int phase)
    {
        recorder.recordCurveSample(state, e, timeS);
        burningPhases.push_back(phase);
    }
};

// The chamber filling at ignition: on success the march starts from ctx.y at ctx.t with the
// phase-1 samples recorded; otherwise a note and the initial state at t = 0.
void fillHybridChamber(HybridBurnContext& ctx);

// The blowdown after the oxidizer stops, or its note; sets ctx.burnTimeS and the tail-off impulses.
void runHybridTailoff(HybridBurnContext& ctx);

// Totals, feed and fuel-burn summaries, statistics and the performance at the peak sample.
void computeHybridBurnTotals(HybridBurnContext& ctx);

// The warnings and provenance text of a completed burn.
void writeHybridSolveTexts(HybridBurnContext& ctx);

}  // namespace thlm
