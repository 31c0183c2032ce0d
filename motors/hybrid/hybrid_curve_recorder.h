#pragma once

// Appends one sample of a hybrid burn to the burn history, the hybrid curve columns and the solve's
// own per-sample lists, so that every column keeps one entry per sample.

#include "motors/hybrid/hybrid_motor_model.h"
#include "project/burn_history.h"
#include "project/hybrid_result.h"

#include <vector>

namespace thlm {

struct HybridCurveRecorder {
    BurnHistory& burn;
    std::vector<double>& fuelBurntKg;
    std::vector<double>& oxidizerUsedKg;
    std::vector<MotorEvaluation>& evaluations;
    HybridMotorResult& hybrid;
    const Motor& motor;

    // A burning sample (ignition or quasi-steady) with its evaluation. The phase is kept by the solve.
    void recordCurveSample(const HybridState& y, const MotorEvaluation& e, double timeS);

    // A sample without an evaluation: the tail-off blowdown and the final point.
    void recordTailoffSample(const HybridState& y, double portRadiusM, int phase, double timeS,
                             double chamberPressurePa, double thrustVacN, double thrustAmbientN,
                             double nozzleMassFlowKgS);
};

}  // namespace thlm
