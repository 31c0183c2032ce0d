#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace thlm {

// Inputs of the 0-D chamber filling at ignition.
struct IgnitionModel {
    double gamma = 0.0;
    double characteristicVelocityMS = 0.0;
    double throatAreaM2 = 0.0;
    double propellantDensityKgM3 = 0.0;
    double startPressurePa = 0.0;
    double reachedTolerance = 1e-4;
    double stallTolerance = 0.01;
    std::function<double(double webM)> burningAreaM2;
    std::function<double(double webM)> freeVolumeM3;
    std::function<double(double pressurePa)> propellantBurnRateMS;
    std::function<double(double webM)> steadyPressurePa;
};

// One point of a transient march.
struct TransientSample {
    double timeS = 0.0;
    double chamberPressurePa = 0.0;
    double webBurnedM = 0.0;
    double burnRateMS = 0.0;
    double nozzleMassFlowKgS = 0.0;
};

struct IgnitionResult {
    bool reached = false;
    QString message;  // why the march stopped short; lower case, for the caller's prefix
    std::vector<TransientSample> samples;
    double timeS = 0.0;
    double webBurnedM = 0.0;
    double pressureGap = 0.0;
    double nozzleMassKg = 0.0;
};

struct BlowdownResult {
    std::vector<TransientSample> samples;
    double durationS = 0.0;
    double massExpelledKg = 0.0;
};

// Γ(γ) = √γ · (2/(γ+1))^((γ+1)/(2(γ−1))).
double chokedFlowFunction(double gamma);

IgnitionResult integrateIgnition(const IgnitionModel& model);

// Isentropic blowdown of the chamber gas through the choked throat after burnout.
double blowdownRate(double gamma, double cStarMS, double throatAreaM2, double volumeM3);
double blowdownTimeS(double startPressurePa, double gamma, double rate, double pressurePa);
double blowdownPressureIntegralPaS(double startPressurePa, double gamma, double rate, double timeS);
BlowdownResult blowdown(double startPressurePa, double volumeM3, double gamma, double cStarMS,
                        double throatAreaM2, double endPressurePa, int count);

} // namespace thlm
